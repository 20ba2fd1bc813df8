#pragma once
// An arrow line that starts invisible: its sprite is made fully transparent on creation,
// to be shown by whatever animates it.
#include "platform/object.h"

namespace orv {

class ArrowLineSc : public Component {
 public:
  void Awake() override;
};

}  // namespace orv
