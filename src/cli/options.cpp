/*
 * Turns command-line arguments into a CommandLine by looking each one up in a static table, and
 * builds the --help text from that same table. Parse finds the row for an argument, takes the next
 * argument as well if the row needs a value, and passes it to the row's setter. The setter checks
 * the text, writes into the shared CommandLine and answers with an empty string or an error line.
 * Settings build up in argument order, so a repeated option overwrites its earlier value, except
 * for screenshots, which accumulate.
 */
#include "cli/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace orv::cli {
namespace {

using Kind = Option::Kind;
using Action = CommandLine::Action;

// Accepts a decimal number only if it fills the string: "12" passes, "12x" fails. Leading spaces
// and a sign get through, as strtoll allows them, so callers check the range themselves. `out` may
// be written even when the result is false.
bool ParseInt(const std::string& s, long long& out) {
  // strtoll would stop at once on an empty string with `end` on the terminator, which the last
  // test would take for a valid 0.
  if (s.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an old error would otherwise reject a
  // good number.
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}

std::string Got(const std::string& v) { return ", got \"" + v + "\""; }

// "Shop:3" gives scene "Shop" and count 3; "Shop" alone leaves the count untouched.
std::string SetUntil(CommandLine& o, const std::string& v) {
  if (v.empty()) return "--until needs SCENE or SCENE:N";
  // The last colon splits, so a scene name may itself hold colons: "A:B:2" is scene "A:B", count
  // 2.
  size_t colon = v.rfind(':');
  // With no colon, npos makes substr take the whole value.
  o.engine.untilScene = v.substr(0, colon);
  if (colon != std::string::npos) {
    long long n = 0;
    // "Shop:" lands here too, since its count is empty.
    if (!ParseInt(v.substr(colon + 1), n) || n < 1) return "--until: N must be 1 or more in \"" + v + "\"";
    o.engine.untilCount = int(n);
  }
  // Catches ":3", which has a valid count but nothing before the colon.
  if (o.engine.untilScene.empty()) return "--until needs a scene name" + Got(v);
  return "";
}

std::string SetScreen(CommandLine& o, const std::string& v) {
  size_t x = v.find('x');
  long long w = 0, h = 0;
  // The tests run left to right, so substr sees `x` only once it is known to exist, and the limits
  // are tested only after both numbers have parsed. They also keep the casts to int below
  // lossless.
  if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 160 ||
      h < 120 || w > 16384 || h > 16384)
    return "--screen needs WxH between 160x120 and 16384x16384" + Got(v);
  o.engine.screenW = int(w);
  o.engine.screenH = int(h);
  return "";
}

std::string SetScreenshot(CommandLine& o, const std::string& v) {
  // The first colon splits, so the file name may contain more: "12:C:/a.png" is frame 12, file
  // "C:/a.png".
  size_t colon = v.find(':');
  long long n = 0;
  if (colon == std::string::npos || !ParseInt(v.substr(0, colon), n) || n < 1 || colon + 1 >= v.size())
    return "--screenshot needs FRAME:FILE with a frame from 1" + Got(v);
  // Appended rather than assigned, which is what lets the option be repeated.
  o.engine.screenshots.push_back({n, v.substr(colon + 1)});
  return "";
}

using Line = CommandLine;
using Value = const std::string&;
// Returns a std::string so that a setter lambda's success and error returns have the same type, as
// its deduced return type requires.
std::string Ok() { return {}; }

// Each row: name, kind, --help's value, what it sets, the error when its value is missing,
// --help's text.
const Option kOptions[] = {
    {"--help", Kind::Flag, nullptr,
     [](Line& o, Value) { o.action = Action::Help; return Ok(); },
     nullptr, nullptr},
    {"-h", Kind::Flag, nullptr,
     [](Line& o, Value) { o.action = Action::Help; return Ok(); },
     nullptr, nullptr},
    {"--version", Kind::Flag, nullptr,
     [](Line& o, Value) { o.action = Action::Version; return Ok(); },
     nullptr, nullptr},
    {"--headless", Kind::Flag, nullptr,
     [](Line& o, Value) { o.engine.headless = true; return Ok(); },
     nullptr, "run without a window or sound device (fixed 1/fps frame time)"},
    {"--frames", Kind::Value, "N",
     [](Line& o, Value v) {
       long long n = 0;
       // 0 is accepted here, unlike the counts of --until and --screenshot, which start at 1.
       if (!ParseInt(v, n) || n < 0) return "--frames needs a whole number of frames" + Got(v);
       o.engine.maxFrames = n;
       return Ok();
     },
     nullptr, "stop after N frames"},
    {"--until", Kind::Value, "SCENE[:N]",
     SetUntil,
     nullptr, "stop when SCENE has been loaded for the Nth time (default 1)"},
    {"--seed", Kind::Value, "N",
     [](Line& o, Value v) {
       long long n = 0;
       // The upper bound is the largest uint32_t, so the cast below never wraps.
       if (!ParseInt(v, n) || n < 0 || n > 0xFFFFFFFFll) return "--seed needs a number 0..4294967295" + Got(v);
       o.engine.seed = uint32_t(n);
       return Ok();
     },
     nullptr, "seed of the game's random draws (default 1)"},
    {"--lang", Kind::Value, "CODE",
     [](Line& o, Value v) {
       // Spelled out as std::string because a bare literal would clash with Ok() in the lambda's
       // deduced return type.
       if (v.empty()) return std::string("--lang needs a language tag such as ja, en, zh-Hant, zh-Hans, ko, fr");
       o.engine.lang = v;
       return Ok();
     },
     nullptr, "stand in for the system language (ja, en, zh-Hant, zh-Hans, ko, fr, de ...)"},
    {"--screen", Kind::Value, "WxH",
     SetScreen,
     "--screen needs WxH, e.g. 1920x1080", "window or headless screen size in pixels"},
    {"--input", Kind::Value, "FILE",
     [](Line& o, Value v) { o.engine.inputFile = v; return Ok(); },
     "--input needs a file", "scripted pointer input, JSON lines"},
    {"--trace", Kind::Value, "FILE|-",
     [](Line& o, Value v) { o.engine.traceFile = v; return Ok(); },
     "--trace needs a file or -", "write the run's events as JSON lines"},
    {"--screenshot", Kind::Value, "F:FILE",
     SetScreenshot,
     "--screenshot needs FRAME:FILE", "save frame F as a PNG (may be given several times)"},
    {"--debug-menu", Kind::Flag, nullptr,
     [](Line& o, Value) { o.debugMenu = true; return Ok(); },
     nullptr, "boot into the debug start menu"},
    {"--debug-text", Kind::Flag, nullptr,
     [](Line& o, Value) { o.debugText = true; return Ok(); },
     nullptr, "show the battle's debug labels"},
    {"--autoplay", Kind::Flag, nullptr,
     [](Line& o, Value) { o.autoplay = true; return Ok(); },
     nullptr, "let the game play itself"},
    {"--autoplay-lose", Kind::Value, "K",
     [](Line& o, Value v) {
       long long n = 0;
       if (!ParseInt(v, n) || n < 1 || n > 5) return "--autoplay-lose needs a stage 1-5" + Got(v);
       // Switches autoplay on by itself, so --autoplay need not be given as well.
       o.autoplay = true;
       o.bot.loseStage = int(n);
       return Ok();
     },
     nullptr, "...but lose stage K's first battle (then continue)"},
    {"--autoplay-give-up", Kind::Flag, nullptr,
     [](Line& o, Value) { o.autoplay = o.bot.giveUp = true; return Ok(); },
     nullptr, "...and end the game on a continue screen"},
    {"--content", Kind::Value, "DIR",
     [](Line& o, Value v) {
       // The row's missing-value text covers only an absent argument; one given as "" reaches the
       // setter and is refused here.
       if (v.empty()) return "--content needs a folder" + Got(v);
       o.engine.contentDir = v;
       return Ok();
     },
     "--content needs a folder", "load the game's content from DIR"},
    // Checking opens no window.
    {"--check-content", Kind::Flag, nullptr,
     [](Line& o, Value) { o.checkContent = o.engine.headless = true; return Ok(); },
     nullptr, "load every piece of content, report the first problem, exit"},
    {"--fullscreen", Kind::Flag, nullptr,
     [](Line& o, Value) { o.engine.fullscreen = true; return Ok(); },
     nullptr, "start in full screen (F11 toggles)"},
    {"--scene", Kind::Value, "NAME",
     [](Line& o, Value v) {
       if (v.empty()) return std::string("--scene needs a scene name");
       o.jumpTo = v;
       return Ok();
     },
     nullptr,
     "boot, then jump straight to scene NAME with the run's state its debug-menu\n"
     "row prepares: TitleScene, DemoMain and DemoMainContinue (stage 1),\n"
     "DemoMainTeaBreak, StaffRoll, GameMainS1 ... GameMainS5; Result, LogoScene\n"
     "and LogoZkScene start on the boot's state"},
    {"--verbose", Kind::Flag, nullptr,
     [](Line& o, Value) { o.engine.verbose = true; return Ok(); },
     nullptr, "also write the diagnostic log to stderr (failures always are)"},
};

// Written by hand, not built from the table: a new option has to be added here too, and a row
// without help text shows up in --help only through this.
const char* kSynopsis =
    "usage: orvelle [--headless] [--frames N] [--until SCENE[:N]] [--seed N] [--lang CODE]\n"
    "               [--screen WxH] [--input FILE] [--trace FILE|-] [--screenshot FRAME:FILE]\n"
    "               [--debug-menu] [--debug-text] [--autoplay] [--content DIR] [--check-content]\n"
    "               [--autoplay-lose K] [--autoplay-give-up] [--fullscreen] [--scene NAME] [--verbose]\n"
    "               [--help] [--version]\n";

constexpr size_t kNameColumn = 20;  // the width of an entry's "--option ARG" column

}  // namespace

