/*
 * Turns files of the content folder into checked scenes, templates, clips, animator controllers,
 * sounds and fonts, and keeps what loaded by name. A request goes from a name to a real path
 * inside the folder (Resolve), to text (ReadOpened), to a bounded JSON document (ParseText), and
 * then through the checks into a map. A failure is thrown as ContentError with file and JSON path,
 * before anything is stored under the name. Effects can be rendered ahead on a worker thread; it
 * shares the folder cache and SoundsAhead's state with the loading thread, each under its own
 * mutex. The maps of loaded content have no lock, so one thread loads at a time.
 */
#include "engine/core/content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>

#ifndef ORVELLE_NO_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include "engine/core/clip_reader.h"
#include "engine/core/ogg_stream_info.h"
#include "engine/core/synth.h"
#include "platform/fields.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

// Gives the names without ".json", so "hero.json" becomes "hero". Subfolders are not entered. A
// folder that is missing or cannot be opened gives an empty list instead of an exception, because
// the iterator gets an error code.
std::vector<std::string> JsonStems(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      out.push_back(entry.path().stem().string());
  // Directory order is unspecified; sorting makes the lists, and the order in which effects are
  // rendered ahead, the same on each run.
  std::sort(out.begin(), out.end());
  return out;
}

// Builds messages such as "x.json: states[2].clip: a state needs a clip"; an empty path leaves out
// the middle part. Being noreturn, it lets callers use the checked value straight after, or end
// without a return as ParseEase() does.
[[noreturn]] void Fail(const std::string& file, const std::string& path, const std::string& what) {
  throw ContentError(file + ": " + (path.empty() ? "" : path + ": ") + what);
}

// Join and Index build the JSON path shown in messages: Join("states[2]", "clip") gives
// "states[2].clip", and Index("tracks", 0) gives "tracks[0]". At the top level the path is empty
// and no dot is put in front.
std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// The range is tested as a double, before narrowing: 1e39 is a fine double but has no finite
// float. The comparison is negated so that a NaN, for which any comparison is false, fails as
// well.
float Number(const Json& v, const std::string& file, const std::string& path) {
  if (!v.is_number() || !(std::fabs(v.get<double>()) <= double(FLT_MAX))) Fail(file, path, "expected a number, found " + ShortJson(v));
  return v.get<float>();
}

// Optional members of an object, each checked for its kind; a missing one is the fallback.
const Json* Member(const Json& obj, const char* key) {
  // The pointer leads into obj and lasts only as long as that member does. A member written as
  // null counts as present, so it fails the callers' kind checks instead of taking the fallback.
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

std::string String(const Json& obj, const char* key, const std::string& file, const std::string& path,
                   const std::string& fallback = "") {
  const Json* v = Member(obj, key);
  if (!v) return fallback;
  if (!v->is_string()) Fail(file, Join(path, key), "expected a string, found " + ShortJson(*v));
  return v->get<std::string>();
}

// The bounds are inclusive, and the fallback is returned without being checked against them. A
// number with a fraction or exponent is stored as a float by the parser and so is refused, even
// 2.0.
int Integer(const Json& obj, const char* key, const std::string& file, const std::string& path, int fallback,
            int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) {
  const Json* v = Member(obj, key);
  if (!v) return fallback;
  // The unsigned test must come first: 18446744073709551615 read as int64_t would turn into -1 and
  // pass the lower bound. The cast of hi means that hi must not be negative.
  if (!v->is_number_integer() || (v->is_number_unsigned() && v->get<uint64_t>() > uint64_t(hi)) ||
      v->get<int64_t>() < lo || v->get<int64_t>() > hi)
    Fail(file, Join(path, key),
         "expected an integer " + std::to_string(lo) + ".." + std::to_string(hi) + ", found " + ShortJson(*v));
  return int(v->get<int64_t>());
}

bool Boolean(const Json& obj, const char* key, const std::string& file, const std::string& path, bool fallback) {
  const Json* v = Member(obj, key);
  if (!v) return fallback;
  if (!v->is_boolean()) Fail(file, Join(path, key), "expected true or false, found " + ShortJson(*v));
  return v->get<bool>();
}

const Json& Array(const Json& obj, const char* key, const std::string& file, const std::string& path) {
  // Static, so that the reference returned for a missing member outlives the call. Callers can
  // loop over the result without telling a missing array from an empty one.
  static const Json kEmpty = Json::array();
  const Json* v = Member(obj, key);
  if (!v) return kEmpty;
  if (!v->is_array()) Fail(file, Join(path, key), "expected an array, found " + ShortJson(*v));
  return *v;
}

void RequireObject(const Json& v, const std::string& file, const std::string& path, const char* what) {
  if (!v.is_object()) Fail(file, path, std::string("expected ") + what + ", found " + ShortJson(v));
}

// Builds the document like the library's own parser, but stops at kMaxJsonDepth: nothing
// that walks a document later (the loader, messages, the destructor) meets more.
class BoundedSax : public nlohmann::json_sax<Json> {
 public:
  // With exceptions off, the wrapped builder reports failure by returning false, and ParseText()
  // makes the message from what this class recorded.
  explicit BoundedSax(Json& root) : dom_(root, /*allow_exceptions=*/false) {}
  bool null() override { return dom_.null(); }
  bool boolean(bool v) override { return dom_.boolean(v); }
  bool number_integer(number_integer_t v) override { return dom_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) override { return dom_.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& s) override { return dom_.number_float(v, s); }
  bool string(string_t& v) override { return dom_.string(v); }
  bool binary(binary_t& v) override { return dom_.binary(v); }
  bool start_object(std::size_t n) override { return Deeper() && dom_.start_object(n); }
  bool key(string_t& k) override { return dom_.key(k); }
  bool end_object() override {
    --depth_;
    return dom_.end_object();
  }
  // The depth is counted before the builder sees the new level, so a container beyond the limit is
  // never added. Arrays and objects share one counter: [{"a":[]}] reaches depth 3.
  bool start_array(std::size_t n) override { return Deeper() && dom_.start_array(n); }
  bool end_array() override {
    --depth_;
    return dom_.end_array();
  }
  // Keeps the library's message for ParseText(); returning false ends the parse. A stop for depth
  // does not come through here, so error_ stays empty then and tooDeep_ tells the two apart.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error_ = e.what();
    return false;
  }
  bool tooDeep() const { return tooDeep_; }
  const std::string& error() const { return error_; }

 private:
  // Exactly kMaxJsonDepth levels pass and the next one is refused. The counter is not taken back
  // on refusal, which does no harm since false stops the parser for good.
  bool Deeper() {
    if (++depth_ <= kMaxJsonDepth) return true;
    tooDeep_ = true;
    return false;
  }
  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  int depth_ = 0;
  bool tooDeep_ = false;
  std::string error_;
};

