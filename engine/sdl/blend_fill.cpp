#include "engine/sdl/blend_fill.h"

#include <algorithm>  // Required for: std::max, std::min, std::fill
#include <cmath>      // Required for: std::fabs
#include <cstddef>    // Required for: ptrdiff_t
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::sdl {

namespace {

// Every x the blend can divide, checked when the engine is built.
constexpr bool dividesExactly() {
  for (unsigned x = 0; x <= 255 * 255; ++x)
    if (divideBy255(x) != x / 255) return false;
  return true;
}
static_assert(dividesExactly(), "x * 0x8081 >> 23 must be x / 255 for every product of two bytes");

// One 8-bit channel of a 32-bit pixel: its shift, or -1 when the format has none.
int byteShift(uint32_t mask) {
  for (int shift = 0; shift < 32; shift += 8)
    if (mask == 0xFFu << shift) return shift;
  return -1;
}

// `n` pixels from p on: every byte b becomes b * inva / 255 + the byte of `add` in its place,
// then the bytes `keep` does not cover are cleared.
void blendRow(uint32_t* p, int n, unsigned inva, uint32_t add, uint32_t keep) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i factor = _mm_set1_epi16(static_cast<short>(inva));
  const __m128i magic = _mm_set1_epi16(static_cast<short>(0x8081));
  const __m128i adds = _mm_set1_epi32(static_cast<int>(add));
  const __m128i keeps = _mm_set1_epi32(static_cast<int>(keep));
  auto scale = [&](__m128i bytes16) {
    // b * inva fits 16 bits (at most 255 * 255); its high half times 0x8081, shifted by 7, is
    // the product over 255.
    return _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(bytes16, factor), magic), 7);
  };
  for (; i + 8 <= n; i += 8) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 4));
    a = _mm_packus_epi16(scale(_mm_unpacklo_epi8(a, zero)), scale(_mm_unpackhi_epi8(a, zero)));
    b = _mm_packus_epi16(scale(_mm_unpacklo_epi8(b, zero)), scale(_mm_unpackhi_epi8(b, zero)));
    // Each byte sum is at most b * inva / 255 + c * a / 255 <= 255: no carry between bytes.
    a = _mm_and_si128(_mm_add_epi8(a, adds), keeps);
    b = _mm_and_si128(_mm_add_epi8(b, adds), keeps);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 4), b);
  }
#endif
  for (; i < n; ++i) {
    const uint32_t d = p[i];
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
      out |= divideBy255(((d >> shift) & 0xFFu) * inva) << shift;
    p[i] = (out + add) & keep;
  }
}

}  // namespace

bool canBlendFill(const SDL_PixelFormat* f) {
  if (!f || f->BytesPerPixel != 4 || SDL_ISPIXELFORMAT_INDEXED(f->format) ||
      SDL_ISPIXELFORMAT_FOURCC(f->format))
    return false;
  const int r = byteShift(f->Rmask), g = byteShift(f->Gmask), b = byteShift(f->Bmask);
  if (r < 0 || g < 0 || b < 0 || r == g || g == b || r == b) return false;
  if (f->Amask == 0) return true;
  const int a = byteShift(f->Amask);
  return a >= 0 && a != r && a != g && a != b;
}

bool fillRectInPixels(const SDL_FRect& f, SDL_Rect& out) {
  const float limit = 1 << 24;  // whole in a float, and far inside an int
  if (!(std::fabs(f.x) < limit && std::fabs(f.y) < limit && std::fabs(f.w) < limit &&
        std::fabs(f.h) < limit))
    return false;
  out = {static_cast<int>(f.x), static_cast<int>(f.y), std::max(static_cast<int>(f.w), 1),
         std::max(static_cast<int>(f.h), 1)};
  return true;
}

bool blendFill(SDL_Surface* s, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color c) {
  if (!s || !s->pixels || SDL_MUSTLOCK(s) || !canBlendFill(s->format)) return false;
  const SDL_PixelFormat* f = s->format;
  const int x0 = std::max({rect.x, clip.x, 0});
  const int y0 = std::max({rect.y, clip.y, 0});
  // In 64 bits: a rectangle far out must not overflow its right edge.
  const int64_t x1 = std::min({int64_t{rect.x} + rect.w, int64_t{clip.x} + clip.w, int64_t{s->w}});
  const int64_t y1 = std::min({int64_t{rect.y} + rect.h, int64_t{clip.y} + clip.h, int64_t{s->h}});
  if (rect.w <= 0 || rect.h <= 0 || clip.w <= 0 || clip.h <= 0 || x1 <= x0 || y1 <= y0) return true;

  const unsigned a = c.a, inva = 255 - a;
  const auto put = [](unsigned v, uint32_t mask) {
    return static_cast<uint32_t>(v) << byteShift(mask);
  };
  uint32_t add = put(divideBy255(c.r * a), f->Rmask) | put(divideBy255(c.g * a), f->Gmask) |
                 put(divideBy255(c.b * a), f->Bmask);
  if (f->Amask) add |= put(a, f->Amask);
  const uint32_t keep = f->Rmask | f->Gmask | f->Bmask | f->Amask;
  const int n = static_cast<int>(x1 - x0);
  for (int y = y0; y < y1; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                            static_cast<ptrdiff_t>(y) * s->pitch) +
                x0;
    if (a == 255) {
      // Nothing of the old pixel is left (its factor is 0): the colour as it is, opaque.
      std::fill(row, row + n, add & keep);
    } else {
      blendRow(row, n, inva, add, keep);
    }
  }
  return true;
}

}  // namespace eng::sdl
