#include "engine/kv_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>

#include "engine/log.h"
#include "engine/paths.h"
#include "support/child_process.h"

namespace eng::testing {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own, named by process and test so that runs side by side do
// not meet, and deletes it afterwards.
class KvStoreTest : public ::testing::Test {
 protected:
  KvStoreTest() {
    dir = fs::temp_directory_path() /
          ("kv-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died under the same process number may have left files here, and they would be
    // read as stored values.
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "UserDefault.kv").string();
  }
  ~KvStoreTest() override { fs::remove_all(dir); }
  std::string read(const std::string& p) {
    // A file that cannot be opened reads as "", just like an empty one, so tests that care about
    // the difference also ask fs::exists.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Temporary files of flushes left in the directory.
  int temporaries() {
    // Finding the prefix at position 0 counts as 1. Both "UserDefault.kv.tmp" and
    // "UserDefault.kv.tmp-a1B2c3" match; the store file and its lock do not.
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
      n += e.path().filename().string().rfind("UserDefault.kv.tmp", 0) == 0;
    return n;
  }
  fs::path dir;
  std::string path;
};

// Counts the warnings of the log while it lives.
struct Warnings {
  Warnings() {
    // The observer keeps a pointer to this object, so the object has to stay where it is. The
    // destructor clears the observer rather than restoring an earlier one, so these must not be
    // nested.
    setLogObserver([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::kWarning) lines.push_back(line);
    });
  }
  ~Warnings() { setLogObserver(nullptr); }
  std::vector<std::string> lines;
};

TEST_F(KvStoreTest, ValuesSurviveAFlushAndReload) {
  {
    KvStore s(path);
    s.setBool("isAdLoaded", true);
    s.setFloat("AdScaleRatio", 0.875f);
    s.setInt("count", -42);
    // Entries are stored one to a row, so a newline in a key or value has to be escaped, and so
    // does the percent sign.
    s.setString("odd key\n%", "line one\nline two % 100");
    s.setString("empty", "");
    ASSERT_TRUE(s.flush());
  }
  KvStore s(path);
  EXPECT_TRUE(s.getBool("isAdLoaded"));
  EXPECT_EQ(s.getFloat("AdScaleRatio"), 0.875f);
  EXPECT_EQ(s.getInt("count"), -42);
  EXPECT_EQ(s.getString("odd key\n%"), "line one\nline two % 100");
  EXPECT_TRUE(s.has("empty"));
  // A stored empty string counts as a value and wins over the default "x".
  EXPECT_EQ(s.getString("empty", "x"), "");
  EXPECT_EQ(s.getInt("missing", 7), 7);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(KvStoreTest, DamagedFilesStartEmptyAndAreKeptAside) {
  std::string whole;
  {
    KvStore good(path);
    good.setBool("a", true);
    good.setString("b", "some text");
    ASSERT_TRUE(good.flush());
    whole = read(path);
  }
  const std::pair<const char*, std::string> cases[] = {
      {"truncated", whole.substr(0, whole.size() / 2)},
      {"empty", ""},
      {"garbage", "\x7f\x45LF\x01\x02 binary junk"},
      {"one byte changed",
       [&] {
         std::string s = whole;
         // The length and the number of rows stay the same, so the checksum is what gives this
         // change away.
         s[s.find("some")] = 'S';
         return s;
       }()},
  };
  for (const auto& [name, content] : cases) {
    { std::ofstream(path, std::ios::binary) << content; }
    // The copy set aside in the previous round would otherwise satisfy the existence check below.
    fs::remove(path + ".corrupt");
    KvStore s(path);
    EXPECT_FALSE(s.has("a")) << name;
    EXPECT_TRUE(fs::exists(path + ".corrupt")) << name;
    EXPECT_EQ(read(path + ".corrupt"), content) << name;
  }
}

TEST_F(KvStoreTest, AMissingFileStartsEmptyWithoutComplaint) {
  // No file at all is a normal first start, unlike the empty file above, which counts as damaged.
  KvStore s(path);
  EXPECT_FALSE(s.has("a"));
  EXPECT_FALSE(fs::exists(path + ".corrupt"));
}

TEST_F(KvStoreTest, AFlushThatCannotFinishLeavesTheOldFileWhole) {
  KvStore s(path);
  s.setInt("v", 1);
  ASSERT_TRUE(s.flush());
  const std::string before = read(path);
  // A crash after the temporary file was written but before the rename: the old file stands.
  { std::ofstream(path + ".tmp") << "half a fi"; }
  // The first store is still open and holds the lock, so this one just reads, and it must not take
  // the stray temporary file for the store.
  KvStore reopened(path);
  EXPECT_EQ(reopened.getInt("v"), 1);
  // A flush that cannot write (the directory is gone) reports failure.
  fs::remove_all(dir);
  s.setInt("v", 2);
  EXPECT_FALSE(s.flush());
  // Removing the directory took the good file with it, so its saved bytes are put back before the
  // last read.
  fs::create_directories(dir);
  { std::ofstream(path, std::ios::binary) << before; }
  EXPECT_EQ(KvStore(path).getInt("v"), 1);
}

TEST_F(KvStoreTest, AFlushReplacesTheFileInsteadOfWritingOverIt) {
  // A reader that opened the old file (the activity, another copy of the game) keeps seeing it
  // whole: the new contents arrive as a new file under the old name.
  KvStore s(path);
  s.setInt("v", 1);
  ASSERT_TRUE(s.flush());
  const std::string old = read(path);
  const fs::path link = dir / "reader";
  // A hard link is a second name for the same file data. Writing in place would show through it; a
  // rename leaves the link on the old data.
  fs::create_hard_link(path, link);
  s.setString("grown", std::string(4096, 'x'));
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(read(link.string()), old);
  EXPECT_NE(read(path), old);
  EXPECT_EQ(KvStore(path).getString("grown"), std::string(4096, 'x'));
}

// A store file as the store writes it: the rows, then "end <count> <checksum>".
std::string storeFile(const std::vector<std::string>& rows) {
  std::string body = "chaatcart-store 1\n";
  for (const auto& r : rows) body += r + "\n";
  // This is 32-bit FNV-1a over the header and the rows, without the end row. The multiplication is
  // meant to wrap, and reading bytes as unsigned keeps values above 127 from being sign-extended.
  uint32_t h = 2166136261u;
  for (unsigned char c : body) h = (h ^ c) * 16777619u;
  char tail[64];
  std::snprintf(tail, sizeof tail, "end %zu %08x\n", rows.size(), h);
  return body + tail;
}

// Found by the fuzzer: a float too small for a normal float was written, and on the next start
// the whole file read as damaged (and every value was lost).
TEST_F(KvStoreTest, EveryFloatAndIntSurvivesAFlushAndReloadBitForBit) {
  // The first values lie below FLT_MIN, where floats lose precision and some parsers report a
  // range error. Negative zero, the infinities and NaN are there because ordinary number text
  // handles them badly.
  const float floats[] = {1e-45f,    -1.4e-43f,    std::numeric_limits<float>::denorm_min(),
                          FLT_MIN,   FLT_MAX,      -FLT_MAX,
                          -0.0f,     0.875f,       INFINITY,
                          -INFINITY, std::nanf("")};
  const int ints[] = {INT_MIN, INT_MAX, 0, -1};
  {
    KvStore s(path);
    for (size_t i = 0; i < std::size(floats); ++i) s.setFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(ints); ++i) s.setInt("i" + std::to_string(i), ints[i]);
    s.setString("kept", "yes");
    ASSERT_TRUE(s.flush());
  }
  KvStore s(path);
  ASSERT_FALSE(fs::exists(path + ".corrupt")) << read(path + ".corrupt");
  EXPECT_EQ(s.getString("kept"), "yes");
  for (size_t i = 0; i < std::size(floats); ++i) {
    // The default 12345 is not in the list, so a lost key cannot pass for a stored value.
    const float got = s.getFloat("f" + std::to_string(i), 12345);
    // Comparing bytes tells -0.0 from 0.0, which == does not. NaN is accepted with other bits,
    // since text need not keep them.
    EXPECT_TRUE(std::memcmp(&got, &floats[i], 4) == 0 || (std::isnan(got) && std::isnan(floats[i])))
        << "expected " << floats[i] << ", got " << got;
  }
  for (size_t i = 0; i < std::size(ints); ++i)
    EXPECT_EQ(s.getInt("i" + std::to_string(i)), ints[i]);
}

TEST_F(KvStoreTest, NumbersThatNoFlushWritesMarkTheFileDamaged) {
  // The checksum of these files is right, so the number alone must condemn them: 1e300 and -1e39
  // exceed a float, 2147483648 is INT_MAX + 1, and the others have trailing text, a fraction for
  // an int or no number.
  for (const char* row : {"f x 1e300", "f x -1e39", "f x 0.5abc", "i x 2147483648", "i x 12abc",
                          "i x 1.5", "f x %"}) {
    { std::ofstream(path, std::ios::binary) << storeFile({row}); }
    fs::remove(path + ".corrupt");
    KvStore s(path);
    EXPECT_FALSE(s.has("x")) << row;
    EXPECT_TRUE(fs::exists(path + ".corrupt")) << row;
  }
  { std::ofstream(path, std::ios::binary) << storeFile({"f x 0.25", "i y -7"}); }
  // The same helper with good rows loads, which shows that the rejections above came from the
  // numbers and not from the helper's format.
  KvStore s(path);
  EXPECT_EQ(s.getFloat("x"), 0.25f);
  EXPECT_EQ(s.getInt("y"), -7);
}

// The end line's count of rows is a second guard beside the check sum: a file whose check sum
// is right and whose count is not was never written by a flush.
TEST_F(KvStoreTest, AnEndLineWhoseRowCountIsWrongMarksTheFileDamaged) {
  const std::vector<std::string> rows = {"f AdScaleRatio 0.5", "b isAdLoaded 1"};
  const std::string right = storeFile(rows);
  const size_t endAt = right.rfind("end 2 ");
  ASSERT_NE(endAt, std::string::npos);
  for (const char* count : {"0", "1", "3", "4294967295"}) {
    std::string wrong = right;
    wrong.replace(endAt + 4, 1, count);
    { std::ofstream(path, std::ios::binary) << wrong; }
    fs::remove(path + ".corrupt");
    Warnings warnings;
    KvStore s(path);
    EXPECT_FALSE(s.has("AdScaleRatio")) << count;
    EXPECT_FALSE(s.has("isAdLoaded")) << count;
    EXPECT_EQ(read(path + ".corrupt"), wrong) << count;
    EXPECT_EQ(warnings.lines.size(), 1u) << count;
  }
  { std::ofstream(path, std::ios::binary) << right; }
  KvStore s(path);
  EXPECT_EQ(s.getFloat("AdScaleRatio"), 0.5f);
  EXPECT_TRUE(s.getBool("isAdLoaded"));
}

// A store larger than any the game writes (a link to a huge file, a file that never ends) is
// damaged, and one that is not a plain file cannot be used: set aside, one warning, defaults.
TEST_F(KvStoreTest, AStoreTooLargeOrNotAPlainFileStartsEmptyWithOneWarningAndIsSetAside) {
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* says;
  };
  const Case cases[] = {
      {"a file past the limit",
       [&] {
         std::ofstream(path, std::ios::binary)
             << storeFile({"s big " + std::string(kLargestStoreFile, 'x')});
       },
       "larger than the 1 MB"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }, "a device"},
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, "a named pipe"},
  };
  ::alarm(20);  // a wait on the pipe, or a read of /dev/zero, fails the test
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path);
    fs::remove(path + ".corrupt");
    c.make();
    Warnings warnings;
    KvStore s(path);
    EXPECT_FALSE(s.has("big"));
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find(c.says), std::string::npos) << warnings.lines[0];
    EXPECT_TRUE(fs::exists(fs::symlink_status(path + ".corrupt"))) << "set aside";
    s.setInt("v", 3);
    ASSERT_TRUE(s.flush());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << "a plain file in its place";
    EXPECT_EQ(KvStore(path).getInt("v"), 3);
  }
  ::alarm(0);
}

