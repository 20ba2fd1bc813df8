#pragma once
// The authored content under content/: scenes, templates, animation clips and
// controllers, sounds and fonts. Everything is parsed once and kept for the process.
// A broken file raises ContentError with the file and JSON path named.
//
// Content is data, never a way out: every file is read from inside the content folder
// (no "..", absolute paths or symlinks that lead elsewhere), within a size limit, and
// every JSON document is bounded in depth before anything walks it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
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

// Limits on what content may ask of the loader. The shipped content stays far below
// them (16 levels of JSON, 6 of objects, 2 of templates, files under 100 kB).
inline constexpr uintmax_t kMaxContentFileBytes = 16u << 20;  // a JSON or SVG file
inline constexpr int kMaxJsonDepth = 64;       // arrays and objects inside each other in one file
inline constexpr int kMaxObjectDepth = 64;     // objects inside each other, template copies included
inline constexpr int kMaxTemplateDepth = 16;   // template copies placed inside template copies

// Effects synthesised from their note files, kept by file and the file's modification
// time. Rendering is the slow part of loading; engines that load the same folder in one
// process (a test's) can be handed one of these to share, each Content has its own otherwise.
class RenderedSounds {
 public:
  // The clip rendered from `file` as it is now, or null.
  std::shared_ptr<const AudioClip> Find(const std::string& file, std::filesystem::file_time_type stamp) const;
  void Keep(const std::string& file, std::filesystem::file_time_type stamp, std::shared_ptr<const AudioClip> clip);
  // How many clips were rendered into this.
  size_t RenderCount() const { return renders_; }

 private:
  size_t renders_ = 0;
  std::map<std::string, std::pair<std::filesystem::file_time_type, std::shared_ptr<const AudioClip>>> clips_;
};

class Content {
 public:
  explicit Content(std::string root, std::shared_ptr<RenderedSounds> rendered = nullptr);
  ~Content();
  const std::string& root() const { return root_; }

  bool SceneExists(const std::string& name) const;
  const Json& SceneDoc(const std::string& name);
  const Template* FindTemplate(const std::string& name);
  const Json& TemplateDoc(const Template* tmpl);
  const AnimationClip* Clip(const std::string& name);
  const AnimatorController* Controller(const std::string& name);
  const AudioClip* Sound(const std::string& name);
  // False where nothing will play an effect's samples (headless): Sound() then gives
  // effects their length from their notes and renders nothing. True from the start.
  void SetSamplesWanted(bool wanted) { samplesWanted_ = wanted; }
  // Starts rendering every effect not yet rendered on a worker, so that scene loads find
  // them made instead of rendering them in their frame (a window's). Sound() waits for
  // one the worker is on.
  void RenderSoundsAhead();
  const FontAsset* Font(const std::string& name);
  bool SpriteExists(const std::string& path) const;
  // links.json, read and checked once; no file means no links. Throws ContentError
  // naming the file and field of a value that is not an address or a web link.
  const PublisherLinks& Links();
  // Why a content picture path cannot be drawn ("" when it can): it must name a file
  // inside the content folder, within the size limit, and an SVG must look like one.
  std::string SpriteProblem(const std::string& path);
  // Every picture path a loaded scene, template or clip named, in the order first seen.
  const std::vector<std::string>& SpritesNamed() const { return spritesNamed_; }

  // The real path of a file named from the content folder when it lies inside it;
  // otherwise "" and why (".." or a symlink that leads out, an absolute path).
  std::string Resolve(const std::string& relative, std::string& why) const;
  // A scene, template, clip, controller or sound name: one file name, no folders.
  static bool IsPlainName(const std::string& name);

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

  // Reads a file of the content folder (a path relative to it) within the size limit;
  // throws ContentError naming the file and why it was refused.
  std::string ReadFile(const std::string& relative) const;
  // Parses JSON with // comments, at most kMaxJsonDepth deep; throws ContentError
  // naming the file.
  Json ParseFile(const std::string& relative) const;
  static Json ParseText(const std::string& text, const std::string& nameForMessages);
  // A clip from its document (a clip file's, or a controller's inline clip at `jsonPath`);
  // throws ContentError naming `file` and the JSON path of what is wrong.
  AnimationClip ParseClip(const Json& doc, const std::string& name, const std::string& file,
                          const std::string& jsonPath);
  // Puts a scene or template document in place of its file (tests and fuzzing).
  void InjectScene(const std::string& name, Json doc);
  void InjectTemplate(const std::string& name, Json doc);
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

 private:
  // Whether every picture a clip's "sprite" keys name can be drawn, asked in key order
  // (as a document's reading asks) and up to the first that cannot.
  bool SpritesFine(const AnimationClip& clip);
  void LoadFonts();
  // An effect read from its notes: rendered, or only measured. Reads files only, so the
  // worker may call it too.
  std::shared_ptr<const AudioClip> MakeEffect(const std::string& name, bool render) const;
  class SoundsAhead;
  bool IsFile(const std::string& relative) const;
  // Resolve's answer for a path of plain names whose last is no symlink, from its folder's
  // real path found once; "" where only a full resolution can tell (the folder missing or
  // leaving the content folder, a symlink, "." or "..").
  std::string ResolveInKnownFolder(const std::string& relative) const;
  // The real path of a file that must be there; ContentError with `missing` (or why it
  // was refused) otherwise.
  std::string Locate(const std::string& relative, const std::string& missing) const;
  // ReadFile of a file already found at `real` (a regular file, a moment ago).
  std::string ReadLocated(const std::string& relative, const std::string& real) const;
  // ReadFile of a file that must exist, `missing` saying so when it does not.
  std::string ReadFound(const std::string& relative, const std::string& missing) const;
  // Reads `real` if it is there and a regular file; `notFile` says so when it is not.
  std::string ReadOpened(const std::string& relative, const std::string& real, const std::string& notFile) const;

  std::string root_;
  std::filesystem::path realRoot_;
  // Content folders' real paths by their names from the content folder ("anim/clips"),
  // found once; the sound worker resolves files too.
  mutable std::mutex foldersMutex_;
  mutable std::map<std::string, std::filesystem::path, std::less<>> realFolders_;
  std::map<std::string, Json> scenes_;
  std::map<std::string, std::unique_ptr<Template>> templates_;
  std::map<const Template*, Json> templateDocs_;
  std::map<std::string, std::unique_ptr<AnimationClip>> clips_;
  std::map<std::string, std::unique_ptr<AnimatorController>> controllers_;
  std::map<std::string, std::shared_ptr<const AudioClip>> sounds_;
  std::shared_ptr<RenderedSounds> rendered_;
  bool samplesWanted_ = true;
  std::map<std::string, std::unique_ptr<FontAsset>> fonts_;
  bool fontsLoaded_ = false;
  std::unique_ptr<PublisherLinks> links_;
  std::map<std::string, std::string> spriteProblems_;
  std::vector<std::string> spritesNamed_;
  std::unique_ptr<SoundsAhead> ahead_;  // last, so its worker stops before what it reads goes
};

}  // namespace orv
