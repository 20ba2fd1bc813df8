// How a frame's cost grows with what it shows: a battle with 1 to 1000 swipe-trail pieces
// on screen, and a story page of 1 to 16 lines, each headless (the rules only) and
// rendered at 1920x1080 by our compositor. The rows of one benchmark differ only in that
// count, so the cost of one more piece or line reads off them; "+/piece" and "+/line"
// give it against the row of one, when that row ran first in the same process. "all go"
// is the (untimed, undrawn) frame in which all the pieces are destroyed at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "battle/battle_main.h"
#include "battle/swipe_geometry.h"
#include "battle_view/line_trail_sc.h"
#include "engine/core/engine.h"
#include "platform/input_driver.h"
#include "platform/ui.h"
#include "playing_engine.h"
#include "rendered_engine.h"
#include "story/demo_script.h"
#include "texts/script_data.h"

namespace {

using orv::Engine;
using Clock = std::chrono::steady_clock;

// The autoplay bot, until told to keep its finger off the screen: the game is brought to
// its moment by the bot and then left waiting there, as a player who stops to look.
class BotUntilStill : public orv::InputDriver {
 public:
  explicit BotUntilStill(std::shared_ptr<bool> still) : bot_(orv::MakeAutoplay()), still_(std::move(still)) {}
  bool Drive(orv::World& world, orv::PointerState& pointer) override {
    if (!*still_) return bot_->Drive(world, pointer);
    pointer.held = false;
    return true;
  }

 private:
  std::unique_ptr<orv::InputDriver> bot_;
  std::shared_ptr<bool> still_;
};

// A game at 1920x1080, headless or drawn by the compositor (only on the frames asked for).
class Game {
 public:
  explicit Game(bool rendered) {
    if (rendered)
      rendered_ = std::make_unique<orv::bench::RenderedEngine>(1920, 1080, std::make_unique<BotUntilStill>(still_));
    else
      headless_ = orv::bench::PlayingEngine(1920, 1080, false, std::make_unique<BotUntilStill>(still_));
  }
  Engine& engine() { return rendered_ ? rendered_->engine() : *headless_; }
  void SetDrawing(bool drawing) {
    if (rendered_) rendered_->SetDrawing(drawing);
  }
  void Still() { *still_ = true; }
  // Runs frames until `ready` holds; false when it never does.
  template <class F>
  bool RunUntil(F ready, int limit = 20000) {
    for (int i = 0; i < limit; ++i) {
      if (ready()) return true;
      engine().Frame();
    }
    return false;
  }

 private:
  std::shared_ptr<bool> still_ = std::make_shared<bool>(false);
  std::unique_ptr<Engine> headless_;
  std::unique_ptr<orv::bench::RenderedEngine> rendered_;
};

// Times frames one by one, besides the benchmark's own clock, for the slope counters.
class FrameClock {
 public:
  void Frame(Engine& e) {
    const auto t0 = Clock::now();
    e.Frame();
    total_ += Clock::now() - t0;
    ++frames_;
  }
  long long frames() const { return frames_; }
  double MeanSeconds() const { return frames_ ? std::chrono::duration<double>(total_).count() / double(frames_) : 0; }

