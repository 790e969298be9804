#include "engine/sdl/held_memory.h"

#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_renderer.h"

namespace eng::sdl {

HeldMemory heldMemory(Director& director) {
  HeldMemory held;
  director.textures().forEach([&](const Texture& t) {
    if (const auto* picture = dynamic_cast<const SdlTexture*>(&t)) {
      held.pictures += picture->pixelBytes();
      held.scaled += picture->scaledBytes();
    }
  });
  // The player may be wrapped (the voices, the trace): the SDL one is the innermost.
  const Audio* audio = &director.audio();
  while (const auto* wrapper = dynamic_cast<const ForwardingAudio*>(audio))
    audio = &wrapper->inner();
  if (const auto* sdl = dynamic_cast<const SdlAudio*>(audio)) held.sounds = sdl->soundBytes();
  return held;
}

}  // namespace eng::sdl