// Compares without regard to case, so "A.SVG" counts too. The lambda takes unsigned char because
// std::tolower is undefined for negative values, which bytes above 0x7F would be where char is
// signed.
bool EndsWithSvg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".svg";
}

// Starts with "is" so that it reads on after a file name or a quoted picture path. The shift by 20
// turns the limit from bytes into units of 1048576 bytes.
std::string TooBig(uintmax_t bytes) {
  return "is " + std::to_string(bytes) + " bytes, more than the " + std::to_string(kMaxContentFileBytes >> 20) +
         " MB a content file may have";
}

// Whether `path` is `folder` or inside it (both real paths).
bool Inside(const fs::path& folder, const fs::path& path) {
  // Compares whole path components, not characters: with the folder "/a/b", the path "/a/b/c" uses
  // up all of the folder's parts and is inside, while "/a/bc" differs at "b" and is not. A plain
  // text prefix test would accept both. Both paths must already be free of ".." and links.
  auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return f == folder.end();
}

// Follows links in the part of the path that exists and keeps the rest, so a folder that is not
// there yet still gets a usable path. If that fails, the path is only made absolute and normalised
// as text.
fs::path RealFolder(const fs::path& folder) {
  std::error_code ec;
  fs::path real = fs::weakly_canonical(folder, ec);
  if (ec) real = fs::absolute(folder, ec).lexically_normal();
  // Left in, the empty last component would match no real name, and Inside() would answer false
  // for everything in the folder.
  if (!real.has_filename()) real = real.parent_path();  // "content/" ends in an empty name
  return real;
}

// The folders a Debian desktop's fontconfig reads fonts from by default: a font file
// named by absolute path must be in one. (Asking fontconfig itself would load its whole
// configuration, for a question these answer.)
const std::vector<fs::path>& FontFolders() {
  // Built on the first call and kept, so later changes to the environment are not seen. The
  // folders go through RealFolder() because Inside() compares them with paths whose links have
  // been followed.
  static const std::vector<fs::path> folders = [] {
    std::vector<fs::path> out = {RealFolder("/usr/share/fonts"), RealFolder("/usr/local/share/fonts")};
    const char* home = std::getenv("HOME");
    const char* data = std::getenv("XDG_DATA_HOME");
    // A value that is unset, empty or relative is passed over; a relative one would otherwise
    // depend on the working directory.
    if (data && *data == '/') out.push_back(RealFolder(fs::path(data) / "fonts"));
    if (home && *home == '/') {
      out.push_back(RealFolder(fs::path(home) / ".local/share/fonts"));
      out.push_back(RealFolder(fs::path(home) / ".fonts"));
    }
    return out;
  }();
  return folders;
}

// A key's third element: how its value moves on to the next key's.
AnimationTrack::Ease ParseEase(const Json& v, const std::string& file, const std::string& path) {
  using Ease = AnimationTrack::Ease;
  static const std::pair<const char*, Ease> kNames[] = {{"linear", Ease::Linear}, {"step", Ease::Step},
                                                        {"in", Ease::In},         {"out", Ease::Out},
                                                        {"inout", Ease::InOut},   {"overshoot", Ease::Overshoot}};
  // There is no fallback here: anything but one of the six exact, lower-case names ends in Fail().
  // ParseClip() calls this only when a key has a third element, so leaving that out keeps the
  // default ease.
  if (v.is_string())
    for (const auto& [name, ease] : kNames)
      if (v == name) return ease;
  Fail(file, path, "expected linear, step, in, out, inout or overshoot, found " + ShortJson(v));
}

// Finds an installed font the way the desktop does. (A page has no fontconfig: its
// fonts are the files fonts.json names.)
#ifdef ORVELLE_NO_FONTCONFIG
bool FontconfigLookup(const std::string&, std::string&, int&) { return false; }
#else
// Writes file and face only when it returns true. The family may carry fontconfig's own pattern
// syntax after a colon, since FcNameParse() reads it.
bool FontconfigLookup(const std::string& family, std::string& file, int& face) {
  if (!FcInit()) return false;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!pat) return false;
  // FcFontMatch() expects a pattern that has been through both substitutions, first the
  // configuration's rules and then the defaults.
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
      // The result is not checked: a match without an index leaves the 0 set above, the first face
      // of the file.
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      // fontconfig always answers something; accept only the family we asked for.
      std::string got = reinterpret_cast<const char*>(matchedFamily);
      // Only the part before the colon is compared: "Noto Sans:bold" asks for the family "Noto
      // Sans". Without this test, a missing font would quietly be replaced by fontconfig's nearest
      // one.
      if (got == family.substr(0, family.find(':'))) {
        // Copied into the string here because matchedFile points into the match, which is
        // destroyed below.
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
#endif

}  // namespace

// By the time realRoot_ is made the parameter has been moved from, so it is built from the member
// root_, which therefore has to be declared before realRoot_. Without a shared store the content
// gets one of its own, so rendered_ is never null.
Content::Content(std::string root, std::shared_ptr<RenderedSounds> rendered)
    : root_(std::move(root)),
      realRoot_(RealFolder(root_)),
      rendered_(rendered ? std::move(rendered) : std::make_shared<RenderedSounds>()) {}

