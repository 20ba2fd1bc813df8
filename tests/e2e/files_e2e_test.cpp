// The game binary and the files around it: pictures are written only as regular files
// and never through a planted link, the share completes and repeats exactly in headless
// runs (also two runs sharing one data folder, also under a home that is not UTF-8), and
// a trace or picture that cannot be written fails the run with one line.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/run_game.h"
#include "support/file_text.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// Runs the binary against awkward files and checks both what it says and what it leaves on disk.
// The fixture gives each test its own folder with a victim file, which planted links point at, and
// an input script that taps the share button. Shell commands go through RunShell, which catches
// output in files that are then read back; a pipe without a reader needs its own spawn code. Tests
// that expect a refusal plant an old trace first and read it again afterwards, since an unchanged
// trace shows that the run stopped before opening it.
std::string Read(const fs::path& p) { return FileText(p); }

bool IsPng(const fs::path& p) {
  std::string head = Read(p).substr(0, 8);
  // The size test comes first because substr(1, 3) throws on an empty string, which is what an
  // empty file gives.
  return head.size() == 8 && head.substr(1, 3) == "PNG";
}

int Lines(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

struct Shell {
  int status = -1;  // exit status; -1 when killed by a signal
  std::string out, err;
};

// Runs a shell command line with stdout and stderr caught.
Shell RunShell(const std::string& command, const fs::path& dir) {
  fs::path out = dir / "shell.out", err = dir / "shell.err";
  // The parentheses make the redirections cover the whole command, including any trap or ulimit
  // before the game, and keep those settings inside the subshell. The two output names are fixed,
  // so runs at the same time need different folders.
  std::string cmd = "(" + command + ") >'" + out.string() + "' 2>'" + err.string() + "'";
  int rc = std::system(cmd.c_str());
  Shell r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = Read(out);
  r.err = Read(err);
  return r;
}

// The text must not contain a single quote, which would end the quoting early.
std::string Quote(const std::string& s) { return "'" + s + "'"; }
const std::string kGame = Quote(ORVELLE_BINARY);

// Fixture for a folder that exists only while one test runs. The process id and the test name are
// both in its name, so tests running side by side do not meet.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("orvelle_files_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run may have left a folder under the same name, since process ids are reused.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    victim_ = dir_ / "victim.txt";
    std::ofstream(victim_) << "precious";
    // The share button, pressed whenever it is on screen while the bot plays stage 1.
    taps_ = dir_ / "share-taps.jsonl";
    std::ofstream taps(taps_);
    // Taps fall on frames 200, 204 and so on up to 1200, 251 in all, yet the tests expect exactly
    // one share in the trace.
    for (int frame = 200; frame <= kShareFrames; frame += 4)
      taps << "{\"frame\": " << frame << ", \"tap\": \"Tweet_BTN\"}\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A headless autoplay run that presses share; the trace as text.
  std::vector<std::string> ShareArgs() const {
    return {"--headless", "--autoplay", "--seed", "3", "--frames", std::to_string(kShareFrames), "--input",
            taps_.string()};
  }
  std::string ShareCommand(const fs::path& dataDir, const fs::path& trace) const {
    std::string cmd = "ORVELLE_DATA_DIR=" + Quote(dataDir.string()) + " " + kGame;
    for (const std::string& a : ShareArgs()) cmd += " " + Quote(a);
    return cmd + " --trace " + Quote(trace.string());
  }
  static int Shares(const std::string& trace) {
    int n = 0;
    // Searches the raw text, so it relies on the trace having no space after the colon. Starting
    // again at at + 1 steps past the match just counted.
    for (size_t at = trace.find("\"event\":\"share\""); at != std::string::npos; at = trace.find("\"event\":\"share\"", at + 1))
      ++n;
    return n;
  }

  // Used for both the last tap and the --frames limit, so the script and the run end together.
  static constexpr int kShareFrames = 1200;
  fs::path dir_, victim_, taps_;
};

