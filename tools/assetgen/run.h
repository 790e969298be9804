// Running the sound programs: no shell, output kept for the error message, and a small pool of
// threads that works through a list of jobs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

// Runs argv[0] (looked up on PATH) with the arguments and waits. Standard output and error go
// to logPath; on failure *error says which program failed and ends with the log's last lines.
bool runProgram(const std::vector<std::string>& argv, const std::string& logPath,
                std::string* error);

// Runs every job on `threads` threads; a job returns false and fills its message on failure.
// Returns the messages of the failed jobs, in job order.
std::vector<std::string> runJobs(const std::vector<std::function<bool(std::string*)>>& jobs,
                                 int threads);

}  // namespace assetgen