// A clip counts only if the file's time is exactly the one it was kept with; an older or newer
// time is a miss, and the effect is rendered again. Nothing here takes a lock: the worker leaves
// the store alone, and Sound() puts its clips in.
std::shared_ptr<const AudioClip> RenderedSounds::Find(const std::string& file, fs::file_time_type stamp) const {
  auto it = clips_.find(file);
  return it != clips_.end() && it->second.first == stamp ? it->second.second : nullptr;
}

// Replaces what was kept for the file under another time, so there is at most one clip per file.
// Holders of the old clip keep it alive through their shared pointers.
void RenderedSounds::Keep(const std::string& file, fs::file_time_type stamp, std::shared_ptr<const AudioClip> clip) {
  clips_[file] = {stamp, std::move(clip)};
  ++renders_;
}

// Decides whether a name can be put into a path like "scenes/NAME.json" and stay in that folder:
// without separators it cannot name another one, and refusing a leading dot rules out "..", "."
// and hidden files. The cast to unsigned char keeps UTF-8 names allowed, as their bytes could
// otherwise be negative and count as control characters.
bool Content::IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name[0] == '.') return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

// Returns the real path, or an empty string with the reason in why, worded to follow the file's
// name in a message. A file that does not exist still resolves, so callers must look for it
// themselves and can say in their own words that it is missing.
std::string Content::Resolve(const std::string& relative, std::string& why) const {
  if (relative.empty() || relative[0] == '/') {
    why = "is an absolute path (content names its files from the content folder)";
    return "";
  }
  // The system calls take C strings, which would end at the NUL and open a file other than the one
  // named.
  if (relative.find('\0') != std::string::npos) {
    why = "has a NUL character in its name";
    return "";
  }
  // The quick way, which looks only at the last component once its folder is known. An empty
  // answer is not an error: it means that the path needs the full walk below.
  if (std::string real = ResolveInKnownFolder(relative); !real.empty()) return real;
  std::error_code ec;
  // Follows links and "..", and only the result is compared with the root. So "a/../b.json" is
  // accepted, as is a link that stays within the folder, while "../x" is refused below.
  fs::path real = fs::weakly_canonical(realRoot_ / relative, ec);
  if (ec) {
    why = "cannot be followed (" + ec.message() + ")";
    return "";
  }
  if (!Inside(realRoot_, real)) {
    why = "leaves the content folder";
    return "";
  }
  return real.string();
}

// Splits "a/b/c.svg" into the folder "a/b" and the leaf "c.svg"; without a slash the folder is
// empty and stands for the root. The real path of each folder is found once and kept, so later
// files in it cost a single status call. Returns an empty string whenever this shortcut cannot
// decide.
std::string Content::ResolveInKnownFolder(const std::string& relative) const {
  size_t slash = relative.rfind('/');
  std::string_view folder = slash == std::string::npos ? std::string_view() : std::string_view(relative).substr(0, slash);
  std::string_view leaf = std::string_view(relative).substr(slash == std::string::npos ? 0 : slash + 1);
  // Looks at each component and gives up on "", "." and "..", which would make appending the leaf
  // to the real folder unsound. The loop runs while from <= size so that the empty part after a
  // trailing slash is seen: for "a/" the second round starts at 2, the size, and finds it.
  for (size_t from = 0; from <= relative.size();) {
    size_t to = std::min(relative.find('/', from), relative.size());
    std::string_view part = std::string_view(relative).substr(from, to - from);
    if (part.empty() || part == "." || part == "..") return "";
    from = to + 1;
  }
  fs::path real;
  {
    // Needed because the worker of SoundsAhead resolves paths, through MakeEffect(), while the
    // loading thread does the same. The lock is let go before the leaf is looked at.
    std::lock_guard<std::mutex> lock(foldersMutex_);
    auto known = realFolders_.find(folder);
    if (known != realFolders_.end()) {
      real = known->second;
    } else {
      std::error_code ec;
      real = folder.empty() ? realRoot_ : fs::canonical(realRoot_ / folder, ec);
      // Only a folder that exists and lies inside the root gets into the cache, so a hit needs no
      // further check. Failures are not remembered, and a folder made later is found.
      if (ec || !fs::is_directory(real, ec) || !Inside(realRoot_, real)) return "";
      realFolders_.emplace(std::string(folder), real);
    }
  }
  real /= leaf;
  std::error_code ec;
  fs::file_status status = fs::symlink_status(real, ec);
  // A link could lead out of the folder, so it is left to the full walk in Resolve().
  if (status.type() == fs::file_type::symlink) return "";
  // A missing leaf may come with an error code, but it is a valid answer: the path is returned,
  // and the caller reports the file as missing. Other errors go to the full walk, which can name
  // the cause.
  if (ec && status.type() != fs::file_type::not_found) return "";
  return real.string();
}

// For callers that need the path and not the text. Throws the reason from Resolve(), or the
// caller's own message when nothing regular is there; the returned path is never empty.
std::string Content::Locate(const std::string& relative, const std::string& missing) const {
  std::string why;
  std::string real = Resolve(relative, why);
  if (real.empty()) throw ContentError(Path(relative) + ": " + why);
  std::error_code ec;
  if (!fs::is_regular_file(real, ec)) throw ContentError(Path(relative) + ": " + missing);
  return real;
}

// A path that cannot be resolved answers false here, where Locate() would throw.
bool Content::IsFile(const std::string& relative) const {
  std::string why;
  std::string real = Resolve(relative, why);
  std::error_code ec;
  return !real.empty() && fs::is_regular_file(real, ec);
}

std::string Content::ReadFile(const std::string& relative) const {
  std::string why;
  std::string real = Resolve(relative, why);
  if (real.empty()) throw ContentError(Path(relative) + ": " + why);
  return ReadOpened(relative, real, "not a file");
}

