#include "engine/core/content.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fontconfig/fontconfig.h>

#include "engine/core/ogg_stream_info.h"
#include "engine/core/synth.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> JsonStems(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      out.push_back(entry.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

[[noreturn]] void Fail(const std::string& file, const std::string& path, const std::string& what) {
  throw ContentError(file + ": " + (path.empty() ? "" : path + ": ") + what);
}

float Number(const Json& v, const std::string& file, const std::string& path) {
  if (!v.is_number()) Fail(file, path, "expected a number, found " + v.dump());
  return v.get<float>();
}

// A key's third element: how its value moves on to the next key's.
AnimationTrack::Ease ParseEase(const Json& v, const std::string& file, const std::string& path) {
  using Ease = AnimationTrack::Ease;
  static const std::pair<const char*, Ease> kNames[] = {{"linear", Ease::Linear}, {"step", Ease::Step},
                                                        {"in", Ease::In},         {"out", Ease::Out},
                                                        {"inout", Ease::InOut},   {"overshoot", Ease::Overshoot}};
  if (v.is_string())
    for (const auto& [name, ease] : kNames)
      if (v == name) return ease;
  Fail(file, path, "expected linear, step, in, out, inout or overshoot, found " + v.dump());
}

// Finds an installed font the way the desktop does.
bool FontconfigLookup(const std::string& family, std::string& file, int& face) {
  if (!FcInit()) return false;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!pat) return false;
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  bool ok = false;
  if (match) {
    FcChar8* matchedFile = nullptr;
    FcChar8* matchedFamily = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &matchedFile) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      // fontconfig always answers something; accept only the family we asked for.
      std::string got = reinterpret_cast<const char*>(matchedFamily);
      if (got == family.substr(0, family.find(':'))) {
        file = reinterpret_cast<const char*>(matchedFile);
        face = index;
        ok = true;
      }
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return ok;
}

}  // namespace

Content::Content(std::string root) : root_(std::move(root)) {}

Json Content::ParseFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path + ": cannot open the file");
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseText(ss.str(), path);
}

Json Content::ParseText(const std::string& text, const std::string& name) {
  Json doc = Json::parse(text, nullptr, false, /*ignore_comments=*/true);
  if (doc.is_discarded()) {
    // Parse again with exceptions on, only to get the position of the fault.
    try {
      Json again = Json::parse(text, nullptr, true, true);
      (void)again;
    } catch (const std::exception& e) {
      throw ContentError(name + ": not valid JSON: " + e.what());
    }
    throw ContentError(name + ": not valid JSON");
  }
  return doc;
}

void Content::InjectScene(const std::string& name, Json doc) {
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    Fail(Path("scenes/" + name + ".json"), "objects", "expected an array of objects");
  scenes_[name] = std::move(doc);
}

void Content::InjectTemplate(const std::string& name, Json doc) {
  if (!doc.is_object()) Fail(Path("templates/" + name + ".json"), "", "expected one object");
  if (auto it = templates_.find(name); it != templates_.end()) {
    templateDocs_[it->second.get()] = std::move(doc);  // keep the pointer copies hold
    return;
  }
  auto tmpl = std::make_unique<Template>();
  tmpl->name = name;
  tmpl->file = "templates/" + name + ".json";
  const Template* raw = tmpl.get();
  templateDocs_[raw] = std::move(doc);
  templates_[name] = std::move(tmpl);
}

bool Content::SceneExists(const std::string& name) const {
  if (scenes_.count(name)) return true;
  std::error_code ec;
  return fs::is_regular_file(Path("scenes/" + name + ".json"), ec);
}

const Json& Content::SceneDoc(const std::string& name) {
  auto it = scenes_.find(name);
  if (it != scenes_.end()) return it->second;
  std::string file = Path("scenes/" + name + ".json");
  if (!SceneExists(name)) throw ContentError(file + ": no such scene \"" + name + "\"");
  Json doc = ParseFile(file);
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    Fail(file, "objects", "expected an array of objects");
  return scenes_.emplace(name, std::move(doc)).first->second;
}

const Template* Content::FindTemplate(const std::string& name) {
  auto it = templates_.find(name);
  if (it != templates_.end()) return it->second.get();
  std::string file = Path("templates/" + name + ".json");
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return nullptr;
  Json doc = ParseFile(file);
  if (!doc.is_object()) Fail(file, "", "expected one object");
  auto tmpl = std::make_unique<Template>();
  tmpl->name = name;
  tmpl->file = "templates/" + name + ".json";
  const Template* raw = tmpl.get();
  templateDocs_[raw] = std::move(doc);
  templates_[name] = std::move(tmpl);
  return raw;
}

const Json& Content::TemplateDoc(const Template* tmpl) { return templateDocs_.at(tmpl); }

