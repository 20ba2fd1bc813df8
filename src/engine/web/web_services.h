#pragma once
// The machine around the game in a web page. Files are the page's own file system (its
// data folder is kept in the browser's storage by the page: packaging/web/pre.js); the
// desktop's layer serves them as it does on a desktop. What a desktop hands to other
// programs goes to the browser instead: a URL or mailto: link opens as a link would, the
// pictures folder is a download, the share sheet is the browser's own where it has one
// (the game's share panel offers copy and download either way), the clipboard is the
// page's. A headless run in a page does none of these and logs and traces what a
// headless run on a desktop does.
#include <string>

#include "engine/sdl/desktop_services.h"

namespace orv {

class WebServices : public Services {
 public:
  using LogFn = DesktopServices::LogFn;
  using TraceFn = DesktopServices::TraceFn;

  WebServices(LogFn log, TraceFn trace, VideoBackend* video, std::string languageOverride, bool headless);

  // The browser's language reaches us as LANG, set by the page's runtime.
  SystemLanguage systemLanguage() const override { return files_.systemLanguage(); }
  std::string deviceModel() const override;
  std::string operatingSystem() const override;
  std::string appVersion() const override { return files_.appVersion(); }
  // A random id made at the first ask and kept in the data folder: stable for this
  // browser and this site, and nothing about the machine.
  std::string deviceUniqueIdentifier() const override;
  bool OpenURL(const std::string& url) override;
  bool OpenFolder(const std::string& path) override;
  // Offers the picture as a download named "Orvelle YYYY-MM-DD HH.MM.SS.png"; returns
  // that name (where the browser puts it is the browser's choice), "" with the reason logged.
  std::string SaveToPictures(const std::string& imagePath) override;
  std::string persistentDataPath() const override { return files_.persistentDataPath(); }
  bool FileExists(const std::string& path) const override { return files_.FileExists(path); }
  void DeleteFile(const std::string& path) override { files_.DeleteFile(path); }
  void CaptureScreenshot(const std::string& fileName) override { files_.CaptureScreenshot(fileName); }
  bool CaptureFailed(const std::string& fileName) const override { return files_.CaptureFailed(fileName); }
  void SetClipboardText(const std::string& text) override;
  void Share(const std::string& text, const std::string& link, const std::string& imagePath) override;
  void Analytics(const std::string& kind, int level) override { files_.Analytics(kind, level); }

  void SetErrorLog(LogFn error);

 private:
  void Log(const std::string& line) const;
  void Error(const std::string& line) const;
  void Trace(const std::string& event, nlohmann::json fields) const;

  DesktopServices files_;
  LogFn log_, error_;
  TraceFn trace_;
  bool headless_;
  mutable std::string deviceId_;
};

}  // namespace orv
