/*
 * Loads the content through the engine's own loaders and stops at the first problem, leaving its
 * message in report. CheckContent goes through routed scenes, fonts, links, controllers, sounds,
 * templates and scenes, and ends with the pictures, whose list comes from what was loaded before.
 * Loader errors arrive as exceptions and are turned into a report here. CheckFonts can also be
 * called by itself and so catches its own.
 */
#include "boot/content_check.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/object_builder.h"
#include "engine/raster/font_cache.h"
#include "engine/sdl/picture_check.h"
#include "platform/fields.h"

namespace orv {

namespace {

// The boot scene and every scene the code goes to by name are there and parse.
bool CheckRoutedScenes(Engine& engine, std::string& report) {
  Content& content = engine.content();
  std::vector<std::pair<std::string, std::string>> needed = {{engine.options().firstScene, "the boot scene"}};
  // These names come from the code, so a scene missing from the folder would not be noticed by the
  // later loop over the scenes that exist.
  for (const std::string& name : ComponentRegistry::Get().requiredScenes())
    needed.push_back({name, "a scene the game goes to"});
  for (const auto& [name, what] : needed) {
    try {
      // The document is dropped; the call is made for the ContentError it throws when the scene is
      // missing or does not parse.
      content.SceneDoc(name);
    } catch (const ContentError& e) {
      report = std::string(e.what()) + " (\"" + name + "\" is " + what + ")";
      return false;
    }
  }
  return true;
}

// Every picture the loaded content named, and every SVG in the folder, decodes to
// something visible.
bool CheckPictures(Content& content, std::string& report, size_t& count) {
  // Holds what has been named up to now, so this has to run after the templates and scenes are
  // loaded.
  std::vector<std::string> pictures = content.SpritesNamed();
  std::error_code ec;
  namespace fs = std::filesystem;
  const fs::path root(content.root());
  // The error_code forms keep the walk from throwing a filesystem_error, which CheckContent does
  // not catch.
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::string ext = it->path().extension().string();
    // Lower-cased so that "A.SVG" counts as well. The unsigned char matters because tolower is
    // undefined for negative values, which a plain char can hold for bytes above 127.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext != ".svg") continue;
    // Relative to the root and with forward slashes, to compare with the names used in the
    // content.
    std::string rel = it->path().lexically_relative(root).generic_string();
    // An SVG that the content also names is checked and counted once.
    if (std::find(pictures.begin(), pictures.end(), rel) == pictures.end()) pictures.push_back(rel);
  }
  for (const std::string& rel : pictures) {
    if (std::string problem = content.SpriteProblem(rel); !problem.empty()) {
      report = content.Path(rel) + ": " + problem;
      return false;
    }
    std::string why, real = content.Resolve(rel, why);
    // The reason comes from whichever step failed: Resolve when no file was found, otherwise the
    // decoder.
    if (real.empty() || !DecodesToPicture(real, why)) {
      report = content.Path(rel) + ": " + why;
      return false;
    }
    ++count;
  }
  return true;
}

}  // namespace

// Stops at the first bad font. The depth is the caller's choice: CheckContent asks for Open, while
// the default is the cheaper Header.
bool CheckFonts(Content& content, std::string& error, FontCheck depth) {
  try {
    for (const std::string& name : content.FontNames()) {
      std::string why;
      if (!CheckFontFile(*content.Font(name), why, depth)) {
        error = content.Path("fonts.json") + ": font \"" + name + "\": " + why;
        return false;
      }
    }
  } catch (const ContentError& e) {
    error = e.what();
    return false;
  }
  return true;
}

bool CheckContent(Engine& engine, std::string& report) {
  Content& content = engine.content();
  EngineWorld& world = engine.world();
  size_t scenes = 0, templates = 0, controllers = 0, sounds = 0, pictures = 0;
  // Headless, effects are only measured; a check renders them, as a window would: an
  // effect that renders silent shows only then.
  content.SetSamplesWanted(true);
  try {
    if (!CheckRoutedScenes(engine, report)) return false;
    if (!CheckFonts(content, report, FontCheck::Open)) return false;
    // The result is not needed; a ContentError raised while reading the links ends in the handler
    // below.
    content.Links();
    for (const std::string& name : content.ControllerNames()) {
      content.Controller(name);
      ++controllers;
    }
    for (const std::string& name : content.SoundNames()) {
      content.Sound(name);
      ++sounds;
    }
    // Built on their own, never woken and never in the world: only the components' own
    // checks look at them.
    auto problems = [&](DetachedTree tree, const std::string& file) {
      // Returns true when something is wrong, so callers stop on true. The tree is owned by this
      // call and is gone when it returns.
      std::vector<std::string> found = tree.CheckAuthoredContent(world);
      if (found.empty()) return false;
      report = file + ": " + found.front();
      // Only the first problem is spelled out and the rest are counted: three found gives "(and 2
      // more)".
      if (found.size() > 1) report += " (and " + std::to_string(found.size() - 1) + " more)";
      return true;
    };
    for (const std::string& name : content.TemplateNames()) {
      const Template* tmpl = content.FindTemplate(name);
      // A template that cannot be read gives null rather than an exception, so it needs its own
      // message.
      if (!tmpl) {
        report = content.Path("templates/" + name + ".json") + ": cannot be read as a template";
        return false;
      }
      if (problems(ObjectBuilder::BuildTemplate(content, tmpl), content.Path("templates/" + name + ".json")))
        return false;
      ++templates;
    }
    for (const std::string& name : content.SceneNames()) {
      if (problems(ObjectBuilder::BuildScene(content, name, content.SceneDoc(name)),
                   content.Path("scenes/" + name + ".json")))
        return false;
      ++scenes;
    }
    // Last, because building the templates and scenes above is what brings out the names of their
    // sprites.
    if (!CheckPictures(content, report, pictures)) return false;
  } catch (const ContentError& e) {
    report = e.what();
    return false;
  } catch (const nlohmann::json::exception& e) {
    // JSON errors that the loaders did not turn into a ContentError carry no file name, hence the
    // plain "content: " prefix.
    report = std::string("content: ") + e.what();
    return false;
  }
  // Reached only when everything passed, so the counts are those of complete loops.
  report = "content OK: " + std::to_string(scenes) + " scenes, " + std::to_string(templates) + " templates, " +
           std::to_string(controllers) + " animators, " + std::to_string(sounds) + " sounds, " +
           std::to_string(pictures) + " pictures";
  return true;
}

}  // namespace orv
