#include "engine/sdl/desktop_services.h"

#include <SDL.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <sstream>
#include <vector>

#include "engine/core/safe_file.h"

#include "engine/sdl/desktop_programs.h"
#include "engine/sdl/safe_save.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string DeviceModel() {
  std::string name = Trim(ReadFile("/sys/devices/virtual/dmi/id/product_name"));
  // Firmware placeholders say nothing about the machine.
  for (const char* junk : {"To Be Filled By O.E.M.", "To be filled by O.E.M.", "System Product Name", "Default string"})
    if (name == junk) name.clear();
  return name.empty() ? "PC" : name;
}

std::string OperatingSystem() {
  std::string pretty;
  std::istringstream lines(ReadFile("/etc/os-release"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    pretty = Trim(line.substr(12));
    if (pretty.size() >= 2 && (pretty[0] == '"' || pretty[0] == '\'') && pretty.back() == pretty[0])
      pretty = pretty.substr(1, pretty.size() - 2);
  }
  utsname u{};
  if (uname(&u) != 0) return pretty.empty() ? "Linux" : pretty;
  std::string kernel = std::string(u.sysname) + " " + u.release;
  return pretty.empty() ? kernel : pretty + " (" + kernel + ")";
}

// An id of our own derived from the machine's: stable here, useless anywhere else, and
// the raw machine id never leaves this function.
std::string DeviceId() {
  std::string source = Trim(ReadFile("/etc/machine-id"));
  if (source.empty()) {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) source = host;
  }
  std::string input = "orvelle-device:" + source;
  uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a, 64 bit
  for (unsigned char c : input) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

// Makes `path` (and missing folders on the way) with mode 0700, as the XDG rules ask;
// a folder that exists must be a folder of this user's.
bool MakeOwnFolder(const std::string& path, std::string& why) {
  std::string parent = fs::path(path).parent_path().string();
  if (!parent.empty() && parent != path) {
    struct stat st {};
    if (stat(parent.c_str(), &st) != 0 && !MakeOwnFolder(parent, why)) return false;
  }
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    why = "cannot create " + EscapeInvalidUtf8(path) + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    why = EscapeInvalidUtf8(path) + " is not a folder";
    return false;
  }
  if (st.st_uid != geteuid()) {
    why = EscapeInvalidUtf8(path) + " belongs to another user";
    return false;
  }
  return true;
}

bool OnPath(const std::string& program) {
  const char* env = std::getenv("PATH");
  std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  std::istringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) dir = ".";
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace

DesktopServices::DesktopServices(LogFn log, TraceFn trace, VideoBackend* video, std::string languageOverride,
                                 bool headless)
    : log_(std::move(log)), trace_(std::move(trace)), video_(video), headless_(headless) {
  // Not SDL_GetPreferredLocales: it reads LANG before LANGUAGE and skips LC_ALL and
  // LC_MESSAGES, where desktop programs read them the other way round.
  language_ = languageOverride.empty() ? SystemLanguageFromEnvironment([](const char* name) { return std::getenv(name); })
                                       : SystemLanguageFromLocale(languageOverride);
  deviceModel_ = DeviceModel();
  operatingSystem_ = OperatingSystem();
  deviceId_ = DeviceId();
}

DesktopServices::~DesktopServices() {
  // A folder made for this run only is this run's to clear away.
  if (!privateFolder_.empty()) {
    std::error_code ec;
    fs::remove_all(privateFolder_, ec);
  }
}

