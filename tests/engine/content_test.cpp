// Content loading: fields filled by name, references resolved after the tree exists,
// and broken content named by file and JSON path.
#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/fields.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace orv {
namespace {

struct Stage {
  std::string scene;
  int level = 0;
  static void DeclareFields(Fields<Stage>& f) { f.Add("scene", &Stage::scene).Add("level", &Stage::level); }
};

class Holder : public Component {
 public:
  float speed = 1;
  Color tint;
  GameObject* target = nullptr;
  Holder* peer = nullptr;
  const Template* spawn = nullptr;
  std::vector<Stage> stages;
  static void DeclareFields(Fields<Holder>& f) {
    f.Add("speed", &Holder::speed).Add("tint", &Holder::tint).Add("target", &Holder::target);
    f.Add("peer", &Holder::peer).Add("spawn", &Holder::spawn).Add("stages", &Holder::stages);
  }
};

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterComponent<Holder>("Holder"); }
  std::string LoadError(const nlohmann::json& objects) {
    content.Scene("Broken", objects);
    test::TestEngine eng(content.root());
    try {
      eng.Boot("Broken");
    } catch (const ContentError& e) {
      return e.what();
    }
    return "";
  }
  test::ScratchContent content;
};

TEST_F(ContentTest, FieldsRecordsAndReferencesAreFilled) {
  content.Template("Pop", {{"name", "Pop"}, {"components", {{{"type", "Holder"}, {"target", {{"ref", "."}}}}}}});
  content.Scene("S", {{{"name", "A"},
                       {"components",
                        {{{"type", "Holder"},
                          {"speed", 2.5},
                          {"tint", "#ff000080"},
                          {"target", {{"ref", "B/C"}}},
                          {"peer", {{"ref", "B/C"}}},
                          {"spawn", "Pop"},
                          {"stages", {{{"scene", "GameMainS1"}, {"level", 1}}, {{"scene", "GameMainS2"}}}}}}}},
                      {{"name", "B"}, {"children", {{{"name", "C"}, {"components", {{{"type", "Holder"}}}}}}}}});
  test::TestEngine eng(content.root());
  eng.Boot("S");
  auto* h = eng.world().Find("A")->GetComponent<Holder>();
  EXPECT_FLOAT_EQ(h->speed, 2.5f);
  EXPECT_NEAR(h->tint.a, 128 / 255.f, 1e-6);
  ASSERT_NE(h->target, nullptr);
  EXPECT_EQ(h->target->name, "C");
  EXPECT_EQ(h->peer, h->target->GetComponent<Holder>());
  ASSERT_EQ(h->stages.size(), 2u);
  EXPECT_EQ(h->stages[1].scene, "GameMainS2");
  EXPECT_EQ(h->stages[0].level, 1);
  // A template's own references point inside each copy.
  GameObject* a = eng.world().Instantiate(h->spawn);
  GameObject* b = eng.world().Instantiate(h->spawn);
  EXPECT_EQ(a->GetComponent<Holder>()->target, a);
  EXPECT_EQ(b->GetComponent<Holder>()->target, b);
}

TEST_F(ContentTest, BrokenContentNamesTheFileAndJsonPath) {
  struct Case {
    nlohmann::json objects;
    std::vector<std::string> says;
  } cases[] = {
      {{{{"name", "A"}, {"components", {{{"type", "Nope"}}}}}}, {"Broken.json", "objects[0].components[0]", "unknown component type \"Nope\""}},
      {{{{"name", "A"}, {"components", {{{"type", "Holder"}, {"sped", 1}}}}}}, {"objects[0].components[0].sped", "no field named"}},
      {{{{"name", "A"}, {"components", {{{"type", "Holder"}, {"speed", "fast"}}}}}}, {"objects[0].components[0].speed", "expected a number"}},
      {{{{"name", "A"}, {"components", {{{"type", "Holder"}, {"target", {{"ref", "Missing"}}}}}}}}, {"target", "no object \"Missing\""}},
      {{{{"name", "A"}, {"components", {{{"type", "Holder"}, {"spawn", "NoSuch"}}}}}}, {"spawn", "no template \"NoSuch\""}},
      {{{{"name", "A"}, {"components", {{{"type", "Holder"}, {"stages", {{{"level", "x"}}}}}}}}}, {"stages[0].level", "expected an integer"}},
      {{{{"name", "A"}, {"components", {{{"type", "SpriteRenderer"}, {"sprite", "art/none.svg"}}}}}}, {"sprite", "no picture"}},
      {{{{"nam", "A"}}}, {"objects[0]"}},
  };
  for (auto& c : cases) {
    std::string err = LoadError(c.objects);
    for (auto& s : c.says) EXPECT_NE(err.find(s), std::string::npos) << "missing \"" << s << "\" in: " << err;
  }
}