TEST_F(Files, ScreenshotsToAnythingButARegularFileAreRefusedUpFront) {
  fs::create_directories(dir_ / "folder");
  // Opening a FIFO for writing normally waits for a reader, so a game that opened it without
  // checking its kind could hang here.
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_symlink(victim_, dir_ / "link.png");
  fs::create_symlink(dir_ / "nowhere.png", dir_ / "dangling.png");
  const fs::path trace = dir_ / "kept.jsonl";
  std::ofstream(trace) << "an earlier run's trace\n";
  struct Case {
    std::string target;
    const char* says;
  } cases[] = {
      {(dir_ / "folder").string(), "is a folder"},
      {(dir_ / "folder").string() + "/", "is a folder"},
      {(dir_ / "fifo").string(), "is a FIFO"},
      {(dir_ / "link.png").string(), "is a symbolic link"},
      {(dir_ / "dangling.png").string(), "is a symbolic link"},
      {(victim_ / "shot.png").string(), "victim.txt is not a folder"},
  };
  for (const Case& c : cases) {
    Shell r = RunShell(kGame + " --headless --frames 5 --screenshot " + Quote("2:" + c.target) + " --trace " +
                           Quote(trace.string()),
                       dir_);
    EXPECT_GT(r.status, 0) << c.target;
    // The shell reports a command killed by a signal as 128 plus its number, for example 139 for
    // signal 11, so 1 to 127 means the game ended by itself.
    EXPECT_LT(r.status, 128) << c.target;
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("--screenshot: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(Read(victim_), "precious");
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
  // This is the dangling link's target: writing through the link would have created it.
  EXPECT_FALSE(fs::exists(dir_ / "nowhere.png"));
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  EXPECT_EQ(Read(trace), "an earlier run's trace\n") << "a refused run leaves the old trace alone";
}

TEST_F(Files, AScreenshotThatCannotBeWrittenFailsTheRunAtTheEnd) {
  // A file size limit of a kilobyte or two: the short trace fits, no full-size PNG does.
  const fs::path shot = dir_ / "shot.png";
  // An ignored signal stays ignored in the programs the shell starts. Without the trap, passing
  // the size limit would kill the game by SIGXFSZ; with it, the write fails with "File too large",
  // which the game can report.
  Shell r = RunShell("trap '' XFSZ; ulimit -f 2; " + kGame + " --headless --frames 5 --screenshot " +
                         Quote("3:" + shot.string()) + " --trace " + Quote((dir_ / "t.jsonl").string()),
                     dir_);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("cannot save the screenshot: cannot write " + shot.string() + ": File too large"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(shot));
  // The leading dot matters: it matches a temporary name built around .shot.png but not shot.png
  // itself.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".shot.png"), std::string::npos) << "a temporary file is left";
}

TEST_F(Files, TheShareWritesItsPictureThroughNoPlantedLink) {
  const fs::path data = dir_ / "data";
  fs::create_directories(data);
  // Links at the picture's name and at the temporary name earlier versions used.
  fs::create_symlink(victim_, data / "image.png");
  fs::create_symlink(victim_, data / "image.png.tmp");
  Shell r = RunShell(ShareCommand(data, dir_ / "trace.jsonl"), dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string trace = Read(dir_ / "trace.jsonl");
  EXPECT_EQ(Shares(trace), 1) << "the share completes";
  EXPECT_EQ(Read(victim_), "precious");
  EXPECT_FALSE(fs::is_symlink(data / "image.png")) << "the share removed the link itself, not what it points at";
  EXPECT_TRUE(IsPng(data / "image.png"));
  // The link at the .tmp name must be neither followed nor removed, which is why two entries are
  // expected below: the new picture and this link.
  EXPECT_TRUE(fs::is_symlink(data / "image.png.tmp"));
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(data), {}).size(), 2u) << "no temporary file is left";
}

TEST_F(Files, TwoRunsSharingOneDataFolderBothCompleteTheirShares) {
  const fs::path data = dir_ / "data";
  auto run = [&](const std::string& name) {
    // Each run gets its own folder for shell.out and shell.err; only the data folder is shared.
    fs::create_directories(dir_ / name);
    return std::async(std::launch::async,
                      [&, name] { return RunShell(ShareCommand(data, dir_ / (name + ".jsonl")), dir_ / name); });
  };
  auto a = run("a"), b = run("b");
  Shell ra = a.get(), rb = b.get();
  ASSERT_EQ(ra.status, 0) << ra.err;
  ASSERT_EQ(rb.status, 0) << rb.err;
  EXPECT_EQ(Shares(Read(dir_ / "a.jsonl")), 1);
  EXPECT_EQ(Shares(Read(dir_ / "b.jsonl")), 1);
  EXPECT_TRUE(IsPng(data / "image.png"));
  // Nothing but the picture may remain, whichever run wrote it last.
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(data), {}).size(), 1u) << "no temporary file is left";
}

