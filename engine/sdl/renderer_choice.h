// Which SDL renderer a window gets.
//
// On a machine whose only OpenGL draws on the processor (Mesa's llvmpipe, softpipe or swrast),
// SDL's software renderer is the faster one (above all on few cores) and the lighter: it leaves
// Mesa and LLVM unloaded. It then draws straight into the window, without the OpenGL
// framebuffer SDL would otherwise put under it (SDL_HINT_FRAMEBUFFER_ACCELERATION "0").
// The order of say: the program's --renderer option, then SDL's own hint (SDL_RENDER_DRIVER),
// then what the machine shows without loading OpenGL, then the OpenGL renderer's own name once
// SDL's choice has made one.
#pragma once

#include <SDL.h>

#include <string>

namespace eng::sdl {

enum class RendererKind { kSdlChoice, kSoftware, kOpenGL };

// The renderer to make first. `option`: "software", "opengl" or empty; `sdlHint`: the value of
// SDL_HINT_RENDER_DRIVER (empty when unset); `softwareGlOnly`: machineHasOnlySoftwareGl().
RendererKind chooseRenderer(const std::string& option, const std::string& sdlHint,
                            bool softwareGlOnly);
// True for the GL_RENDERER string of a rasteriser that runs on the processor.
bool isSoftwareRasteriser(const std::string& glRenderer);
// True when the machine can only have a software OpenGL, as far as it shows without loading one:
// Mesa told to draw in software (LIBGL_ALWAYS_SOFTWARE, GALLIUM_DRIVER), or on Linux under X11,
// Wayland or KMS no GPU device at all (no /dev/dri node, no NVIDIA device).
bool machineHasOnlySoftwareGl(const std::string& videoDriver);
// The GL_RENDERER string of the OpenGL renderer r (its context is current), or empty.
std::string glRendererName(SDL_Renderer* r);
// Makes a renderer of that kind on the window, or null. The software one draws without a GL
// framebuffer; the others ask for vsync where they have it.
SDL_Renderer* createRenderer(SDL_Window* window, RendererKind kind);

}  // namespace eng::sdl
