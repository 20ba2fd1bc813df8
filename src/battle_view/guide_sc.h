#pragma once
// An editor-only layout guide: the object removes itself the moment it is created, so it
// never shows when the game runs.
#include "platform/object.h"

namespace orv {

class GuideSc : public Component {
 public:
  void Awake() override;
};

}  // namespace orv
