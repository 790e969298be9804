// The desktop program's activity: what a phone's app shell does, done the desktop way.
//
// Adverts and rewarded videos are logged (there is nothing to show); the more-apps button opens
// its address with the system's URL opener; share is logged; a camera picture is copied from
// the writable directory into a gallery folder under a new name.
#pragma once

#include <ctime>
#include <functional>
#include <string>

class Trace;

struct DesktopActivitySettings {
  std::string moreAppsUrl;  // empty: the button only logs
  std::string galleryDir;   // empty: defaultGalleryDir()
  Trace* trace = nullptr;
  std::function<bool(const std::string&)> openUrl;  // the system's URL opener
};

void installDesktopActivity(const DesktopActivitySettings& settings);

// ~/Pictures/Chaat Cart (or $CHAATCART_GALLERY).
std::string defaultGalleryDir();

// Copies `name` (a bare file name in the writable directory) into the gallery folder as
// "Chaat Cart <date> <time>.png", adding " (2)", " (3)" ... rather than overwriting anything.
// Returns the path written, or empty with a warning (a name with a directory part is refused).
std::string copyToGallery(const std::string& name, const std::string& galleryDir, std::time_t now);