 private:
  Clock::duration total_{};
  long long frames_ = 0;
};

// The mean frame of the row of one, by benchmark, and what each unit above it adds.
std::map<std::string, double> gBaseline;
void ReportSlope(benchmark::State& state, const std::string& name, const char* counter, double mean) {
  const auto n = double(state.range(0));
  if (state.range(0) == 1) gBaseline[name] = mean;
  auto base = gBaseline.find(name);
  if (state.range(0) > 1 && base != gBaseline.end())
    state.counters[counter] = benchmark::Counter((mean - base->second) / (n - 1));
}

// ---- the battle ----------------------------------------------------------------------

orv::BattleMain* Battle(Engine& e) {
  if (!e.world().IsSceneLoaded("GameMainS1")) return nullptr;
  orv::GameObject* o = e.world().Find("BattleMain");
  return o ? o->GetComponent<orv::BattleMain>() : nullptr;
}

// Stage 1, the heroine's turn, no finger on the screen yet.
bool WaitingForSwipe(Engine& e) {
  orv::BattleMain* bm = Battle(e);
  return bm && bm->StageStatus == orv::STAGE_STATUS::PLAYER_TURN && bm->PlayerStatus == orv::P_TURN::PLAYER_NOTOUCH;
}

// Where the i-th piece runs: one long swipe winding over the whole screen, a step of some
// 40 units (a brisk finger's frame) a piece, never quite retracing itself.
std::array<orv::Vec3, 4> TouchesOfPiece(int i) {
  auto at = [](int step) {
    const float a = float(step) * 0.013f;
    return orv::Vec3{820 * std::sin(3 * a + 0.5f), 420 * std::sin(4.1f * a), 0};
  };
  // As the battle keeps them: [0] this frame, [1] the frame before, ...; the piece is
  // drawn from [2] to [1].
  return {at(i + 2), at(i + 1), at(i), at(i - 1)};
}

// N trail pieces kept on screen. A piece removes itself half a second (30 frames) after
// it was made, so every so often all are swapped for new ones between the timed frames:
// the old ones are destroyed and flushed in an untimed frame, the new ones made as the
// battle makes them (its template, under its parent, the points of a swipe step), then
// an untimed frame takes them in (the world's lists of objects are rebuilt then, as they
// are on any frame after one that made a piece). The timed frames between see the same
// N pieces, none made or gone.
class TrailField {
 public:
  // Timed frames between two swaps. Pieces made between frames f and f+1 fall due in
  // frame f+30: the frame that takes them in and 28 timed ones bring the next swap's
  // flush to f+30, so their own timers (already destroyed copies by then: lookups that
  // find nothing) never land in a timed frame.
  static constexpr int kSteadyFrames = 28;

  TrailField(Game& game, int pieces) : game_(game), pieces_(pieces) {}

  // False when the battle is no longer waiting for a swipe.
  bool Ready(bool drawn) {
    if (left_ > 0) {
      --left_;
      return WaitingForSwipe(game_.engine());
    }
    Engine& e = game_.engine();
    orv::BattleMain* bm = Battle(e);
    if (!bm || !bm->TrailNew) return false;
    const bool going = !ids_.empty();
    for (uint64_t id : ids_)
      if (orv::GameObject* o = e.world().FindById(id)) e.world().Destroy(o);
    ids_.clear();
    game_.SetDrawing(false);
    if (going) expiring_.Frame(e);
    else e.Frame();
    // The turn's gauge starts again: the turn would end with it, and the heroine waits.
    if (bm->GageAnime) bm->GageAnime->Play("PlayerTurn", 0, 0.f);
    orv::GameObject* parent = bm->gameObject().transform.parent();
    for (int i = 0; i < pieces_; ++i) {
      orv::GameObject* piece = e.world().Instantiate(bm->TrailNew, parent);
      auto* trail = piece ? piece->GetComponent<orv::LineTrailSc>() : nullptr;
      if (!trail) return false;
      const auto points = orv::swipe::TrailCurve(TouchesOfPiece(i));
      trail->SetTrail(points);
      ids_.push_back(piece->id());
    }
    game_.SetDrawing(drawn);
    e.Frame();
    left_ = kSteadyFrames - 1;
    return WaitingForSwipe(e) && Shown() == pieces_;
  }

  // The frames in which the old pieces went, all at once.
  const FrameClock& expiring() const { return expiring_; }

 private:
  int Shown() {
    return int(std::count_if(ids_.begin(), ids_.end(), [&](uint64_t id) { return game_.engine().world().FindById(id); }));
  }

