// Which renderer a window gets: the program's option, then SDL's own hint, then what the
// machine's OpenGL is.
#include "engine/sdl/renderer_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace eng::sdl::testing {
namespace {

// Runs chooseRenderer, isSoftwareRasteriser and machineHasOnlySoftwareGl over tables of inputs and
// compares each answer with the one in the row. No window or fixture is needed. The only outside
// state is the process environment, which the last test sets and clears again for each row. nameOf
// serves the failure messages alone, where a bare enum value would say little.
const char* nameOf(RendererKind k) {
  switch (k) {
    case RendererKind::kSdlChoice:
      return "SDL's choice";
    case RendererKind::kSoftware:
      return "software";
    case RendererKind::kOpenGL:
      return "opengl";
  }
  return "?";
}

// The row with option "opengl", hint "software" and only software OpenGL wants kOpenGL, so the
// option beats both later sources at once. The "SOFTWARE" row fixes that the hint is matched
// whatever its case.
TEST(RendererChoiceTest, TheOptionWinsThenSdlsHintThenTheMachine) {
  struct Case {
    const char* option;
    const char* hint;
    bool softwareGlOnly;
    RendererKind want;
  } cases[] = {
      {"", "", false, RendererKind::kSdlChoice},
      {"", "", true, RendererKind::kSoftware},
      {"software", "", false, RendererKind::kSoftware},
      {"opengl", "", true, RendererKind::kOpenGL},
      {"opengl", "software", true, RendererKind::kOpenGL},
      {"", "opengl", true, RendererKind::kSdlChoice},  // SDL follows its own hint
      {"", "software", false, RendererKind::kSoftware},
      {"", "SOFTWARE", false, RendererKind::kSoftware},
  };
  for (const Case& c : cases) {
    const RendererKind got = chooseRenderer(c.option, c.hint, c.softwareGlOnly);
    EXPECT_EQ(got, c.want) << "option \"" << c.option << "\", hint \"" << c.hint << "\", "
                           << (c.softwareGlOnly ? "software OpenGL only" : "maybe a GPU")
                           << ": expected " << nameOf(c.want) << ", got " << nameOf(got);
  }
}

// The radeonsi row contains "LLVM 15.0.6" just as the llvmpipe row does, so a search for "LLVM"
// alone would take that GPU for a software rasteriser.
TEST(RendererChoiceTest, MesasProcessorRasterisersAreToldFromGpus) {
  struct Case {
    const char* glRenderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa DRI Intel(R) Xe Graphics (TGL GT2)", false},
      {"Software Rasterizer", true},
      {"swrast", true},
      {"AMD Radeon Graphics (radeonsi, renoir, LLVM 15.0.6, DRM 3.49)", false},
      {"NVIDIA GeForce GTX 1050/PCIe/SSE2", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
}

TEST(RendererChoiceTest, MesaToldToDrawInSoftwareMeansNoGpuWhateverTheDevices) {
  struct Case {
    const char* variable;
    const char* value;
    bool softwareOnly;
  } cases[] = {
      {"LIBGL_ALWAYS_SOFTWARE", "1", true},
      {"LIBGL_ALWAYS_SOFTWARE", "true", true},
      {"GALLIUM_DRIVER", "llvmpipe", true},
      {"GALLIUM_DRIVER", "softpipe", true},
  };
  // Each row clears its variable before the next one runs. Were LIBGL_ALWAYS_SOFTWARE left set,
  // the GALLIUM_DRIVER rows could pass without their own variable being looked at.
  for (const Case& c : cases) {
    ::setenv(c.variable, c.value, 1);
    // The offscreen and dummy drivers look at no device: only the environment speaks.
    EXPECT_EQ(machineHasOnlySoftwareGl("offscreen"), c.softwareOnly)
        << c.variable << "=" << c.value;
    ::unsetenv(c.variable);
  }
  // Has to come after the loop, which has by now unset both variables, including values the test
  // process was started with.
  EXPECT_FALSE(machineHasOnlySoftwareGl("offscreen")) << "nothing said: nothing known";
}

}  // namespace
}  // namespace eng::sdl::testing