// --- the disk: what a flush syncs, and when ----------------------------------------------------

// What the swapped disk calls saw, in order: "fsync <file>" (with the file's bytes at that
// moment), "rename <from> <to>".
struct DiskLog {
  static inline std::vector<std::string> calls;
  static inline std::vector<std::string> syncedBytes;
  static inline int failFsyncWith = 0;
  static std::string pathOf(int fd) {
    std::error_code ec;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
  }
  static int fsync(int fd) {
    const std::string p = pathOf(fd);
    calls.push_back("fsync " + p);
    std::ifstream in(p, std::ios::binary);
    syncedBytes.push_back(fs::is_regular_file(p)
                              ? std::string(std::istreambuf_iterator<char>(in), {})
                              : std::string());
    if (failFsyncWith) {
      errno = failFsyncWith;
      return -1;
    }
    return ::fsync(fd);
  }
  static int rename(const char* from, const char* to) {
    calls.push_back(std::string("rename ") + from + " " + to);
    return std::rename(from, to);
  }
};

class KvStoreDiskTest : public KvStoreTest {
 protected:
  KvStoreDiskTest() : saved_(KvStore::diskCalls()) {
    DiskLog::calls.clear();
    DiskLog::syncedBytes.clear();
    DiskLog::failFsyncWith = 0;
    KvStore::diskCalls() = {DiskLog::fsync, DiskLog::rename};
  }
  ~KvStoreDiskTest() override { KvStore::diskCalls() = saved_; }
  StoreDiskCalls saved_;
};

