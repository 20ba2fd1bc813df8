// Stage 1 played in a real window with real pointer events, as a person at a desk plays
// it: the game runs under a virtual X display (Xvfb, SDL's software compositor) and the
// test moves X's own pointer through XTest at a person's pace. Where her cheek is, how
// fast a swipe must be and when the guard window opens all come from the game's numbers;
// the game's trace says what it saw (its pointer lines give each frame's path and time).
//
// Without Xvfb or XTest the test is skipped and says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/battle_fixture.h"

#ifdef ORVELLE_HAVE_XTEST
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#endif

extern char** environ;

namespace orv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr int kW = 1280, kH = 720;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A child process started with posix_spawn and ended by its own id.
class Child {
 public:
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& out,
             int keepFd = -1) {
    std::vector<char*> args, envp;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    (void)keepFd;  // inherited as it is (not close-on-exec)
    int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) pid_ = -1;
    return pid_ > 0;
  }
  bool Running() {
    if (pid_ <= 0) return false;
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    return true;
  }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100 && Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  ~Child() { Stop(); }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// Follows a trace file as the game writes it (a windowed run hands on every frame's lines).
class TraceFollower {
 public:
  explicit TraceFollower(fs::path file) : file_(std::move(file)) {}
  void Poll() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    in.seekg(offset_);
    std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t end = chunk.rfind('\n');
    if (end == std::string::npos) return;
    std::istringstream lines(chunk.substr(0, end + 1));
    offset_ += std::streamoff(end + 1);
    std::string line;
    while (std::getline(lines, line))
      if (!line.empty()) lines_.push_back(json::parse(line));
  }
  const std::vector<json>& lines() const { return lines_; }
  // The last battle line so far.
  const json* Battle() const {
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
      if ((*it)["event"] == "battle") return &*it;
    return nullptr;
  }
  int64_t Frame() const { return lines_.empty() ? 0 : lines_.back()["frame"].get<int64_t>(); }
  // Polls until `done` or the timeout; true when done.
  bool WaitFor(const std::function<bool()>& done, double seconds) {
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      Poll();
      if (done()) return true;
      if (Clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

 private:
  fs::path file_;
  std::streamoff offset_ = 0;
  std::vector<json> lines_;
};

// Her hit bar on a 1280 x 720 view, as the game itself computes it over the first two
// seconds of the heroine's turn (she sways): a height every sample of the bar spans, and
// the x range they cover.
struct Cheek {
  float y = 0, left = 0, right = 0;
  float hitSpeed = 0;
  float windUp = 0;  // seconds, the wind-up of a normal attack
  float guardHalf = 0;  // seconds: the first half of the heroine's guard pose
};

Cheek MeasureCheek() {
  test::Battle b(1, kW, kH);
  Cheek c;
  if (!b.bm || !b.ToPlayerTurn()) return c;
  float low = -1e9f, high = 1e9f;
  c.left = 1e9f;
  c.right = -1e9f;
  for (int i = 0; i < 120; ++i) {
    b.bm->Lsc->CariculateVector(1);
    Vec2 s0 = b.Screen(b.bm->Lsc->Hit_Start_Position), s1 = b.Screen(b.bm->Lsc->Hit_End_Position);
    low = std::max(low, std::min(s0.y, s1.y));
    high = std::min(high, std::max(s0.y, s1.y));
    c.left = std::min({c.left, s0.x, s1.x});
    c.right = std::max({c.right, s0.x, s1.x});
    b.eng->Step();
  }
  c.y = (low + high) / 2;
  if (!(low < high)) c.y = -1;
  c.hitSpeed = b.bm->HitSpeed;
  c.windUp = 1e9f;
  for (const AnimationBase& e : b.bm->EnemyPara->Set_A_n)
    if (e.AnimationClipName) c.windUp = std::min(c.windUp, e.AnimationClipName->length);
  if (b.bm->PlayerPara->Guard_A_n.AnimationClipName)
    c.guardHalf = b.bm->PlayerPara->Guard_A_n.AnimationClipName->length * 0.5f;
  return c;
}

#ifdef ORVELLE_HAVE_XTEST

// Xvfb on a display number of its own choosing (-displayfd), and a client connection.
class VirtualDisplay {
 public:
  // Empty on success, otherwise why not.
  std::string Start(const fs::path& dir) {
    int fds[2];
    if (pipe(fds) != 0) return "cannot make a pipe";
    std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24",
                                     "-nolisten", "tcp", "-noreset"};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    if (!xvfb_.Start(argv, env, dir / "xvfb.log", fds[1])) {
      close(fds[0]);
      close(fds[1]);
      return "Xvfb is not installed (scripts/setup.sh installs it)";
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    auto until = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < until && number.find('\n') == std::string::npos) {
      if (poll(&p, 1, 100) <= 0) {
        if (!xvfb_.Running()) break;
        continue;
      }
      char buf[32];
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, size_t(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      std::ifstream log(dir / "xvfb.log");
      std::string first;
      std::getline(log, first);
      return "Xvfb did not start (" + first + ")";
    }
    name_ = ":" + number.substr(0, number.find('\n'));
    dpy_ = XOpenDisplay(name_.c_str());
    if (!dpy_) return "cannot connect to Xvfb on " + name_;
    int ev, err, major, minor;
    if (!XTestQueryExtension(dpy_, &ev, &err, &major, &minor)) return "Xvfb has no XTest extension";
    return "";
  }
  ~VirtualDisplay() {
    if (dpy_) XCloseDisplay(dpy_);
    xvfb_.Stop();
  }
  const std::string& name() const { return name_; }
  Display* dpy() const { return dpy_; }

  // The window of process `pid` (its _NET_WM_PID) titled `title`; its drawing area's
  // top-left corner in root pixels.
  bool FindWindow(const std::string& title, pid_t pid, int& x, int& y, int& w, int& h) {
    Window root = DefaultRootWindow(dpy_), parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy_, root, &root, &parent, &children, &n)) return false;
    bool found = false;
    for (unsigned i = 0; i < n && !found; ++i) {
      char* name = nullptr;
      XWindowAttributes a;
      if (XFetchName(dpy_, children[i], &name) && name && title == name && WindowPid(children[i]) == pid &&
          XGetWindowAttributes(dpy_, children[i], &a) && a.map_state == IsViewable) {
        Window child;
        XTranslateCoordinates(dpy_, children[i], root, 0, 0, &x, &y, &child);
        w = a.width;
        h = a.height;
        found = true;
      }
      if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
  }

  long WindowPid(Window w) {
    Atom atom = XInternAtom(dpy_, "_NET_WM_PID", True), type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (atom != None && XGetWindowProperty(dpy_, w, atom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
                            Success &&
        data && n == 1 && format == 32)
      pid = long(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
  }

  void MoveTo(double x, double y) {
    XTestFakeMotionEvent(dpy_, -1, int(std::lround(x)), int(std::lround(y)), CurrentTime);
    XFlush(dpy_);
  }
  void Button(bool down) {
    XTestFakeButtonEvent(dpy_, 1, down ? True : False, CurrentTime);
    XFlush(dpy_);
  }

 private:
  Child xvfb_;
  std::string name_;
  Display* dpy_ = nullptr;
};

// A drag as a hand makes it: move there, press, a short pause, then a straight line at a
// steady speed (the position follows the clock, so a late wake-up does not slow it down),
// let go. Returns the speed actually made, in pixels a second.
double DragAt(VirtualDisplay& x, double x0, double y0, double x1, double y1, double pxPerSecond) {
  x.MoveTo(x0, y0);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  x.Button(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  double length = std::hypot(x1 - x0, y1 - y0);
  double duration = length / pxPerSecond;
  auto start = Clock::now();
  for (int tick = 1;; ++tick) {
    std::this_thread::sleep_until(start + std::chrono::microseconds(1000 * tick));
    double t = std::min(1.0, Seconds(start, Clock::now()) / duration);
    x.MoveTo(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
    if (t >= 1) break;
  }
  double made = length / Seconds(start, Clock::now());
  x.Button(false);
  return made;
}

// One run of the game in the window.
class WindowedGame {
 public:
  WindowedGame(VirtualDisplay& x, const fs::path& dir) : x_(x), dir_(dir), trace(dir / "trace.jsonl") {}

  std::string Start(const std::string& contentDir) {
    std::vector<std::string> argv = {ORVELLE_BINARY, "--scene", "GameMainS1", "--screen", std::to_string(kW) + "x" + std::to_string(kH),
                                     "--lang", "en", "--trace", (dir_ / "trace.jsonl").string()};
    if (!contentDir.empty()) argv.insert(argv.end(), {"--content", contentDir});
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string s = *e;
      if (s.rfind("DISPLAY=", 0) && s.rfind("SDL_VIDEODRIVER=", 0) && s.rfind("SDL_AUDIODRIVER=", 0) &&
          s.rfind("WAYLAND_DISPLAY=", 0))
        env.push_back(s);
    }
    fs::create_directories(dir_ / "data");
    env.insert(env.end(), {"DISPLAY=" + x_.name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                           "SDL_FRAMEBUFFER_ACCELERATION=0", "ORVELLE_DATA_DIR=" + (dir_ / "data").string()});
    if (!game_.Start(argv, env, dir_ / "game.log")) return "cannot start " + std::string(ORVELLE_BINARY);
    auto until = Clock::now() + std::chrono::seconds(60);
    int w = 0, h = 0;
    while (!x_.FindWindow("Orvelle", game_.pid(), originX_, originY_, w, h)) {
      if (Clock::now() > until || !game_.Running()) return "the game's window did not appear (see " + (dir_ / "game.log").string() + ")";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (w != kW || h != kH) return "the window is " + std::to_string(w) + "x" + std::to_string(h);
    return "";
  }
  void Stop() { game_.Stop(); }
  bool Running() { return game_.Running(); }

  // Root pixels of a point of the game's view.
  double RootX(double x) const { return originX_ + x; }
  double RootY(double y) const { return originY_ + y; }

  int StageStatus() const {
    const json* b = trace.Battle();
    return b ? (*b)["StageStatus"].get<int>() : -1;
  }
  float EnemyHp() const {
    const json* b = trace.Battle();
    return b ? (*b)["EnemyHitPoint"].get<float>() : -1;
  }
  float PlayerHp() const {
    const json* b = trace.Battle();
    return b ? (*b)["PlayerHitPoint"].get<float>() : -1;
  }

  VirtualDisplay& x_;
  fs::path dir_;
  TraceFollower trace;

 private:
  Child game_;
  int originX_ = 0, originY_ = 0;
};

constexpr int kPlayerTurn = 5, kEnemyTurn = 7;

// What the game saw of the drag that started at trace line `from`: its pointer lines.
struct Seen {
  double maxStep = 0;  // longest path in one frame, view pixels
  // The frames whose step spans some of the bar's x range (she sways): their shortest and
  // longest steps. The crossing happens in one of them.
  double minCross = 1e9, maxCross = 0;
  bool stayedInTurn = true;
};

Seen WhatTheGameSaw(const TraceFollower& t, size_t from, int turn, double barLeft, double barRight) {
  Seen s;
  std::optional<double> prevX;
  for (size_t i = from; i < t.lines().size(); ++i) {
    const json& l = t.lines()[i];
    if (l["event"] == "battle" && l["StageStatus"] != turn) s.stayedInTurn = false;
    if (l["event"] != "pointer") continue;
    double step = l["path"].get<double>(), x = l["x"].get<double>();
    s.maxStep = std::max(s.maxStep, step);
    if (prevX && std::min(*prevX, x) <= barRight && std::max(*prevX, x) >= barLeft) {
      s.minCross = std::min(s.minCross, step);
      s.maxCross = std::max(s.maxCross, step);
    }
    prevX = x;
  }
  return s;
}

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orvelle-window-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::string why = x_.Start(dir_);
    if (!why.empty()) GTEST_SKIP() << "no virtual X display: " << why;
    cheek_ = MeasureCheek();
    ASSERT_GT(cheek_.y, 0) << "her hit bar must span a height through the whole sway";
    // The speed rule: HitSpeed view-width units a frame, 600 to the view's width, in world
    // units (1080 to the view's height).
    thresholdPx_ = cheek_.hitSpeed * float(kW) / 600.f * float(kH) / 1080.f;
  }
  void TearDown() override {
    if (!HasFailure() && !IsSkipped() && !std::getenv("ORVELLE_KEEP_WINDOW_RUN")) fs::remove_all(dir_);
  }

  VirtualDisplay x_;
  fs::path dir_;
  Cheek cheek_;
  float thresholdPx_ = 0;
};

// A brisk swipe right to left across her cheek lands; a slow one over the same line deals
// nothing. Each drag is judged on what the game saw of it, frame by frame: the slow one
// when no frame of it reached the speed (a stalled frame makes any drag fast), the brisk
// one when the frames that crossed her cheek were fast enough for the window's rule but
// short of what a rule against the 1920-pixel monitor would ask (so the test tells the
// two apart). A drag that was not clean is made again, its speed set from what the game
// saw of the last one.
TEST_F(RealWindow, ABriskSwipeAcrossHerCheekLandsAndASlowOneDoesNot) {
  // A few unclean attempts may land before a clean one, and four landed slaps knock her
  // out: the battle is then begun again in a new run of the game.
  std::unique_ptr<WindowedGame> run;
  int runs = 0;
  auto begin = [&] {
    if (run) run->Stop();
    run = std::make_unique<WindowedGame>(x_, dir_ / ("run" + std::to_string(++runs)));
    return run->Start("");
  };
  ASSERT_EQ(begin(), "");
  const double monitorRulePx = thresholdPx_ * 1920.0 / kW;

  bool slowJudged = false, fastJudged = false;
  double slowSpeed = 1000, briskSpeed = 3000;
  std::string notes;
  // A landed slap plays its animation and may make her dizzy (presses then go to the grab
  // button): after one, the next attempt waits for the next turn.
  bool waitForNextTurn = false;
  auto started = Clock::now();
  for (int attempt = 0; attempt < 24 && Seconds(started, Clock::now()) < 240 && !(slowJudged && fastJudged); ++attempt) {
    WindowedGame& game = *run;
    if (waitForNextTurn) {
      ASSERT_TRUE(game.trace.WaitFor([&] { return game.StageStatus() != kPlayerTurn; }, 20)) << notes;
      waitForNextTurn = false;
    }
    ASSERT_TRUE(game.trace.WaitFor([&] { return game.StageStatus() == kPlayerTurn || game.StageStatus() >= 8; }, 60))
        << "no player turn; " << notes;
    if (game.StageStatus() >= 8) {  // the battle is over
      notes += "battle over, again; ";
      ASSERT_LT(runs, 4) << notes;
      ASSERT_EQ(begin(), "");
      continue;
    }
    game.trace.WaitFor([] { return false; }, 0.3);  // the turn's banner enters
    if (game.StageStatus() != kPlayerTurn) continue;
    const double y = game.RootY(cheek_.y);
    const double from = game.RootX(cheek_.right + 150), to = game.RootX(std::max(5.f, cheek_.left - 150));
    size_t mark = game.trace.lines().size();
    float hp = game.EnemyHp(), ownHp = game.PlayerHp();
    bool slow = !slowJudged;
    double made = DragAt(x_, from, y, to, y, slow ? slowSpeed : briskSpeed);
    bool fell = game.trace.WaitFor([&] { return game.EnemyHp() < hp; }, slow ? 0.5 : 1.0);
    Seen seen = WhatTheGameSaw(game.trace, mark, kPlayerTurn, cheek_.left, cheek_.right);
    notes += std::string(slow ? "slow" : "brisk") + " drag at " + std::to_string(int(made)) + " px/s, crossing in frames of " +
             std::to_string(int(seen.minCross)) + " to " + std::to_string(int(seen.maxCross)) + " px, longest " +
             std::to_string(int(seen.maxStep)) + (fell ? ", landed; " : "; ");
    if (fell || game.PlayerHp() != ownHp) waitForNextTurn = true;
    if (!seen.stayedInTurn) continue;
    if (slow) {
      if (seen.maxStep >= thresholdPx_) {
        slowSpeed *= 0.6;  // a stalled frame: again, slower
        continue;
      }
      EXPECT_FALSE(fell) << "a swipe no frame of which was fast dealt damage; " << notes;
      slowJudged = true;
      continue;
    }
    bool clean = seen.minCross >= thresholdPx_ && seen.maxCross < monitorRulePx;
    if (!clean) {
      // A loaded machine draws fewer frames a second, so the same drag makes longer steps:
      // aim the next one at the middle of the band the test can judge.
      double seenCross = seen.maxCross >= monitorRulePx ? seen.maxCross : seen.minCross;
      if (seenCross > 0) briskSpeed *= 0.5 * (thresholdPx_ + monitorRulePx) / seenCross;
      continue;
    }
    EXPECT_TRUE(fell) << "a swipe that crossed her cheek in frames meeting the rule (" << thresholdPx_
                      << " px a frame on a " << kW << " px view) must land; " << notes;
    fastJudged = true;
  }
  EXPECT_TRUE(slowJudged) << "no clean slow drag; " << notes;
  EXPECT_TRUE(fastJudged) << "no clean brisk drag; " << notes;
  std::cout << "[ swipes  ] " << notes << "\n";
}

// Stage 1 with an opponent who always opens her turn with a normal attack (every frame's
// chance 100, no feints, criticals or doubles, a blow of 1 HP), so the test knows when
// her wind-up starts: in the frame after her turn begins. Everything else is the game's.
std::string OpponentWhoAttacksAtOnce(const fs::path& dir) {
  fs::path src = ORVELLE_SOURCE_CONTENT_DIR, dst = dir / "content";
  // A copy, not links: content that leads out of its folder is refused.
  fs::copy(src, dst, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::ifstream in(src / "templates" / "FighterE1.json");
  json t = json::parse(in, nullptr, true, true);
  for (json& c : t["components"])
    if (c["type"] == "EnemyParamator") {
      c["Enemy_AttackValue"] = 100;
      c["Enemy_Fake"] = 0;
      c["Enemy_Critical"] = 0;
      c["Enemy_Double"] = 0;
      c["Enemy_Power"] = 1;
    }
  std::ofstream(dst / "templates" / "FighterE1.json") << t.dump(1);
  return dst.string();
}

// A flick to the right, started 150 ms after the guard window opens (the last stretch of
// her wind-up as long as the first half of the heroine's guard pose), guards: no HP lost
// to the blow. The same flick made well before the window does not (so the test can tell).
TEST_F(RealWindow, AFlickStarted150msIntoTheGuardWindowGuards) {
  WindowedGame game(x_, dir_);
  std::string why = game.Start(OpponentWhoAttacksAtOnce(dir_));
  ASSERT_EQ(why, "");
  // Clear of her face: a fast step that is not a guard would test her bars.
  const double fx = game.RootX(kW * 0.62), fy = game.RootY(kH * 0.72);
  const double raw = 3 * cheek_.hitSpeed * float(kH) / 1080.f;  // the flick's 3 x HitSpeed world units, in pixels
  const double opens = cheek_.windUp - cheek_.guardHalf;
  ASSERT_GT(opens, 0.2) << "the wind-up must be longer than the guard window";

  bool guardJudged = false, earlyJudged = false;
  std::string notes;
  for (int turn = 0; turn < 6 && !(guardJudged && earlyJudged); ++turn) {
    ASSERT_TRUE(game.trace.WaitFor([&] { return game.StageStatus() == kEnemyTurn; }, 60)) << "no opponent's turn; " << notes;
    auto start = Clock::now();  // her wind-up starts with the next frame
    size_t mark = game.trace.lines().size();
    float hp = game.PlayerHp();
    bool early = guardJudged;
    double at = early ? opens - 0.4 : opens + 0.150;
    std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t(at * 1e6)));
    double late = Seconds(start, Clock::now()) - at;
    DragAt(x_, fx, fy, fx + 2.5 * raw, fy, 8000);
    std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t((cheek_.windUp + 0.4) * 1e6)));
    game.trace.Poll();
    bool hurt = game.PlayerHp() < hp;
    // The flick counts only when the game saw one frame of it fast enough to the right.
    bool flicked = false, inTurn = true;
    std::optional<double> prevX;
    for (size_t i = mark; i < game.trace.lines().size(); ++i) {
      const json& l = game.trace.lines()[i];
      if (l["event"] == "battle" && l["StageStatus"] != kEnemyTurn) inTurn = false;
      if (l["event"] != "pointer") continue;
      double x = l["x"].get<double>();
      if (prevX && x - *prevX >= raw && l["path"].get<double>() >= thresholdPx_) flicked = true;
      prevX = x;
    }
    notes += std::string(early ? "early" : "timed") + " flick " + std::to_string(int(at * 1000 + late * 1000)) +
             " ms into her wind-up (window at " + std::to_string(int(opens * 1000)) + " ms)" +
             (flicked ? "" : ", not fast in any frame") + (hurt ? ", hurt; " : ", not hurt; ");
    game.trace.WaitFor([&] { return game.StageStatus() != kEnemyTurn; }, 20);
    if (!flicked || !inTurn || late > 0.03) continue;
    if (early) {
      EXPECT_TRUE(hurt) << "a guard made long before the window must not hold; " << notes;
      earlyJudged = true;
    } else {
      EXPECT_FALSE(hurt) << "a flick 150 ms into the guard window must guard; " << notes;
      guardJudged = true;
    }
  }
  EXPECT_TRUE(guardJudged) << notes;
  EXPECT_TRUE(earlyJudged) << notes;
  std::cout << "[ guards  ] " << notes << "\n";
}

