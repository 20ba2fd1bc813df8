#pragma once
// The swipe targets on an opponent's face. Four thin marker bars authored on the
// opponent (and animated with it) become, on request, three world-space segments a
// swipe must cross and the point where a dizzy opponent is grabbed.
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"

namespace orv {

class LineCalculateSc : public Component {
 public:
  // The markers are crossed on purpose: the hit segment is measured from the bar held in
  // Line_Out_Object, the out segment from the bar in Line_Hit_Object.
  GameObject* Line_Hit_Object = nullptr;
  GameObject* Line_Out_Object = nullptr;
  GameObject* Line_Critical_Object = nullptr;
  GameObject* Caputure_Object = nullptr;
  // The animated body carrying the markers: its world position and local scale anchor
  // every result.
  GameObject* AnimeObject = nullptr;

  // Results of the last CariculateVector, world units, z = 0. A segment's start lies on
  // its marker's negative local x side.
  Vec3 Hit_Start_Position;
  Vec3 Hit_End_Position;
  Vec3 Out_Start_Position;
  Vec3 Out_End_Position;
  Vec3 Critical_Start_Position;
  Vec3 Critical_End_Position;
  Vec3 CaputurePosition;

  GameObject* TestObj = nullptr;  // unused

  // Recomputes all seven results from the markers' current transforms. C_length scales
  // the critical segment about its centre (1 = authored length).
  void CariculateVector(float C_length);

  Vec3 GetHitStartPosition() const { return Hit_Start_Position; }
  Vec3 GetHitEndPosition() const { return Hit_End_Position; }
  Vec3 GetOutStartPosition() const { return Out_Start_Position; }
  Vec3 GetOutEndPosition() const { return Out_End_Position; }
  Vec3 GetCriticalStartPosition() const { return Critical_Start_Position; }
  Vec3 GetCriticalEndPosition() const { return Critical_End_Position; }
  Vec3 GetCaputurePosition() const { return CaputurePosition; }

  static void DeclareFields(Fields<LineCalculateSc>& f) {
    f.Add("Line_Hit_Object", &LineCalculateSc::Line_Hit_Object)
        .Add("Line_Out_Object", &LineCalculateSc::Line_Out_Object)
        .Add("Line_Critical_Object", &LineCalculateSc::Line_Critical_Object)
        .Add("Caputure_Object", &LineCalculateSc::Caputure_Object)
        .Add("AnimeObject", &LineCalculateSc::AnimeObject)
        .Add("TestObj", &LineCalculateSc::TestObj);
  }
};

}  // namespace orv
