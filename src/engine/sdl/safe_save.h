#pragma once
// Copying a file into a folder the user owns (the pictures folder) without ever replacing
// what is there: the copy is written to a fresh hidden file in that folder, opened with
// O_EXCL|O_NOFOLLOW so nothing planted at its name is followed, then moved to the first
// free name by a rename that refuses to replace a file.
#include <functional>
#include <string>

namespace orv {

// `nameFor(n)` gives the n-th name to try (n = 1, 2, ...). `source` must be a regular
// file and is not followed through a symbolic link. Returns the new file's path, or ""
// with `error` saying why (nothing is left behind then).
std::string CopyFileNoReplace(const std::string& source, const std::string& folder,
                              const std::function<std::string(int)>& nameFor, std::string& error);

}  // namespace orv
