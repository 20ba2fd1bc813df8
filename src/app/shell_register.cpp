// Registers the component types of the title, logo, help and tuning screens.
#include "platform/fields.h"

namespace orv {

void RegisterShellComponents() {}

}  // namespace orv