// A flush that renames a temporary file it never synced loses the store to a power cut: the new
// name may point at a file whose blocks never reached the disk.
TEST_F(KvStoreDiskTest, AFlushSyncsItsWholeTemporaryFileThenRenamesItThenSyncsTheFolder) {
  KvStore s(path);
  s.setFloat("AdScaleRatio", 0.75f);
  s.setBool("isAdLoaded", true);
  ASSERT_TRUE(s.flush());
  const std::string written = read(path);
  const std::string folder = fs::canonical(dir).string();
  ASSERT_EQ(DiskLog::calls.size(), 3u) << ::testing::PrintToString(DiskLog::calls);
  const std::string& sync = DiskLog::calls[0];
  const std::string prefix = "fsync " + folder + "/UserDefault.kv.tmp-";
  ASSERT_EQ(sync.rfind(prefix, 0), 0u) << sync;
  const std::string tmp = sync.substr(6);
  EXPECT_EQ(DiskLog::syncedBytes[0], written) << "synced with every byte in it";
  EXPECT_EQ(DiskLog::calls[1],
            "rename " + path + ".tmp-" + tmp.substr(tmp.size() - 6) + " " + path);
  EXPECT_EQ(DiskLog::calls[2], "fsync " + folder) << "the rename itself made durable";
}

