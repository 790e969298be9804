/*
 * Runs outside programs and spreads jobs over threads. runProgram starts one child process, waits
 * for it and, if it fails, puts the end of its log into the error text. runJobs collects the
 * messages of failed jobs in job order, whichever thread ran them.
 */
#include "run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace assetgen {

namespace {

std::string tailOf(const std::string& path, size_t maxChars) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  return s.size() > maxChars ? s.substr(s.size() - maxChars) : s;
}

}  // namespace

bool runProgram(const std::vector<std::string>& argv, const std::string& logPath,
                std::string* error) {
  // The pointers borrow the strings in argv, and the list must end with a null pointer.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  // Actions run in the order added, so stdout is already the log when stderr is pointed at it.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    *error = "cannot start " + argv[0] + " (is it installed? scripts/deps.sh installs it)";
    return false;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  *error = argv[0] + " failed: " + tailOf(logPath, 600);
  return false;
}

std::vector<std::string> runJobs(const std::vector<std::function<bool(std::string*)>>& jobs,
                                 int threads) {
  std::vector<std::string> messages(jobs.size());
  // Chars, not bools: vector<bool> packs bits, and threads writing neighbouring flags would race.
  std::vector<char> failed(jobs.size(), 0);
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      if (!jobs[i](&messages[i])) failed[i] = 1;
    }
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works too: threads = 4 adds three.
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
  std::vector<std::string> out;
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (failed[i]) out.push_back(messages[i]);
  }
  return out;
}

}  // namespace assetgen