// The span views the static table, so pointers to its rows stay valid for the whole run.
std::span<const Option> Options() { return kOptions; }

CommandLine Parse(const std::vector<std::string>& args) {
  CommandLine line;
  // Returns a copy of `line` that keeps the settings made before the error; callers must look at
  // `action` first.
  auto fail = [&](std::string message) {
    line.action = Action::Error;
    line.error = std::move(message);
    return line;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const Option* option = nullptr;
    // Names match exactly and in full, so "--seed=5" is unknown; the value has to be the next
    // argument.
    for (const Option& o : kOptions)
      if (a == o.name) option = &o;
    if (!option) return fail("unknown option \"" + a + "\" (see --help)");
    std::string value;
    if (option->kind == Kind::Value) {
      if (i + 1 < args.size())
        value = args[++i];
      else if (option->missing)
        return fail(option->missing);
    }
    if (std::string error = option->set(line, value); !error.empty()) return fail(error);
    // Only --help and --version change the action, so arguments after them are not even checked:
    // "--help --bogus" still yields Help.
    if (line.action != Action::Run) return line;
  }
  return line;
}

std::string Usage() {
  std::string text = std::string(kSynopsis) + "\n";
  for (const Option& o : kOptions) {
    if (!o.help) continue;
    std::string entry = o.name;
    if (o.arg) entry += std::string(" ") + o.arg;
    // Pads to the column but always leaves at least one space, so a longer entry pushes its text
    // right instead of touching it. "--seed N" grows from 8 to 20 characters.
    entry.resize(std::max(entry.size() + 1, kNameColumn), ' ');
    text += "  " + entry;
    for (const char* c = o.help; *c; ++c) {
      text += *c;
      // Two spaces of margin plus the name column put a continuation line under the first line's
      // text.
      if (*c == '\n') text += std::string(2 + kNameColumn, ' ');
    }
    text += "\n";
  }
  return text;
}

}  // namespace orv::cli