// An enum field takes only the values of its enum: anything else stops the load with one
// line naming the file, the field and the range, so no cast value reaches a switch.
TEST_F(ContentTest, EnumFieldsOutsideTheirRangeNameTheFileAndField) {
  const nlohmann::json outside[] = {-1,    3,      987654, 4294967296LL, 18446744073709551615ULL,
                                    2.5,   "Center", true, nullptr,      nlohmann::json::array({1})};
  for (const nlohmann::json& value : outside) {
    std::string err = LoadError({{{"name", "A"}, {"components", {{{"type", "Text"}, {"alignment", value}}}}}});
    EXPECT_NE(err.find("Broken.json"), std::string::npos) << err;
    EXPECT_NE(err.find("objects[0].components[0].alignment: expected an integer 0..2, found " + value.dump()),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find('\n'), std::string::npos) << err;
  }
  const std::pair<int, TextAlign> inside[] = {{0, TextAlign::Left}, {1, TextAlign::Center}, {2, TextAlign::Right}};
  for (const auto& [value, align] : inside) {
    content.Scene("Aligned", {{{"name", "A"}, {"components", {{{"type", "Text"}, {"alignment", value}}}}}});
    test::TestEngine eng(content.root());
    eng.Boot("Aligned");
    EXPECT_EQ(eng.world().Find("A")->GetComponent<Text>()->alignment, align) << value;
  }
}

// A message quotes at most a short piece of the value, never cut inside a character and
// never walking the whole of a long or deep one.
TEST_F(ContentTest, MessagesQuoteValuesShortAndWhole) {
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "\u00e9";
  nlohmann::json longArray = nlohmann::json::array();
  for (int i = 0; i < 10000; ++i) longArray.push_back(i);
  nlohmann::json deep = 1;
  for (int i = 0; i < 40; ++i) deep = nlohmann::json::array({deep});
  for (const nlohmann::json& value : {nlohmann::json(accents), longArray, deep}) {
    std::string err = LoadError({{{"name", "A"}, {"components", {{{"type", "Holder"}, {"speed", value}}}}}});
    size_t found = err.find("expected a number, found ");
    ASSERT_NE(found, std::string::npos) << err;
    std::string quoted = err.substr(found + 25);
    EXPECT_LE(quoted.size(), 50u) << quoted;
    EXPECT_NE(quoted.find("..."), std::string::npos) << quoted;
    EXPECT_NO_THROW((void)nlohmann::json(err).dump()) << "not valid UTF-8: " << err;
  }
}

// During play a broken scene costs the change, not the run: whether it replaces the
// scenes or joins them, one log line names the file and JSON path, none of its objects
// stays, and the running scene keeps its objects.
TEST_F(ContentTest, ABrokenSceneMetInPlayIsLoggedAndTheRunningSceneStays) {
  content.Scene("Here", {{{"name", "Keep"}, {"components", {{{"type", "Holder"}}}}}});
  content.Scene("Broken", {{{"name", "Half"}, {"components", {{{"type", "Holder"}}}}},
                           {{"name", "A"}, {"components", {{{"type", "Holder"}, {"speed", "fast"}}}}}});
  test::TestEngine eng(content.root());
  eng.Boot("Here");
  GameObject* keep = eng.world().Find("Keep");
  ASSERT_NE(keep, nullptr);
  auto brokenLines = [&] {
    int n = 0;
    for (auto& l : eng.trace)
      if (l["event"] == "log") {
        std::string text = l["text"];
        EXPECT_NE(text.find("Broken.json: objects[1].components[0].speed: expected a number"), std::string::npos)
            << text;
        ++n;
      }
    return n;
  };
  eng.world().LoadScene("Broken");
  eng.Step();
  EXPECT_EQ(brokenLines(), 1);
  eng.world().LoadSceneAsync("Broken", /*additive=*/true);
  eng.Step(4);
  EXPECT_EQ(brokenLines(), 2);
  EXPECT_EQ(eng.world().LoadedSceneNames(), std::vector<std::string>{"Here"});
  EXPECT_EQ(eng.world().Find("Keep"), keep);
  EXPECT_EQ(eng.world().Find("Half"), nullptr);
  EXPECT_EQ(eng.world().Roots().size(), 1u);
}

