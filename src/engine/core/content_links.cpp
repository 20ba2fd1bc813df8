// links.json: the packager's inquiry address and store links, and the address check the
// mail URL relies on.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/content.h"
#include "platform/utf8.h"

namespace orv {
namespace {

// A value as a message shows it: quoted, control characters escaped, cut when long.
std::string Shown(const std::string& value) {
  std::string cut = value.size() > 80 ? value.substr(0, 80) + "…" : value;
  // The cut above counts bytes and may split a multi-byte character. The replace handler writes
  // U+FFFD for such a broken tail, where the default strict handler would throw while an error
  // message is being built.
  return Json(cut).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Takes in invisible characters such as U+200B and U+FEFF. Tab and newline are not here: they fall
// under IsControl.
bool IsSpace(uint32_t cp) {
  return cp == ' ' || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200B) || cp == 0x2028 ||
         cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
}

bool IsControl(uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// What a part of the address may hold besides letters, digits and non-ASCII letters.
bool LocalPunctuation(char c) { return std::string_view("!$%'*+-/=^_`{|}~.").find(c) != std::string_view::npos; }
// An underscore or plus sign therefore passes before the "@" but not after it. Where a dot may
// stand is DotProblem's concern.
bool DomainPunctuation(char c) { return c == '-' || c == '.'; }

// The empty test must come first, since front() and back() need at least one character. ".a", "a."
// and "a..b" are all refused.
std::string DotProblem(std::string_view part, const char* what) {
  if (part.empty()) return std::string("the ") + what + " is empty";
  if (part.front() == '.' || part.back() == '.' || part.find("..") != std::string_view::npos)
    return std::string("the ") + what + " has a misplaced \".\"";
  return "";
}

// Returns "" for an acceptable link, and an empty link counts as one, so a field may be left
// blank.
std::string WebLinkProblem(const std::string& link) {
  if (link.empty()) return "";
  if (link.rfind("https://", 0) != 0 && link.rfind("http://", 0) != 0) return "expected a link starting https://";
  if (link.size() > 2048) return "longer than 2048 bytes";
  // The loop has no step of its own: NextValidCodepoint moves `i` past the character it read.
  for (size_t i = 0; i < link.size();) {
    uint32_t cp = 0;
    if (!NextValidCodepoint(link, i, cp)) return "invalid UTF-8";
    if (IsSpace(cp)) return "it contains a space";
    if (IsControl(cp)) return "it contains a control character";
  }
  return "";
}

}  // namespace

// Returns "" when the address is acceptable or empty, otherwise the first reason it is not. The
// whole-string pass has to run before the per-part check, which accepts any byte from 0x80 up as a
// letter and so relies on the UTF-8 and the non-ASCII spaces having been dealt with here.
std::string MailAddressProblem(const std::string& address) {
  if (address.empty()) return "";
  for (size_t i = 0; i < address.size();) {
    uint32_t cp = 0;
    if (!NextValidCodepoint(address, i, cp)) return "invalid UTF-8";
    if (IsSpace(cp)) return "it contains a space";
    if (IsControl(cp)) return "it contains a control character";
  }
  // In a mail URL these would start the header fields, separate them or start a fragment. The
  // string_view keeps the literal's terminating zero out of the loop.
  for (char c : std::string_view("?&#"))
    if (address.find(c) != std::string::npos) return std::string("it contains \"") + c + "\"";
  size_t at = address.find('@');
  if (at == std::string::npos) return "it has no \"@\"";
  if (address.find('@', at + 1) != std::string::npos) return "it has more than one \"@\"";
  std::string_view local(address.data(), at), domain(address.data() + at + 1, address.size() - at - 1);
  if (std::string why = DotProblem(local, "part before \"@\""); !why.empty()) return why;
  if (std::string why = DotProblem(domain, "domain"); !why.empty()) return why;
  auto check = [](std::string_view part, bool (*punct)(char)) -> std::string {
    for (char c : part) {
      bool plain = static_cast<unsigned char>(c) >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                   (c >= '0' && c <= '9');
      if (!plain && !punct(c)) return std::string("it contains \"") + c + "\"";
    }
    return "";
  };
  if (std::string why = check(local, LocalPunctuation); !why.empty()) return why;
  return check(domain, DomainPunctuation);
}

// `links_` is set only once the whole file has passed, so after a throw the next call reads the
// file again and no half-filled links are ever kept.
const PublisherLinks& Content::Links() {
  if (links_) return *links_;
  auto links = std::make_unique<PublisherLinks>();
  const std::string file = Path("links.json");
  if (IsFile("links.json")) {
    Json doc = ParseFile("links.json");
    if (!doc.is_object()) throw ContentError(file + ": expected one object");
    struct Field {
      const char* name;
      std::string PublisherLinks::*value;
      bool mail;
    };
    // Ties each accepted key to the member it fills and to the check it gets. A new link needs a
    // row here and its name in the unknown-field message below.
    static constexpr Field kFields[] = {{"inquiryAddress", &PublisherLinks::inquiryAddress, true},
                                        {"androidStoreLink", &PublisherLinks::androidStoreLink, false},
                                        {"iosStoreLink", &PublisherLinks::iosStoreLink, false}};
    for (auto& [key, value] : doc.items()) {
      const Field* field = nullptr;
      for (const Field& f : kFields)
        if (key == f.name) field = &f;
      if (!field)
        throw ContentError(file + ": " + Shown(key) + ": unknown field (expected inquiryAddress, androidStoreLink, iosStoreLink)");
      if (!value.is_string()) throw ContentError(file + ": " + key + ": expected a string");
      std::string text = value.get<std::string>();
      std::string why = field->mail ? MailAddressProblem(text) : WebLinkProblem(text);
      if (!why.empty())
        throw ContentError(file + ": " + key + ": " + Shown(text) + " is not " +
                           (field->mail ? "a mail address: " : "a web link: ") + why);
      (*links).*(field->value) = std::move(text);
    }
  }
  links_ = std::move(links);
  return *links_;
}

}  // namespace orv
