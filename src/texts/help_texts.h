#pragma once
// Interface texts the system table has no rows for (its 72 rows are fixed): the title's
// how-to-play panel, its contact button and the battle's too-slow cue, kept in a small
// table of their own in the same six languages.
#include <string>

namespace orv {

// The text for `key` in `language` (0-5), or "" when there is none.
std::string HelpText(const std::string& key, int language);

}  // namespace orv
