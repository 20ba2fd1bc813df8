#pragma once
// Animation clip files read straight into their clip, with no JSON document in between.
// Clips are most of the content a run loads (two hundred files, 2 MB), and building a
// document of maps and strings only to copy it into tracks and keys was most of their
// cost.
//
// This reader takes only the plain shape clip files have: strict JSON with // and /* */
// comments, strings of printable ASCII without escapes, each known member once, a track's
// "property" before its "keys". Anything else, an error included, makes it answer false
// without saying why; the caller then reads the file through a document, which gives the
// same clip or names the error by file and JSON path. So it may refuse more than the
// document reader does, never less, and what it accepts it reads to the same values.
#include <string_view>

#include "platform/assets.h"

namespace orv {

// Fills `clip` (all but its name) from a clip file's text; false when the text is not in
// the plain shape or the clip is not valid. Sprite paths are not checked for pictures:
// the caller does that for the "sprite" tracks' keys, in order.
bool ReadPlainClip(std::string_view text, AnimationClip& clip);

}  // namespace orv
