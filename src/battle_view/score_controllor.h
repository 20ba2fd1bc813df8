#pragma once
// The score console: splits the run's score into eight rolling digits with leading
// zeros blank.
#include <vector>

#include "battle_view/score_draw.h"
#include "platform/fields.h"
#include "platform/object.h"

namespace orv {

class ScoreControllor : public Component {
 public:
  static constexpr int kDigits = 8;
  static constexpr int kMaxShown = 99999999;  // what eight digits can show

  std::vector<ScoreDraw*> ScoreD;  // 0 the ten-millions digit .. 7 the units digit

  // Scores past kMaxShown show as 99999999; the score itself is the caller's.
  void SetScore(int sc);

  static void DeclareFields(Fields<ScoreControllor>& f) { f.Add("ScoreD", &ScoreControllor::ScoreD); }
};

}  // namespace orv
