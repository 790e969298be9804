// The size of a picture file, read from its header without decoding it.
#pragma once

#include <string>

namespace eng {

// Width and height of a PNG file from its header (signature and IHDR chunk): false, leaving
// them alone, when the file cannot be read or is no PNG.
bool readPngSize(const std::string& path, int* width, int* height);

}  // namespace eng