  Game& game_;
  int pieces_;
  std::vector<uint64_t> ids_;
  int left_ = 0;
  FrameClock expiring_;
};

void TrailFrames(benchmark::State& state, bool rendered, const std::string& name) {
  Game game(rendered);
  if (!game.RunUntil([&] { return WaitingForSwipe(game.engine()); })) {
    state.SkipWithError("stage 1's battle never waited for a swipe");
    return;
  }
  game.Still();
  TrailField field(game, int(state.range(0)));
  FrameClock clock;
  for (auto _ : state) {
    state.PauseTiming();
    if (!field.Ready(rendered)) {
      state.SkipWithError("the battle left the heroine's turn");
      break;
    }
    state.ResumeTiming();
    clock.Frame(game.engine());
  }
  ReportSlope(state, name, "+/piece", clock.MeanSeconds());
  // That frame is drawn in neither benchmark: it is shown with the headless rows alone.
  if (!rendered && field.expiring().frames() > 0) state.counters["all go"] = field.expiring().MeanSeconds();
}

void BM_BattleFrameWithTrailPieces(benchmark::State& s) { TrailFrames(s, false, "battle"); }
void BM_RenderedBattleFrameWithTrailPieces1080p(benchmark::State& s) { TrailFrames(s, true, "rendered battle"); }

// Its own minimum time: with many pieces the swaps between timed frames cost several
// times the frames they serve, and a tenth of a second of frames (some ten thousand) is
// plenty.
BENCHMARK(BM_BattleFrameWithTrailPieces)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->MinTime(0.1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderedBattleFrameWithTrailPieces1080p)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

// ---- the story -----------------------------------------------------------------------

orv::DemoScript* Story(Engine& e) {
  orv::GameObject* o = e.world().IsSceneLoaded("DemoMain") ? e.world().Find("Controller") : nullptr;
  return o ? o->GetComponent<orv::DemoScript>() : nullptr;
}

// A page of `lines` lines in the story's markup, typed at the quickest pace the markup
// has. Each line is about as long as the story's own (some 45 characters) and fits the
// box without wrapping; sixteen of them still fit a page.
std::string PageOf(int lines) {
  static const char* const kWords[] = {
      "she came up the hill with one trunk and bread", "over the door hung a polished brass plaque",
      "her husband had mentioned it once, at dinner", "the youngest was first in line, cheeks pink",
      "a lace glove drawn off one finger at a time", "thirty years she has run it, cellar to attic",
  };
  std::string body = "@SP[0]";
  for (int i = 0; i < lines; ++i) {
    if (i > 0) body += "@/";
    body += (i + 1 < 10 ? "0" : "") + std::to_string(i + 1) + ": " + kWords[i % 6];
  }
  return body + "@BT@ED";
}

bool StoryRunning(Engine& e) {
  orv::DemoScript* story = Story(e);
  return story && story->FadeStatus == orv::DemoScript::kRunning && story->ScriptOn;
}

// Brings the first story scene to a page of `lines` lines typed out and waiting for a tap;
// the empty string, or what went wrong. The text box is raised to the top of the screen,
// so that a page longer than the box's own four lines is all on screen: the lines below
// would otherwise fall off the bottom and cost the compositor nothing.
std::string ShowPage(Game& game, int lines) {
  Engine& e = game.engine();
  if (!game.RunUntil([&] { return StoryRunning(e); })) return "the story never started";
  game.Still();
  for (int i = 0; i < 5; ++i) e.Frame();  // the bot's last tap is let go
  orv::DemoScript* story = Story(e);
  if (!story || !story->TextBase) return "no story";
  static const std::string kId = "growth_page";
  auto record = std::make_shared<orv::ScriptData>();
  record->ScriptID_Name = kId;
  record->ScriptBody.fill(PageOf(lines));
  orv::ScriptDataCV::ScData[0] = record;
  for (orv::RichText* box : {story->TextBase, story->TextBase2})
    if (box) box->gameObject().transform.localPosition.y += 700;
  const int wraps = story->AutoWrapCount();
  story->BeginScript(kId);
  if (!game.RunUntil([&] { return story->ScriptStatus == orv::DemoScript::kPageEnd; }, 5000))
    return "the page never finished typing";
  for (int i = 0; i < 10; ++i) e.Frame();
  if (Story(e) != story || story->ScriptStatus != orv::DemoScript::kPageEnd || story->ScriptID != kId)
    return "the page did not stay";
  if (story->AutoWrapCount() != wraps) return "a line wrapped";
  if (std::count(story->TextBase->text.begin(), story->TextBase->text.end(), '\n') != lines - 1)
    return "the page has " + std::to_string(std::count(story->TextBase->text.begin(), story->TextBase->text.end(), '\n') + 1) +
           " lines";
  return "";
}

void PageFrames(benchmark::State& state, bool rendered, const std::string& name) {
  Game game(rendered);
  const std::string error = ShowPage(game, int(state.range(0)));
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  // One frame drawn untimed, as the frame before it would have been: the caches hold
  // what the page shows.
  game.SetDrawing(rendered);
  game.engine().Frame();
  FrameClock clock;
  for (auto _ : state) clock.Frame(game.engine());
  ReportSlope(state, name, "+/line", clock.MeanSeconds());
}

void BM_StoryPageFrame(benchmark::State& s) { PageFrames(s, false, "story"); }
void BM_RenderedStoryPageFrame1080p(benchmark::State& s) { PageFrames(s, true, "rendered story"); }

BENCHMARK(BM_StoryPageFrame)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderedStoryPageFrame1080p)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
