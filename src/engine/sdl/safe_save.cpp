/*
 * Copies a regular file into a folder under the first free name, never replacing an existing file.
 * The bytes go to a hidden temporary file in that same folder, are synced to disk, and only then
 * get their final name, so that name never shows a partial copy. All steps in the folder go
 * through one directory descriptor, so they stay in the same folder even if its path changes
 * meanwhile.
 */
#include "engine/sdl/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "engine/core/safe_file.h"

namespace orv {
namespace {

constexpr int kMaxNames = 1000;

std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

// Every byte of `in` into `out`; false with errno set otherwise.
bool CopyBytes(int in, int out) {
  char buf[65536];
  for (;;) {
    ssize_t got = read(in, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    // write may take fewer bytes than asked: with 65536 read and 40000 written, the next round
    // sends the remaining 25536.
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(out, buf + done, size_t(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return false;
      done += put;
    }
  }
}

// A fresh hidden file in `dir`; -1 when none could be made.
int MakeTemporary(int dir, std::string& name) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char buf[32];
    std::snprintf(buf, sizeof buf, ".orvelle-%08x.tmp", unsigned(random()));
    // O_EXCL makes creation fail with EEXIST when the name is taken; only that error is worth
    // another random name.
    int fd = openat(dir, buf, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      name = buf;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// Moves `from` to `to` inside `dir` unless `to` exists (errno EEXIST then).
bool PlaceNoReplace(int dir, const std::string& from, const std::string& to) {
  if (RenameNoReplace(dir, from.c_str(), dir, to.c_str()) == 0) return true;
  // These errors mean the rename is unsupported here. Any other, EEXIST included, goes back to the
  // caller in errno.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // A file system without no-replace renames: a hard link never replaces a file either.
  if (linkat(dir, from.c_str(), dir, to.c_str(), 0) != 0) return false;
  unlinkat(dir, from.c_str(), 0);
  return true;
}

}  // namespace

std::string CopyFileNoReplace(const std::string& source, const std::string& folder,
                              const std::function<std::string(int)>& nameFor, std::string& error) {
  int in = open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) {
    error = Why("cannot read " + source);
    return "";
  }
  struct stat st {};
  // Checked on the open descriptor, so the answer concerns the very file that will be read.
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(in);
    error = source + " is not a regular file";
    return "";
  }
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    error = Why("cannot open the folder " + folder);
    close(in);
    return "";
  }
  std::string temporary;
  int out = MakeTemporary(dir, temporary);
  if (out < 0) {
    error = Why("cannot create a file in " + folder);
    close(in);
    close(dir);
    return "";
  }
  bool written = CopyBytes(in, out) && fsync(out) == 0;
  if (!written) error = Why("cannot write into " + folder);
  // close can still report a failed write. It runs in either case, but an earlier error message is
  // kept.
  if (close(out) != 0 && written) {
    written = false;
    error = Why("cannot write into " + folder);
  }
  close(in);
  std::string placed;
  // Names are tried from nameFor(1) up; EEXIST alone moves on to the next.
  for (int n = 1; written && n <= kMaxNames; ++n) {
    std::string name = nameFor(n);
    if (PlaceNoReplace(dir, temporary, name)) {
      placed = folder + "/" + name;
      break;
    }
    if (errno != EEXIST) {
      error = Why("cannot name the file " + name + " in " + folder);
      break;
    }
    if (n == kMaxNames) error = "every name up to " + nameFor(n) + " is taken in " + folder;
  }
  // Nothing was placed, so the temporary file must not stay behind.
  if (placed.empty()) unlinkat(dir, temporary.c_str(), 0);
  close(dir);
  return placed;
}

}  // namespace orv
