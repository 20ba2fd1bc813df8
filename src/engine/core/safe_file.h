#pragma once
// Writing a file at a path someone else may have prepared. The bytes go into a fresh
// temporary file in the target's own folder (created exclusively with a random name, so
// nothing planted there is followed or reused) and are renamed into place once complete,
// and only ever over a regular file: a symbolic link, folder, device or FIFO at the target
// is refused, never written through or replaced. A reader never sees half a file.
#include <cstdio>
#include <functional>
#include <string>

namespace orv {

// Why a file cannot be written at `path`, or "" when it can (as far as can be told
// before writing): `path` must be absent or a regular file, and the nearest folder that
// exists on its way must be a folder we may write into.
std::string CheckWritableFile(const std::string& path);

// Creates missing folders on the way, writes through `write` (true on success) into a
// temporary file beside `path` and renames it over `path`. Returns "" or a one-line reason
// naming the path. A new file gets the usual permissions (0666 less the umask); one that
// replaces a file keeps that file's.
std::string WriteFileSafely(const std::string& path, const std::function<bool(std::FILE*)>& write);

// `text` with each byte that is not part of valid UTF-8 written as \xHH: file names are
// bytes, and log lines and the JSON trace must stay text.
std::string EscapeInvalidUtf8(const std::string& text);

// renameat2 with RENAME_NOREPLACE: -1 with errno EEXIST when `to` exists. A C library
// without it (the browser's) answers -1 with errno ENOSYS, as an old kernel does, and
// the callers fall back as they do there.
int RenameNoReplace(int fromDir, const char* from, int toDir, const char* to);

}  // namespace orv