// Moves the pointer in a straight line at `pxPerSecond`, button as it is.
void MoveAlong(VirtualDisplay& x, double x0, double y0, double x1, double y1, double pxPerSecond) {
  double duration = std::hypot(x1 - x0, y1 - y0) / pxPerSecond;
  auto start = Clock::now();
  for (int tick = 1;; ++tick) {
    std::this_thread::sleep_until(start + std::chrono::microseconds(2000 * tick));
    double t = std::min(1.0, Seconds(start, Clock::now()) / duration);
    x.MoveTo(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
    if (t >= 1) break;
  }
}

// The pointer lines since trace line `from`.
std::vector<json> PointerLines(const TraceFollower& t, size_t from) {
  std::vector<json> out;
  for (size_t i = from; i < t.lines().size(); ++i)
    if (t.lines()[i]["event"] == "pointer") out.push_back(t.lines()[i]);
  return out;
}

// A drag that runs off the window is followed there and ends where it is let go; a press
// made outside the window is no press of the game's, even when the drag comes in; the
// next press after either counts. Low on the view, clear of her face.
TEST_F(RealWindow, DragsOffTheWindowAndPressesFromOutsideLeaveTheNextSwipeWhole) {
  WindowedGame game(x_, dir_);
  ASSERT_EQ(game.Start(""), "");
  ASSERT_TRUE(game.trace.WaitFor([&] { return game.StageStatus() == kPlayerTurn; }, 60));
  const double y = game.RootY(kH - 40);
  auto settle = [&] { game.trace.WaitFor([] { return false; }, 0.2); };

  // Off the left edge, let go out there.
  size_t mark = game.trace.lines().size();
  x_.MoveTo(game.RootX(400), y);
  settle();
  x_.Button(true);
  MoveAlong(x_, game.RootX(400), y, game.RootX(-150), y, 1500);
  settle();
  std::vector<json> off = PointerLines(game.trace, mark);
  x_.Button(false);
  settle();
  std::vector<json> all = PointerLines(game.trace, mark);
  ASSERT_FALSE(off.empty()) << "the press was not seen";
  EXPECT_TRUE(off.back()["held"].get<bool>()) << "still held outside the window";
  EXPECT_LT(off.back()["x"].get<double>(), -100) << "followed past the edge";
  ASSERT_GT(all.size(), off.size());
  EXPECT_FALSE(all.back()["held"].get<bool>()) << "let go outside the window";
  EXPECT_LT(all.back()["x"].get<double>(), -100);

  // Pressed outside (left of the window), dragged in, let go inside.
  mark = game.trace.lines().size();
  x_.MoveTo(game.RootX(-150), y);
  settle();
  x_.Button(true);
  MoveAlong(x_, game.RootX(-150), y, game.RootX(400), y, 1500);
  x_.Button(false);
  settle();
  for (const json& l : PointerLines(game.trace, mark)) EXPECT_FALSE(l["held"].get<bool>()) << l.dump();

  // And the next press inside counts.
  mark = game.trace.lines().size();
  x_.Button(true);
  MoveAlong(x_, game.RootX(400), y, game.RootX(300), y, 1500);
  x_.Button(false);
  settle();
  std::vector<json> next = PointerLines(game.trace, mark);
  ASSERT_FALSE(next.empty()) << "the press after them was not seen";
  EXPECT_TRUE(next.front()["held"].get<bool>());
  EXPECT_FALSE(next.back()["held"].get<bool>());
}

#else

TEST(RealWindow, ABriskSwipeAcrossHerCheekLandsAndASlowOneDoesNot) {
  GTEST_SKIP() << "built without XTest (libxtst-dev; scripts/setup.sh installs it)";
}
TEST(RealWindow, AFlickStarted150msIntoTheGuardWindowGuards) {
  GTEST_SKIP() << "built without XTest (libxtst-dev; scripts/setup.sh installs it)";
}
TEST(RealWindow, DragsOffTheWindowAndPressesFromOutsideLeaveTheNextSwipeWhole) {
  GTEST_SKIP() << "built without XTest (libxtst-dev; scripts/setup.sh installs it)";
}

#endif

}  // namespace
}  // namespace orv
