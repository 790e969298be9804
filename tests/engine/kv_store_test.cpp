#include "engine/kv_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace eng::testing {
namespace {

namespace fs = std::filesystem;

class KvStoreTest : public ::testing::Test {
 protected:
  KvStoreTest() {
    dir = fs::temp_directory_path() /
          ("kv-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "UserDefault.kv").string();
  }
  ~KvStoreTest() override { fs::remove_all(dir); }
  std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir;
  std::string path;
};

TEST_F(KvStoreTest, ValuesSurviveAFlushAndReload) {
  {
    KvStore s(path);
    s.setBool("isAdLoaded", true);
    s.setFloat("AdScaleRatio", 0.875f);
    s.setInt("count", -42);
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
  EXPECT_EQ(s.getString("empty", "x"), "");
  EXPECT_EQ(s.getInt("missing", 7), 7);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(KvStoreTest, DamagedFilesStartEmptyAndAreKeptAside) {
  KvStore good(path);
  good.setBool("a", true);
  good.setString("b", "some text");
  ASSERT_TRUE(good.flush());
  const std::string whole = read(path);
  const std::pair<const char*, std::string> cases[] = {
      {"truncated", whole.substr(0, whole.size() / 2)},
      {"empty", ""},
      {"garbage", "\x7f\x45LF\x01\x02 binary junk"},
      {"one byte changed",
       [&] {
         std::string s = whole;
         s[s.find("some")] = 'S';
         return s;
       }()},
  };
  for (const auto& [name, content] : cases) {
    { std::ofstream(path, std::ios::binary) << content; }
    fs::remove(path + ".corrupt");
    KvStore s(path);
    EXPECT_FALSE(s.has("a")) << name;
    EXPECT_TRUE(fs::exists(path + ".corrupt")) << name;
    EXPECT_EQ(read(path + ".corrupt"), content) << name;
  }
}

TEST_F(KvStoreTest, AMissingFileStartsEmptyWithoutComplaint) {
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
  KvStore reopened(path);
  EXPECT_EQ(reopened.getInt("v"), 1);
  // A flush that cannot write (the directory is gone) reports failure.
  fs::remove_all(dir);
  s.setInt("v", 2);
  EXPECT_FALSE(s.flush());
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
  fs::create_hard_link(path, link);
  s.setString("grown", std::string(4096, 'x'));
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(read(link.string()), old);
  EXPECT_NE(read(path), old);
  EXPECT_EQ(KvStore(path).getString("grown"), std::string(4096, 'x'));
}

}  // namespace
}  // namespace eng::testing
