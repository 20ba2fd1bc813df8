/*
 * Loads everything a content folder holds and reports the first thing wrong, or a count of what
 * was loaded. CheckContent goes through fonts, links, controllers and sounds, then has the
 * engine's world build each template and scene. Failures arrive in two ways: as exceptions from
 * loading, and as problems the world collects during a build, which are taken after every build so
 * that they are reported under the file that caused them.
 */
#include "engine/core/content_check.h"

#include "engine/core/engine.h"
#include "engine/sdl/font_cache.h"

namespace orv {

// Writes `error` only on failure; CheckContent passes its own report in here.
bool CheckFonts(Content& content, std::string& error) {
  try {
    for (const std::string& name : content.FontNames()) {
      std::string why;
      if (!CheckFontFile(*content.Font(name), why)) {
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
  size_t scenes = 0, templates = 0, controllers = 0, sounds = 0;
  try {
    if (!CheckFonts(content, report)) return false;
    content.Links();
    for (const std::string& name : content.ControllerNames()) {
      content.Controller(name);
      ++controllers;
    }
    for (const std::string& name : content.SoundNames()) {
      content.Sound(name);
      ++sounds;
    }
    auto problems = [&](const std::string& file) {
      std::vector<std::string> found = world.TakeCheckProblems();
      if (found.empty()) return false;
      report = file + ": " + found.front();
      // Three problems in one file read as the first one followed by "(and 2 more)".
      if (found.size() > 1) report += " (and " + std::to_string(found.size() - 1) + " more)";
      return true;
    };
    for (const std::string& name : content.TemplateNames()) {
      world.BuildTemplateForCheck(content.FindTemplate(name));
      if (problems(content.Path("templates/" + name + ".json"))) return false;
      ++templates;
    }
    for (const std::string& name : content.SceneNames()) {
      world.BuildSceneForCheck(name);
      if (problems(content.Path("scenes/" + name + ".json"))) return false;
      ++scenes;
    }
  } catch (const ContentError& e) {
    report = e.what();
    return false;
  } catch (const nlohmann::json::exception& e) {
    // The JSON library's own exceptions don't know which file they came from, unlike ContentError,
    // hence the general prefix.
    report = std::string("content: ") + e.what();
    return false;
  }
  report = "content OK: " + std::to_string(scenes) + " scenes, " + std::to_string(templates) + " templates, " +
           std::to_string(controllers) + " animators, " + std::to_string(sounds) + " sounds";
  return true;
}

}  // namespace orv
