// The pictures a launch shows in its first frame, kept in the writable directory for the next
// launch, which decodes them while SDL opens its window (eng::sdl::PicturesBeforeTheWindow).
#pragma once

#include <string>
#include <vector>

namespace eng {
class TextureCache;
}

// Where the list is kept, in the writable directory.
std::string launchPicturesFile();

// The asset paths of the pictures the last launch named before its first frame: none the first
// time, or for a list that cannot be read; a line that is not a plain file name is left out.
std::vector<std::string> launchPicturePaths();

// Keeps the names of the pictures in the cache (those the launch named) as the next launch's
// list, written only when it changed, and not synced: a list lost costs one launch its head
// start, nothing more.
void keepLaunchPictures(const eng::TextureCache& textures);