AnimationClip Content::ParseClip(const Json& doc, const std::string& name, const std::string& file,
                                 const std::string& jp) {
  if (!doc.is_object()) Fail(file, jp, "expected a clip object");
  AnimationClip clip;
  clip.name = name;
  if (doc.contains("length")) clip.length = Number(doc["length"], file, jp + ".length");
  if (clip.length <= 0) Fail(file, jp + ".length", "a clip must last longer than 0 seconds");
  if (doc.contains("loop")) clip.loop = doc["loop"].get<bool>();
  static const std::vector<std::string> kProps = {
      "position.x", "position.y", "scale.x", "scale.y", "scale.xy", "rotation", "alpha",
      "color.r",    "color.g",    "color.b", "active",  "sprite"};
  if (doc.contains("tracks")) {
    const Json& tracks = doc["tracks"];
    if (!tracks.is_array()) Fail(file, jp + ".tracks", "expected an array");
    for (size_t i = 0; i < tracks.size(); ++i) {
      std::string tp = jp + ".tracks[" + std::to_string(i) + "]";
      const Json& t = tracks[i];
      AnimationTrack track;
      track.path = t.value("path", "");
      track.property = t.value("property", "");
      if (std::find(kProps.begin(), kProps.end(), track.property) == kProps.end())
        Fail(file, tp + ".property", "unknown property \"" + track.property + "\"");
      if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
        Fail(file, tp + ".keys", "expected a non-empty array of [time, value]");
      for (size_t k = 0; k < t["keys"].size(); ++k) {
        const Json& key = t["keys"][k];
        std::string kp = tp + ".keys[" + std::to_string(k) + "]";
        if (!key.is_array() || key.size() < 2) Fail(file, kp, "expected [time, value]");
        AnimationTrack::Key out;
        out.time = Number(key[0], file, kp + "[0]");
        if (track.property == "sprite") {
          if (!key[1].is_string()) Fail(file, kp + "[1]", "expected a sprite path");
          out.text = key[1].get<std::string>();
          out.ease = AnimationTrack::Ease::Step;
        } else if (track.property == "active") {
          out.value = key[1].is_boolean() ? (key[1].get<bool>() ? 1.f : 0.f)
                                          : Number(key[1], file, kp + "[1]");
          out.ease = AnimationTrack::Ease::Step;
        } else {
          out.value = Number(key[1], file, kp + "[1]");
          if (key.size() > 2) out.ease = ParseEase(key[2], file, kp + "[2]");
        }
        if (!track.keys.empty() && out.time < track.keys.back().time)
          Fail(file, kp, "key times must not go backwards");
        track.keys.push_back(std::move(out));
      }
      clip.tracks.push_back(std::move(track));
    }
  }
  if (doc.contains("events")) {
    const Json& events = doc["events"];
    for (size_t i = 0; i < events.size(); ++i) {
      std::string ep = jp + ".events[" + std::to_string(i) + "]";
      AnimationEventKey ev;
      ev.time = Number(events[i].value("time", Json(0)), file, ep + ".time");
      ev.function = events[i].value("function", "");
      ev.param = events[i].value("int", 0);
      if (ev.function.empty()) Fail(file, ep + ".function", "an event needs a function name");
      clip.events.push_back(ev);
    }
  }
  return clip;
}

const AnimationClip* Content::Clip(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second.get();
  std::string rel = "anim/clips/" + name + ".json";
  std::error_code ec;
  if (!fs::is_regular_file(Path(rel), ec)) throw ContentError(Path(rel) + ": no such animation clip");
  auto clip = std::make_unique<AnimationClip>(ParseClip(ParseFile(Path(rel)), name, Path(rel), ""));
  return (clips_[name] = std::move(clip)).get();
}

const AnimatorController* Content::Controller(const std::string& name) {
  auto it = controllers_.find(name);
  if (it != controllers_.end()) return it->second.get();
  std::string file = Path("anim/" + name + ".json");
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) throw ContentError(file + ": no such animator controller");
  Json doc = ParseFile(file);
  auto ctl = std::make_unique<AnimatorController>();
  ctl->name = name;
  if (!doc.contains("states") || !doc["states"].is_array() || doc["states"].empty())
    Fail(file, "states", "expected a non-empty array of states");
  for (size_t i = 0; i < doc["states"].size(); ++i) {
    const Json& s = doc["states"][i];
    std::string sp = "states[" + std::to_string(i) + "]";
    AnimatorState state;
    state.name = s.value("name", "");
    if (state.name.empty()) Fail(file, sp + ".name", "a state needs a name");
    if (ctl->Find(state.name)) Fail(file, sp + ".name", "state \"" + state.name + "\" is listed twice");
    if (s.contains("speed")) state.speed = Number(s["speed"], file, sp + ".speed");
    state.next = s.value("next", "");
    if (!s.contains("clip")) Fail(file, sp + ".clip", "a state needs a clip");
    if (s["clip"].is_string()) {
      state.clip = Clip(s["clip"].get<std::string>());
    } else {
      // An inline clip is named after its state.
      std::string key = name + "#" + state.name;
      clips_[key] = std::make_unique<AnimationClip>(ParseClip(s["clip"], state.name, file, sp + ".clip"));
      state.clip = clips_[key].get();
    }
    ctl->states.push_back(std::move(state));
  }
  for (auto& s : ctl->states)
    if (!s.next.empty() && !ctl->Find(s.next))
      Fail(file, "states", "state \"" + s.name + "\" goes on to a missing state \"" + s.next + "\"");
  ctl->defaultState = doc.value("default", ctl->states.front().name);
  if (!ctl->Find(ctl->defaultState)) Fail(file, "default", "no state named \"" + ctl->defaultState + "\"");
  if (doc.contains("transitions")) {
    for (size_t i = 0; i < doc["transitions"].size(); ++i) {
      const Json& t = doc["transitions"][i];
      AnimatorTransition tr;
      tr.from = t.value("from", "");
      tr.parameter = t.value("parameter", "");
      tr.equals = t.value("equals", 0);
      tr.to = t.value("to", "");
      if (!ctl->Find(tr.to))
        Fail(file, "transitions[" + std::to_string(i) + "].to", "no state named \"" + tr.to + "\"");
      ctl->transitions.push_back(tr);
    }
  }
  return (controllers_[name] = std::move(ctl)).get();
}

