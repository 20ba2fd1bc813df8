#include "battle_view/line_calculate_sc.h"

#include <cmath>

namespace orv {

namespace {

struct Segment {
  Vec3 start, end;
};

float Radians(float degrees) { return degrees / 180.f * 3.1415927f; }

// The marker's bar, 100 units at local x scale 1, about its centre; the anchor's scale
// moves the centre but does not stretch the bar.
Segment FromMarker(const Transform& m, const Transform& anime) {
  const float th = Radians(m.localEulerAngles.z);
  const Vec3 a = anime.position();
  const float cx = m.localPosition.x * anime.localScale.x;
  const float cy = m.localPosition.y * anime.localScale.y;
  const float h = 50.f * m.localScale.x;
  return {{cx + (-h) * std::cos(th) + a.x, cy + (-h) * std::sin(th) + a.y, 0},
          {cx + h * std::cos(th) + a.x, cy + h * std::sin(th) + a.y, 0}};
}

// Same bar for the critical segment, stretched by k; the products keep the order
// (k * -50) * s so that k = 1 gives the very same floats as the other segments.
Segment CriticalFromMarker(const Transform& m, const Transform& anime, float k) {
  const float th = Radians(m.localEulerAngles.z);
  const Vec3 a = anime.position();
  const float cx = m.localPosition.x * anime.localScale.x;
  const float cy = m.localPosition.y * anime.localScale.y;
  const float s = m.localScale.x;
  const float hs = (k * -50.f) * s;
  const float he = (k * 50.f) * s;
  return {{cx + hs * std::cos(th) + a.x, cy + hs * std::sin(th) + a.y, 0},
          {cx + he * std::cos(th) + a.x, cy + he * std::sin(th) + a.y, 0}};
}

}  // namespace

void LineCalculateSc::CariculateVector(float C_length) {
  const Transform& anime = AnimeObject->transform;
  const Segment fromHitMarker = FromMarker(Line_Hit_Object->transform, anime);
  const Segment fromOutMarker = FromMarker(Line_Out_Object->transform, anime);
  const Segment critical = CriticalFromMarker(Line_Critical_Object->transform, anime, C_length);

  const Vec3 a = anime.position();
  const Vec3 q = Caputure_Object->transform.localPosition;
  CaputurePosition = {q.x * anime.localScale.x + a.x, q.y * anime.localScale.y + a.y, 0};

  Critical_Start_Position = critical.start;
  Critical_End_Position = critical.end;
  // The content names the markers the other way round: the bar called "hit" bounds the
  // out area and the bar called "out" is the one a slap must cross.
  Hit_Start_Position = fromOutMarker.start;
  Hit_End_Position = fromOutMarker.end;
  Out_Start_Position = fromHitMarker.start;
  Out_End_Position = fromHitMarker.end;
}

}  // namespace orv
