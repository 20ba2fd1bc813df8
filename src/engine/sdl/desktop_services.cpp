#include "engine/sdl/desktop_services.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

// Resolved on first use, not in the constructor: a fallback is logged, and the log's
// owner may still be starting up while it constructs us.
std::string DesktopServices::persistentDataPath() const {
  if (dataPathResolved_) return dataPath_;
  dataPathResolved_ = true;
  std::error_code ec;
  if (const char* dir = std::getenv("ORVELLE_DATA_DIR"); dir && *dir) {
    dataPath_ = dir;
    while (dataPath_.size() > 1 && dataPath_.back() == '/') dataPath_.pop_back();
    fs::create_directories(dataPath_, ec);
    if (ec) Error("persistent data folder " + dataPath_ + " cannot be created: " + ec.message());
    return dataPath_;
  }
  if (char* pref = SDL_GetPrefPath("Orvelle", "Orvelle")) {
    dataPath_ = pref;
    SDL_free(pref);
    while (dataPath_.size() > 1 && dataPath_.back() == '/') dataPath_.pop_back();
    return dataPath_;
  }
  // SDL needs HOME or XDG_DATA_HOME; a bare service environment has neither.
  std::string why = SDL_GetError();
  dataPath_ = "/tmp/orvelle-" + std::to_string(getuid());
  fs::create_directories(dataPath_, ec);
  Error("no user data folder (" + why + "); keeping data in " + dataPath_);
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
    Log("OpenURL (headless): " + url);
    return true;
  }
  // SDL_OpenURL starts xdg-open detached and reports success whatever happens next, so
  // the one failure we can see is having no opener at all.
  if (!OnPath("xdg-open")) {
    Log("OpenURL: xdg-open is not installed, cannot open " + url);
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log("OpenURL: cannot open " + url + ": " + SDL_GetError());
    return false;
  }
  Log("OpenURL: handed " + url + " to xdg-open");
  return true;
}

bool DesktopServices::FileExists(const std::string& path) const {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

void DesktopServices::DeleteFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) Error("cannot delete " + path + ": " + ec.message());
}

void DesktopServices::CaptureScreenshot(const std::string& fileName) {
  if (!video_) {
    Error("CaptureScreenshot " + fileName + ": no video, nothing to capture");
    return;
  }
  const std::string path = persistentDataPath() + "/" + fileName;
  Trace("screenshot", {{"file", path}});
  video_->RequestScreenshot(path);
}

void DesktopServices::SetClipboardText(const std::string& text) {
  if (video_) video_->SetClipboardText(text);
}

void DesktopServices::Share(const std::string& text, const std::string& link, const std::string& imagePath) {
  Trace("share", {{"text", text}, {"image", imagePath}});
  Log("Share: \"" + text + "\" link " + (link.empty() ? "(none)" : link) + " image " + imagePath);
  // The clipboard is the desktop's share sheet: what is pasted should carry the link.
  std::string clip = text;
  if (!link.empty() && text.find(link) == std::string::npos) clip += (clip.empty() ? "" : " ") + link;
  SetClipboardText(clip);
}

void DesktopServices::Analytics(const std::string& kind, int level) {
  Log("Analytics " + kind + " level " + std::to_string(level));
  Trace("analytics", {{"kind", kind}, {"level", level}});
}

}  // namespace orv
