#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/headless/headless_video.h"
#include "engine/sdl/desktop_services.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

class BackendServices : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orvelle_services_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    if (const char* old = std::getenv("ORVELLE_DATA_DIR")) oldDataDir_ = old;
    ::setenv("ORVELLE_DATA_DIR", dir_.c_str(), 1);
    video_ = MakeHeadlessVideo("", 64, 36);
  }
  void TearDown() override {
    if (oldDataDir_.empty())
      ::unsetenv("ORVELLE_DATA_DIR");
    else
      ::setenv("ORVELLE_DATA_DIR", oldDataDir_.c_str(), 1);
    fs::remove_all(dir_);
  }
  DesktopServices Make(const std::string& lang = "") {
    return DesktopServices([this](const std::string& line) { logs_.push_back(line); },
                           [this](const std::string& event, nlohmann::json fields) {
                             fields["event"] = event;
                             traces_.push_back(fields);
                           },
                           video_.get(), lang, true);
  }
  bool Logged(const std::string& line) const {
    for (auto& l : logs_)
      if (l == line) return true;
    return false;
  }

  fs::path dir_;
  std::string oldDataDir_;
  std::unique_ptr<HeadlessVideo> video_;
  std::vector<std::string> logs_;
  std::vector<nlohmann::json> traces_;
};

TEST_F(BackendServices, ReportsUrlsSharesAndAnalytics) {
  DesktopServices s = Make("zh-Hant");
  EXPECT_EQ(s.systemLanguage(), SystemLanguage::ChineseTraditional);
  EXPECT_FALSE(s.OpenURL("mailto:team@example.com"));  // a headless run opens nothing
  s.Share("I won!", "https://example.com/orvelle", dir_.string() + "/image.png");
  s.Analytics("level_complete", 3);

  ASSERT_EQ(traces_.size(), 3u);
  EXPECT_EQ(traces_[0], (nlohmann::json{{"event", "url"}, {"url", "mailto:team@example.com"}}));
  EXPECT_EQ(traces_[1], (nlohmann::json{{"event", "share"}, {"text", "I won!"}, {"image", dir_.string() + "/image.png"}}));
  EXPECT_EQ(traces_[2], (nlohmann::json{{"event", "analytics"}, {"kind", "level_complete"}, {"level", 3}}));
  EXPECT_TRUE(Logged("OpenURL (headless): not opened: mailto:team@example.com"));
  EXPECT_TRUE(Logged("Analytics level_complete level 3"));
  EXPECT_EQ(video_->clipboardText(), "") << "sharing leaves the clipboard alone; the share panel copies on request";
}

TEST_F(BackendServices, DataFolderScreenshotsAndDeviceFacts) {
  DesktopServices s = Make();
  EXPECT_EQ(s.persistentDataPath(), dir_.string());
  EXPECT_TRUE(fs::is_directory(dir_));

  s.CaptureScreenshot("image.png");
  video_->Render(DrawList{});
  video_->FlushScreenshots();
  std::string image = dir_.string() + "/image.png";
  EXPECT_TRUE(s.FileExists(image));
  s.DeleteFile(image);
  EXPECT_FALSE(s.FileExists(image));
  s.DeleteFile(image);  // already gone: no throw

  std::string id = s.deviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 16u);
  for (char c : id) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c))) << id;
  EXPECT_EQ(Make().deviceUniqueIdentifier(), id) << "stable on this machine";
  std::ifstream machine("/etc/machine-id");
  std::string raw;
  if (machine >> raw) {
    EXPECT_EQ(raw.find(id), std::string::npos) << "never the raw machine id";
  }
  EXPECT_FALSE(s.deviceModel().empty());
  EXPECT_NE(s.operatingSystem().find('('), std::string::npos) << s.operatingSystem();
  EXPECT_FALSE(s.appVersion().empty());
}

}  // namespace
}  // namespace orv
