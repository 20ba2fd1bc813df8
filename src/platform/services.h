#pragma once
// The machine around the game: screen, clock, system information, files, URLs, the
// share sheet, analytics, randomness and the diagnostic log.
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>

namespace orv {

// The platform's system language, as the device reports it.
enum class SystemLanguage {
  Unknown, English, French, Japanese, Korean, ChineseSimplified, ChineseTraditional, German,
  Spanish, Italian, Portuguese, Russian, Other
};
const char* SystemLanguageName(SystemLanguage lang);
// BCP 47 or POSIX locale ("zh-Hant", "zh_TW.UTF-8", "fr") to a system language.
SystemLanguage SystemLanguageFromLocale(const std::string& locale);
// The language a desktop program speaks, read from its environment as gettext reads it.
// The locale is the first non-empty of LC_ALL, LC_MESSAGES and LANG (none: "C"). Unless
// that locale is "C" or "POSIX", where gettext ignores it, LANGUAGE's colon-separated
// list comes first: its first entry in one of the game's six languages wins, and a list
// with none of them gives its first entry's language (whose text is the English one). The
// names are read as they are: whether the system has the locale installed does not
// matter to a game that carries its own texts. `getenv` answers null for unset.
SystemLanguage SystemLanguageFromEnvironment(const std::function<const char*(const char*)>& getenv);

class Screen {
 public:
  virtual ~Screen() = default;
  virtual int width() const = 0;   // current render width in pixels
  virtual int height() const = 0;
  // The width of the resolution the game is shown at: a phone's screen, a desktop
  // window's drawing area, the display in full screen.
  virtual int currentResolutionWidth() const = 0;
  virtual void SetResolution(int w, int h, bool fullScreen, int refreshRate) = 0;
  virtual int targetFrameRate() const = 0;
  virtual void SetTargetFrameRate(int fps) = 0;
};

class Time {
 public:
  float deltaTime = 1.f / 60.f;  // seconds since the last frame
  float time = 0;                // seconds since start
  int64_t frameCount = 0;
};

// A uniform random stream. Chances are tested against Range(0, 100), ends included.
class Random {
 public:
  explicit Random(uint32_t seed = 1) : gen_(seed) {}
  void Seed(uint32_t seed) { gen_.seed(seed); }
  // Uniform real in [lo, hi], both ends included.
  float Range(float lo, float hi);
  // Uniform integer in [lo, hiExclusive).
  int RangeInt(int lo, int hiExclusive);
  // Tests queue exact draws; each Range() call takes the next one first.
  void Force(float value) { forced_.push_back(value); }

 private:
  std::mt19937 gen_;
  std::deque<float> forced_;
};

class Services {
 public:
  virtual ~Services() = default;
  virtual SystemLanguage systemLanguage() const = 0;
  virtual std::string deviceModel() const = 0;
  virtual std::string operatingSystem() const = 0;
  virtual std::string appVersion() const = 0;
  // An app-scoped identifier: stable on this machine, never the raw machine id.
  virtual std::string deviceUniqueIdentifier() const = 0;
  // Returns false (and logs why) when nothing could open the URL (for a mailto URL: no
  // mail application either).
  virtual bool OpenURL(const std::string& url) = 0;
  // Shows a folder in the desktop's file manager; false (and logged) when nothing can.
  virtual bool OpenFolder(const std::string& path) = 0;
  // Copies the picture at `imagePath` into the user's pictures folder as
  // "Orvelle YYYY-MM-DD HH.MM.SS.png" (a number added when that name is taken: a file
  // there is never replaced). Returns the new file's path, or "" with the reason logged.
  virtual std::string SaveToPictures(const std::string& imagePath) = 0;
  virtual std::string persistentDataPath() const = 0;
  virtual bool FileExists(const std::string& path) const = 0;
  virtual void DeleteFile(const std::string& path) = 0;
  // Writes the next rendered frame as PNG into persistentDataPath()/fileName: off the
  // frame in a window, within it in a headless run (so a wait for it is the same every
  // run). The file appears complete, written beside it and renamed over a regular file
  // only; with no data folder nothing is captured.
  virtual void CaptureScreenshot(const std::string& fileName) = 0;
  // True when the last capture asked for under `fileName` could not be taken or written
  // (the reason logged): the file will not appear.
  virtual bool CaptureFailed(const std::string& fileName) const = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  // Share sheet: text, link and an image file.
  virtual void Share(const std::string& text, const std::string& link, const std::string& imagePath) = 0;
  // Analytics: kind is "level_start", "level_complete" or "level_fail".
  virtual void Analytics(const std::string& kind, int level) = 0;
};

}  // namespace orv