// A template copied during play whose content is broken gives no object: one log line
// names the file and JSON path, and nothing it began to build stays (the parent keeps
// only its own children). The same copy made while the boot scene wakes ends the run.
TEST_F(ContentTest, ABrokenTemplateCopiedInPlayGivesNoObject) {
  content.Template("Bad", {{"name", "Bad"},
                           {"components", {{{"type", "Holder"}}}},
                           {"children", {{{"name", "Half"}, {"components", {{{"type", "Holder"}}}}},
                                         {{"name", "Worse"}, {"components", {{{"type", "Holder"}, {"speed", "fast"}}}}}}}});
  content.Scene("Here", {{{"name", "Keep"}, {"components", {{{"type", "Holder"}, {"spawn", "Bad"}}}}}});
  test::TestEngine eng(content.root());
  eng.Boot("Here");
  GameObject* keep = eng.world().Find("Keep");
  ASSERT_NE(keep, nullptr);
  const Template* bad = keep->GetComponent<Holder>()->spawn;
  ASSERT_NE(bad, nullptr);
  const size_t logsBefore = eng.trace.size();
  EXPECT_EQ(eng.world().Instantiate(bad), nullptr);
  EXPECT_EQ(eng.world().Instantiate(bad, Vec3{1, 2, 3}, 45, keep), nullptr);
  std::vector<std::string> lines;
  for (size_t i = logsBefore; i < eng.trace.size(); ++i)
    if (eng.trace[i]["event"] == "log") lines.push_back(eng.trace[i]["text"]);
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& text : lines) {
    EXPECT_NE(text.find("template \"Bad\" not instantiated: "), std::string::npos) << text;
    EXPECT_NE(text.find("Bad.json: children[1].components[0].speed: expected a number"), std::string::npos) << text;
  }
  eng.Step();
  EXPECT_EQ(eng.world().Find("Half"), nullptr);
  EXPECT_EQ(eng.world().Find("Bad(Clone)"), nullptr);
  EXPECT_TRUE(keep->transform.children().empty());
  EXPECT_EQ(eng.world().Roots().size(), 1u);
}

class SpawnOnAwake : public Component {
 public:
  const Template* spawn = nullptr;
  void Awake() override { world().Instantiate(spawn); }
  static void DeclareFields(Fields<SpawnOnAwake>& f) { f.Add("spawn", &SpawnOnAwake::spawn); }
};

TEST_F(ContentTest, ABrokenTemplateCopiedAsTheBootSceneWakesEndsTheRun) {
  RegisterComponent<SpawnOnAwake>("SpawnOnAwake");
  content.Template("Bad", {{"name", "Bad"}, {"components", {{{"type", "Holder"}, {"speed", "fast"}}}}});
  content.Scene("Boot", {{{"name", "Maker"}, {"components", {{{"type", "SpawnOnAwake"}, {"spawn", "Bad"}}}}}});
  test::TestEngine eng(content.root());
  try {
    eng.Boot("Boot");
    ADD_FAILURE() << "the boot went on";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("Bad.json: components[0].speed: expected a number"), std::string::npos)
        << e.what();
  }
}

TEST_F(ContentTest, UnparsableJsonIsNamed) {
  content.Write("scenes/Bad.json", "{\"objects\": [ {\"name\": }");
  test::TestEngine eng(content.root());
  try {
    eng.Boot("Bad");
    FAIL() << "expected a content error";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("Bad.json: not valid JSON"), std::string::npos) << e.what();
  }
}

