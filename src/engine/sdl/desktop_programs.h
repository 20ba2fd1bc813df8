#pragma once
// Asking the desktop's own helper programs (xdg-user-dir, xdg-mime) a question: run one
// without a shell, read what it prints, and give up after a time limit so a hung helper
// never hangs the game.
#include <string>
#include <vector>

namespace orv {

struct ProgramAnswer {
  bool ran = false;       // false: not installed or could not start
  bool timedOut = false;  // killed at the time limit
  int status = -1;        // exit status when it ended by itself
  std::string out;        // its standard output (the first 64 KB)
};

// argv[0] is looked up on PATH. Standard input and error are /dev/null.
ProgramAnswer AskProgram(const std::vector<std::string>& argv, int timeoutMs);

}  // namespace orv
