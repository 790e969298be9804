// Running other programs from a test (cmake, cpack, dpkg-deb, validators, the game itself):
// no shell, so paths need no quoting.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace game::testing {

// A program started with its standard output and error going into one pipe.
struct Process {
  pid_t pid = -1;
  int output = -1;  // read end of the pipe

  // Starts argv[0] (looked up on the PATH when it has no slash). pid stays -1 on failure.
  static Process start(const std::vector<std::string>& argv) {
    Process p;
    int fds[2];
    if (argv.empty() || pipe2(fds, O_CLOEXEC) != 0) return p;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    if (posix_spawnp(&p.pid, args[0], &actions, nullptr, args.data(), environ) != 0) p.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    p.output = fds[0];
    return p;
  }

  // Reads output until `text` has appeared in it (true) or the program closed its output.
  bool readUntil(const std::string& text, std::string* seen) {
    char buf[4096];
    while (seen->find(text) == std::string::npos) {
      const ssize_t n = read(output, buf, sizeof buf);
      if (n <= 0) return false;
      seen->append(buf, static_cast<size_t>(n));
    }
    return true;
  }

  // Reads the rest of the output and waits for the end; returns the exit status, or -1 if the
  // program did not start or was killed by a signal.
  int finish(std::string* seen) {
    char buf[4096];
    for (ssize_t n; output >= 0 && (n = read(output, buf, sizeof buf)) > 0;) seen->append(buf, n);
    if (output >= 0) close(output);
    output = -1;
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
};

// Runs a program to its end; its output goes to *output when given. Returns the exit status, -1
// if it could not start or did not exit by itself.
inline int runProcess(const std::vector<std::string>& argv, std::string* output = nullptr) {
  std::string seen;
  const int status = Process::start(argv).finish(&seen);
  if (output) *output = seen;
  return status;
}

}  // namespace game::testing
