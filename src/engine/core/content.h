#pragma once
// The authored content under content/: scenes, templates, animation clips and
// controllers, sounds and fonts. Everything is parsed once and kept for the process.
// A broken file raises ContentError with the file and JSON path named.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets.h"

namespace orv {

using Json = nlohmann::json;

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Content {
 public:
  explicit Content(std::string root);
  const std::string& root() const { return root_; }

  bool SceneExists(const std::string& name) const;
  const Json& SceneDoc(const std::string& name);
  const Template* FindTemplate(const std::string& name);
  const Json& TemplateDoc(const Template* tmpl);
  const AnimationClip* Clip(const std::string& name);
  const AnimatorController* Controller(const std::string& name);
  const AudioClip* Sound(const std::string& name);
  const FontAsset* Font(const std::string& name);
  bool SpriteExists(const std::string& path) const;
  // links.json, read and checked once; no file means no links. Throws ContentError
  // naming the file and field of a value that is not an address or a web link.
  const PublisherLinks& Links();

  std::vector<std::string> SceneNames() const;
  std::vector<std::string> TemplateNames() const;
  std::vector<std::string> ControllerNames() const;
  std::vector<std::string> SoundNames() const;
  std::vector<std::string> FontNames();
  // How many scenes, templates, clips, controllers and sounds are loaded and kept: it
  // grows only when something is used for the first time.
  size_t LoadedCount() const {
    return scenes_.size() + templates_.size() + clips_.size() + controllers_.size() + sounds_.size();
  }

  // Parses JSON with // comments; throws ContentError naming the file.
  static Json ParseFile(const std::string& path);
  static Json ParseText(const std::string& text, const std::string& nameForMessages);
  // Puts a scene or template document in place of its file (tests and fuzzing).
  void InjectScene(const std::string& name, Json doc);
  void InjectTemplate(const std::string& name, Json doc);
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

 private:
  AnimationClip ParseClip(const Json& doc, const std::string& name, const std::string& file,
                          const std::string& jsonPath);
  void LoadFonts();

  std::string root_;
  std::map<std::string, Json> scenes_;
  std::map<std::string, std::unique_ptr<Template>> templates_;
  std::map<const Template*, Json> templateDocs_;
  std::map<std::string, std::unique_ptr<AnimationClip>> clips_;
  std::map<std::string, std::unique_ptr<AnimatorController>> controllers_;
  std::map<std::string, std::shared_ptr<const AudioClip>> sounds_;
  std::map<std::string, std::unique_ptr<FontAsset>> fonts_;
  bool fontsLoaded_ = false;
  std::unique_ptr<PublisherLinks> links_;
};

}  // namespace orv
