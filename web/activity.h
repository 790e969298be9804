// The web page's activity: what a phone's app shell does, done the browser's way.
//
// Adverts and rewarded videos are logged (there is nothing to show); the more-apps button opens
// its address in a new tab; share is logged; a camera picture is offered as a download
// ("Chaat Cart <date> <time>.png") from the writable directory.
#pragma once

#include <ctime>
#include <string>

class Trace;

struct WebActivitySettings {
  std::string moreAppsUrl;  // empty: the button only logs
  Trace* trace = nullptr;
};

void installWebActivity(const WebActivitySettings& settings);

// The download's name for a camera picture taken at `now`: "Chaat Cart 2026-01-31 18-05-09.png".
std::string downloadName(std::time_t now);