// For a caller that already has the real path from Resolve(), which saves resolving it twice. The
// path is opened as given, so it must come from there; relative serves for messages.
std::string Content::ReadLocated(const std::string& relative, const std::string& real) const {
  return ReadOpened(relative, real, "not a file");
}

// Needs no look at the disk beforehand: a missing file shows up when it is opened, and is then
// reported with the caller's words, such as "no such animation clip".
std::string Content::ReadFound(const std::string& relative, const std::string& missing) const {
  std::string why;
  std::string real = Resolve(relative, why);
  if (real.empty()) throw ContentError(Path(relative) + ": " + why);
  return ReadOpened(relative, real, missing);
}

// One open and one fstat per file: a run reads some six hundred of them, and each system
// call counts on a virtual machine.
std::string Content::ReadOpened(const std::string& relative, const std::string& real,
                                const std::string& notFile) const {
  // Non-blocking, so a pipe put where a file should be is refused instead of waited on.
  const int fd = open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const bool absent = errno == ENOENT || errno == ENOTDIR;
    throw ContentError(Path(relative) + ": " + (absent ? notFile : std::string("cannot open the file")));
  }
  // Closes the descriptor on each way out, the throws below included.
  struct FdCloser {
    int fd;
    ~FdCloser() { close(fd); }
  } closer{fd};
  struct stat st;
  // Asks the open descriptor and not the path, so the answer is about the very file that is read.
  // This is also where a folder is refused, since opening one read-only succeeds.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw ContentError(Path(relative) + ": " + notFile);
  const uintmax_t size = uintmax_t(st.st_size);
  if (size > kMaxContentFileBytes) throw ContentError(Path(relative) + ": " + TooBig(size));
  // Read no more than the limit allows even if the file grows meanwhile.
  std::string text(size_t(size), '\0');
  size_t got = 0;
  for (;;) {
    // A full buffer does not prove the end of the file, so it is grown and read again until read()
    // gives 0. A 10000-byte file fills the buffer, which then becomes 14096 bytes, gets 0 and is
    // cut back to 10000.
    if (got == text.size()) {
      if (text.size() > kMaxContentFileBytes) throw ContentError(Path(relative) + ": " + TooBig(text.size()));
      text.resize(text.size() + 4096);
    }
    const ssize_t n = read(fd, text.data() + got, text.size() - got);
    // A signal may interrupt a read before any data came; that is no failure, so it is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ContentError(Path(relative) + ": cannot read the file");
    if (n == 0) break;
    got += size_t(n);
  }
  text.resize(got);
  if (text.size() > kMaxContentFileBytes) throw ContentError(Path(relative) + ": " + TooBig(text.size()));
  return text;
}

Json Content::ParseFile(const std::string& relative) const { return ParseText(ReadFile(relative), Path(relative)); }

// The name is used only in messages. Comments in the text are skipped, but anything else after the
// document is an error because the parse is strict.
Json Content::ParseText(const std::string& text, const std::string& name) {
  Json doc;
  BoundedSax sax(doc);
  if (!Json::sax_parse(text, &sax, Json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/true)) {
    // Tested first, because a stop for depth leaves no message from the library and would
    // otherwise be reported as invalid JSON.
    if (sax.tooDeep())
      throw ContentError(name + ": arrays and objects nested more than " + std::to_string(kMaxJsonDepth) +
                         " levels deep");
    throw ContentError(name + ": not valid JSON" + (sax.error().empty() ? "" : ": " + sax.error()));
  }
  return doc;
}

// Puts a document in place of a scene file: SceneDoc() and SceneExists() look in this map before
// the disk. It has to meet the same condition as a scene read from a file.
void Content::InjectScene(const std::string& name, Json doc) {
  // The order matters: operator[] on an object that is not const adds a missing member, so
  // contains() has to come before it.
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    Fail(Path("scenes/" + name + ".json"), "objects", "expected an array of objects");
  scenes_[name] = std::move(doc);
}

void Content::InjectTemplate(const std::string& name, Json doc) {
  if (!doc.is_object()) Fail(Path("templates/" + name + ".json"), "", "expected one object");
  // For a name already known, only the document is swapped and the Template object stays where it
  // is, so TemplateDoc() gives the new document for the old pointer.
  if (auto it = templates_.find(name); it != templates_.end()) {
    templateDocs_[it->second.get()] = std::move(doc);  // keep the pointer copies hold
    return;
  }
  auto tmpl = std::make_unique<Template>();
  tmpl->name = name;
  tmpl->file = "templates/" + name + ".json";
  // Taken before the move below, which leaves tmpl null. The address is the key into templateDocs_
  // and stays the same when the owner moves into the map.
  const Template* raw = tmpl.get();
  templateDocs_[raw] = std::move(doc);
  templates_[name] = std::move(tmpl);
}

// Injected scenes count, whatever their name. True for a file means only that it is there;
// SceneDoc() may still throw for its contents.
bool Content::SceneExists(const std::string& name) const {
  if (scenes_.count(name)) return true;
  return IsPlainName(name) && IsFile("scenes/" + name + ".json");
}

const Json& Content::SceneDoc(const std::string& name) {
  auto it = scenes_.find(name);
  if (it != scenes_.end()) return it->second;
  std::string rel = "scenes/" + name + ".json";
  std::string file = Path(rel);
  if (!IsPlainName(name)) throw ContentError(file + ": a scene name is a file name in scenes/, not \"" + name + "\"");
  Json doc = ParseText(ReadFound(rel, "no such scene \"" + name + "\""), file);
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    Fail(file, "objects", "expected an array of objects");
  // Stored only after the checks, so a scene that failed is read afresh on the next call.
  return scenes_.emplace(name, std::move(doc)).first->second;
}

