/*
 * Settles which SDL renderer a window gets, and makes it. The functions keep no state between
 * calls: machineHasOnlySoftwareGl() supplies the flag that chooseRenderer() weighs last, and the
 * kind it returns drives createRenderer(). Once a renderer exists, glRendererName() yields the
 * string that isSoftwareRasteriser() judges.
 */
#include "engine/sdl/renderer_choice.h"

#include <algorithm>  // Required for: std::transform
#include <cctype>     // Required for: std::tolower
#include <cstdlib>    // Required for: std::getenv
#include <filesystem>

namespace eng::sdl {

namespace {

std::string lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char may hold.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The null test comes first because a std::string cannot be built from null. "0" and "False" count
// as off, "no" as on.
bool truthy(const char* v) { return v && *v && std::string(v) != "0" && lower(v) != "false"; }

}  // namespace

RendererKind chooseRenderer(const std::string& option, const std::string& sdlHint,
                            bool softwareGlOnly) {
  if (option == "software") return RendererKind::kSoftware;
  if (option == "opengl") return RendererKind::kOpenGL;
  if (lower(sdlHint) == "software") return RendererKind::kSoftware;
  // Even a hint of "opengl" ends here as kSdlChoice, and it outranks softwareGlOnly.
  if (!sdlHint.empty()) return RendererKind::kSdlChoice;  // SDL follows its hint
  return softwareGlOnly ? RendererKind::kSoftware : RendererKind::kSdlChoice;
}

bool isSoftwareRasteriser(const std::string& glRenderer) {
  const std::string r = lower(glRenderer);
  // Searched as substrings, since drivers add details around the name. An empty string matches
  // none, so an unknown renderer counts as hardware.
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
    if (r.find(name) != std::string::npos) return true;
  return false;
}

bool machineHasOnlySoftwareGl(const std::string& videoDriver) {
  if (truthy(std::getenv("LIBGL_ALWAYS_SOFTWARE"))) return true;
  if (const char* g = std::getenv("GALLIUM_DRIVER")) {
    const std::string d = lower(g);
    if (d == "llvmpipe" || d == "softpipe" || d == "swrast") return true;
  }
#ifdef __linux__
  if (videoDriver != "x11" && videoDriver != "wayland" && videoDriver != "kmsdrm") return false;
  // With an error code, a missing /dev/dri gives an empty loop instead of an exception, and the
  // NVIDIA check still runs.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = e.path().filename().string();
    // Prefix tests: "card0" and "renderD128" count as a GPU, "by-path" does not.
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return false;
  }
  if (std::filesystem::exists("/dev/nvidia0", ec) || std::filesystem::exists("/dev/nvidiactl", ec))
    return false;
  return true;
#else
  (void)videoDriver;
  return false;
#endif
}

std::string glRendererName(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (!r || SDL_GetRendererInfo(r, &info) != 0) return {};
  const std::string name = info.name;
  // Also lets "opengles2" through; other drivers leave before any GL call.
  if (name.rfind("opengl", 0) != 0) return {};
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* s = getString ? getString(kGlRenderer) : nullptr;
  return s ? reinterpret_cast<const char*>(s) : "";
}

SDL_Renderer* createRenderer(SDL_Window* window, RendererKind kind) {
  switch (kind) {
    case RendererKind::kSoftware:
      // Straight into the window: no OpenGL framebuffer (and no Mesa) under the software
      // renderer. (SDL_FRAMEBUFFER_ACCELERATION in the environment still wins.)
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    case RendererKind::kOpenGL: {
      int index = -1;
      for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == "opengl") index = i;
      }
      // Passing -1 on would let SDL pick any driver, so a missing "opengl" must fail here.
      if (index < 0) return nullptr;
      SDL_Renderer* r = SDL_CreateRenderer(window, index, SDL_RENDERER_PRESENTVSYNC);
      // Second try without vsync, in case that flag was what failed.
      return r ? r : SDL_CreateRenderer(window, index, 0);
    }
    case RendererKind::kSdlChoice: {
      // SDL's own choice (a GPU renderer where there is one), with vsync when it has it.
      SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
      return r ? r : SDL_CreateRenderer(window, -1, 0);
    }
  }
  return nullptr;
}

}  // namespace eng::sdl
