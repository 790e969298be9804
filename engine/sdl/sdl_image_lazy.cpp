// The SDL_image functions the game calls, each opening SDL_image on first use (lazy_library.h):
// the first picture decoded or screenshot saved maps it, with libpng (and the libraries it brings
// for formats the game never reads). A headless run that draws nothing never does. Without the
// library a picture cannot be decoded (its placeholder shows) and a screenshot is not written.
#include <SDL_image.h>

#include "engine/sdl/lazy_library.h"

using eng::sdl::imageLibrary;

// SDL_image starts its PNG decoder itself on the first picture (the game never calls IMG_Init).
CHAATCART_LAZY_SHUTDOWN(imageLibrary(), IMG_Quit, (void), ())
CHAATCART_LAZY_FUNCTION(imageLibrary(), SDL_Surface*, nullptr, IMG_LoadPNG_RW, (SDL_RWops * src),
                        (src))
CHAATCART_LAZY_FUNCTION(imageLibrary(), int, -1, IMG_SavePNG,
                        (SDL_Surface * surface, const char* file), (surface, file))
