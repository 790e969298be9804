// A solid colour blended over a rectangle of a surface, byte for byte as SDL's software renderer
// blends a filled rectangle (SDL_BLENDMODE_BLEND), only several pixels at a time.
//
// SDL 2.26 premultiplies the colour by its alpha, c' = c * a / 255, then for every channel of
// every pixel writes d = d * (255 - a) / 255 + c' (integer division), the alpha channel too
// (with a for c'); a format without alpha gets its unused bits cleared. The fade between scenes
// is such a fill over the whole window, so it is worth doing fast.
#pragma once

#include <SDL.h>

namespace eng::sdl {

// x / 255 for 0 <= x <= 255 * 255, as a multiply and a shift (exact over that range; the
// vector loop does the same with 16-bit lanes: the high half of x * 0x8081, shifted by 7).
constexpr unsigned divideBy255(unsigned x) { return (x * 0x8081u) >> 23; }

// True for the pixel formats blendFill draws: 32 bits a pixel, with 8-bit colour channels (and
// an 8-bit alpha channel, or none) on whole bytes.
bool canBlendFill(const SDL_PixelFormat* format);

// The pixels SDL's software renderer fills for a rectangle given to SDL_RenderFillRectF (at a
// scale of 1): its corner and size truncated, the size at least 1 x 1. False for a rectangle too
// far out to be turned into whole numbers.
bool fillRectInPixels(const SDL_FRect& rect, SDL_Rect& pixels);

// Blends `colour` (straight alpha) over the part of `rect` inside `clip` (clip itself taken
// inside the surface), writing what SDL's SDL_BLENDMODE_BLEND fill writes. False, with nothing
// written, for a surface of another format or one that must be locked.
bool blendFill(SDL_Surface* surface, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color colour);

}  // namespace eng::sdl