TEST_F(KvStoreDiskTest, AFlushWhoseSyncFailsKeepsTheLastGoodFileAndTheValuesInMemory) {
  KvStore s(path);
  s.setInt("v", 1);
  ASSERT_TRUE(s.flush());
  const std::string before = read(path);
  DiskLog::failFsyncWith = EIO;
  Warnings warnings;
  s.setInt("v", 2);
  EXPECT_FALSE(s.flush());
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(read(path), before);
  EXPECT_EQ(temporaries(), 0);
  EXPECT_EQ(s.getInt("v"), 2);
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find(strerror(EIO)), std::string::npos) << warnings.lines[0];
  DiskLog::failFsyncWith = 0;
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(KvStore(path).getInt("v"), 2);
}

// The game flushes the same values at every launch; on a busy disk each sync can stall a frame.
// Only a flush that changes the file's bytes, or finds the file gone or replaced, touches the disk.
TEST_F(KvStoreDiskTest, AFlushOfWhatTheFileAlreadyHoldsWritesNothing) {
  {
    KvStore s(path);
    s.setFloat("AdScaleRatio", 1.0f);
    ASSERT_TRUE(s.flush());
    ASSERT_EQ(DiskLog::calls.size(), 3u);
    s.setFloat("AdScaleRatio", 1.0f);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(DiskLog::calls.size(), 3u) << "the same bytes again";
    EXPECT_EQ(s.flushCount(), 2) << "still a flush that kept the values";
    s.setBool("isAdLoaded", false);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(DiskLog::calls.size(), 6u) << "a new key is written";
  }
  const std::string written = read(path);
  DiskLog::calls.clear();
  {
    KvStore again(path);  // the next launch sets the same values
    again.setFloat("AdScaleRatio", 1.0f);
    again.setBool("isAdLoaded", false);
    EXPECT_TRUE(again.flush());
    EXPECT_TRUE(DiskLog::calls.empty()) << ::testing::PrintToString(DiskLog::calls);
    EXPECT_EQ(read(path), written);

    fs::remove(path);  // someone took the file away: it is written again
    EXPECT_TRUE(again.flush());
    EXPECT_EQ(DiskLog::calls.size(), 3u);
    EXPECT_EQ(read(path), written);

    {  // or put another in its place, of the same size
      std::string other = written;
      other[other.size() - 2] ^= 1;
      std::ofstream(path + ".other", std::ios::binary) << other;
      fs::rename(path + ".other", path);
    }
    EXPECT_TRUE(again.flush());
    EXPECT_EQ(DiskLog::calls.size(), 6u);
    EXPECT_EQ(read(path), written);
  }
}

// --- two copies, faults of the directory, a killed flush ------------------------------------

