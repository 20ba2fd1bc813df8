// The command line's table: argument lists to what they set, or to their one-line error.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace orv::cli {
namespace {

using Action = CommandLine::Action;

// Each row checks only the fields its arguments should change, plus a few defaults worth pinning,
// such as a seed of 1 and a count of 1 when --until names no number.
TEST(Options, ArgumentListsSetWhatTheyName) {
  struct Case {
    std::vector<std::string> args;
    std::function<bool(const CommandLine&)> holds;
  } cases[] = {
      {{}, [](const CommandLine& o) { return o.action == Action::Run && !o.engine.headless && o.engine.seed == 1; }},
      {{"--headless", "--frames", "0"}, [](const CommandLine& o) { return o.engine.headless && o.engine.maxFrames == 0; }},
      {{"--until", "StartUp:2"},
       [](const CommandLine& o) { return o.engine.untilScene == "StartUp" && o.engine.untilCount == 2; }},
      {{"--until", "Result"}, [](const CommandLine& o) { return o.engine.untilScene == "Result" && o.engine.untilCount == 1; }},
      // The last colon splits: a scene name may hold one.
      {{"--until", "a:b:3"}, [](const CommandLine& o) { return o.engine.untilScene == "a:b" && o.engine.untilCount == 3; }},
      {{"--seed", "4294967295"}, [](const CommandLine& o) { return o.engine.seed == 4294967295u; }},
      {{"--lang", "zh-Hant"}, [](const CommandLine& o) { return o.engine.lang == "zh-Hant"; }},
      {{"--screen", "160x120"}, [](const CommandLine& o) { return o.engine.screenW == 160 && o.engine.screenH == 120; }},
      {{"--input", "in.jsonl", "--trace", "-"},
       [](const CommandLine& o) { return o.engine.inputFile == "in.jsonl" && o.engine.traceFile == "-"; }},
      {{"--screenshot", "5:a.png", "--screenshot", "9:b:c.png"},
       [](const CommandLine& o) {
         // A repeated --screenshot adds to the list in the order given. Here the first colon
         // splits, unlike --until, so "9:b:c.png" is frame 9 and the file "b:c.png".
         return o.engine.screenshots ==
                std::vector<std::pair<int64_t, std::string>>{{5, "a.png"}, {9, "b:c.png"}};
       }},
      {{"--debug-menu", "--debug-text", "--fullscreen", "--verbose"},
       [](const CommandLine& o) { return o.debugMenu && o.debugText && o.engine.fullscreen && o.engine.verbose; }},
      {{"--autoplay"}, [](const CommandLine& o) { return o.autoplay && o.bot.loseStage == 0 && !o.bot.giveUp; }},
      // Either autoplay option turns the bot on by itself.
      {{"--autoplay-lose", "5"}, [](const CommandLine& o) { return o.autoplay && o.bot.loseStage == 5; }},
      {{"--autoplay-give-up"}, [](const CommandLine& o) { return o.autoplay && o.bot.giveUp; }},
      {{"--content", "/tmp/c"}, [](const CommandLine& o) { return o.engine.contentDir == "/tmp/c"; }},
      {{"--check-content"}, [](const CommandLine& o) { return o.checkContent && o.engine.headless; }},
      {{"--scene", "GameMainS3"}, [](const CommandLine& o) { return o.jumpTo == "GameMainS3"; }},
      // --help and --version answer at once: what follows them is not read.
      {{"--help", "--bogus"}, [](const CommandLine& o) { return o.action == Action::Help; }},
      {{"-h"}, [](const CommandLine& o) { return o.action == Action::Help; }},
      {{"--seed", "3", "--version", "--frames"}, [](const CommandLine& o) { return o.action == Action::Version; }},
  };
  for (const Case& c : cases) {
    CommandLine line = Parse(c.args);
    // The arguments are joined only for the failure message, where the parser's own error helps to
    // tell a rejected list from a wrongly stored value.
    std::string args;
    for (const std::string& a : c.args) args += a + " ";
    EXPECT_TRUE(c.holds(line)) << args << "-> " << line.error;
  }
}

// The texts are compared whole, so rewording a message means changing its row. Limits are tried
// one step outside: 4294967296 is one more than 32 bits hold, and 159 and 16385 are just beyond
// the screen sizes. The twenty-digit seed does not fit in 64 bits either and must give the same
// error instead of wrapping round. A missing value and an empty one can read differently, as the
// two --content rows show.
TEST(Options, BadArgumentsGiveTheirOneLineError) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\" (see --help)"},
      {{"--frames"}, "--frames needs a whole number of frames, got \"\""},
      {{"--frames", "-1"}, "--frames needs a whole number of frames, got \"-1\""},
      {{"--frames", "3x"}, "--frames needs a whole number of frames, got \"3x\""},
      {{"--until"}, "--until needs SCENE or SCENE:N"},
      {{"--until", "X:0"}, "--until: N must be 1 or more in \"X:0\""},
      {{"--until", ":3"}, "--until needs a scene name, got \":3\""},
      {{"--seed", "4294967296"}, "--seed needs a number 0..4294967295, got \"4294967296\""},
      {{"--seed", "99999999999999999999"}, "--seed needs a number 0..4294967295, got \"99999999999999999999\""},
      {{"--lang", ""}, "--lang needs a language tag such as ja, en, zh-Hant, zh-Hans, ko, fr"},
      {{"--screen"}, "--screen needs WxH, e.g. 1920x1080"},
      {{"--screen", "159x120"}, "--screen needs WxH between 160x120 and 16384x16384, got \"159x120\""},
      {{"--screen", "1920x16385"}, "--screen needs WxH between 160x120 and 16384x16384, got \"1920x16385\""},
      {{"--screen", "12x"}, "--screen needs WxH between 160x120 and 16384x16384, got \"12x\""},
      {{"--input"}, "--input needs a file"},
      {{"--trace"}, "--trace needs a file or -"},
      {{"--screenshot"}, "--screenshot needs FRAME:FILE"},
      {{"--screenshot", "0:a.png"}, "--screenshot needs FRAME:FILE with a frame from 1, got \"0:a.png\""},
      {{"--screenshot", "5:"}, "--screenshot needs FRAME:FILE with a frame from 1, got \"5:\""},
      {{"--autoplay-lose", "6"}, "--autoplay-lose needs a stage 1-5, got \"6\""},
      {{"--content"}, "--content needs a folder"},
      {{"--content", ""}, "--content needs a folder, got \"\""},
      {{"--scene"}, "--scene needs a scene name"},
      {{"--scene", ""}, "--scene needs a scene name"},
      // The first problem is the one told, before a later --help.
      {{"--frames", "x", "--help"}, "--frames needs a whole number of frames, got \"x\""},
      {{"--headless", "--headles"}, "unknown option \"--headles\" (see --help)"},
  };
  for (const Case& c : cases) {
    CommandLine line = Parse(c.args);
    // Both parts are checked, since a caller has to see the Error action to know that the text
    // applies. The expected text also names the row when a check fails.
    EXPECT_EQ(line.action, Action::Error) << c.error;
    EXPECT_EQ(line.error, c.error);
  }
}