// Returns null when there is no such template, or when the name could not be one, and leaves it to
// the caller to judge that. A file that is there but cannot be used throws.
const Template* Content::FindTemplate(const std::string& name) {
  auto it = templates_.find(name);
  if (it != templates_.end()) return it->second.get();
  if (!IsPlainName(name)) return nullptr;
  std::string rel = "templates/" + name + ".json";
  std::string file = Path(rel);
  std::string why;
  std::string real = Resolve(rel, why);
  if (real.empty()) throw ContentError(file + ": " + why);
  std::error_code ec;
  // Looked for before reading, since the reader would turn a missing file into an exception.
  if (!fs::is_regular_file(real, ec)) return nullptr;
  Json doc = ParseText(ReadLocated(rel, real), file);
  if (!doc.is_object()) Fail(file, "", "expected one object");
  auto tmpl = std::make_unique<Template>();
  tmpl->name = name;
  tmpl->file = "templates/" + name + ".json";
  const Template* raw = tmpl.get();
  templateDocs_[raw] = std::move(doc);
  templates_[name] = std::move(tmpl);
  return raw;
}

// Takes a pointer that came from this Content, through FindTemplate() for instance; for another
// one at() throws std::out_of_range, which is not a ContentError.
const Json& Content::TemplateDoc(const Template* tmpl) { return templateDocs_.at(tmpl); }

// Serves both clip files, where jp is empty, and clips written inside a controller, where it is a
// path like "states[2].clip". A bad time in such a clip is then reported at
// "states[2].clip.tracks[0].keys[1][0]".
AnimationClip Content::ParseClip(const Json& doc, const std::string& name, const std::string& file,
                                 const std::string& jp) {
  RequireObject(doc, file, jp, "a clip object");
  AnimationClip clip;
  clip.name = name;
  if (const Json* length = Member(doc, "length")) clip.length = Number(*length, file, Join(jp, "length"));
  if (clip.length <= 0) Fail(file, Join(jp, "length"), "a clip must last longer than 0 seconds");
  clip.loop = Boolean(doc, "loop", file, jp, clip.loop);
  static const std::vector<std::string> kProps = {
      "position.x", "position.y", "scale.x", "scale.y", "scale.xy", "rotation", "alpha",
      "color.r",    "color.g",    "color.b", "active",  "sprite"};
  const Json& tracks = Array(doc, "tracks", file, jp);
  for (size_t i = 0; i < tracks.size(); ++i) {
    std::string tp = Index(Join(jp, "tracks"), i);
    const Json& t = tracks[i];
    RequireObject(t, file, tp, "a track object");
    AnimationTrack track;
    track.path = String(t, "path", file, tp);
    track.property = String(t, "property", file, tp);
    // Also catches a track without a property, since the fallback "" is not in the list.
    if (std::find(kProps.begin(), kProps.end(), track.property) == kProps.end())
      Fail(file, Join(tp, "property"), "unknown property \"" + track.property + "\"");
    const Json& keys = Array(t, "keys", file, tp);
    if (keys.empty()) Fail(file, Join(tp, "keys"), "expected a non-empty array of [time, value]");
    for (size_t k = 0; k < keys.size(); ++k) {
      const Json& key = keys[k];
      std::string kp = Index(Join(tp, "keys"), k);
      if (!key.is_array() || key.size() < 2) Fail(file, kp, "expected [time, value]");
      AnimationTrack::Key out;
      out.time = Number(key[0], file, kp + "[0]");
      if (track.property == "sprite") {
        if (!key[1].is_string()) Fail(file, kp + "[1]", "expected a sprite path");
        // The path goes into text, and value keeps its default. The check through SpriteProblem()
        // also records the picture among those named by the content.
        out.text = key[1].get<std::string>();
        if (std::string problem = SpriteProblem(out.text); !problem.empty()) Fail(file, kp + "[1]", problem);
        out.ease = AnimationTrack::Ease::Step;
      } else if (track.property == "active") {
        // Takes true and false as 1 and 0, or a plain number. Like a sprite, this property always
        // steps, so a third element of the key is not looked at.
        out.value = key[1].is_boolean() ? (key[1].get<bool>() ? 1.f : 0.f)
                                        : Number(key[1], file, kp + "[1]");
        out.ease = AnimationTrack::Ease::Step;
      } else {
        out.value = Number(key[1], file, kp + "[1]");
        if (key.size() > 2) out.ease = ParseEase(key[2], file, kp + "[2]");
      }
      // Keeps each track's keys sorted by time. Equal times are allowed, so 0, 0.5, 0.5, 1 passes,
      // while 0.4 after 0.5 fails.
      if (!track.keys.empty() && out.time < track.keys.back().time)
        Fail(file, kp, "key times must not go backwards");
      track.keys.push_back(std::move(out));
    }
    clip.tracks.push_back(std::move(track));
  }
  const Json& events = Array(doc, "events", file, jp);
  for (size_t i = 0; i < events.size(); ++i) {
    std::string ep = Index(Join(jp, "events"), i);
    RequireObject(events[i], file, ep, "an event object");
    AnimationEventKey ev;
    if (const Json* time = Member(events[i], "time")) ev.time = Number(*time, file, Join(ep, "time"));
    ev.function = String(events[i], "function", file, ep);
    // Read from the member "int", which must fit a 32-bit int and is 0 when left out. Events keep
    // the order they have in the file.
    ev.param = Integer(events[i], "int", file, ep, 0);
    if (ev.function.empty()) Fail(file, Join(ep, "function"), "an event needs a function name");
    clip.events.push_back(ev);
  }
  return clip;
}

// The pointer leads to a clip owned by clips_, and the same one is given to each state and caller
// that asks for the name.
const AnimationClip* Content::Clip(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second.get();
  std::string rel = "anim/clips/" + name + ".json";
  if (!IsPlainName(name)) throw ContentError(Path(rel) + ": no such animation clip");
  std::string text = ReadFound(rel, "no such animation clip");
  auto clip = std::make_unique<AnimationClip>();
  // The order matters: the sprites are checked only once the quick reader has filled the clip.
  // When either says no, the assignment replaces the whole clip, so nothing half read remains, and
  // ParseClip() throws the error with its place.
  if (!ReadPlainClip(text, *clip) || !SpritesFine(*clip))
    *clip = ParseClip(ParseText(text, Path(rel)), name, Path(rel), "");  // the same clip, or why not
  // ReadPlainClip() does not set the name, so it is set here for both ways.
  clip->name = name;
  return (clips_[name] = std::move(clip)).get();
}

