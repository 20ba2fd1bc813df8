// What the desktop does for the share and mail panels, against stand-in helper programs
// on PATH: xdg-open is checked for (and for mailto: links, a mail application through
// xdg-mime) before anything is handed to it; the pictures folder comes from
// $XDG_PICTURES_DIR, xdg-user-dir or ~/Pictures; saved pictures are named by the date.
// A headless run opens nothing and saves only into a folder its caller gave.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/sdl/desktop_programs.h"
#include "engine/sdl/desktop_services.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as an empty string, so a helper that never ran
// shows up as a failed comparison rather than an exception.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Sets an environment variable for the test's lifetime (unset when `value` is null).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv runs, since the pointer from getenv may not survive a
    // change to the environment. had_ keeps a variable that was set but empty apart from one that
    // was unset, so the destructor can restore either state.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) ::setenv(name_.c_str(), old_.c_str(), 1);
    else ::unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

class DesktopActions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps test processes running at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("orvelle-desktop-" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "data");
    // Not a real picture: the tests compare bytes, so saving has to work without decoding the
    // file.
    std::ofstream(root_ / "data" / "image.png", std::ios::binary) << "\x89PNG a picture";
  }
  void TearDown() override { fs::remove_all(root_); }
  // A stand-in helper: a shell script on our PATH.
  void Program(const std::string& name, const std::string& script) {
    fs::path p = root_ / "bin" / name;
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is made executable and run. Calling Program again with the same name replaces the script.
    // Scripts should keep to shell builtins such as echo and printf, because PATH may hold nothing
    // but this bin folder.
    std::ofstream(p) << "#!/bin/sh\n" << script << "\n";
    ::chmod(p.c_str(), 0755);
  }
  // Both callbacks capture the fixture, so the returned services must not outlive it. Logs and
  // traces pile up over several services made in one test.
  DesktopServices Make(bool headless) {
    return DesktopServices([this](const std::string& line) { logs_.push_back(line); },
                           [this](const std::string& event, nlohmann::json fields) {
                             fields["event"] = event;
                             traces_.push_back(fields);
                           },
                           nullptr, "en", headless);
  }
  // Matches the beginning of a line and looks through everything logged so far in the test,
  // including lines from services that are already gone.
  bool Logged(const std::string& start) const {
    for (auto& l : logs_)
      if (l.rfind(start, 0) == 0) return true;
    return false;
  }
  // xdg-open runs detached: wait a moment for its record.
  std::string Opened() const {
    // Waits at most 200 times 10 ms, about two seconds. The shell creates the file before printf
    // fills it, hence the short extra sleep between seeing the file and reading it.
    for (int i = 0; i < 200 && !fs::exists(root_ / "opened"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return Read(root_ / "opened");
  }
  // Records the first argument exactly, with no newline added, so tests can compare it with the
  // whole URL. A later call overwrites the earlier record.
  std::string RecordingOpener() const { return "printf '%s' \"$1\" > '" + (root_ / "opened").string() + "'"; }

  fs::path root_;
  std::vector<std::string> logs_;
  std::vector<nlohmann::json> traces_;
};

TEST_F(DesktopActions, MailAndFolderAreHandedToXdgOpenOnlyWhenSomethingCanOpenThem) {
  // PATH is cut down to the test's own bin folder, still empty here, so helpers installed on the
  // machine cannot change the outcome.
  ScopedEnv path("PATH", (root_ / "bin").c_str());
  const std::string mail = "mailto:help@example.org?subject=Hi";
  const fs::path folder = root_ / "My Pictures";
  fs::create_directories(folder);
  {
    DesktopServices s = Make(false);
    EXPECT_FALSE(s.OpenURL(mail));
    EXPECT_TRUE(Logged("OpenURL: xdg-open is not installed"));
    EXPECT_FALSE(s.OpenFolder(folder.string()));
    EXPECT_TRUE(Logged("OpenFolder: xdg-open is not installed"));
  }
  Program("xdg-open", RecordingOpener());
  // Success with no output counts as no mail application: the answer is judged by its text, not by
  // the exit status alone.
  Program("xdg-mime", "exit 0");  // the desktop names no mail application
  {
    DesktopServices s = Make(false);
    EXPECT_FALSE(s.OpenURL(mail));
    EXPECT_TRUE(Logged("OpenURL: no mail application is set up for mailto: links"));
    EXPECT_FALSE(fs::exists(root_ / "opened"));
    EXPECT_FALSE(s.OpenFolder((root_ / "no such folder").string()));
    EXPECT_TRUE(Logged("OpenFolder: no folder "));
    EXPECT_TRUE(s.OpenFolder(folder.string()));  // folders need no mail application
    // The folder is handed over as a file URL, with the space in its name written as %20 and the
    // slashes kept.
    EXPECT_EQ(Opened(), "file://" + root_.string() + "/My%20Pictures");
    EXPECT_TRUE(Logged("OpenFolder: handed " + folder.string() + " to xdg-open"));
  }
  // Without this, Opened() would find the folder's record at once and return it before the mail
  // link had been written.
  fs::remove(root_ / "opened");
  Program("xdg-mime", "echo thunderbird.desktop");
  {
    DesktopServices s = Make(false);
    EXPECT_TRUE(s.OpenURL(mail));
    EXPECT_EQ(Opened(), mail);
    EXPECT_TRUE(Logged("OpenURL: handed " + mail + " to xdg-open"));
  }
}

TEST_F(DesktopActions, AHeadlessRunOpensNothingAndTracesWhatItWasAsked) {
  ScopedEnv path("PATH", (root_ / "bin").c_str());
  // Both helpers are in place and would accept the link, so the headless flag is what holds the
  // opening back.
  Program("xdg-open", RecordingOpener());
  Program("xdg-mime", "echo thunderbird.desktop");
  DesktopServices s = Make(true);
  EXPECT_FALSE(s.OpenURL("mailto:a@b.org"));
  EXPECT_FALSE(s.OpenFolder(root_.string()));
  s.SetClipboardText("#Orvelle");
  // An opener started by mistake would run detached, so it gets time to leave its record before
  // the check that there is none.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(root_ / "opened"));
  ASSERT_EQ(traces_.size(), 3u);
  EXPECT_EQ(traces_[0], (nlohmann::json{{"event", "url"}, {"url", "mailto:a@b.org"}}));
  EXPECT_EQ(traces_[1], (nlohmann::json{{"event", "open_folder"}, {"path", root_.string()}}));
  EXPECT_EQ(traces_[2], (nlohmann::json{{"event", "clipboard"}, {"text", "#Orvelle"}}));
  EXPECT_TRUE(Logged("OpenURL (headless): not opened: mailto:a@b.org"));
}

TEST_F(DesktopActions, PicturesGoWhereTheDesktopKeepsThem) {
  ScopedEnv path("PATH", (root_ / "bin").c_str());
  ScopedEnv home("HOME", (root_ / "home").c_str());
  const std::string image = (root_ / "data" / "image.png").string();
  // The rows go down the order of preference. In the first, the variable wins although
  // xdg-user-dir would answer /nowhere. In the third, xdg-user-dir prints the same folder as HOME,
  // so the picture goes to Pictures inside it.
  struct Case {
    const char* xdgPicturesDir;  // relative to the test folder; null = unset
    const char* xdgUserDir;      // what xdg-user-dir prints ("" = not installed)
    const char* folder;          // where the picture lands
  } cases[] = {
      {"chosen", "echo /nowhere", "chosen"},
      {nullptr, "echo ROOT/Bilder", "Bilder"},
      {nullptr, "echo ROOT/home", "home/Pictures"},  // the home folder itself: not set up
      {nullptr, "", "home/Pictures"},
  };
  for (const Case& c : cases) {
    // Clears the script left by the previous row, which the last row depends on to have no
    // xdg-user-dir at all.
    fs::remove(root_ / "bin" / "xdg-user-dir");
    std::string script = c.xdgUserDir;
    if (size_t at = script.find("ROOT"); at != std::string::npos) script.replace(at, 4, root_.string());
    if (!script.empty()) Program("xdg-user-dir", script);
    std::string chosen = (root_ / (c.xdgPicturesDir ? c.xdgPicturesDir : "")).string();
    ScopedEnv pictures("XDG_PICTURES_DIR", c.xdgPicturesDir ? chosen.c_str() : nullptr);
    DesktopServices s = Make(false);
    std::string saved = s.SaveToPictures(image);
    ASSERT_FALSE(saved.empty()) << c.folder << ": " << (logs_.empty() ? "" : logs_.back());
    EXPECT_EQ(fs::path(saved).parent_path(), root_ / c.folder);
    std::string name = fs::path(saved).filename().string();
    // Just the start is compared because the clock is real, and because the last two rows save
    // into the same folder, where a second picture within the same second gets a number.
    EXPECT_EQ(name.rfind("Orvelle 20", 0), 0u) << name;  // today's date
    EXPECT_EQ(Read(saved), Read(image));
    EXPECT_EQ(traces_.back()["event"], "save_picture");
    EXPECT_EQ(traces_.back()["file"], saved);
  }
}

TEST_F(DesktopActions, AHeadlessRunSavesOnlyIntoTheFolderItWasGivenUnderAFixedDate) {
  ScopedEnv home("HOME", (root_ / "home").c_str());
  const std::string image = (root_ / "data" / "image.png").string();
  {
    ScopedEnv pictures("XDG_PICTURES_DIR", nullptr);
    DesktopServices s = Make(true);
    // An empty path is how a failed save is reported. HOME is set, yet the usual fallback folder
    // must be neither used nor created.
    EXPECT_EQ(s.SaveToPictures(image), "");
    EXPECT_TRUE(Logged("SaveToPictures: cannot save " + image + ": a headless run saves only into $XDG_PICTURES_DIR"));
    EXPECT_FALSE(fs::exists(root_ / "home" / "Pictures"));
  }
  const fs::path given = root_ / "given";
  ScopedEnv pictures("XDG_PICTURES_DIR", given.c_str());
  DesktopServices s = Make(true);
  EXPECT_EQ(s.SaveToPictures(image), (given / "Orvelle 1970-01-01 00.00.00.png").string());
  // The fixed date makes both saves ask for the same name, so the second finds it taken and moves
  // on to number 2 instead of overwriting the first.
  EXPECT_EQ(s.SaveToPictures(image), (given / "Orvelle 1970-01-01 00.00.00 (2).png").string());
}

TEST(PictureFileName, IsTheDateWithDotsInTheTimeAndANumberWhenTaken) {
  // std::tm counts years from 1900 and months from zero, so month 11 is December. Single digits
  // are padded, as in 03 and 05, and number 1 adds no suffix.
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 25;
  when.tm_hour = 14;
  when.tm_min = 3;
  when.tm_sec = 5;
  EXPECT_EQ(PictureFileName(when, 1), "Orvelle 2026-12-25 14.03.05.png");
  EXPECT_EQ(PictureFileName(when, 2), "Orvelle 2026-12-25 14.03.05 (2).png");
  EXPECT_EQ(PictureFileName(when, 12), "Orvelle 2026-12-25 14.03.05 (12).png");
}

TEST(AskProgram, ReadsTheAnswerAndNeverWaitsPastItsLimit) {
  // The shell's printf turns the escaped \n into a real line break. A nonzero exit still counts as
  // having run, with status and output both kept, unlike a program that cannot be found.
  ProgramAnswer echo = AskProgram({"sh", "-c", "printf 'one\\ntwo'; exit 3"}, 3000);
  EXPECT_TRUE(echo.ran);
  EXPECT_FALSE(echo.timedOut);
  EXPECT_EQ(echo.status, 3);
  EXPECT_EQ(echo.out, "one\ntwo");
  EXPECT_FALSE(AskProgram({"orvelle-no-such-program"}, 3000).ran);
  auto start = std::chrono::steady_clock::now();
  ProgramAnswer hung = AskProgram({"sleep", "30"}, 200);
  EXPECT_TRUE(hung.timedOut);
  // Five seconds leaves room for a slow machine beyond the 200 ms limit, yet is far below the 30
  // seconds a full wait for sleep would take.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace orv
