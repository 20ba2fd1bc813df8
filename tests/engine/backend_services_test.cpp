/*
 * Checks what the desktop services report and where they keep data, against real temporary
 * folders, environment variables and a headless video backend. The fixture points ORVELLE_DATA_DIR
 * at a folder named after the process, and the services built by Make send log lines and JSON
 * traces back into its vectors for the tests to read. A screenshot takes two steps: the service
 * asks for it, and the file is there after the next Render on the fixture's video. Tests of the
 * other data folders must clear ORVELLE_DATA_DIR before they call Make.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/headless/headless_video.h"
#include "engine/core/safe_file.h"
#include "support/scoped_env.h"
#include "engine/sdl/desktop_services.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

class BackendServices : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. The folder is removed and
    // not made again here, so a test that finds it later knows the service created it.
    dir_ = fs::temp_directory_path() / ("orvelle_services_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    if (const char* old = std::getenv("ORVELLE_DATA_DIR")) oldDataDir_ = old;
    ::setenv("ORVELLE_DATA_DIR", dir_.c_str(), 1);
    video_ = MakeHeadlessVideo("", 64, 36);
  }
  void TearDown() override {
    // Empty means SetUp found no value worth keeping, so the variable is removed instead of being
    // set to an empty string.
    if (oldDataDir_.empty())
      ::unsetenv("ORVELLE_DATA_DIR");
    else
      ::setenv("ORVELLE_DATA_DIR", oldDataDir_.c_str(), 1);
    fs::remove_all(dir_);
  }
  // Both callbacks capture this and the service is handed a bare pointer to video_, so a service
  // must not outlive the fixture. The event name is put into the fields themselves, which lets a
  // test compare a whole trace as one JSON object.
  DesktopServices Make(const std::string& lang = "") {
    return DesktopServices([this](const std::string& line) { logs_.push_back(line); },
                           [this](const std::string& event, nlohmann::json fields) {
                             fields["event"] = event;
                             traces_.push_back(fields);
                           },
                           video_.get(), lang, true);
  }
  // Matches a whole line, not a part of one, so the tests pin the exact wording and the paths in
  // it.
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

  // One trace a call, in call order. The URL that was not opened still leaves its trace, and the
  // share's trace carries the text and the image but not the link.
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

  // This asks for the picture under a bare name; rendering even an empty list then writes it into
  // the data folder.
  s.CaptureScreenshot("image.png");
  video_->Render(DrawList{});
  std::string image = dir_.string() + "/image.png";
  EXPECT_TRUE(s.FileExists(image));
  s.DeleteFile(image);
  EXPECT_FALSE(s.FileExists(image));
  s.DeleteFile(image);  // already gone: no throw

  std::string id = s.deviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 16u);
  for (char c : id) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c))) << id;
  EXPECT_EQ(Make().deviceUniqueIdentifier(), id) << "stable on this machine";
  // Where this file is missing or empty the read fails and the comparison is skipped.
  std::ifstream machine("/etc/machine-id");
  std::string raw;
  if (machine >> raw) {
    EXPECT_EQ(raw.find(id), std::string::npos) << "never the raw machine id";
  }
  EXPECT_FALSE(s.deviceModel().empty());
  EXPECT_NE(s.operatingSystem().find('('), std::string::npos) << s.operatingSystem();
  EXPECT_FALSE(s.appVersion().empty());
}

using test::ScopedEnv;

// The permission bits alone, without the file type. A path that cannot be read gives 0, so a
// missing folder fails a comparison with 0700.
unsigned Mode(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

// The data folder follows the XDG rules and is the user's alone; with no home at all it
// is a fresh private folder (never a fixed /tmp name someone else could make first),
// and a home that is not UTF-8 still works, escaped in the log and the trace.
TEST_F(BackendServices, DataFolderFollowsXdgAndFallsBackToAPrivateFolder) {
  const std::string root = dir_.string();
  fs::create_directories(dir_);
  const std::string tmp = root + "/tmp";
  fs::create_directories(tmp);
  struct Case {
    const char* name;
    const char* xdg;   // null = unset
    const char* home;  // relative to root; null = unset
    std::string want;  // relative to root; "" = a private folder in tmp
  } cases[] = {
      {"XDG_DATA_HOME", "xdg", "home", "xdg/Orvelle"},
      {"HOME only", nullptr, "home", "home/.local/share/Orvelle"},
      {"relative XDG_DATA_HOME is ignored", "relative", "home", "home/.local/share/Orvelle"},
      {"a home that is not UTF-8", nullptr, "h\xfe", "h\xfe/.local/share/Orvelle"},
      {"no home", nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    ScopedEnv env;
    env.Set("ORVELLE_DATA_DIR", nullptr);
    // The word "relative" is a marker: it becomes "relative/share", with no leading slash. Other
    // values are put under root, so "xdg" becomes root/xdg.
    std::string xdg = c.xdg && std::string(c.xdg) == "relative" ? "relative/share" : c.xdg ? root + "/" + c.xdg : "";
    env.Set("XDG_DATA_HOME", c.xdg ? xdg.c_str() : nullptr);
    std::string home = c.home ? root + "/" + c.home : "";
    env.Set("HOME", c.home ? home.c_str() : nullptr);
    env.Set("TMPDIR", tmp.c_str());
    // What an attacker would make first for the old fixed fallback.
    const fs::path fixed = "/tmp/orvelle-" + std::to_string(::getuid());
    // False when the folder was there already, in which case the end of the loop leaves it in
    // place.
    const bool madeFixed = fs::create_directories(fixed);

    // The fixture's vectors last for the whole test, so without this a line or trace from an
    // earlier case could satisfy this one.
    logs_.clear();
    traces_.clear();
    // Declared outside the block below so that the folders can be looked for once the services in
    // it are destroyed.
    std::string path, other;
    {
      DesktopServices s = Make();
      path = s.persistentDataPath();
      EXPECT_TRUE(fs::is_directory(path)) << c.name << ": " << path;
      EXPECT_EQ(Mode(path), 0700u) << c.name << ": " << path;
      if (c.want.empty()) {
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(tmp)) << c.name;
        EXPECT_EQ(fs::path(path).filename().string().rfind("orvelle-", 0), 0u) << path;
        EXPECT_NE(fs::path(path), fixed);
        // Made while the first service is still alive, so both private folders exist at once and
        // must differ in name.
        DesktopServices second = Make();
        other = second.persistentDataPath();
        EXPECT_NE(other, path) << "each run gets its own folder";
        EXPECT_TRUE(Logged("no user data folder (neither XDG_DATA_HOME nor HOME is set); keeping data for this run in " + path))
            << c.name;
      } else {
        EXPECT_EQ(path, root + "/" + c.want) << c.name;
        EXPECT_EQ(Mode(fs::path(path).parent_path()), c.xdg && xdg[0] == '/' ? Mode(xdg) : 0700u)
            << c.name << ": folders made on the way are private too";
      }
      s.CaptureScreenshot("image.png");
      video_->Render(DrawList{});
      EXPECT_TRUE(s.FileExists(path + "/image.png")) << c.name << ": the share's picture is there by the next frame";
      ASSERT_FALSE(traces_.empty());
      const nlohmann::json& shot = traces_.back();
      EXPECT_EQ(shot["event"], "screenshot");
      // The file lies under the raw path, but the trace holds the escaped one: the byte 0xFE
      // cannot occur in UTF-8, and dump() throws on a string that is not valid UTF-8.
      EXPECT_EQ(shot["file"], EscapeInvalidUtf8(path + "/image.png")) << c.name;
      EXPECT_NO_THROW(shot.dump()) << "the trace stays UTF-8";
    }
    if (c.want.empty()) {
      EXPECT_FALSE(fs::exists(path)) << "a run's private folder goes with it";
      EXPECT_FALSE(fs::exists(other));
    }
    if (madeFixed) fs::remove(fixed);
  }
}

TEST_F(BackendServices, WithNoPrivateFolderToBeHadNothingIsCaptured) {
  ScopedEnv env;
  for (const char* name : {"ORVELLE_DATA_DIR", "XDG_DATA_HOME", "HOME"}) env.Set(name, nullptr);
  // The parents of this folder do not exist either, so making a private folder in it fails with
  // the system error quoted in the log line below.
  const std::string missing = dir_.string() + "/no/such/tmp";
  env.Set("TMPDIR", missing.c_str());
  DesktopServices s = Make();
  EXPECT_EQ(s.persistentDataPath(), "");
  EXPECT_TRUE(Logged("no user data folder (neither XDG_DATA_HOME nor HOME is set) and no private one in " + missing +
                     "/orvelle-XXXXXX (No such file or directory); nothing can be shared"));
  // With an empty data path the request stops in the service and is logged; the video backend is
  // not asked for a frame.
  s.CaptureScreenshot("image.png");
  EXPECT_FALSE(video_->WantsFrame()) << "no capture asked for";
  EXPECT_TRUE(Logged("CaptureScreenshot image.png: no data folder to keep it in"));
}

TEST_F(BackendServices, ADataFolderOfAnotherUsersIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  ScopedEnv env;
  env.Set("ORVELLE_DATA_DIR", nullptr);
  const std::string xdg = dir_.string() + "/xdg", tmp = dir_.string() + "/tmp";
  fs::create_directories(xdg + "/Orvelle");
  fs::create_directories(tmp);
  // The test runs as root here, so any other owner will do. The parent folder stays root's, which
  // leaves the owner of the Orvelle folder itself as the reason to turn it down.
  ASSERT_EQ(::chown((xdg + "/Orvelle").c_str(), 65534, 65534), 0);
  env.Set("XDG_DATA_HOME", xdg.c_str());
  env.Set("TMPDIR", tmp.c_str());
  DesktopServices s = Make();
  std::string path = s.persistentDataPath();
  EXPECT_EQ(fs::path(path).parent_path(), fs::path(tmp)) << path;
  EXPECT_TRUE(Logged("no user data folder (" + xdg + "/Orvelle belongs to another user); keeping data for this run in " + path));
}

}  // namespace
}  // namespace orv
