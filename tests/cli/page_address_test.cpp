// A page's address to the command line it stands for, or to its one-line error.
#include "cli/page_address.h"

#include <gtest/gtest.h>

#include "cli/options.h"

namespace orv::cli {
namespace {

using Args = std::vector<std::string>;

TEST(PageAddress, QueriesBecomeTheArgumentsTheyName) {
  struct Case {
    const char* query;
    Args args;
  } cases[] = {
      {"", {}},
      {"?", {}},
      // The forms the browser check uses, with and without the "?".
      {"?headless&autoplay&seed=1&until=StartUp:2", {"--headless", "--autoplay", "--seed", "1", "--until", "StartUp:2"}},
      {"autoplay=1&seed=11&until=StartUp:2", {"--autoplay", "--seed", "11", "--until", "StartUp:2"}},
      {"?autoplay=true&headless=1", {"--autoplay", "--headless"}},
      // A switch turned off is left out.
      {"?autoplay=0&debug-text=false&lang=ja", {"--lang", "ja"}},
      // Values are URL-decoded; "%3A" is the colon, "+" a space, "%2B" a plus.
      {"?until=StartUp%3A2&content=%2Ftmp%2Fmy+content&lang=zh%2DHant",
       {"--until", "StartUp:2", "--content", "/tmp/my content", "--lang", "zh-Hant"}},
      {"?trace=-&screenshot=5%3Aa%2Bb.png", {"--trace", "-", "--screenshot", "5:a+b.png"}},
      // Empty pairs are nothing; a later value is given again, as on a command line.
      {"?&seed=2&&seed=3&", {"--seed", "2", "--seed", "3"}},
      // An explicit empty value is passed on: the option judges it.
      {"?lang=", {"--lang", ""}},
      // Names the table lacks pass through, so the command line's own error names them.
      {"?bogus=1", {"--bogus", "1"}},
      {"?bogus", {"--bogus"}},
  };
  for (const Case& c : cases) {
    PageArguments page = ArgumentsFromPageQuery(c.query);
    EXPECT_EQ(page.error, "") << c.query;
    EXPECT_EQ(page.args, c.args) << c.query;
  }
}

TEST(PageAddress, BadQueriesGiveTheGamesOwnOneLineError) {
  struct Case {
    const char* query;
    const char* error;  // from reading the address, or else from the command line
  } cases[] = {
      {"?bogus=1", "unknown option \"--bogus\" (see --help)"},
      {"?headless&autoplya", "unknown option \"--autoplya\" (see --help)"},
      {"?seed=abc", "--seed needs a number 0..4294967295, got \"abc\""},
      {"?lang=", "--lang needs a language tag such as ja, en, zh-Hant, zh-Hans, ko, fr"},
      {"?until=StartUp:0", "--until: N must be 1 or more in \"StartUp:0\""},
      // A value option given bare says what it needs.
      {"?seed", "--seed needs a number 0..4294967295, got \"\""},
      {"?trace", "--trace needs a file or -"},
      {"?autoplay=yes", "--autoplay is a switch: give it bare, =1 or =true (=0 or =false leaves it off), got \"yes\""},
      {"?seed=1%", "the page address has a malformed option \"seed=1%\" (a % not followed by two hex digits)"},
      {"?lang=j%zza", "the page address has a malformed option \"lang=j%zza\" (a % not followed by two hex digits)"},
      {"?=3", "the page address has an option without a name: \"=3\""},
  };
  for (const Case& c : cases) {
    PageArguments page = ArgumentsFromPageQuery(c.query);
    std::string error = page.error;
    if (error.empty()) {
      CommandLine line = Parse(page.args);
      EXPECT_EQ(line.action, CommandLine::Action::Error) << c.query;
      error = line.error;
    }
    EXPECT_EQ(error, c.error) << c.query;
  }
}

}  // namespace
}  // namespace orv::cli
