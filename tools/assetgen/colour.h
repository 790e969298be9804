// Colours as the manifest writes them ("#rrggbb" or "#rrggbbaa") and a few ways to shade them.
#pragma once

#include <string>

namespace assetgen {

struct Col {
  double r = 0, g = 0, b = 0, a = 1;
};

// "#rrggbb" or "#rrggbbaa"; returns false on anything else.
bool parseColour(const std::string& text, Col* out);
Col hex(const char* text);  // for literals in the code; aborts on a typo
Col mix(Col a, Col b, double t);
Col dark(Col c, double k = 0.35);
Col light(Col c, double k = 0.45);
Col alpha(Col c, double a);

}  // namespace assetgen