// Visits the keys in file order, as ParseClip() does, so pictures are recorded in the same order
// either way. It only says that something is wrong; the second pass through ParseClip() finds the
// same problem, from the cache, and reports where.
bool Content::SpritesFine(const AnimationClip& clip) {
  for (const AnimationTrack& track : clip.tracks)
    if (track.property == "sprite")
      for (const AnimationTrack::Key& key : track.keys)
        if (!SpriteProblem(key.text).empty()) return false;
  return true;
}

// Reads the states first, then checks what refers to them, since a state may name one that comes
// later. The controller is stored at the very end, so one that failed is read again on the next
// call.
const AnimatorController* Content::Controller(const std::string& name) {
  auto it = controllers_.find(name);
  if (it != controllers_.end()) return it->second.get();
  std::string rel = "anim/" + name + ".json";
  std::string file = Path(rel);
  if (!IsPlainName(name)) throw ContentError(file + ": no such animator controller");
  Json doc = ParseText(ReadFound(rel, "no such animator controller"), file);
  RequireObject(doc, file, "", "one object");
  auto ctl = std::make_unique<AnimatorController>();
  ctl->name = name;
  const Json& states = Array(doc, "states", file, "");
  if (states.empty()) Fail(file, "states", "expected a non-empty array of states");
  for (size_t i = 0; i < states.size(); ++i) {
    const Json& s = states[i];
    std::string sp = Index("states", i);
    RequireObject(s, file, sp, "a state object");
    AnimatorState state;
    state.name = String(s, "name", file, sp);
    if (state.name.empty()) Fail(file, Join(sp, "name"), "a state needs a name");
    if (ctl->Find(state.name)) Fail(file, Join(sp, "name"), "state \"" + state.name + "\" is listed twice");
    if (const Json* speed = Member(s, "speed")) state.speed = Number(*speed, file, Join(sp, "speed"));
    state.next = String(s, "next", file, sp);
    const Json* clip = Member(s, "clip");
    if (!clip) Fail(file, Join(sp, "clip"), "a state needs a clip");
    if (clip->is_string()) {
      // A string names a file in anim/clips, loaded through the clip cache and shared with other
      // controllers that use it.
      state.clip = Clip(clip->get<std::string>());
    } else {
      // An inline clip is named after its state.
      std::string key = name + "#" + state.name;
      clips_[key] = std::make_unique<AnimationClip>(ParseClip(*clip, state.name, file, Join(sp, "clip")));
      state.clip = clips_[key].get();
    }
    ctl->states.push_back(std::move(state));
  }
  // Collects, for each track path, the length of the longest sprite path that any state's clip
  // puts there. If one state has keys of 12 and 20 characters for a path and another has one of
  // 17, the entry is 20. Several tracks for the same path share one entry.
  for (const auto& s : ctl->states) {
    if (!s.clip) continue;
    for (const auto& track : s.clip->tracks) {
      if (track.property != "sprite") continue;
      size_t longest = 0;
      for (const auto& key : track.keys) longest = std::max(longest, key.text.size());
      auto room = std::find_if(ctl->spriteRoom.begin(), ctl->spriteRoom.end(),
                               [&](const auto& r) { return r.first == track.path; });
      if (room == ctl->spriteRoom.end()) ctl->spriteRoom.emplace_back(track.path, longest);
      else room->second = std::max(room->second, longest);
    }
  }
  for (auto& s : ctl->states)
    if (!s.next.empty() && !ctl->Find(s.next))
      Fail(file, "states", "state \"" + s.name + "\" goes on to a missing state \"" + s.next + "\"");
  // Without "default" the first state is taken; front() is valid because an empty list was refused
  // above.
  ctl->defaultState = String(doc, "default", file, "", ctl->states.front().name);
  if (!ctl->Find(ctl->defaultState)) Fail(file, "default", "no state named \"" + ctl->defaultState + "\"");
  const Json& transitions = Array(doc, "transitions", file, "");
  for (size_t i = 0; i < transitions.size(); ++i) {
    const Json& t = transitions[i];
    std::string tp = Index("transitions", i);
    RequireObject(t, file, tp, "a transition object");
    AnimatorTransition tr;
    tr.from = String(t, "from", file, tp);
    tr.parameter = String(t, "parameter", file, tp);
    tr.equals = Integer(t, "equals", file, tp, 0);
    tr.to = String(t, "to", file, tp);
    // The target must be a state of this controller, or the whole controller is refused.
    if (!ctl->Find(tr.to)) Fail(file, Join(tp, "to"), "no state named \"" + tr.to + "\"");
    ctl->transitions.push_back(tr);
  }
  return (controllers_[name] = std::move(ctl)).get();
}

