#include "engine/core/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/utf8.h"

namespace orv {
namespace {

std::string Why(int err) { return std::strerror(err); }

// What a thing that is not a regular file is, for the message.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
  } else {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

// The umask, read without changing it (umask() would race with the other threads).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Umask:", 0) == 0) return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
  return 022;
}

// "" when `path` is absent or a regular file; otherwise why not.
std::string TargetProblem(const std::string& path, bool& exists, mode_t& mode) {
  struct stat st {};
  exists = false;
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return "";  // ENOTDIR: the folder part says why
    return "cannot look at " + EscapeInvalidUtf8(path) + ": " + Why(errno);
  }
  exists = true;
  mode = st.st_mode;
  if (!S_ISREG(st.st_mode)) return EscapeInvalidUtf8(path) + " is " + KindOf(st.st_mode) + ", not a regular file";
  return "";
}

// Like `mkdir -p`, but each new folder is made with `mode`.
bool MakeFolders(const std::string& folder, mode_t mode, std::string& error) {
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = EscapeInvalidUtf8(folder) + " is not a folder";
    return false;
  }
  std::string parent, name;
  SplitPath(folder, parent, name);
  if (parent != folder && !MakeFolders(parent, mode, error)) return false;
  if (mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) {
    error = "cannot create the folder " + EscapeInvalidUtf8(folder) + ": " + Why(errno);
    return false;
  }
  return true;
}

}  // namespace

std::string CheckWritableFile(const std::string& path) {
  if (path.empty()) return "no file name";
  if (path.back() == '/') return EscapeInvalidUtf8(path) + " is a folder, not a file";
  bool exists = false;
  mode_t mode = 0;
  if (std::string problem = TargetProblem(path, exists, mode); !problem.empty()) return problem;
  // Missing folders are made when writing; the first one that exists decides.
  std::string folder = path, name;
  for (;;) {
    std::string inner = folder;
    SplitPath(inner, folder, name);
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return EscapeInvalidUtf8(folder) + " is not a folder";
      if (access(folder.c_str(), W_OK | X_OK) != 0) return "cannot write into " + EscapeInvalidUtf8(folder) + ": " + Why(errno);
      return "";
    }
    if (errno != ENOENT) return "cannot look at " + EscapeInvalidUtf8(folder) + ": " + Why(errno);
    if (folder == "/" || folder == ".") return "cannot look at " + EscapeInvalidUtf8(folder);
  }
}

std::string WriteFileSafely(const std::string& path, const std::function<bool(std::FILE*)>& write) {
  if (path.empty() || path.back() == '/') return EscapeInvalidUtf8(path) + " is a folder, not a file";
  std::string folder, name;
  SplitPath(path, folder, name);
  std::string error;
  if (!MakeFolders(folder, 0777, error)) return error;
  bool exists = false;
  mode_t oldMode = 0;
  if (std::string problem = TargetProblem(path, exists, oldMode); !problem.empty()) return problem;

  // mkstemp opens with O_CREAT | O_EXCL: a name that exists already, link or not, is
  // never opened, and the random part makes one hard to plant in advance.
  std::string tmp = folder + "/." + name + ".XXXXXX";
  std::vector<char> buffer(tmp.begin(), tmp.end());
  buffer.push_back('\0');
  int fd = mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) return "cannot create a file in " + EscapeInvalidUtf8(folder) + ": " + Why(errno);
  tmp = buffer.data();
  auto fail = [&](const std::string& why) {
    unlink(tmp.c_str());
    return why;
  };
  fchmod(fd, exists ? (oldMode & 07777) : (0666 & ~CurrentUmask()));
  std::FILE* out = fdopen(fd, "wb");
  if (!out) {
    int err = errno;
    close(fd);
    return fail("cannot write " + EscapeInvalidUtf8(path) + ": " + Why(err));
  }
  errno = 0;
  bool written = write(out);
  int err = errno;
  // A full disk may only show when the last buffer goes out.
  if (written && (std::fflush(out) != 0 || std::ferror(out))) {
    written = false;
    err = errno;
  }
  if (std::fclose(out) != 0 && written) {
    written = false;
    err = errno;
  }
  if (!written) return fail("cannot write " + EscapeInvalidUtf8(path) + (err ? ": " + Why(err) : ""));

  // Looked at again: something may have appeared at the name while we wrote.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (std::string problem = TargetProblem(path, exists, oldMode); !problem.empty()) return fail(problem);
    int moved = exists ? rename(tmp.c_str(), path.c_str())
                       : RenameNoReplace(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str());
    if (moved == 0) return "";
    if (!exists && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without RENAME_NOREPLACE.
      if (rename(tmp.c_str(), path.c_str()) == 0) return "";
    }
    if (errno != EEXIST) break;  // EEXIST: made meanwhile; look at it once more
  }
  return fail("cannot move the new file into place at " + EscapeInvalidUtf8(path) + ": " + Why(errno));
}

std::string EscapeInvalidUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t from = i;
    uint32_t cp = 0;
    if (NextValidCodepoint(text, i, cp)) {
      out.append(text, from, i - from);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      auto c = static_cast<unsigned char>(text[i]);
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      ++i;
    }
  }
  return out;
}

int RenameNoReplace(int fromDir, const char* from, int toDir, const char* to) {
#ifdef RENAME_NOREPLACE
  return renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE);
#else
  (void)fromDir, (void)from, (void)toDir, (void)to;
  errno = ENOSYS;
  return -1;
#endif
}

}  // namespace orv
