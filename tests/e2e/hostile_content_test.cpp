// Content is data, never a way out: copies of the shipped content, each broken the way an
// attacker or a careless packager would, fail --check-content and a headless boot with
// one line naming the file (and the JSON path or the chain of files), never a crash; no
// file outside the copy is read, nothing is written.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "e2e/run_game.h"
#include "support/test_world.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A copy of the shipped content in a fresh folder. Beside it, "outside/" holds valid
// content the copy must never read: a template, a scene, a sound, a picture and a font.
// Had the loader followed a path out to one of them, the check would pass.
class HostileCopy {
 public:
  HostileCopy() {
    std::random_device rd;
    base_ = fs::temp_directory_path() / ("orvelle-hostile-" + std::to_string(rd()));
    fs::create_directories(base_);
    fs::copy(GameContentDir(), content(), fs::copy_options::recursive);
    fs::create_directories(outside());
    fs::create_directories(base_ / "home");
    WriteFile(outside() / "Sentinel.json", R"({"name": "Sentinel"})");
    fs::copy_file(content() / "scenes/StartUp.json", outside() / "StartUp.json");
    fs::copy_file(content() / "sound/se_button.json", outside() / "se_button.json");
    fs::copy_file(content() / "art/logo/studio_mark.svg", outside() / "sentinel.svg");
    fs::create_symlink("/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", outside() / "sentinel.ttc");
  }
  ~HostileCopy() {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  fs::path content() const { return base_ / "content"; }
  fs::path outside() const { return base_ / "outside"; }
  fs::path base() const { return base_; }
  std::string env() const {
    std::string home = (base_ / "home").string();
    return "HOME='" + home + "' XDG_DATA_HOME='" + home + "/.local/share' ORVELLE_DATA_DIR='" + home + "/data'";
  }

  void Write(const std::string& rel, const std::string& text) { WriteFile(content() / rel, text); }
  std::string Read(const std::string& rel) const {
    std::ifstream in(content() / rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void Edit(const std::string& rel, const std::function<void(Json&)>& change) {
    Json doc = Json::parse(Read(rel), nullptr, true, /*ignore_comments=*/true);
    change(doc);
    Write(rel, doc.dump(1));
  }
  // Adds an object to the top of the boot scene.
  void AddToBoot(const Json& object) {
    Edit("scenes/StartUp.json", [&](Json& d) { d["objects"].push_back(object); });
  }
  // Puts `text` (JSON too deep to build as a value) in place of the string "@HERE@".
  void Splice(const std::string& rel, const std::string& text) {
    std::string doc = Read(rel);
    size_t at = doc.find("\"@HERE@\"");
    ASSERT_NE(at, std::string::npos);
    Write(rel, doc.replace(at, 8, text));
  }
  void Link(const std::string& rel, const fs::path& target) {
    fs::remove(content() / rel);
    fs::create_symlink(target, content() / rel);
  }
  void Remove(const std::string& rel) { fs::remove(content() / rel); }

  // Every entry under the folder (the copy, outside/, the home) with its kind, size and
  // write time, symlinks not followed.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(base_)) {
      struct stat st {};
      lstat(e.path().c_str(), &st);
      out[e.path().string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                               std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return out;
  }

 private:
  static void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }
  fs::path base_;
};

// The boot scene's logo mark (objects[1].children[0]) and name (objects[1].children[1]).
Json& Mark(Json& startUp) { return startUp["objects"][1]["children"][0]; }
Json& Name(Json& startUp) { return startUp["objects"][1]["children"][1]; }

void SetMarkSprite(HostileCopy& c, const std::string& sprite) {
  c.Edit("scenes/StartUp.json", [&](Json& d) { Mark(d)["components"][0]["sprite"] = sprite; });
}

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

const char* const kMarkSprite = "objects[1].children[0].components[0].sprite";

struct Hostile {
  const char* name;
  std::function<void(HostileCopy&)> plant;
  std::vector<std::string> says;  // every one in the single line of each failing run
  // False where only --check-content can know: the boot does not meet the file, or the
  // fault shows only when the picture is drawn (then it is drawn magenta and logged).
  bool bootFails = true;
};

// Test listings name the case, not its bytes.
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

const Hostile kCases[] = {
    {"TemplateCycle",
     [](HostileCopy& c) {
       c.Write("templates/CycA.json", R"({"name": "CycA", "children": [{"template": "CycB"}]})");
       c.Write("templates/CycB.json", R"({"name": "CycB", "children": [{"template": "CycA"}]})");
       c.AddToBoot({{"template", "CycA"}});
     },
     {"templates/CycB.json: children[0].template", "CycA.json \u2192 CycB.json \u2192 CycA.json"}},
    {"TemplateIncludesItself",
     [](HostileCopy& c) {
       c.Write("templates/Self.json", R"({"name": "Self", "children": [{"name": "In", "children": [{"template": "Self"}]}]})");
       c.AddToBoot({{"template", "Self"}});
     },
     {"templates/Self.json: children[0].children[0].template", "Self.json \u2192 Self.json"}},
    {"TemplatesPlacedTooDeep",
     [](HostileCopy& c) {
       for (int i = 0; i < 20; ++i) {
         char name[8], next[8];
         std::snprintf(name, sizeof name, "Deep%02d", i);
         std::snprintf(next, sizeof next, "Deep%02d", i + 1);
         Json t = {{"name", name}};
         if (i < 19) t["children"] = {{{"template", next}}};
         c.Write(std::string("templates/") + name + ".json", t.dump());
       }
       c.AddToBoot({{"template", "Deep00"}});
     },
     {"templates/Deep15.json: children[0].template", "more than 16 deep", "Deep00.json \u2192 Deep01.json",
      "Deep15.json \u2192 Deep16.json"}},
    {"ObjectsNestedTooDeepAcrossTemplates",
     [](HostileCopy& c) {
       // Five templates of 15 nested objects each, placed inside each other: no file is
       // deep, the whole is.
       for (int i = 0; i < 5; ++i) {
         Json inner = i < 4 ? Json{{"template", "Nest" + std::to_string(i + 1)}} : Json{{"name", "Leaf"}};
         for (int level = 0; level < 15; ++level) inner = {{"name", "N"}, {"children", {inner}}};
         c.Write("templates/Nest" + std::to_string(i) + ".json", inner.dump());
       }
       c.AddToBoot({{"template", "Nest0"}});
     },
     {"content/templates/Nest", "objects nested more than 64 levels deep"}},
    {"FiftyThousandNestedChildren",
     [](HostileCopy& c) {
       c.AddToBoot("@HERE@");
       c.Splice("scenes/StartUp.json", Repeat(R"({"name": "n", "children": [)", 50000) + R"({"name": "leaf"})" +
                                           Repeat("]}", 50000));
     },
     {"scenes/StartUp.json: arrays and objects nested more than 64 levels deep"}},
    {"ValueNestedAHundredThousandArraysDeep",
     [](HostileCopy& c) {
       c.Edit("scenes/StartUp.json", [](Json& d) { Mark(d)["components"][0]["size"] = "@HERE@"; });
       c.Splice("scenes/StartUp.json", std::string(100000, '[') + std::string(100000, ']'));
     },
     {"scenes/StartUp.json: arrays and objects nested more than 64 levels deep"}},
    {"OversizeJson",
     [](HostileCopy& c) { c.Write("scenes/StartUp.json", c.Read("scenes/StartUp.json") + std::string(17 << 20, ' ')); },
     {"scenes/StartUp.json: is ", "bytes, more than the 16 MB"}},
    {"OversizeSvg",
     [](HostileCopy& c) {
       c.Write("art/logo/studio_mark.svg",
               c.Read("art/logo/studio_mark.svg") + "<!--" + std::string(17 << 20, ' ') + "-->");
     },
     {"art/logo/studio_mark.svg", "more than the 16 MB"}},
    {"SpriteWithDotDot", [](HostileCopy& c) { SetMarkSprite(c, "../outside/sentinel.svg"); },
     {"scenes/StartUp.json", kMarkSprite, "\"../outside/sentinel.svg\" leaves the content folder"}},
    {"SpriteUpToPasswd", [](HostileCopy& c) { SetMarkSprite(c, "../../../../etc/passwd"); },
     {"scenes/StartUp.json", kMarkSprite, "leaves the content folder"}},
    {"SpriteAbsolute", [](HostileCopy& c) { SetMarkSprite(c, (c.outside() / "sentinel.svg").string()); },
     {"scenes/StartUp.json", kMarkSprite, "is an absolute path"}},
    {"SpriteSymlinkLeadingOut",
     [](HostileCopy& c) {
       fs::create_symlink(c.outside() / "sentinel.svg", c.content() / "art/logo/link.svg");
       SetMarkSprite(c, "art/logo/link.svg");
     },
     {"art/logo/link.svg", "leaves the content folder"}},
    {"ClipSpriteKeyLeadingOut",
     [](HostileCopy& c) {
       c.Edit("anim/boot_logo.json", [](Json& d) {
         d["states"][0]["clip"]["tracks"].push_back(
             {{"path", "Mark"}, {"property", "sprite"}, {"keys", {{0, "../outside/sentinel.svg"}}}});
       });
     },
     {"anim/boot_logo.json: states[0].clip.tracks[4].keys[0][1]", "leaves the content folder"}},
    {"ClipFolderSymlinkLeadingOut",
     [](HostileCopy& c) {
       fs::rename(c.content() / "anim/clips", c.outside() / "clips");
       fs::create_symlink(c.outside() / "clips", c.content() / "anim/clips");
     },
     {"anim/clips/", "leaves the content folder"}},
    {"TemplateNamedFromAnotherFolder", [](HostileCopy& c) { c.AddToBoot({{"template", "../scenes/TitleScene"}}); },
     {"scenes/StartUp.json: objects[", "].template", "\"../scenes/TitleScene\" is not a file name in templates/"}},
    {"TemplateSymlinkLeadingOut",
     [](HostileCopy& c) {
       fs::create_symlink(c.outside() / "Sentinel.json", c.content() / "templates/Outside.json");
       c.AddToBoot({{"template", "Outside"}});
     },
     {"templates/Outside.json: leaves the content folder"}},
    {"BootSceneSymlinkLeadingOut", [](HostileCopy& c) { c.Link("scenes/StartUp.json", c.outside() / "StartUp.json"); },
     {"scenes/StartUp.json: leaves the content folder"}},
    {"BootSceneIsAFifo",
     [](HostileCopy& c) {
       c.Remove("scenes/StartUp.json");
       ASSERT_EQ(mkfifo((c.content() / "scenes/StartUp.json").c_str(), 0600), 0);
     },
     {"scenes/StartUp.json: no such scene \"StartUp\""}},
    {"BootSceneMissing", [](HostileCopy& c) { c.Remove("scenes/StartUp.json"); },
     {"scenes/StartUp.json: no such scene \"StartUp\""}},
    {"SoundSymlinkLeadingOut", [](HostileCopy& c) { c.Link("sound/se_button.json", c.outside() / "se_button.json"); },
     {"sound/se_button.json: leaves the content folder"}},
    {"SilentSound",
     [](HostileCopy& c) {
       c.Write("sound/se_button.json",
               R"({"seconds": 0.2, "tracks": [{"instrument": {"wave": "sine"}, "notes": [[0, "C4", 0.1, 0]]}]})");
     },
     {"sound/se_button.json: tracks: the clip renders silent"},
     false},  // a headless boot only measures its length
    {"GarbageSvg", [](HostileCopy& c) { c.Write("art/logo/studio_mark.svg", "GIF89a, not a picture at all"); },
     {"components[0].sprite: picture \"art/logo/studio_mark.svg\" is not an SVG picture"}},
    {"EmptySvg", [](HostileCopy& c) { c.Write("art/logo/studio_mark.svg", ""); },
     {"components[0].sprite: picture \"art/logo/studio_mark.svg\" is an empty file"}},
    {"EnumOutOfRange",
     [](HostileCopy& c) {
       c.Edit("scenes/StartUp.json", [](Json& d) { Name(d)["components"][0]["alignment"] = 987654; });
     },
     {"scenes/StartUp.json: objects[1].children[1].components[0].alignment", "expected an integer 0..2, found 987654"}},
    {"LoopNotABoolean", [](HostileCopy& c) { c.Edit("anim/boot_logo.json", [](Json& d) { d["states"][0]["clip"]["loop"] = "yes"; }); },
     {"anim/boot_logo.json: states[0].clip.loop: expected true or false, found \"yes\""}},
    {"FontFileNotAString", [](HostileCopy& c) { c.Edit("fonts.json", [](Json& d) { d["fonts"]["SansJP"]["files"] = {42}; }); },
     {"fonts.json: fonts.SansJP.files[0]: expected a font file path, found 42"}},
    {"FontFileLeadingOut",
     [](HostileCopy& c) {
       c.Edit("fonts.json", [](Json& d) { d["fonts"]["SerifJP"]["files"] = {"../outside/sentinel.ttc"}; });
     },
     {"fonts.json: fonts.SerifJP.files[0]: \"../outside/sentinel.ttc\" leaves the content folder"}},
    {"FontFileOutsideTheFontFolders",
     [](HostileCopy& c) {
       c.Edit("fonts.json", [&](Json& d) { d["fonts"]["SerifJP"]["files"] = {(c.outside() / "Sentinel.json").string()}; });
     },
     {"fonts.json: fonts.SerifJP.files[0]:", "neither in the content folder nor in a font folder"}},
    {"FontFileNotAFont",
     [](HostileCopy& c) {
       c.Write("fonts/slap.ttf", "GIF89a, not a font at all");
       c.Edit("fonts.json", [](Json& d) { d["fonts"]["SansJP"]["files"] = {"fonts/slap.ttf"}; });
     },
     {"fonts.json: font \"SansJP\":", "fonts/slap.ttf", "not an OpenType or TrueType font"}},
    // Only the check can know these.
    // A collection cut short after its header opens no face: the boot goes on without it
    // (said when text first needs it), the check opens every face and knows.
    {"FontFileCutShort",
     [](HostileCopy& c) {
       std::ifstream in("/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", std::ios::binary);
       std::string head(4096, '\0');
       in.read(head.data(), std::streamsize(head.size()));
       c.Write("fonts/cut.ttc", head);
       c.Edit("fonts.json", [](Json& d) { d["fonts"]["SerifKR"]["files"] = {"fonts/cut.ttc"}; });
     },
     {"fonts.json: font \"SerifKR\":", "fonts/cut.ttc", "face 1 cannot be opened"}, false},
    {"RoutedSceneMissing", [](HostileCopy& c) { c.Remove("scenes/StaffRoll.json"); },
     {"scenes/StaffRoll.json: no such scene", "a scene the game goes to"}, false},
    {"BlankSvg",
     [](HostileCopy& c) {
       c.Write("art/logo/studio_mark.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"></svg>)");
     },
     {"art/logo/studio_mark.svg: decodes to an empty picture"}, false},
    {"SvgWithoutASize",
     [](HostileCopy& c) { c.Write("art/logo/studio_mark.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"></svg>)"); },
     {"art/logo/studio_mark.svg: does not decode"}, false},
};

size_t Lines(const std::string& s) { return size_t(std::count(s.begin(), s.end(), '\n')); }

class HostileContent : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileContent, FailsWithOneLineNamingTheFileReadingNothingOutsideWritingNothing) {
  const Hostile& h = GetParam();
  HostileCopy copy;
  h.plant(copy);
  if (HasFatalFailure()) return;
  const auto before = copy.Snapshot();
  const std::string dir = copy.content().string();

  GameRun check = RunGame({"--check-content", "--content", dir}, copy.env());
  EXPECT_GE(check.exitStatus, 1) << check.stderrText;
  EXPECT_LT(check.exitStatus, 128) << check.stderrText;
  EXPECT_EQ(Lines(check.stderrText), 1u) << check.stderrText;
  for (const std::string& part : h.says)
    EXPECT_NE(check.stderrText.find(part), std::string::npos) << "--check-content: \"" << part << "\" not in\n"
                                                              << check.stderrText;

  GameRun boot = RunGame({"--headless", "--frames", "30", "--content", dir}, copy.env());
  if (h.bootFails) {
    EXPECT_GE(boot.exitStatus, 1) << boot.stderrText;
    EXPECT_LT(boot.exitStatus, 128) << boot.stderrText;
    EXPECT_EQ(Lines(boot.stderrText), 1u) << boot.stderrText;
    for (const std::string& part : h.says)
      EXPECT_NE(boot.stderrText.find(part), std::string::npos) << "boot: \"" << part << "\" not in\n"
                                                               << boot.stderrText;
  } else {
    EXPECT_EQ(boot.exitStatus, 0) << boot.stderrText;
  }
  EXPECT_EQ(copy.Snapshot(), before) << "a run wrote into the copy, beside it or into its home";
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileContent, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Hostile>& tp) { return std::string(tp.param.name); });

// Met during play, broken content costs the scene change, not the run: a tap on Start
// reaches a broken DemoMain, one line names its file and JSON path, and the title stays
// and answers the next tap (which meets the same line again).
TEST(HostileContentInPlay, ABrokenSceneReachedByATapIsLoggedAndTheTitleKeepsRunning) {
  HostileCopy copy;
  copy.Edit("scenes/DemoMain.json", [](Json& d) {
    d["objects"][0]["components"].push_back({{"type", "SpriteRenderer"}, {"order", "front"}});
  });
  // The title is up from frame 158: a press skips its intro, then Start is tapped twice.
  const fs::path input = copy.base() / "taps.jsonl";
  std::ofstream(input) << R"({"frame": 170, "down": true, "x": 10, "y": 10})" "\n"
                       << R"({"frame": 171, "down": false})" "\n"
                       << R"({"frame": 200, "tap": "Start_BTN"})" "\n"
                       << R"({"frame": 320, "tap": "Start_BTN"})" "\n";
  GameRun run = RunGame({"--headless", "--content", copy.content().string(), "--input", input.string(), "--frames",
                         "450"},
                        copy.env());
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"StartUp", "TitleScene"}));
  std::vector<int64_t> failedAt;
  for (const Json& l : run.trace)
    if (l["event"] == "log" && l["text"].get<std::string>().find("not loaded") != std::string::npos) {
      EXPECT_NE(l["text"].get<std::string>().find(
                    "content/scenes/DemoMain.json: objects[0].components[1].order: expected an integer, found \"front\""),
                std::string::npos)
          << l["text"];
      failedAt.push_back(l["frame"].get<int64_t>());
    }
  ASSERT_EQ(failedAt.size(), 2u) << "the second tap on Start was not answered";
  EXPECT_GT(failedAt[1], 320);
  ASSERT_NE(run.Last("exit"), nullptr);
  EXPECT_EQ((*run.Last("exit"))["reason"], "frames");
}