// The synopsis is written by hand; every option of the table is in it, and every option
// with help text has its entry, the text starting in the same column on every entry.
TEST(Options, HelpShowsEveryOptionOfTheTable) {
  const std::string usage = Usage();
  // Counted from the start of the line: "--scene NAME" takes two spaces and 12 characters, so 8
  // more spaces bring its text to column 22.
  constexpr size_t kTextColumn = 22;
  std::vector<std::string> names;
  for (const Option& o : Options()) {
    // Counted before the name is added, so any earlier match is a second row for the same option.
    EXPECT_EQ(std::count(names.begin(), names.end(), o.name), 0) << o.name << " has two rows";
    names.push_back(o.name);
    // Holds both ways: an option that takes a value must name it for the help, and a plain switch
    // must not.
    EXPECT_EQ(o.kind == Option::Kind::Value, o.arg != nullptr) << o.name;
    // Skipped only after the checks above, so it still has to be unique and well formed.
    if (names.back() == "-h") continue;  // the short spelling of --help
    // The closing bracket or space is part of the search. Without it, "[--screen" would also be
    // found in "[--screenshot", and a missing option could pass.
    std::string bracketed = "[" + names.back() + (o.kind == Option::Kind::Value ? " " : "]");
    EXPECT_NE(usage.find(bracketed), std::string::npos) << o.name << " is missing from the synopsis";
    // An option without help text needs only its place in the synopsis.
    if (!o.help) continue;
    // Starting from a line break and two spaces finds the entry itself and not a mention in the
    // synopsis or in another text. The space at the end again keeps a longer name from matching.
    size_t at = usage.find("\n  " + names.back() + (o.arg ? " " + std::string(o.arg) : "") + " ");
    ASSERT_NE(at, std::string::npos) << o.name << " has no entry";
    std::string help = o.help;
    // Only the first line is compared, because later lines are indented in the output and would
    // not match the stored text. With no line break, find gives npos and the whole text is taken.
    std::string first = help.substr(0, help.find('\n'));
    // The match begins at the line break, so 1 is added to reach the start of the entry before
    // counting columns.
    EXPECT_EQ(usage.substr(at + 1 + kTextColumn, first.size()), first) << o.name;
  }
  // Covers what the loop leaves out: the second line of a longer text, which must be indented by
  // the same 22 columns.
  EXPECT_NE(usage.find("\n  --scene NAME        boot, then jump straight to scene NAME with the run's state its debug-menu\n"
                       "                      row prepares:"),
            std::string::npos)
      << "a help text's later lines line up under its first";
}

}  // namespace
}  // namespace orv::cli