// Effects rendered on a worker, one at a time in name order, ahead of the loads that
// name them. Whoever asks for one first renders it, the worker or the load; a load that
// asks for one the worker is on waits for it. A clip comes out the same either way.
class Content::SoundsAhead {
 public:
  // The states are filled in before the thread starts, so it finds each name waiting. The worker
  // holds a reference to content, which therefore has to outlive this object. Each name goes from
  // Waiting through Rendering to Ready, and the worker skips those a load has taken first.
  SoundsAhead(const Content& content, std::vector<std::string> names) {
    for (const std::string& name : names) states_[name] = State::Waiting;
    worker_ = std::thread([this, &content, names = std::move(names)] {
      for (const std::string& name : names) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (stop_) return;
        if (states_[name] != State::Waiting) continue;
        states_[name] = State::Rendering;
        // Rendering runs without the lock, so that a load can take another effect, or begin to
        // wait for this one, in the meantime.
        lock.unlock();
        std::shared_ptr<const AudioClip> clip;
        try {
          clip = content.MakeEffect(name, true);
        } catch (const std::exception&) {
          // Left for the load that names it, which renders it again and reports why.
        }
        lock.lock();
        // Reached after a failure too, then with a null clip. If the state stayed at Rendering, a
        // load waiting in Take() would never wake.
        Finish(name, std::move(clip));
      }
    });
  }

  // The worker sees the flag only between effects, so this may wait for the one being rendered.
  // The lock must be released before the join, as the worker needs it to finish.
  ~SoundsAhead() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    worker_.join();
  }

  // Returns the worker's clip if there is one, and otherwise calls render on this thread. The call
  // is made without the lock, and what it throws reaches the caller.
  template <typename Render>
  std::shared_ptr<const AudioClip> Take(const std::string& name, Render render) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = states_.find(name);
    // Not among the names given at the start, for example because its clip was already kept then,
    // so there is no state to keep up.
    if (it == states_.end()) {
      lock.unlock();
      return render();
    }
    // The iterator stays good while the lock is released, since nothing is erased from the map. A
    // name still waiting is not waited for: this thread renders it at once.
    ready_.wait(lock, [&] { return it->second != State::Rendering; });
    // Ready with a null clip means that an earlier try failed. It falls through and renders again,
    // so that the load gets the exception with the reason.
    if (it->second == State::Ready && clips_[name]) return clips_[name];
    it->second = State::Rendering;
    lock.unlock();
    std::shared_ptr<const AudioClip> clip;
    try {
      clip = render();
    } catch (...) {
      lock.lock();
      // Marks the name as done before the exception goes on, so that others waiting for it wake up
      // and can try for themselves.
      Finish(name, nullptr);
      throw;
    }
    lock.lock();
    Finish(name, clip);
    return clip;
  }

 private:
  enum class State { Waiting, Rendering, Ready };

  // Sets the state and the clip under the same lock, so a waiter that sees Ready also sees the
  // clip. All waiters are woken, because they may be waiting for different names on the one
  // condition.
  void Finish(const std::string& name, std::shared_ptr<const AudioClip> clip) {  // with the lock held
    states_[name] = State::Ready;
    clips_[name] = std::move(clip);
    ready_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::map<std::string, State> states_;
  std::map<std::string, std::shared_ptr<const AudioClip>> clips_;  // null: it failed
  bool stop_ = false;
  std::thread worker_;
};

// An effect, sound/NAME.json, goes before a music stream, sound/NAME.ogg; the stream is looked for
// only when there is no JSON file. The pointer stays good through the shared pointer in sounds_,
// whatever happens to the shared store.
const AudioClip* Content::Sound(const std::string& name) {
  auto it = sounds_.find(name);
  if (it != sounds_.end()) return it->second.get();
  std::string rel = "sound/" + name + ".json";
  std::string file = Path(rel);
  if (!IsPlainName(name)) throw ContentError(file + ": no such sound");
  std::string why;
  std::string real = Resolve(rel, why);
  if (real.empty()) throw ContentError(file + ": " + why);
  std::error_code missing;
  if (!fs::is_regular_file(real, missing)) {
    // Music: a stream rendered from MIDI (sound/music/compose.py), read as it plays.
    std::string oggRel = "sound/" + name + ".ogg";
    std::string ogg = Locate(oggRel, "no such sound (nor " + name + ".json)");
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->streamFile = ogg;
    std::string error;
    OggStreamInfo info;
    if (!ReadOggStreamInfo(ogg, info, error)) throw ContentError(error);
    clip->sampleRate = info.rate;
    // The cast comes before the division, so parts of a second are kept: 66150 frames at 44100 per
    // second give 1.5.
    clip->streamSeconds = double(info.frames) / info.rate;
    return (sounds_[name] = std::move(clip)).get();
  }
  Locate(rel, "no such sound");
  std::error_code ec;
  // The path and its time together are the key into the store. RenderSoundsAhead() must build them
  // the same way, or it would render effects that are already kept.
  fs::file_time_type stamp = fs::last_write_time(file, ec);
  std::shared_ptr<const AudioClip> kept = rendered_->Find(file, stamp);
  // A kept clip is used whether or not samples are wanted. With none kept and no samples wanted,
  // the effect is only measured, which leaves the worker and the store out of it.
  if (!kept && !samplesWanted_) {
    kept = MakeEffect(name, false);
  } else if (!kept) {
    kept = ahead_ ? ahead_->Take(name, [&] { return MakeEffect(name, true); }) : MakeEffect(name, true);
    // Only rendered clips are shared: another engine may want the samples.
    rendered_->Keep(file, stamp, kept);
  }
  return (sounds_[name] = std::move(kept)).get();
}

// Runs on the worker as well as on the loading thread, so it must not touch the maps of loaded
// content: it returns the clip and leaves storing to the caller. With render false the effect is
// measured by MeasureClip() instead of synthesised.
std::shared_ptr<const AudioClip> Content::MakeEffect(const std::string& name, bool render) const {
  const std::string rel = "sound/" + name + ".json";
  auto clip = std::make_shared<AudioClip>();
  std::string error;
  try {
    const Json doc = ParseFile(rel);
    if (!(render ? SynthesizeClip(doc, *clip, error) : MeasureClip(doc, *clip, error)))
      throw ContentError(Path(rel) + ": " + error);
  } catch (const nlohmann::json::exception& e) {
    throw ContentError(Path(rel) + ": " + e.what());
  }
  clip->name = name;
  return clip;
}

// Does nothing when a worker was already started or no samples are wanted. It does not wait:
// Sound() picks the clips up through Take().
void Content::RenderSoundsAhead() {
  if (ahead_ || !samplesWanted_) return;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A page without threads renders each effect when a load first names it.
  return;
#endif
  std::vector<std::string> names;
  std::error_code ec;
  for (const std::string& name : JsonStems(Path("sound")))
    if (!rendered_->Find(Path("sound/" + name + ".json"), fs::last_write_time(Path("sound/" + name + ".json"), ec)))
      names.push_back(name);
  // Only effects without a kept clip for the file's present time are handed over, and with none of
  // those no thread is started.
  if (!names.empty()) ahead_ = std::make_unique<SoundsAhead>(*this, std::move(names));
}