// Broken content met further on: the scene that asked for it stays, fades back in when it
// had faded out, and a press goes back to the title (a battle that cannot be added beside
// the loading screen goes back on its own). The game plays itself: its presses after the
// failure are what brings the title back.
struct InPlayCase {
  const char* name;
  const char* file;     // content file broken
  const char* logged;   // the start of its log line
  std::vector<std::string> scenes;  // up to the title's return
};

void PrintTo(const InPlayCase& c, std::ostream* os) { *os << c.name << " (" << c.file << ")"; }

class HostileContentInPlayCases : public ::testing::TestWithParam<InPlayCase> {};

TEST_P(HostileContentInPlayCases, OneLineAndATapLeadsBackToTheTitle) {
  const InPlayCase& c = GetParam();
  HostileCopy copy;
  copy.Edit(c.file, [](Json& d) {
    Json& target = d.contains("objects") ? d["objects"][0] : d;
    target["components"].push_back({{"type", "SpriteRenderer"}, {"order", "front"}});
  });
  GameRun run = RunGame({"--headless", "--autoplay", "--content", copy.content().string(), "--until", "TitleScene:2",
                         "--frames", "9000"},
                        copy.env());
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  ASSERT_NE(run.Last("exit"), nullptr);
  EXPECT_EQ((*run.Last("exit"))["reason"], "until") << "the title never came back";
  EXPECT_EQ(run.Scenes(), c.scenes);
  std::vector<std::string> broken;
  for (const Json& l : run.trace)
    if (l["event"] == "log" && l["text"].get<std::string>().rfind(c.logged, 0) == 0) broken.push_back(l["text"]);
  ASSERT_FALSE(broken.empty());
  for (const std::string& text : broken)
    EXPECT_NE(text.find("content/" + std::string(c.file) + ": "), std::string::npos) << text;
  EXPECT_NE(broken[0].find("components["), std::string::npos) << broken[0];
  EXPECT_NE(broken[0].find("].order: expected an integer, found \"front\""), std::string::npos) << broken[0];
  if (std::string(c.logged).rfind("scene", 0) == 0) {
    EXPECT_EQ(broken.size(), 1u) << "the change was retried";
  }
}

