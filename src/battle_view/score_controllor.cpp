#include "battle_view/score_controllor.h"

#include <algorithm>

#include "battle_view/score_draw.h"

namespace orv {

void ScoreControllor::SetScore(int sc) {
  // Eight digits cannot show more: a larger score would hand the ten-millions digit a
  // value above 9. The display stops at 99999999; the run's score is left alone.
  sc = std::clamp(sc, 0, kMaxShown);
  int a = 10000000;
  bool shown = false;  // a digit has been shown: later zeros are zeros, not blanks
  for (int digit = 0; digit < kDigits; ++digit) {
    ScoreDraw* d = size_t(digit) < ScoreD.size() ? ScoreD[size_t(digit)] : nullptr;
    if (digit == 7) shown = true;
    int b = sc / a;
    if (b != 0) {
      if (d) d->SetNumPosition(digit, b);
      sc %= a;
      shown = true;
    } else if (d) {
      d->SetNumPosition(digit, shown ? 0 : ScoreDraw::kBlank);
    }
    a /= 10;
  }
}

}  // namespace orv
