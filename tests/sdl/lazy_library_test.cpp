// A library opened on first use: what it hands out, and what a call gives when the library or the
// function is not there. zlib stands for a library that is (the program links it anyway).
#include "engine/sdl/lazy_library.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

// Functions no library has, called through the forwarders a lazy library's functions are made of.
extern "C" int chaatcartNoSuchFunction(int x);
extern "C" void chaatcartNoSuchShutdown(void);

namespace eng::sdl::testing {
namespace {

LazyLibrary& missingLibrary() {
  static LazyLibrary library("libchaatcart-no-such-library.so.0");
  return library;
}

LazyLibrary& zlibForShutdown() {
  static LazyLibrary library("libz.so.1");
  return library;
}

}  // namespace
}  // namespace eng::sdl::testing

CHAATCART_LAZY_FUNCTION(eng::sdl::testing::missingLibrary(), int, -7, chaatcartNoSuchFunction,
                        (int x), (x))
CHAATCART_LAZY_SHUTDOWN(eng::sdl::testing::zlibForShutdown(), chaatcartNoSuchShutdown, (void), ())

namespace eng::sdl::testing {
namespace {

TEST(LazyLibraryTest, OpensOnTheFirstFunctionAskedForAndHandsOutTheRealOne) {
  LazyLibrary zlib("libz.so.1");
  EXPECT_FALSE(zlib.isOpen());
  // Shutting down asks without opening.
  EXPECT_EQ(zlib.functionIfOpen("zlibVersion"), nullptr);
  EXPECT_FALSE(zlib.isOpen());

  void* f = zlib.function("zlibVersion");
  ASSERT_NE(f, nullptr) << zlib.error();
  EXPECT_TRUE(zlib.isOpen());
  EXPECT_STREQ(reinterpret_cast<const char* (*)()>(f)(), zlibVersion());
  EXPECT_EQ(zlib.functionIfOpen("zlibVersion"), f);

  // A function the library does not have: null, and the reason names it.
  EXPECT_EQ(zlib.function("chaatcartNoSuchFunction"), nullptr);
  EXPECT_NE(zlib.error().find("chaatcartNoSuchFunction"), std::string::npos) << zlib.error();
  EXPECT_TRUE(zlib.isOpen());

  // Opened ahead, before any function is asked for (as a window opens SDL_image).
  LazyLibrary ahead("libz.so.1");
  EXPECT_TRUE(ahead.open());
  EXPECT_TRUE(ahead.isOpen());
  EXPECT_NE(ahead.functionIfOpen("zlibVersion"), nullptr);
}

TEST(LazyLibraryTest, ALibraryThatIsNotThereGivesEveryCallItsFailureAndSaysWhyEachTime) {
  LazyLibrary& missing = missingLibrary();
  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    SDL_ClearError();
    EXPECT_EQ(chaatcartNoSuchFunction(3), -7);
    EXPECT_NE(std::string(SDL_GetError()).find("libchaatcart-no-such-library.so.0"),
              std::string::npos)
        << SDL_GetError();
  }
  EXPECT_FALSE(missing.isOpen());
  EXPECT_NE(missing.error().find("libchaatcart-no-such-library.so.0"), std::string::npos)
      << missing.error();
  EXPECT_EQ(missing.function("anything"), nullptr);
  EXPECT_FALSE(missing.open());
}

TEST(LazyLibraryTest, AShutdownCallOfALibraryNeverOpenedOpensNothing) {
  chaatcartNoSuchShutdown();
  EXPECT_FALSE(zlibForShutdown().isOpen());
  EXPECT_EQ(zlibForShutdown().error(), "");
  // Once open, it looks the function up (zlib has none of that name: still nothing called).
  ASSERT_NE(zlibForShutdown().function("zlibVersion"), nullptr);
  chaatcartNoSuchShutdown();
  EXPECT_NE(zlibForShutdown().error().find("chaatcartNoSuchShutdown"), std::string::npos);
}

}  // namespace
}  // namespace eng::sdl::testing