// Resolved on first use, not in the constructor: a fallback is logged, and the log's
// owner may still be starting up while it constructs us.
std::string DesktopServices::persistentDataPath() const {
  if (dataPathResolved_) return dataPath_;
  dataPathResolved_ = true;
  auto trimmed = [](std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
  };
  std::string why;
  if (const char* dir = std::getenv("ORVELLE_DATA_DIR"); dir && *dir) {
    dataPath_ = trimmed(dir);
    if (!MakeOwnFolder(dataPath_, why)) Error("persistent data folder " + EscapeInvalidUtf8(dataPath_) + " cannot be used: " + why);
    return dataPath_;
  }
  // The XDG base directory rules: XDG_DATA_HOME when it is an absolute path, else
  // ~/.local/share; our folder in it is the user's alone.
  std::string base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && xdg[0] == '/')
    base = trimmed(xdg);
  else if (home && home[0] == '/')
    base = trimmed(home) + "/.local/share";
  if (!base.empty()) {
    std::string path = (base == "/" ? "" : base) + "/Orvelle";
    if (MakeOwnFolder(path, why)) {
      dataPath_ = path;
      return dataPath_;
    }
  } else {
    why = "neither XDG_DATA_HOME nor HOME is set";
  }
  // A service environment may have no home at all. A folder of our own with a random
  // name (never a fixed one in /tmp that someone else could make first), for this run.
  const char* tmpdir = std::getenv("TMPDIR");
  std::string pattern = trimmed(tmpdir && tmpdir[0] == '/' ? tmpdir : "/tmp") + "/orvelle-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data())) {
    dataPath_ = privateFolder_ = buffer.data();
    Log("no user data folder (" + why + "); keeping data for this run in " + EscapeInvalidUtf8(dataPath_));
  } else {
    dataPath_.clear();
    Error("no user data folder (" + why + ") and no private one in " + EscapeInvalidUtf8(pattern) + " (" +
        std::strerror(errno) + "); nothing can be shared");
  }
  return dataPath_;
}

std::string DesktopServices::appVersion() const { return ORVELLE_VERSION; }

void DesktopServices::Log(const std::string& line) const {
  if (log_) log_(line);
}

void DesktopServices::Error(const std::string& line) const {
  if (error_) error_(line);
  else Log(line);
}

void DesktopServices::Trace(const std::string& event, nlohmann::json fields) const {
  if (trace_) trace_(event, std::move(fields));
}

bool DesktopServices::OpenURL(const std::string& url) {
  Trace("url", {{"url", url}});
  if (headless_) {
    // No desktop to hand it to: the caller shows what it would have opened instead.
    Log("OpenURL (headless): not opened: " + url);
    return false;
  }
  // SDL_OpenURL starts xdg-open detached and reports success whatever happens next, so
  // the failures we can see are having no opener at all, or no mail application.
  if (!OnPath("xdg-open")) {
    Log("OpenURL: xdg-open is not installed, cannot open " + url);
    return false;
  }
  if (url.rfind("mailto:", 0) == 0 && !HasMailApplication()) {
    Log("OpenURL: no mail application is set up for mailto: links, cannot open " + url);
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log("OpenURL: cannot open " + url + ": " + SDL_GetError());
    return false;
  }
  Log("OpenURL: handed " + url + " to xdg-open");
  return true;
}

bool DesktopServices::HasMailApplication() const {
  ProgramAnswer answer = AskProgram({"xdg-mime", "query", "default", "x-scheme-handler/mailto"}, 3000);
  if (!answer.ran || answer.timedOut) return true;  // cannot tell: let xdg-open try
  return !Trim(answer.out).empty();
}

