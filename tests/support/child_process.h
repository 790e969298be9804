// Runs part of a test in a child process, for faults that need one: a process killed mid-write,
// or file permissions that root would ignore.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace testsupport {

// Runs body in a child process and returns what it reported ("" when all was well). As root the
// child first becomes nobody, so that the permissions of files and folders hold for it.
inline std::string inChild(const std::function<std::string()>& body, bool unprivileged) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    std::string report;
    if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      report = "could not drop root";
    if (report.empty()) report = body();
    if (::write(pipeFds[1], report.data(), report.size()) < 0) _exit(2);
    _exit(0);
  }
  ::close(pipeFds[1]);
  std::string report;
  char buf[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) report.append(buf, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (the child did not exit cleanly)";
  return report;
}

}  // namespace testsupport
