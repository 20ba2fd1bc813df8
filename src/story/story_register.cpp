// Registers the component types of the story scenes, the script player and the staff roll.
#include "platform/fields.h"

namespace orv {

void RegisterStoryComponents() {}

}  // namespace orv
