// Every interface label that takes its text and face from the language (title, panels,
// battle HUD, continue and tea-break buttons, staff roll) fits its box in every
// language: a one-line label is no wider than its box, a wrapping one no taller. The
// language is the run's app language, whatever the device speaks.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/engine_world.h"
#include "engine/core/text_layout.h"
#include "services/font_assets.h"
#include "services/localised_labels.h"
#include "story/story_rig.h"
#include "texts/script_data.h"

namespace orv {
namespace {

constexpr const char* kLanguages[] = {"ja", "en", "zh-Hant", "zh-Hans", "ko", "fr"};
constexpr const char* kScenes[] = {"TitleScene", "DemoMainContinue", "DemoMainTeaBreak", "StaffRoll"};
constexpr const char* kTemplates[] = {"BattleHUD", "MailPanel", "SharePanel", "HouseAdOrvelle", "HouseAdVirl"};

void CheckTree(GameObject* o, TextMetrics& metrics, const std::string& where, std::vector<std::string>& out) {
  auto* label = o->GetComponent<RichText>();
  if (label && o->GetComponent<AutoFontSetting>() && !label->text.empty() && label->font) {
    const TextStyle style = StyleOf(*label);
    std::ostringstream os;
    if (!label->wrap) {
      const float w = UnwrappedWidth(label->text, style, metrics);
      if (w > label->size.x) os << "\"" << label->text << "\" is " << w << " wide in a box of " << label->size.x;
    } else {
      const float h = LayoutText(label->text, style, label->size.x, metrics).height;
      if (h > label->size.y) os << "\"" << label->text << "\" wraps to " << h << " high in a box of " << label->size.y;
    }
    if (!os.str().empty()) out.push_back(where + " " + o->name + ": " + os.str());
  }
  for (GameObject* child : o->transform.children()) CheckTree(child, metrics, where, out);
}

TEST(LabelFit, EveryLocalisedLabelFitsItsBoxInEveryLanguage) {
  std::vector<std::string> findings;
  for (const char* lang : kLanguages) {
    test::StoryRig rig(lang);
    auto& world = static_cast<EngineWorld&>(rig.world());
    std::vector<GameObject*> roots;
    world.beforeSceneAwake = [&](const std::string&, const std::vector<GameObject*>& r) {
      roots.insert(roots.end(), r.begin(), r.end());
    };
    for (const char* scene : kScenes) {
      roots.clear();
      rig.Enter(scene, scene == std::string("DemoMainTeaBreak") ? 3 : 2, 1);
      rig.eng.Step(2);  // the labels start: text and face set
      EXPECT_FALSE(roots.empty()) << lang << " " << scene;
      for (GameObject* r : roots) CheckTree(r, world.textMetrics(), std::string(lang) + " " + scene, findings);
    }
    for (const char* name : kTemplates) {
      const Template* t = world.FindTemplate(name);
      ASSERT_NE(t, nullptr) << name;
      GameObject* copy = world.Instantiate(t);
      ASSERT_NE(copy, nullptr) << name;
      rig.eng.Step(2);
      CheckTree(copy, world.textMetrics(), std::string(lang) + " " + name, findings);
    }
    world.beforeSceneAwake = nullptr;
  }
  for (const std::string& f : findings) ADD_FAILURE() << f;
}

// Labels follow the run's app language, not the device's: the debug menu can set one the
// device does not speak, and the next scene's labels take its text and its face.
TEST(LocalisedLabels, TextAndFaceComeFromTheAppLanguage) {
  struct Case {
    const char* device;
    int app;
  } cases[] = {{"en", 4}, {"ja", 1}, {"fr", 0}, {"ko", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "device " << c.device << ", app language " << c.app);
    test::StoryRig rig(c.device);
    rig.pv().AppLanguage = c.app;
    auto& world = static_cast<EngineWorld&>(rig.world());
    std::vector<GameObject*> roots;
    world.beforeSceneAwake = [&](const std::string&, const std::vector<GameObject*>& r) {
      roots.insert(roots.end(), r.begin(), r.end());
    };
    rig.Enter("DemoMainContinue", 2, 1);
    rig.eng.Step(2);
    world.beforeSceneAwake = nullptr;
    const FontAssetArray& fonts = *StartUp::FtC->GetComponent<FontAssetArray>();
    int texts = 0, faces = 0;
    std::vector<GameObject*> todo = roots;
    while (!todo.empty()) {
      GameObject* o = todo.back();
      todo.pop_back();
      for (GameObject* child : o->transform.children()) todo.push_back(child);
      auto* label = o->GetComponent<RichText>();
      if (!label) continue;
      if (auto* set = o->GetComponent<StringSet>())
        for (auto& rec : ScriptDataSystemCV::ScData)
          if (rec && rec->ScriptID_Name == set->ID_Name) {
            EXPECT_EQ(label->text, rec->ScriptBody[size_t(c.app)]) << o->name;
            ++texts;
            break;
          }
      if (auto* face = o->GetComponent<AutoFontSetting>()) {
        const FontAssetSet& want = fonts.FontAssetBase[size_t(face->Font_no)]->FontSet[size_t(c.app)];
        EXPECT_EQ(label->font, want.FontAssetData) << o->name;
        EXPECT_EQ(label->characterSpacing, want.SpacingOpt_Character) << o->name;
        EXPECT_EQ(label->wordSpacing, want.SpacingOpt_Word) << o->name;
        EXPECT_EQ(label->lineSpacing, want.SpacingOpt_Line) << o->name;
        EXPECT_EQ(label->paragraphSpacing, want.SpacingOpt_Paragraph) << o->name;
        ++faces;
      }
    }
    EXPECT_GT(texts, 0);
    EXPECT_GT(faces, 0);
  }
}

}  // namespace
}  // namespace orv
