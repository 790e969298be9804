/*
 * Turns hex colour text into four doubles from 0 to 1 and blends colours channel by channel. hex()
 * wraps parseColour() for literals, while dark() and light() use mix() to move towards a
 * near-black brown or white and keep the alpha.
 */
#include "colour.h"

#include <cstdio>
#include <cstdlib>

namespace assetgen {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool parseColour(const std::string& text, Col* out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // Alpha starts at 1, so the six-digit form comes out opaque.
  double v[4] = {0, 0, 0, 1};
  for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
    int hi = hexDigit(text[i]);
    int lo = hexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // "80" gives (8 * 16 + 0) / 255, about 0.502.
    v[k] = (hi * 16 + lo) / 255.0;
  }
  *out = Col{v[0], v[1], v[2], v[3]};
  return true;
}

Col hex(const char* text) {
  Col c;
  if (!parseColour(text, &c)) {
    std::fprintf(stderr, "assetgen: bad colour literal %s\n", text);
    std::abort();
  }
  return c;
}

Col mix(Col a, Col b, double t) {
  return Col{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
             a.a + (b.a - a.a) * t};
}

Col dark(Col c, double k) {
  Col d = mix(c, Col{0.12, 0.07, 0.05, c.a}, k);
  d.a = c.a;
  return d;
}

Col light(Col c, double k) {
  Col l = mix(c, Col{1, 1, 1, c.a}, k);
  l.a = c.a;
  return l;
}

Col alpha(Col c, double a) {
  c.a = a;
  return c;
}

}  // namespace assetgen