TEST_F(Files, RunsThatShareGiveOneTraceByteForByte) {
  // All five runs use one folder, so the first finds no picture and the later ones find the
  // previous run's. That difference must not show in the trace.
  const fs::path data = dir_ / "data";
  std::vector<std::string> traces;
  for (int i = 0; i < 5; ++i) {
    const fs::path trace = dir_ / ("trace" + std::to_string(i) + ".jsonl");
    Shell r = RunShell(ShareCommand(data, trace), dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    traces.push_back(Read(trace));
  }
  // Equal traces would prove little if no share had happened in them.
  ASSERT_EQ(Shares(traces[0]), 1);
  // The memory figure is the one field that may differ, and it is the last on its line.
  const std::regex memory(",\"peakRssKb\":[0-9]+\\}\n$");
  for (std::string& t : traces) {
    ASSERT_TRUE(std::regex_search(t, memory)) << t.substr(t.size() > 200 ? t.size() - 200 : 0);
    // A last line ending in ,"peakRssKb":51200} becomes one ending in }, with the line break kept.
    t = std::regex_replace(t, memory, "}\n");
  }
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(traces[i] == traces[0]) << "run " << i << " differs from run 0";
}

TEST_F(Files, AHomeThatIsNotUtf8SharesAndTracesItEscaped) {
  // The byte 0xFE never occurs in valid UTF-8. The shell's printf below writes the same byte in
  // octal: 376 is 3*64 + 7*8 + 6 = 254.
  const std::string home = dir_.string() + "/h\xfe";
  // Both data folder variables are removed so that the folder is derived from HOME.
  GameRun run = RunGame(ShareArgs(), "env -u XDG_DATA_HOME -u ORVELLE_DATA_DIR HOME=\"$(printf '" + dir_.string() +
                                         "/h\\376')\"");
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;  // RunGame parses every trace line as JSON
  const nlohmann::json* share = run.Last("share");
  ASSERT_NE(share, nullptr);
  // JSON text must be UTF-8, so the trace spells the byte as four characters, a backslash and xfe,
  // while the picture below sits under the real byte.
  EXPECT_EQ((*share)["image"], dir_.string() + "/h\\xfe/.local/share/Orvelle/image.png");
  EXPECT_TRUE(IsPng(home + "/.local/share/Orvelle/image.png"));
}

// The game with its standard output on a pipe whose reader has gone already.
Shell RunIntoAClosedPipe(const std::vector<std::string>& args, const fs::path& dir) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  ::close(fds[0]);
  const fs::path err = dir / "closed-pipe.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child writes into a pipe whose read end was closed before it started, so no write can
  // succeed by luck of timing.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all = {ORVELLE_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers look into the strings of all, so the list must be complete before this loop and
  // must outlive the spawn call. The null added below ends the argument list.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  Shell r;
  // If the spawn fails, the status stays -1, which the caller's check for 1 rejects.
  if (posix_spawn(&pid, ORVELLE_BINARY, &actions, nullptr, argv.data(), environ) == 0) {
    int rc = 0;
    ::waitpid(pid, &rc, 0);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  r.err = Read(err);
  return r;
}

TEST_F(Files, ATraceThatCannotBeWrittenFailsTheRunWithOneLine) {
  // Writes to /dev/full fail with "No space left on device", so a full disk is imitated without
  // filling one.
  Shell full = RunShell(kGame + " --headless --frames 400 --trace /dev/full", dir_);
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("orvelle: cannot write the trace to /dev/full: No space left on device\n"), std::string::npos)
      << full.err;
  // Not killed by SIGPIPE without a word: the run stops and says why.
  Shell closed = RunIntoAClosedPipe({"--headless", "--frames", "400", "--trace", "-"}, dir_);
  // Death by SIGPIPE would give -1 here, because this run has no shell in between to turn the
  // signal into a number.
  EXPECT_EQ(closed.status, 1);
  EXPECT_NE(closed.err.find("orvelle: cannot write the trace to standard output: Broken pipe\n"), std::string::npos)
      << closed.err;
}

TEST_F(Files, RefusedArgumentsAndInputLeaveAnExistingTraceAlone) {
  const fs::path trace = dir_ / "kept.jsonl";
  std::ofstream(trace) << "an earlier run's trace\n";
  fs::create_directories(dir_ / "folder");
  std::ofstream(dir_ / "bad.jsonl") << "{\"frame\": \"soon\"}\n";
  struct Case {
    std::string args;
    const char* says;
  } cases[] = {
      {"--input " + Quote((dir_ / "bad.jsonl").string()), "bad.jsonl:1"},
      {"--input " + Quote((dir_ / "folder").string()), "not a regular file"},
      {"--until NoSuchScene", "no scene named \"NoSuchScene\""},
      {"--content ''", "--content needs a folder"},
      {"--trace " + Quote((dir_ / "folder").string()), "is a folder"},
  };
  for (const Case& c : cases) {
    // The case's arguments come after the good --trace, so the last case gives the option twice.
    // Even then the file named first must keep its text.
    Shell r = RunShell(kGame + " --headless --frames 5 --trace " + Quote(trace.string()) + " " + c.args, dir_);
    EXPECT_GT(r.status, 0) << c.args;
    EXPECT_LT(r.status, 128) << c.args;
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(Read(trace), "an earlier run's trace\n") << c.args;
  }
}

}  // namespace
}  // namespace orv::test
