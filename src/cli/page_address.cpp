/*
 * Translates a web address's query into command-line arguments, using the option table to tell
 * switches from options that take a value. Each "&"-separated pair is split and decoded, then
 * becomes an option name with or without a value, or ends the reading with an error. In the
 * browser build an exported function also runs the result through Parse and answers the page in
 * JSON.
 */
#include "cli/page_address.h"

#include <string_view>

#include "cli/options.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <iostream>

#include <nlohmann/json.hpp>
#endif

namespace orv::cli {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// application/x-www-form-urlencoded, as the browser writes an address's query.
bool Decode(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '+') {
      out += ' ';
    } else if (in[i] == '%') {
      // Both digits must lie inside `in`: "%4" at the end is refused. "%2B" gives 2 * 16 + 11 =
      // 43, a plus sign.
      if (i + 2 >= in.size() || HexDigit(in[i + 1]) < 0 || HexDigit(in[i + 2]) < 0) return false;
      out += char(HexDigit(in[i + 1]) * 16 + HexDigit(in[i + 2]));
      i += 2;
    } else {
      out += in[i];
    }
  }
  return true;
}

// Null means the table has no such option; names are compared with their leading "--".
const Option* Find(const std::string& name) {
  for (const Option& o : Options())
    if (name == o.name) return &o;
  return nullptr;
}

}  // namespace

PageArguments ArgumentsFromPageQuery(const std::string& query) {
  PageArguments page;
  std::string_view rest = query;
  if (!rest.empty() && rest.front() == '?') rest.remove_prefix(1);
  while (!rest.empty()) {
    size_t amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (pair.empty()) continue;  // "a&&b", a trailing "&"
    size_t eq = pair.find('=');
    const bool bare = eq == std::string_view::npos;
    std::string name, value;
    // Decoding comes after the splits, so an encoded "%26" or "%3D" stays part of the text instead
    // of acting as a separator. Only the first "=" splits: "scene=a=b" has the value "a=b".
    if (!Decode(pair.substr(0, eq), name) || (!bare && !Decode(pair.substr(eq + 1), value))) {
      page.error = "the page address has a malformed option \"" + std::string(pair) + "\" (a % not followed by two hex digits)";
      return page;
    }
    if (name.empty()) {
      page.error = "the page address has an option without a name: \"" + std::string(pair) + "\"";
      return page;
    }
    const std::string option = "--" + name;
    const Option* known = Find(option);
    if (known && known->kind == Option::Kind::Flag) {
      if (bare || value == "1" || value == "true") {
        // A switch never passes a value on, since Parse would read it as the next option. Off adds
        // nothing at all.
        page.args.push_back(option);
      } else if (value != "0" && value != "false") {
        page.error = option + " is a switch: give it bare, =1 or =true (=0 or =false leaves it off), got \"" + value + "\"";
        return page;
      }
      continue;
    }
    if (known && bare) {
      // "?seed" names no value; the command line says what it wants.
      CommandLine unused;
      // Asks the setter about an empty value on a throwaway CommandLine. Bare "input" must stop
      // here, as its setter would accept an empty file name.
      std::string why = known->missing ? known->missing : known->set(unused, "");
      if (!why.empty()) {
        page.error = why;
        return page;
      }
    }
    page.args.push_back(option);
    // An unknown name keeps its value only if it had one; Parse stops at the name either way.
    if (!bare || known) page.args.push_back(value);
  }
  return page;
}

#ifdef __EMSCRIPTEN__
// The page asks this before it starts main: the arguments to start it with, or what to
// show instead (an error line, --help's or --version's text).
extern "C" EMSCRIPTEN_KEEPALIVE const char* orv_page_command_line(const char* query) {
  // Static so the returned pointer outlives the call; the next call overwrites the text.
  static std::string answer;
  nlohmann::json out;
  PageArguments page = ArgumentsFromPageQuery(query ? query : "");
  if (!page.error.empty()) {
    out["error"] = "orvelle: " + page.error;
  } else {
    // A trial parse: it finds errors before main starts, and only the raw arguments go back to the
    // page, not the parsed settings.
    CommandLine line = Parse(page.args);
    switch (line.action) {
      case CommandLine::Action::Error: out["error"] = "orvelle: " + line.error; break;
      case CommandLine::Action::Help: out["text"] = Usage(); break;
      case CommandLine::Action::Version: out["text"] = std::string("orvelle ") + ORVELLE_VERSION + "\n"; break;
      case CommandLine::Action::Run: out["args"] = page.args; break;
    }
  }
  if (out.contains("error")) std::cerr << out["error"].get<std::string>() << "\n";
  // Decoded bytes such as "%FF" may not be valid UTF-8, on which dump throws by default; this
  // handler substitutes a replacement character.
  answer = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return answer.c_str();
}
#endif

}  // namespace orv::cli
