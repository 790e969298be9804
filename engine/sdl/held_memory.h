// What a director's pictures and sounds hold in memory now, for a program's memory report.
//
// - pictures: the textures and decoded pixels of every picture the director's cache holds;
// - scaled: the software renderer's scaled copies of them;
// - sounds: the clips the player holds decoded (ahead, or kept since they played).
// Pictures of another cache, and sounds of another player, count nothing.
#pragma once

#include <cstddef>

#include "engine/director.h"

namespace eng::sdl {

struct HeldMemory {
  size_t pictures = 0, scaled = 0, sounds = 0;
};

HeldMemory heldMemory(Director& director);

}  // namespace eng::sdl
