/*
 * Starts a program with its output on a pipe, drains the pipe until it closes or the deadline
 * passes, then reaps the child and fills in the answer. Failures before the start return the
 * default answer.
 */
#include "engine/sdl/desktop_programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char** environ;

namespace orv {

#ifdef __EMSCRIPTEN__
// A page starts no programs: to the callers, none is installed.
ProgramAnswer AskProgram(const std::vector<std::string>&, int) { return {}; }
#else
ProgramAnswer AskProgram(const std::vector<std::string>& argv, int timeoutMs) {
  ProgramAnswer answer;
  if (argv.empty()) return answer;
  int fds[2];
  // Close-on-exec keeps these two descriptors out of the child; the copy made on descriptor 1 does
  // not inherit the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) return answer;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With this write end left open, read would never report the end of output.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return answer;
  }
  answer.ran = true;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[4096];
  for (;;) {
    // Worked out afresh each round, so a steady trickle of output cannot extend the limit.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      answer.timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    int ready = poll(&p, 1, int(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      answer.timedOut = ready == 0;
      break;
    }
    ssize_t got = read(fds[0], buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // end of output
    // Past the cap, output is still read but dropped, so a full pipe does not block the child.
    if (answer.out.size() < 65536) answer.out.append(buf, size_t(got));
  }
  close(fds[0]);
  // Must precede waitpid, which would otherwise wait on a hung child.
  if (answer.timedOut) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal keeps status -1.
  if (!answer.timedOut && WIFEXITED(status)) answer.status = WEXITSTATUS(status);
  return answer;
}
#endif

}  // namespace orv