const AudioClip* Content::Sound(const std::string& name) {
  auto it = sounds_.find(name);
  if (it != sounds_.end()) return it->second.get();
  std::string file = Path("sound/" + name + ".json");
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    // Music: a stream rendered from MIDI (sound/music/compose.py), read as it plays.
    std::string ogg = Path("sound/" + name + ".ogg");
    if (!fs::is_regular_file(ogg, ec)) throw ContentError(file + ": no such sound (nor " + name + ".ogg)");
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->streamFile = ogg;
    std::string error;
    OggStreamInfo info;
    if (!ReadOggStreamInfo(ogg, info, error)) throw ContentError(error);
    clip->sampleRate = info.rate;
    clip->streamSeconds = double(info.frames) / info.rate;
    return (sounds_[name] = std::move(clip)).get();
  }
  // Rendering is the slow part of loading; a file renders once per process (a second
  // engine in the same process, as tests make, reuses it) unless it changed.
  static std::map<std::string, std::pair<fs::file_time_type, std::shared_ptr<const AudioClip>>> rendered;
  fs::file_time_type stamp = fs::last_write_time(file, ec);
  auto& slot = rendered[file];
  if (!slot.second || slot.first != stamp) {
    auto clip = std::make_shared<AudioClip>();
    std::string error;
    if (!LoadSoundFile(file, *clip, error)) throw ContentError(error);
    clip->name = name;
    slot = {stamp, std::move(clip)};
  }
  return (sounds_[name] = slot.second).get();
}

void Content::LoadFonts() {
  if (fontsLoaded_) return;
  fontsLoaded_ = true;
  std::string file = Path("fonts.json");
  Json doc = ParseFile(file);
  if (!doc.contains("fonts") || !doc["fonts"].is_object()) Fail(file, "fonts", "expected an object of fonts");
  for (auto& [name, f] : doc["fonts"].items()) {
    auto asset = std::make_unique<FontAsset>();
    asset->name = name;
    asset->faceIndex = f.value("face", 0);
    std::error_code ec;
    for (auto& candidate : f.value("files", Json::array()))
      if (fs::is_regular_file(candidate.get<std::string>(), ec)) {
        asset->file = candidate.get<std::string>();
        break;
      }
    if (asset->file.empty() && f.contains("family")) {
      std::string found;
      int face = 0;
      if (FontconfigLookup(f["family"].get<std::string>(), found, face)) {
        asset->file = found;
        asset->faceIndex = f.contains("face") ? asset->faceIndex : face;
      }
    }
    if (asset->file.empty())
      Fail(file, "fonts." + name,
           "font not found on this machine (" + f.value("family", std::string("?")) +
               "); install the Debian package fonts-noto-cjk");
    fonts_[name] = std::move(asset);
  }
}

const FontAsset* Content::Font(const std::string& name) {
  LoadFonts();
  auto it = fonts_.find(name);
  if (it == fonts_.end()) throw ContentError(Path("fonts.json") + ": no font named \"" + name + "\"");
  return it->second.get();
}

std::vector<std::string> Content::FontNames() {
  LoadFonts();
  std::vector<std::string> out;
  for (auto& [name, _] : fonts_) out.push_back(name);
  return out;
}

bool Content::SpriteExists(const std::string& path) const {
  std::error_code ec;
  return fs::is_regular_file(Path(path), ec);
}

std::vector<std::string> Content::SceneNames() const { return JsonStems(Path("scenes")); }
std::vector<std::string> Content::TemplateNames() const { return JsonStems(Path("templates")); }
std::vector<std::string> Content::ControllerNames() const { return JsonStems(Path("anim")); }
std::vector<std::string> Content::SoundNames() const {
  std::vector<std::string> names = JsonStems(Path("sound"));
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Path("sound"), ec))
    if (entry.path().extension() == ".ogg") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace orv