namespace {

// file:// URL of a path: every byte but the unreserved ones and "/" percent-encoded.
std::string FileUrl(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (char ch : path) {
    auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url += ch;
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  return url;
}

}  // namespace

bool DesktopServices::OpenFolder(const std::string& path) {
  Trace("open_folder", {{"path", path}});
  if (headless_) {
    Log("OpenFolder (headless): not opened: " + path);
    return false;
  }
  std::error_code ec;
  if (!fs::is_directory(path, ec)) {
    Log("OpenFolder: no folder " + path);
    return false;
  }
  if (!OnPath("xdg-open")) {
    Log("OpenFolder: xdg-open is not installed, cannot open " + path);
    return false;
  }
  if (SDL_OpenURL(FileUrl(path).c_str()) != 0) {
    Log("OpenFolder: cannot open " + path + ": " + SDL_GetError());
    return false;
  }
  Log("OpenFolder: handed " + path + " to xdg-open");
  return true;
}

std::string PictureFileName(const std::tm& when, int n) {
  char name[96];
  std::snprintf(name, sizeof name, "Orvelle %04d-%02d-%02d %02d.%02d.%02d", when.tm_year + 1900, when.tm_mon + 1,
                when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
  std::string out = name;
  if (n > 1) out += " (" + std::to_string(n) + ")";
  return out + ".png";
}

std::string DesktopServices::PicturesFolder() const {
  if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir) return dir;
  if (headless_) return "";
  const char* home = std::getenv("HOME");
  std::string homeDir = home ? home : "";
  while (homeDir.size() > 1 && homeDir.back() == '/') homeDir.pop_back();
  ProgramAnswer answer = AskProgram({"xdg-user-dir", "PICTURES"}, 3000);
  std::string dir = Trim(answer.out);
  // xdg-user-dir answers the home folder itself when no pictures folder is set up.
  if (answer.ran && answer.status == 0 && !dir.empty() && dir[0] == '/' && dir != homeDir) return dir;
  if (!homeDir.empty()) return homeDir + "/Pictures";
  return "";
}

std::string DesktopServices::SaveToPictures(const std::string& imagePath) {
  std::string folder = PicturesFolder();
  std::string saved, why;
  if (folder.empty()) {
    why = headless_ ? "a headless run saves only into $XDG_PICTURES_DIR" : "no pictures folder (no HOME)";
  } else {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
      why = "cannot create " + folder + ": " + ec.message();
    } else {
      // A headless run is repeatable, so its pictures carry a fixed date.
      std::time_t now = headless_ ? 0 : std::time(nullptr);
      std::tm when{};
      if (headless_) gmtime_r(&now, &when);
      else localtime_r(&now, &when);
      saved = CopyFileNoReplace(imagePath, folder, [&when](int n) { return PictureFileName(when, n); }, why);
    }
  }
  Trace("save_picture", {{"image", imagePath}, {"file", saved}});
  Log(saved.empty() ? "SaveToPictures: cannot save " + imagePath + ": " + why : "SaveToPictures: saved " + saved);
  return saved;
}

bool DesktopServices::FileExists(const std::string& path) const {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

void DesktopServices::DeleteFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) Error("cannot delete " + EscapeInvalidUtf8(path) + ": " + ec.message());
}

void DesktopServices::CaptureScreenshot(const std::string& fileName) {
  refusedCaptures_.erase(fileName);
  if (!video_) {
    Error("CaptureScreenshot " + EscapeInvalidUtf8(fileName) + ": no video, nothing to capture");
    refusedCaptures_.insert(fileName);
    return;
  }
  if (persistentDataPath().empty()) {
    Error("CaptureScreenshot " + EscapeInvalidUtf8(fileName) + ": no data folder to keep it in");
    refusedCaptures_.insert(fileName);
    return;
  }
  const std::string path = persistentDataPath() + "/" + fileName;
  Trace("screenshot", {{"file", EscapeInvalidUtf8(path)}});
  video_->RequestScreenshot(path, ScreenshotFor::Game);
}

bool DesktopServices::CaptureFailed(const std::string& fileName) const {
  if (refusedCaptures_.count(fileName)) return true;
  return video_ && !persistentDataPath().empty() && video_->ScreenshotFailed(persistentDataPath() + "/" + fileName);
}

void DesktopServices::SetClipboardText(const std::string& text) {
  Trace("clipboard", {{"text", text}});
  if (video_) video_->SetClipboardText(text);
}

void DesktopServices::Share(const std::string& text, const std::string& link, const std::string& imagePath) {
  Trace("share", {{"text", text}, {"image", EscapeInvalidUtf8(imagePath)}});
  // The game's own share panel is the desktop's share sheet: it copies and saves on request.
  Log("Share: \"" + text + "\" link " + (link.empty() ? "(none)" : link) + " image " + EscapeInvalidUtf8(imagePath));
}

void DesktopServices::Analytics(const std::string& kind, int level) {
  Log("Analytics " + kind + " level " + std::to_string(level));
  Trace("analytics", {{"kind", kind}, {"level", level}});
}

}  // namespace orv
