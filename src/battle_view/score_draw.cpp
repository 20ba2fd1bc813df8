#include "battle_view/score_draw.h"

#include <cmath>

#include "platform/ui.h"
#include "platform/world.h"

namespace orv {

void ScoreDraw::Awake() {
  RectT = &transform();
  pos = transform().localPosition;
  flg = 0;
  count = 1;
  x = kBlank;
  status = 0;
  float F = FontSize.empty() ? 20.f : FontSize[0];
  if (auto* label = GetComponent<Text>()) {
    label->fontSize = F;
    // One glyph every 3 F down the column, whatever the font's own line height.
    if (auto* rich = dynamic_cast<RichText*>(label)) {
      float natural = world().textMetrics().LineHeight(rich->font, F);
      rich->lineSpacing = (3 * F - natural) / F * 100.f;
      rich->paragraphSpacing = 0;
    }
  }
}

float ScoreDraw::GlyphY(int n) const {
  float F = FontSize.empty() ? 20.f : FontSize[0];
  return F + F * float(n) * 3;
}

void ScoreDraw::MoveTo(float y, float z) {
  pos.y = y;
  transform().localPosition = {pos.x, y, z};
}

void ScoreDraw::SetNumPosition(int digit, int n) {
  // The units column starts at 0, so a score of 0 shows without a roll.
  if (digit == 7 && flg == 0) {
    flg = 1;
    x = 0;
  }
  if (n == x) {
    MoveTo(GlyphY(n), pos.z);
  } else {
    status = 1;
    count = int(std::trunc(world().looks().Range(10, 20))) + 10;
    py = GlyphY(n);
  }
  x = n;
}

void ScoreDraw::Update() {
  if (status != 1) return;
  --count;
  if (count != 0) {
    MoveTo(world().looks().Range(30, 480), pos.z);
  } else {
    MoveTo(py, 0);
    status = 0;
  }
}

}  // namespace orv
