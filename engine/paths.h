// The app's writable directory.
//
// Chosen in this order: setWritableDirectory() (the --home flag), $CHAATCART_HOME,
// $XDG_DATA_HOME/chaatcart, ~/.local/share/chaatcart. Created on first use.
#pragma once

#include <string>

namespace eng {

void setWritableDirectory(const std::string& dir);
// With a trailing slash.
std::string writableDirectory();
// True for a plain file name: no directory part, not "." or "..", no control characters.
bool isBareFileName(const std::string& name);

}  // namespace eng
