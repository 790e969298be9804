// The frame probe on a small program: its presents counted, the waits of its main thread found
// with where they came from, and the program's own output and exit status passed through.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FrameProbeTest, ReportsThePresentsAndTheMainThreadsWaitsWithWhereTheyCameFrom) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("frame-probe-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string raw = (dir / "sample.raw").string(), report = (dir / "report.txt").string();
  // Every wait keeps its backtrace (0 us): the sample's waits are certain, their length is not.
  const std::string command = std::string(FRAME_PROBE) + " -o " + raw + " -r " + report +
                              " --backtrace-us 0 -- " + FRAME_PROBE_SAMPLE + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  EXPECT_EQ(pclose(p), 0) << out;
  EXPECT_NE(out.find("sample done"), std::string::npos) << out;

  const std::string r = readAll(report);
  EXPECT_NE(r.find("presents: 3\n"), std::string::npos) << r;
  EXPECT_NE(r.find("first present: "), std::string::npos) << r;
  EXPECT_NE(r.find("present intervals after the first: "), std::string::npos) << r;
  // The lock the other thread held, found in the function that waited for it; then the join.
  const size_t mutex = r.find("  mutex_lock: 1,");
  ASSERT_NE(mutex, std::string::npos) << r;
  // Its lines run to the next kind of wait (indented two spaces; its frames six).
  size_t end = mutex;
  do end = r.find("\n  ", end + 1);
  while (end != std::string::npos && r[end + 3] == ' ');
  const std::string where = r.substr(mutex, end == std::string::npos ? end : end - mutex);
  EXPECT_NE(where.find("waitForTheLock"), std::string::npos) << r;
  EXPECT_NE(where.find("sample.cpp"), std::string::npos) << r;
  EXPECT_NE(r.find("  join: 1,"), std::string::npos) << r;
  // The raw file is kept and reads back into the same report.
  const std::string again = (dir / "again.txt").string();
  ASSERT_EQ(
      std::system((std::string(FRAME_PROBE) + " --backtrace-us 0 --report " + raw + " -r " + again)
                      .c_str()),
      0);
  const std::string r2 = readAll(again);
  EXPECT_EQ(r2.substr(r2.find('\n')), r.substr(r.find('\n')));
  std::filesystem::remove_all(dir);
}

}  // namespace
