#pragma once
// The machine around the game on a desktop (and in headless runs): system facts, files,
// URLs, the share sheet and analytics, which here go to the diagnostic log and the trace.
#include <ctime>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/backend.h"
#include "platform/services.h"

namespace orv {

class DesktopServices : public Services {
 public:
  using LogFn = std::function<void(const std::string&)>;
  using TraceFn = std::function<void(const std::string& event, nlohmann::json fields)>;

  // `languageOverride` is a BCP 47 tag from --lang ("" = ask the system). `video` may be
  // null (nothing to capture or copy to). In a headless run OpenURL only logs.
  DesktopServices(LogFn log, TraceFn trace, VideoBackend* video, std::string languageOverride, bool headless);
  ~DesktopServices() override;
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  SystemLanguage systemLanguage() const override { return language_; }
  std::string deviceModel() const override { return deviceModel_; }
  std::string operatingSystem() const override { return operatingSystem_; }
  std::string appVersion() const override;
  std::string deviceUniqueIdentifier() const override { return deviceId_; }
  bool OpenURL(const std::string& url) override;
  bool OpenFolder(const std::string& path) override;
  std::string SaveToPictures(const std::string& imagePath) override;
  // $XDG_DATA_HOME/Orvelle or ~/.local/share/Orvelle (made 0700); ORVELLE_DATA_DIR
  // stands in for it (tests). Without a home, a private folder made for this run with
  // mkdtemp and removed at the end; "" when not even that can be made.
  std::string persistentDataPath() const override;
  bool FileExists(const std::string& path) const override;
  void DeleteFile(const std::string& path) override;
  void CaptureScreenshot(const std::string& fileName) override;
  bool CaptureFailed(const std::string& fileName) const override;
  void SetClipboardText(const std::string& text) override;
  void Share(const std::string& text, const std::string& link, const std::string& imagePath) override;
  void Analytics(const std::string& kind, int level) override;

  // Where lines that report a failure go (unset: with the others).
  void SetErrorLog(LogFn error) { error_ = std::move(error); }

 private:
  // $XDG_PICTURES_DIR, else what xdg-user-dir answers, else ~/Pictures; a headless run
  // takes only $XDG_PICTURES_DIR (a folder its caller chose). "" when there is none.
  std::string PicturesFolder() const;
  // Whether the desktop names an application for mailto: links (true when it cannot tell).
  bool HasMailApplication() const;
  void Log(const std::string& line) const;
  void Error(const std::string& line) const;
  void Trace(const std::string& event, nlohmann::json fields) const;

  LogFn log_;
  LogFn error_;
  TraceFn trace_;
  VideoBackend* video_;
  std::set<std::string> refusedCaptures_;  // asked for with nothing to capture or nowhere to keep it
  bool headless_;
  SystemLanguage language_;
  std::string deviceModel_, operatingSystem_, deviceId_;
  mutable std::string dataPath_;
  mutable bool dataPathResolved_ = false;
  mutable std::string privateFolder_;  // made for this run, removed with us
};

// "Orvelle 2026-12-25 14.03.05.png"; the n-th choice for n > 1 adds " (n)" before ".png".
std::string PictureFileName(const std::tm& when, int n);

}  // namespace orv