// An effect renders once for whoever shares its renders, and again once its file changes;
// content that shares nothing renders its own.
TEST_F(ContentTest, RenderedSoundsAreSharedOnlyWhenHandedOn) {
  const std::string tick = R"({"tracks": [{"name": "t", "instrument": {"layers": [{"wave": "sine", "freq": 440}]},
                                          "notes": [[0, "A4", 0.05]]}]})";
  content.Write("sound/tick.json", tick);
  auto shared = std::make_shared<RenderedSounds>();
  Content first(content.root(), shared), second(content.root(), shared);
  Content alone(content.root()), alsoAlone(content.root());
  const AudioClip* clip = first.Sound("tick");
  ASSERT_NE(clip, nullptr);
  EXPECT_FALSE(clip->samples.empty());
  EXPECT_EQ(second.Sound("tick"), clip);
  EXPECT_NE(alone.Sound("tick"), clip);
  EXPECT_NE(alsoAlone.Sound("tick"), alone.Sound("tick"));
  std::filesystem::last_write_time(content.root() + "/sound/tick.json",
                                   std::filesystem::last_write_time(content.root() + "/sound/tick.json") +
                                       std::chrono::seconds(5));
  Content later(content.root(), shared);
  EXPECT_NE(later.Sound("tick"), clip);
  EXPECT_EQ(first.Sound("tick"), clip);  // what a Content has loaded stays
}

// Headless, nothing hears an effect: its length comes from its notes and no samples are
// made, nor shared with an engine that would play them.
TEST_F(ContentTest, AHeadlessEngineRendersNoSamples) {
  const std::string tick = R"({"tracks": [{"name": "t", "instrument": {"layers": [{"wave": "sine", "freq": 440}]},
                                          "notes": [[0, "A4", 0.05]]}]})";
  content.Write("sound/tick.json", tick);
  content.Scene("Quiet", nlohmann::json::array());
  auto rendered = std::make_shared<RenderedSounds>();
  EngineOptions options;
  options.renderedSounds = rendered;
  test::TestEngine eng(content.root(), options);
  eng.Boot("Quiet");
  const AudioClip* measured = eng.engine().content().Sound("tick");
  ASSERT_NE(measured, nullptr);
  EXPECT_TRUE(measured->samples.empty());
  EXPECT_EQ(rendered->RenderCount(), 0u);

  Content playing(content.root(), rendered);
  const AudioClip* clip = playing.Sound("tick");
  EXPECT_EQ(rendered->RenderCount(), 1u);
  ASSERT_FALSE(clip->samples.empty());
  EXPECT_EQ(measured->frames, clip->samples.size());
  EXPECT_EQ(measured->length(), clip->length());
}

// Rendered ahead on a worker, an effect is the clip a load would have rendered itself;
// one that cannot be rendered is still reported by the load that names it.
TEST_F(ContentTest, EffectsRenderedAheadAreTheSameClips) {
  const std::string instrument = R"({"layers": [{"wave": "saw"}, {"wave": "noise", "gain": 0.1}]})";
  for (int i = 0; i < 6; ++i)
    content.Write("sound/fx" + std::to_string(i) + ".json",
                  R"({"tracks": [{"instrument": )" + instrument + R"(, "notes": [[0, "C4", )" +
                      std::to_string(0.1 + 0.1 * i) + "]]}]}");
  content.Write("sound/broken.json", R"({"tracks": []})");
  Content direct(content.root());
  auto shared = std::make_shared<RenderedSounds>();
  Content ahead(content.root(), shared);
  ahead.RenderSoundsAhead();
  for (int i = 5; i >= 0; --i) {  // against the worker's order, so some are met half-way
    const std::string name = "fx" + std::to_string(i);
    SCOPED_TRACE(name);
    const AudioClip* clip = ahead.Sound(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, name);
    EXPECT_EQ(clip->samples, direct.Sound(name)->samples);
  }
  EXPECT_EQ(shared->RenderCount(), 6u);
  auto why = [](Content& c) {
    try {
      c.Sound("broken");
    } catch (const ContentError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(why(ahead), why(direct));
  EXPECT_NE(why(direct).find("broken.json: tracks: expected a non-empty array"), std::string::npos) << why(direct);
  // Gone while its worker is busy: the worker stops first.
  Content gone(content.root());
  gone.RenderSoundsAhead();
}

}  // namespace
}  // namespace orv
