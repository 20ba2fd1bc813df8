// links.json: the packager's inquiry address and store links. Addresses that could add
// fields to the mail URL, and links that are not web links, are content errors naming
// the file and the field; an absent file means no links at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/content.h"
#include "e2e/run_game.h"
#include "support/test_world.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// An empty result means the address is acceptable, and the empty address is itself acceptable
// because it stands for having no inquiry address. The domain needs no dot, as "a@localhost"
// shows, and letters outside ASCII may stand on both sides of the "@".
TEST(MailAddress, AcceptsPlainAndInternationalAddresses) {
  for (const char* good : {"", "help@example.org", "first.last+orvelle@mail.example.co.jp", "o'brien@x.ie",
                           "問い合わせ@例え.jp", "a@localhost"})
    EXPECT_EQ(MailAddressProblem(good), "") << good;
}

// The first row would also fail for its "&" and its second "@", yet the answer must mention "?",
// so a forbidden character is reported ahead of the count of "@" signs.
TEST(MailAddress, RefusesWhatCouldRewriteTheMailOrIsNoAddress) {
  struct Case {
    std::string address;
    const char* problem;
  } cases[] = {
      {"a@x?cc=b@y&body=hi", "it contains \"?\""},
      {"a&b@x.org", "it contains \"&\""},
      {"a@x.org#top", "it contains \"#\""},
      {"a b@x.org", "it contains a space"},
      {"a@x.org ", "it contains a space"},
      {"a\u3000b@x.org", "it contains a space"},
      {"a@x.org\n", "it contains a control character"},
      {"a\t@x.org", "it contains a control character"},
      {std::string("a\0b@x.org", 9), "it contains a control character"},
      {"a@x.org\x7f", "it contains a control character"},
      {"a@x.org\u0085", "it contains a control character"},
      {"a\xff@x.org", "invalid UTF-8"},
      {"a\xe3\x81@x.org", "invalid UTF-8"},
      {"nobody", "it has no \"@\""},
      {"a@b@x.org", "it has more than one \"@\""},
      {"@x.org", "the part before \"@\" is empty"},
      {"a@", "the domain is empty"},
      {".a@x.org", "misplaced \".\""},
      {"a..b@x.org", "misplaced \".\""},
      {"a@x.org.", "misplaced \".\""},
      {"a<b@x.org", "it contains \"<\""},
      {"a,b@x.org", "it contains \",\""},
      {"a@x.org:25", "it contains \":\""},
      {"a@x_y.org", "it contains \"_\""},
      {"a@x/y", "it contains \"/\""},
  };
  for (const Case& c : cases) {
    std::string why = MailAddressProblem(c.address);
    // Some rows are not valid UTF-8, and a strict dump would throw while the failure message is
    // being built. The replace handler prints a substitute character instead.
    EXPECT_NE(why.find(c.problem), std::string::npos) << nlohmann::json(c.address).dump(-1, ' ', false,
                                                                                         nlohmann::json::error_handler_t::replace)
                                                      << " -> " << why;
  }
}

TEST(LinksFile, ReadsTheThreeValuesAndNoFileMeansNone) {
  test::ScratchContent content;
  {
    // This Content is gone before links.json is written, so the values checked further down cannot
    // come from anything it had already loaded.
    Content c(content.root());
    const PublisherLinks& links = c.Links();
    EXPECT_EQ(links.inquiryAddress, "");
    EXPECT_EQ(links.androidStoreLink, "");
    EXPECT_EQ(links.iosStoreLink, "");
  }
  // The leading // line is part of the file's text, so the reader has to accept comments, which
  // strict JSON does not allow.
  content.Write("links.json", R"(// set by the packager
    {"inquiryAddress": "help@example.org", "androidStoreLink": "https://play.example/orvelle",
     "iosStoreLink": ""})");
  Content c(content.root());
  const PublisherLinks& links = c.Links();
  EXPECT_EQ(links.inquiryAddress, "help@example.org");
  EXPECT_EQ(links.androidStoreLink, "https://play.example/orvelle");
  EXPECT_EQ(links.iosStoreLink, "");
}

TEST(LinksFile, ABadValueIsAOneLineErrorNamingTheFileAndField) {
  struct Case {
    const char* text;
    // Text that must directly follow the content root and a slash in the message. The unfinished
    // JSON row gives just the file name, leaving the parser's own wording free.
    const char* says;
  } cases[] = {
      {R"({"inquiryAddress": "a@x?cc=b@y&body=hi"})",
       "links.json: inquiryAddress: \"a@x?cc=b@y&body=hi\" is not a mail address: it contains \"?\""},
      {R"({"inquiryAddress": "a@x\nBcc: b@y"})", "links.json: inquiryAddress: \"a@x\\nBcc: b@y\" is not a mail address"},
      {R"({"androidStoreLink": "ftp://x.example/app"})", "links.json: androidStoreLink: \"ftp://x.example/app\" is not a web link"},
      {R"x({"iosStoreLink": "javascript:alert(1)"})x", "links.json: iosStoreLink: \"javascript:alert(1)\" is not a web link"},
      {R"({"iosStoreLink": "https://x.example/a b"})", "links.json: iosStoreLink: \"https://x.example/a b\" is not a web link: it contains a space"},
      {R"({"inquiryAdress": "help@example.org"})", "links.json: \"inquiryAdress\": unknown field"},
      {R"({"iosStoreLink": 42})", "links.json: iosStoreLink: expected a string"},
      {R"(["help@example.org"])", "links.json: expected one object"},
      {R"({"inquiryAddress": )", "links.json"},
  };
  for (const Case& c : cases) {
    test::ScratchContent content;
    content.Write("links.json", c.text);
    // Built outside the try block, so a bad links.json must not make the constructor throw: the
    // error is due when Links() is called.
    Content loaded(content.root());
    try {
      loaded.Links();
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const ContentError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(content.root() + "/" + c.says), std::string::npos) << what;
      // The "a@x\nBcc: b@y" row puts a real line break in the value once the JSON is parsed. The
      // message has to quote it as a backslash and an n to stay on one line.
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
  }
}

// The game refuses such content both when asked to check it and when it starts.
TEST(LinksFile, CheckContentAndBootStopOnAHostileAddress) {
  test::ScratchContent copy;
  // Starting from the whole game content leaves links.json as the one thing changed, so a refusal
  // can be put down to it.
  fs::copy(test::GameContentDir(), copy.root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  copy.Write("links.json", R"({"inquiryAddress": "a@x?cc=b@y&body=hi"})");
  for (auto args : {std::vector<std::string>{"--check-content"}, std::vector<std::string>{"--frames", "5"}}) {
    args.insert(args.end(), {"--content", copy.root()});
    test::GameRun run = test::RunGame(args);
    EXPECT_NE(run.exitStatus, 0) << args[0];
    // By shell convention a process killed by a signal reports 128 plus the signal number, for
    // example 139 for a segmentation fault. Staying below 128 tells an orderly refusal from a
    // crash.
    EXPECT_LT(run.exitStatus, 128) << args[0];
    EXPECT_NE(run.stderrText.find("links.json: inquiryAddress: "), std::string::npos) << run.stderrText;
    // One newline in all means the error line stands alone, without further messages from a start
    // that went on.
    EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
  }
}

}  // namespace
}  // namespace orv