INSTANTIATE_TEST_SUITE_P(
    InPlay, HostileContentInPlayCases,
    ::testing::Values(
        // The story fades out towards the loading screen.
        InPlayCase{"FromAStory", "scenes/Loading.json", "scene \"Loading\" not loaded: ",
                   {"StartUp", "TitleScene", "DemoMain", "TitleScene"}},
        // The loading screen waits for the battle beside it.
        InPlayCase{"BesideTheLoadingScreen", "scenes/GameMainS1.json", "scene \"GameMainS1\" not loaded: ",
                   {"StartUp", "TitleScene", "DemoMain", "Loading", "TitleScene"}},
        // The second battle's end goes on to the tea break.
        InPlayCase{"FromTheBattleEnd", "scenes/DemoMainTeaBreak.json", "scene \"DemoMainTeaBreak\" not loaded: ",
                   {"StartUp", "TitleScene", "DemoMain", "Loading", "GameMainS1", "DemoMain", "Loading", "GameMainS2",
                    "TitleScene"}},
        // The first battle's opponent is copied as the battle wakes.
        InPlayCase{"AnOpponentCopiedInBattle", "templates/FighterE1.json", "template \"FighterE1\" not instantiated: ",
                   {"StartUp", "TitleScene", "DemoMain", "Loading", "GameMainS1", "TitleScene"}}),
    [](const ::testing::TestParamInfo<InPlayCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace orv::test