TEST_F(KvStoreTest, ASecondCopyOnTheSameFileWarnsOnceAndKeepsItsValuesInMemory) {
  KvStore first(path);
  first.setInt("v", 1);
  ASSERT_TRUE(first.flush());
  const std::string written = read(path);
  // Counting starts after the first store has opened and flushed, so the single warning belongs to
  // the second.
  Warnings warnings;
  KvStore second(path);
  EXPECT_FALSE(first.inMemoryOnly());
  EXPECT_TRUE(second.inMemoryOnly());
  EXPECT_EQ(second.getInt("v"), 1) << "the second copy still reads the file";
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find("another copy"), std::string::npos) << warnings.lines[0];
  for (int i = 0; i < 3; ++i) {
    second.setInt("v", 100 + i);
    EXPECT_FALSE(second.flush());
  }
  EXPECT_EQ(second.getInt("v"), 102) << "values live on in memory";
  EXPECT_EQ(read(path), written) << "the second copy never writes";
  EXPECT_EQ(warnings.lines.size(), 1u);
  first.setInt("v", 2);
  EXPECT_TRUE(first.flush());
  // A third reader sees 2, the lock holder's value, and none of the 100 to 102 that the second
  // store kept to itself.
  EXPECT_EQ(KvStore(path).getInt("v"), 2);
}

TEST_F(KvStoreTest, TheLockGoesWithItsStore) {
  { KvStore first(path); }
  // The first store was destroyed at the end of its block; had its lock stayed behind, this one
  // would be in memory only.
  KvStore next(path);
  EXPECT_FALSE(next.inMemoryOnly());
  next.setInt("v", 5);
  EXPECT_TRUE(next.flush());
}

TEST_F(KvStoreTest, EveryFlushWritesATemporaryFileOfItsOwn) {
  // Another writer's temporary file, as the old fixed name had it, stays untouched.
  { std::ofstream(path + ".tmp") << "someone else's half-written file"; }
  KvStore s(path);
  for (int i = 0; i < 5; ++i) {
    s.setInt("v", i);
    ASSERT_TRUE(s.flush());
  }
  // A plain ".tmp" name survives both the opening and five flushes. The clean-up in the next test
  // concerns names that go on with a hyphen and a suffix.
  EXPECT_EQ(read(path + ".tmp"), "someone else's half-written file");
  EXPECT_EQ(temporaries(), 1) << "only the foreign one is left";
  EXPECT_EQ(KvStore(path).getInt("v"), 4);
}

TEST_F(KvStoreTest, TemporaryFilesOfAKilledFlushAreRemovedWhenTheStoreOpens) {
  { std::ofstream(path + ".tmp-a1B2c3") << "half"; }
  { std::ofstream(path + ".tmp-Zz9yX8") << "half"; }
  { std::ofstream(dir / "UserDefault.kv.lock.keep") << "not ours"; }
  KvStore s(path);
  EXPECT_EQ(temporaries(), 0);
  EXPECT_TRUE(fs::exists(dir / "UserDefault.kv.lock.keep"));
}

