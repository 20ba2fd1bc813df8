#pragma once
// One rolling digit of the score: a column of the ten glyphs, one per line at a pitch of
// three glyph sizes, shown through a window by moving the column. A change rolls the
// column through random heights for 20 to 30 frames before it settles.
#include <vector>

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"

namespace orv {

class ScoreDraw : public Component {
 public:
  static constexpr int kBlank = 10;  // the value that shows nothing

  Transform* RectT = nullptr;
  Vec3 pos;        // local position; y is rewritten to show a glyph
  int x = kBlank;  // value the column is at or rolling to
  int status = 0;  // 1 while rolling
  int count = 0;   // frames left in the roll
  float px = 0;
  float py = 0;    // where the roll settles
  int flg = 0;     // 1 once the units digit has been set
  std::vector<float> FontSize{20};  // entry 0: glyph size F, also the column's layout unit

  void Awake() override;
  void Update() override;
  // digit 0 (ten millions) .. 7 (units); n 0..9, or kBlank.
  void SetNumPosition(int digit, int n);
  // Local y that shows value n: F + F n 3 (kBlank lies below the last glyph).
  float GlyphY(int n) const;

  static void DeclareFields(Fields<ScoreDraw>& f) { f.Add("FontSize", &ScoreDraw::FontSize); }

 private:
  void MoveTo(float y, float z);
};

}  // namespace orv
