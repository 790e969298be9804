// Runs the real program (built next to the tests) and collects what it printed.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace game::testing {

struct ProgramRun {
  int status = -1;  // exit status, -1 when it did not exit (a crash, a signal)
  std::string out, err;
  // Lines of stderr that contain `part`.
  int errLinesWith(const std::string& part) const {
    int n = 0;
    size_t at = 0;
    while (at < err.size()) {
      const size_t end = err.find('\n', at);
      const std::string line = err.substr(at, end == std::string::npos ? end : end - at);
      n += line.find(part) != std::string::npos;
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return n;
  }
};

// Runs CHAATCART_PROGRAM (or another program) with args; its stdout and stderr go through files
// in `scratch` (a folder of the test's own).
inline ProgramRun runCapturing(const std::vector<std::string>& args, const std::string& scratch,
                               std::string program = CHAATCART_PROGRAM) {
  const std::string outPath = scratch + "/program.out", errPath = scratch + "/program.err";
  std::vector<char*> argv;
  argv.push_back(program.data());
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ProgramRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&files);
  auto slurp = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  run.out = slurp(outPath);
  run.err = slurp(errPath);
  return run;
}

}  // namespace game::testing