TEST_F(KvStoreTest, AStoreKilledMidFlushLeavesTheOldFileWhole) {
  // The fixed seed repeats the number of flushes waited for in each round; where the kill lands
  // inside a flush still varies.
  std::mt19937 random(13);
  const std::string big(64 * 1024, 'x');  // so that a kill often lands inside a write
  int lastSeen = -1;
  for (int round = 0; round < 40; ++round) {
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(progress[0]);
      // The parent's store from the previous round went out of scope, so the child can take the
      // lock and carry on from the last saved number.
      KvStore child(path);
      for (int i = child.getInt("n", 0) + 1;; ++i) {
        child.setInt("n", i);
        child.setString("big", big + std::to_string(i));
        // Leaving with _exit skips the test framework's clean-up in the child, and the parent then
        // sees a normal exit instead of a signal and fails the round.
        if (!child.flush()) _exit(3);
        // One byte is sent after each finished flush, so the parent knows how many saves must
        // survive the kill.
        const char tick = 1;
        if (::write(progress[1], &tick, 1) != 1) _exit(4);
      }
    }
    ::close(progress[1]);
    // Wait for a few flushes to finish, then kill it wherever it is.
    const int wait = static_cast<int>(random() % 4) + 1;
    char tick;
    // The parent has closed its own writing end, so if the child dies early this read returns 0
    // and fails instead of waiting for ever.
    for (int i = 0; i < wait; ++i) ASSERT_EQ(::read(progress[0], &tick, 1), 1) << "round " << round;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(progress[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child stopped on its own";

    Warnings warnings;
    KvStore after(path);
    EXPECT_TRUE(warnings.lines.empty()) << "round " << round << ": " << warnings.lines[0];
    ASSERT_FALSE(fs::exists(path + ".corrupt")) << "round " << round;
    const int n = after.getInt("n", -1);
    // With lastSeen 10 and a wait of 3, the flushes of 11, 12 and 13 were reported, so n must be
    // at least 13. It can be higher if another flush finished before the kill.
    EXPECT_GE(n, lastSeen + wait) << "round " << round << ": a finished flush was lost";
    // The long string ends in the same number as n, so a file mixing two flushes would not match.
    EXPECT_EQ(after.getString("big"), big + std::to_string(n)) << "round " << round;
    lastSeen = n;
  }
  EXPECT_EQ(temporaries(), 0);
}

TEST_F(KvStoreTest, AReadOnlyDirectoryKeepsTheValuesInMemoryAndTheFileWhole) {
  {
    KvStore s(path);
    s.setInt("v", 1);
    ASSERT_TRUE(s.flush());
  }
  // Without the old lock file, opening the store would have to create one, which the read-only
  // directory forbids.
  fs::remove(path + ".lock");
  const std::string before = read(path);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // The checks hand back a message instead of asserting, and the parent compares it with the empty
  // string that stands for success.
  const std::string report = testsupport::inChild(
      [&]() -> std::string {
        std::vector<std::string> warned;
        setLogObserver([&](LogLevel level, const std::string& line) {
          if (level == LogLevel::kWarning) warned.push_back(line);
        });
        KvStore s(path);
        if (!s.inMemoryOnly()) return "the store thinks it can write";
        if (s.getInt("v") != 1) return "the file was not read";
        s.setInt("v", 2);
        if (s.flush()) return "a flush claimed to write";
        if (s.getInt("v") != 2) return "the value did not stay in memory";
        // One warning has to cover both the opening and the refused flush.
        if (warned.size() != 1) return std::to_string(warned.size()) + " warnings";
        return {};
      },
      true);
  // Write permission comes back before any check, so the fixture can delete the directory even
  // when a check fails.
  fs::permissions(dir, fs::perms::all);
  EXPECT_EQ(report, "");
  EXPECT_EQ(read(path), before);
}

TEST_F(KvStoreTest, ADirectoryThatCannotExistKeepsTheValuesInMemory) {
  { std::ofstream(dir / "a-file") << "x"; }
  Warnings warnings;
  // A plain file stands where the path needs a directory, so no permission would help to create
  // it.
  KvStore s((dir / "a-file" / "UserDefault.kv").string());
  EXPECT_TRUE(s.inMemoryOnly());
  s.setBool("isAdLoaded", true);
  EXPECT_FALSE(s.flush());
  EXPECT_TRUE(s.getBool("isAdLoaded"));
  EXPECT_EQ(warnings.lines.size(), 1u);
}

TEST_F(KvStoreTest, AFullDiskKeepsTheLastGoodFileAndWarnsOnceUntilItCanWriteAgain) {
  KvStore s(path);
  s.setInt("v", 1);
  ASSERT_TRUE(s.flush());
  const std::string before = read(path);
  // A file-size limit makes writes fail as a full disk does.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Exceeding the file-size limit raises SIGXFSZ, which ends the process by default. Ignored, it
  // makes the write fail with an error, as a full disk would.
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old);
  rlimit small = saved;
  // The soft limit is 64 bytes, far less than the 1000-character value set below. The hard limit
  // stays, so the old one can be restored.
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Warnings warnings;
  std::vector<bool> results;
  for (int i = 0; i < 3; ++i) {
    // The rounds store a's, b's and then c's, so the c's checked later prove that memory holds the
    // latest value.
    s.setString("grown", std::string(1000, 'a' + i));
    results.push_back(s.flush());
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_EQ(results, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(warnings.lines.size(), 1u) << "one warning for failures in a row";
  EXPECT_EQ(read(path), before);
  EXPECT_EQ(temporaries(), 0) << "the half-written temporary files are gone";
  EXPECT_EQ(s.getString("grown"), std::string(1000, 'c'));
  // Nothing was set since the failures, so this flush shows that a failed one leaves its values
  // waiting to be written.
  EXPECT_TRUE(s.flush()) << "room again: the next flush writes";
  EXPECT_EQ(KvStore(path).getString("grown"), std::string(1000, 'c'));
}

}  // namespace
}  // namespace eng::testing
