#pragma once
// Orvelle's command line as a table: one row per option, the parser and --help both read it.
#include <span>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "engine/core/engine.h"

namespace orv::cli {

// What a command line asks for.
struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  std::string error;  // with Action::Error: one line, without the program's name

  EngineOptions engine;  // contentDir stays empty unless given: the program finds the default
  AutoplayOptions bot;
  bool debugMenu = false, debugText = false, autoplay = false, checkContent = false;
  std::string jumpTo;  // --scene
};

struct Option {
  enum class Kind { Flag, Value };
  const char* name;   // "--frames"
  Kind kind;
  const char* arg;    // how --help shows the value ("N", "F:FILE"); null for a flag
  // Sets what the option stands for from its value ("" for a flag); returns "" or the
  // one-line error.
  std::string (*set)(CommandLine& line, const std::string& value);
  // The error when the value is missing at the end of the line; null: as for an empty value.
  const char* missing;
  // --help's text, lines after the first indented under it; null: shown in the synopsis only.
  const char* help;
};

// Every option, in --help's order.
std::span<const Option> Options();

// Reads argv[1..]: stops at the first error, and at --help or --version, as the
// program answers those at once.
CommandLine Parse(const std::vector<std::string>& args);

// The --help text: the synopsis, then one entry per option of the table.
std::string Usage();

}  // namespace orv::cli
