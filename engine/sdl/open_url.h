// Opens an address with the system's URL opener (no shell involved).
#pragma once

#include <string>

namespace eng::sdl {

// Only http and https addresses are opened. False when refused or when the system fails.
bool openURL(const std::string& url);

}  // namespace eng::sdl