// Defined here and not in the header, because destroying ahead_ needs the full definition of
// SoundsAhead above. Destroying it also joins the worker.
Content::~Content() = default;

// Takes for each font the first of its "files" that is there, then asks fontconfig for its
// "family", and fails if neither gives a file. Font() and FontNames() call this first, so
// fonts.json is not read until a font is needed.
void Content::LoadFonts() {
  if (fontsLoaded_) return;
  fontsLoaded_ = true;
  std::string file = Path("fonts.json");
  Json doc = ParseFile("fonts.json");
  RequireObject(doc, file, "", "one object");
  const Json* fonts = Member(doc, "fonts");
  if (!fonts || !fonts->is_object()) Fail(file, "fonts", "expected an object of fonts");
  for (auto& [name, f] : fonts->items()) {
    std::string fp = "fonts." + name;
    RequireObject(f, file, fp, "a font object");
    auto asset = std::make_unique<FontAsset>();
    asset->name = name;
    asset->faceIndex = Integer(f, "face", file, fp, 0, 0, 0xFFFF);
    std::string family = String(f, "family", file, fp);
    const Json& files = Array(f, "files", file, fp);
    // The second condition ends the loop at the first file found, so the order of the list is the
    // order of preference.
    for (size_t i = 0; i < files.size() && asset->file.empty(); ++i) {
      std::string at = Index(Join(fp, "files"), i);
      if (!files[i].is_string()) Fail(file, at, "expected a font file path, found " + ShortJson(files[i]));
      std::string candidate = files[i].get<std::string>();
      std::error_code ec;
      if (!candidate.empty() && candidate[0] == '/') {
        // An installed font: missing here is fine (the next is tried), elsewhere is not.
        if (!fs::is_regular_file(candidate, ec)) continue;
        // Links are followed before the folder test, so a link in a font folder that leads
        // elsewhere is refused.
        fs::path real = fs::weakly_canonical(candidate, ec);
        const auto& folders = FontFolders();
        if (ec || std::none_of(folders.begin(), folders.end(), [&](const fs::path& d) { return Inside(d, real); }))
          Fail(file, at, "\"" + candidate + "\" is neither in the content folder nor in a font folder of this machine");
        asset->file = candidate;
      } else {
        std::string why;
        std::string real = Resolve(candidate, why);
        // A path that leaves the content folder is an error at once; one that is merely missing
        // lets the loop go on to the next.
        if (real.empty()) Fail(file, at, "\"" + candidate + "\" " + why);
        if (fs::is_regular_file(real, ec)) asset->file = real;
      }
    }
    if (asset->file.empty() && !family.empty()) {
      std::string found;
      int face = 0;
      if (FontconfigLookup(family, found, face)) {
        asset->file = found;
        // A face number written in fonts.json wins over the index fontconfig found; without one,
        // the 0 set above would pick the wrong face of a collection.
        asset->faceIndex = Member(f, "face") ? asset->faceIndex : face;
      }
    }
    if (asset->file.empty())
      Fail(file, fp,
           "font not found on this machine (" + (family.empty() ? std::string("?") : family) +
               "); install the Debian packages fonts-noto-cjk and fonts-noto-core");
    fonts_[name] = std::move(asset);
  }
}

// Throws for an unknown name, so the result is never null.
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

// Returns an empty string for a usable picture, or else the text of the problem. Both outcomes are
// remembered by path, so asking again costs no disk access, and a file changed or added later is
// not noticed by this object.
std::string Content::SpriteProblem(const std::string& path) {
  if (path.empty()) return "";  // a flat colour
  auto known = spriteProblems_.find(path);
  if (known != spriteProblems_.end()) return known->second;
  std::string why;
  std::string real = Resolve(path, why);
  std::error_code ec;
  std::string problem;
  if (real.empty()) {
    problem = "picture \"" + path + "\" " + why;
  } else if (!fs::is_regular_file(real, ec)) {
    problem = "no picture \"" + path + "\" in the content folder";
  } else if (uintmax_t size = fs::file_size(real, ec); size > kMaxContentFileBytes) {
    problem = "picture \"" + path + "\" " + TooBig(size);
  } else if (EndsWithSvg(path)) {
    // What the SVG reader itself looks for; decoding waits for the first draw (and
    // --check-content decodes every picture).
    std::ifstream in(real, std::ios::binary);
    char head[4096];
    in.read(head, sizeof head);
    // Looks only at the bytes really read: a file shorter than the buffer fills part of it, and
    // the rest is uninitialised. The tag has to start and end within the first 4096 bytes.
    if (std::string_view(head, size_t(in.gcount())).find("<svg") == std::string_view::npos)
      problem = "picture \"" + path + "\" " + (size == 0 ? "is an empty file" : "is not an SVG picture");
  }
  // Reached once for each path, because a second request returns from the cache above. So the list
  // has no duplicates and keeps the order in which pictures were first named.
  if (problem.empty()) spritesNamed_.push_back(path);
  spriteProblems_[path] = problem;
  return problem;
}

std::vector<std::string> Content::SceneNames() const { return JsonStems(Path("scenes")); }
std::vector<std::string> Content::TemplateNames() const { return JsonStems(Path("templates")); }
// Lists only the files directly in anim; the clips in anim/clips are left out because JsonStems()
// does not enter subfolders.
std::vector<std::string> Content::ControllerNames() const { return JsonStems(Path("anim")); }
std::vector<std::string> Content::SoundNames() const {
  std::vector<std::string> names = JsonStems(Path("sound"));
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Path("sound"), ec))
    if (entry.path().extension() == ".ogg") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  // A name with both a .json and an .ogg file is listed once. std::unique drops only neighbours
  // that are equal, so the sort has to come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace orv
