#include "engine/sdl/open_url.h"

#include <SDL.h>

#include "engine/log.h"

namespace eng::sdl {

bool openURL(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    logWarning("not opening \"%s\": only http and https addresses are opened", url.c_str());
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    logWarning("could not open %s: %s", url.c_str(), SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace eng::sdl
