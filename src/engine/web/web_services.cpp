/*
 * Turns the game's requests for links, downloads, clipboard, sharing and a device id into browser
 * calls made through small embedded JavaScript functions. The methods that act for the player
 * trace the request first, then stop short of the browser in a headless run. Pictures are read
 * whole into a byte vector and copied out of WebAssembly memory by the script, so the vector may
 * go as soon as the call returns. Log and trace callbacks are shared with files_, and the device
 * id is worked out once and then kept in deviceId_.
 */
#include "engine/web/web_services.h"

#include <emscripten.h>
#include <sys/random.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/safe_file.h"

namespace orv {
namespace {

// A string the page made with malloc, taken over (null: "").
std::string Take(char* text) {
  // The copy comes before the free, since the text lives in the malloc block; free accepts null,
  // so a null needs no branch of its own.
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

// lengthBytesUTF8 leaves out the terminating zero, hence the extra byte. The caller owns the block
// and must free it, which Take does.
EM_JS(char*, orv_web_user_agent, (), {
  var text = typeof navigator !== "undefined" ? String(navigator.userAgent || "") : "";
  var size = lengthBytesUTF8(text) + 1;
  var out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

// A link clicked, not the page sent away: a mailto: link opens the mail application and
// the game stays; a web address opens beside the game.
EM_JS(void, orv_web_open_link, (const char* url), {
  var href = UTF8ToString(url);
  var a = document.createElement("a");
  a.href = href;
  if (href.slice(0, 7).toLowerCase() !== "mailto:") {
    a.target = "_blank";
    // The opened page gets no window.opener, so it holds no handle on the game's page.
    a.rel = "noopener";
  }
  document.body.appendChild(a);
  a.click();
  a.remove();
});

// slice copies the bytes, so the Blob does not depend on the caller's buffer. The object URL is
// released a minute after the click, because the browser may still be reading from it when click
// returns.
EM_JS(void, orv_web_download, (const char* name, const unsigned char* bytes, int size), {
  var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: "image/png"});
  var a = document.createElement("a");
  a.href = URL.createObjectURL(blob);
  a.download = UTF8ToString(name);
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
});

// The clipboard API where the page may use it, else the older copy command.
EM_JS(void, orv_web_copy, (const char* text), {
  var value = UTF8ToString(text);
  function fallback() {
    // execCommand copies the current selection, so the text needs an element that is in the
    // document and selected. It is transparent and fixed in place, which keeps it out of sight and
    // out of the page's layout.
    var area = document.createElement("textarea");
    area.value = value;
    area.style.position = "fixed";
    area.style.opacity = "0";
    document.body.appendChild(area);
    area.select();
    try { document.execCommand("copy"); } catch (e) {}
    area.remove();
  }
  if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(value).catch(fallback);
  else fallback();
});

// The browser"s share sheet with the picture, where it has one that takes files.
// Returns whether it was offered.
EM_JS(int, orv_web_share, (const char* text, const char* name, const unsigned char* bytes, int size), {
  if (!navigator.share || !navigator.canShare || typeof File === "undefined") return 0;
  var file = new File([HEAPU8.slice(bytes, bytes + size)], UTF8ToString(name), {type: "image/png"});
  var data = {text: UTF8ToString(text), files: [file]};
  if (!navigator.canShare(data)) return 0;
  navigator.share(data).catch(function (e) { console.log("orvelle: the share sheet closed: " + e.name); });
  return 1;
});

// Replaces whatever `bytes` held. A file that cannot be opened gives false, while an empty one
// gives true with no bytes.
bool ReadBytes(const std::string& path, std::vector<unsigned char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// files_ is declared first and so is built first: it must get copies of log and trace, which are
// moved from only afterwards.
WebServices::WebServices(LogFn log, TraceFn trace, VideoBackend* video, std::string languageOverride, bool headless)
    : files_(log, trace, video, std::move(languageOverride), headless),
      log_(std::move(log)),
      trace_(std::move(trace)),
      headless_(headless) {}

void WebServices::SetErrorLog(LogFn error) {
  // Passed as a copy before the move below, so both layers report to the same callback.
  files_.SetErrorLog(error);
  error_ = std::move(error);
}

void WebServices::Log(const std::string& line) const {
  if (log_) log_(line);
}

// Without an error callback the line goes to the ordinary log, and is dropped if that is unset
// too.
void WebServices::Error(const std::string& line) const {
  if (error_) error_(line);
  else Log(line);
}

void WebServices::Trace(const std::string& event, nlohmann::json fields) const {
  if (trace_) trace_(event, std::move(fields));
}

std::string WebServices::deviceModel() const { return "Web browser"; }

std::string WebServices::operatingSystem() const {
  std::string agent = Take(orv_web_user_agent());
  return agent.empty() ? "Web browser" : agent;
}

std::string WebServices::deviceUniqueIdentifier() const {
  if (!deviceId_.empty()) return deviceId_;
  const std::string folder = persistentDataPath();
  // With no data folder the path stays empty, which skips both the reading and the writing below.
  const std::string path = folder.empty() ? "" : folder + "/device-id";
  if (!path.empty()) {
    std::ifstream in(path);
    std::string kept;
    // Only a first word of exactly 16 lower-case hex digits is accepted. Anything else, such as a
    // file cut short, falls through to a new id that is written over it.
    if (in >> kept && kept.size() == 16 && kept.find_first_not_of("0123456789abcdef") == std::string::npos)
      return deviceId_ = kept;
  }
  unsigned char random[8] = {};
  if (getentropy(random, sizeof random) != 0) {
    // No randomness: an id for this visit only, from the clock.
    auto t = uint64_t(std::time(nullptr));
    // Lowest byte first: a clock value of 0x1234 gives the bytes 34 12 00 and so on, and the id
    // "3412000000000000".
    for (unsigned char& b : random) b = static_cast<unsigned char>(t), t >>= 8;
  }
  char hex[17];
  // Each step writes two digits and a zero, and the next step overwrites that zero. The last one
  // lands in hex[16], which is why the buffer holds 17.
  for (int i = 0; i < 8; ++i) std::snprintf(hex + 2 * i, 3, "%02x", random[i]);
  deviceId_ = hex;
  if (!path.empty()) {
    // An empty result means success. On failure the id still holds in deviceId_ until this object
    // goes.
    std::string why = WriteFileSafely(path, [this](std::FILE* out) { return std::fputs(deviceId_.c_str(), out) >= 0; });
    if (!why.empty()) Log("device id kept for this visit only: " + why);
  }
  return deviceId_;
}

bool WebServices::OpenURL(const std::string& url) {
  Trace("url", {{"url", url}});
  if (headless_) {
    Log("OpenURL (headless): not opened: " + url);
    return false;
  }
  // Whether a mail application takes a mailto: link is the browser's secret: the link
  // is followed, and the game trusts it went somewhere.
  orv_web_open_link(url.c_str());
  Log("OpenURL: handed " + url + " to the browser");
  return true;
}

bool WebServices::OpenFolder(const std::string& path) {
  Trace("open_folder", {{"path", path}});
  Log("OpenFolder: a page has no folders to show: " + path);
  return false;
}

std::string WebServices::SaveToPictures(const std::string& imagePath) {
  std::string name, why;
  std::vector<unsigned char> bytes;
  if (headless_) {
    why = "a headless run offers no downloads";
  } else if (!ReadBytes(imagePath, bytes)) {
    why = "cannot read it";
  } else {
    std::time_t now = std::time(nullptr);
    std::tm when{};
    localtime_r(&now, &when);
    name = PictureFileName(when, 1);
    orv_web_download(name.c_str(), bytes.data(), int(bytes.size()));
  }
  // Reached on success and failure alike; an empty name marks the failure. The path is escaped
  // because a file name may hold bytes that are not UTF-8, which nlohmann::json by default refuses
  // to serialise.
  Trace("save_picture", {{"image", EscapeInvalidUtf8(imagePath)}, {"file", name}});
  Log(name.empty() ? "SaveToPictures: cannot save " + EscapeInvalidUtf8(imagePath) + ": " + why
                   : "SaveToPictures: offered " + name + " as a download");
  return name;
}

void WebServices::SetClipboardText(const std::string& text) {
  Trace("clipboard", {{"text", text}});
  if (!headless_) orv_web_copy(text.c_str());
}

void WebServices::Share(const std::string& text, const std::string& link, const std::string& imagePath) {
  Trace("share", {{"text", text}, {"image", EscapeInvalidUtf8(imagePath)}});
  Log("Share: \"" + text + "\" link " + (link.empty() ? "(none)" : link) + " image " + EscapeInvalidUtf8(imagePath));
  // Leaves before the picture is read, so a headless run reports no error for a missing one.
  if (headless_) return;
  std::vector<unsigned char> bytes;
  if (!ReadBytes(imagePath, bytes)) {
    Error("Share: cannot read " + EscapeInvalidUtf8(imagePath));
    return;
  }
  std::string message = link.empty() ? text : text + "\n" + link;
  // A result of 1 means the sheet was asked for, not that anything was sent: the promise settles
  // later, and a refusal or a cancel shows only in the browser's console.
  if (orv_web_share(message.c_str(), BaseName(imagePath).c_str(), bytes.data(), int(bytes.size())))
    Log("Share: offered to the browser's share sheet");
}

}  // namespace orv
