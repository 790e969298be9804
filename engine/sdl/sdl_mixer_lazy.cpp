// The SDL_mixer functions the game calls, each opening SDL_mixer on first use (lazy_library.h).
// Only a run with sound calls them: a muted one never maps SDL_mixer, FluidSynth or GLib. Without
// the library each fails as SDL_mixer fails without a device, and the game plays silent.
#include <SDL_mixer.h>

#include "engine/sdl/lazy_library.h"

using eng::sdl::mixerLibrary;

// A loader given its stream to close (freesrc) closes it even when there is nothing to load with.
#define CLOSED_THEN_NULL ((freesrc && src ? SDL_RWclose(src) : 0), nullptr)

CHAATCART_LAZY_FUNCTION(mixerLibrary(), int, 0, Mix_Init, (int flags), (flags))
CHAATCART_LAZY_SHUTDOWN(mixerLibrary(), Mix_Quit, (void), ())
CHAATCART_LAZY_FUNCTION(mixerLibrary(), int, -1, Mix_OpenAudio,
                        (int frequency, Uint16 format, int channels, int chunksize),
                        (frequency, format, channels, chunksize))
CHAATCART_LAZY_SHUTDOWN(mixerLibrary(), Mix_CloseAudio, (void), ())
CHAATCART_LAZY_FUNCTION(mixerLibrary(), int, 0, Mix_QuerySpec,
                        (int* frequency, Uint16* format, int* channels),
                        (frequency, format, channels))
CHAATCART_LAZY_FUNCTION(mixerLibrary(), int, 0, Mix_AllocateChannels, (int numchans), (numchans))

CHAATCART_LAZY_FUNCTION(mixerLibrary(), Mix_Chunk*, CLOSED_THEN_NULL, Mix_LoadWAV_RW,
                        (SDL_RWops * src, int freesrc), (src, freesrc))
CHAATCART_LAZY_FUNCTION(mixerLibrary(), void, , Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))
CHAATCART_LAZY_FUNCTION(mixerLibrary(), int, -1, Mix_PlayChannel,
                        (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops))
CHAATCART_LAZY_FUNCTION(mixerLibrary(), int, 0, Mix_Playing, (int channel), (channel))
CHAATCART_LAZY_FUNCTION(mixerLibrary(), Mix_Chunk*, nullptr, Mix_GetChunk, (int channel), (channel))
CHAATCART_LAZY_FUNCTION(mixerLibrary(), int, 0, Mix_HaltChannel, (int channel), (channel))
CHAATCART_LAZY_FUNCTION(mixerLibrary(), void, , Mix_Pause, (int channel), (channel))
CHAATCART_LAZY_FUNCTION(mixerLibrary(), void, , Mix_Resume, (int channel), (channel))
CHAATCART_LAZY_FUNCTION(mixerLibrary(), int, 0, Mix_Volume, (int channel, int volume),
                        (channel, volume))
CHAATCART_LAZY_FUNCTION(mixerLibrary(), int, 0, Mix_SetPanning,
                        (int channel, Uint8 left, Uint8 right), (channel, left, right))

CHAATCART_LAZY_FUNCTION(mixerLibrary(), Mix_Music*, CLOSED_THEN_NULL, Mix_LoadMUS_RW,
                        (SDL_RWops * src, int freesrc), (src, freesrc))
CHAATCART_LAZY_FUNCTION(mixerLibrary(), void, , Mix_FreeMusic, (Mix_Music * music), (music))
CHAATCART_LAZY_FUNCTION(mixerLibrary(), int, -1, Mix_PlayMusic, (Mix_Music * music, int loops),
                        (music, loops))
CHAATCART_LAZY_FUNCTION(mixerLibrary(), int, 0, Mix_HaltMusic, (void), ())
CHAATCART_LAZY_FUNCTION(mixerLibrary(), void, , Mix_PauseMusic, (void), ())
CHAATCART_LAZY_FUNCTION(mixerLibrary(), void, , Mix_ResumeMusic, (void), ())
CHAATCART_LAZY_FUNCTION(mixerLibrary(), int, 0, Mix_PlayingMusic, (void), ())
CHAATCART_LAZY_FUNCTION(mixerLibrary(), int, 0, Mix_PausedMusic, (void), ())
CHAATCART_LAZY_FUNCTION(mixerLibrary(), int, 0, Mix_VolumeMusic, (int volume), (volume))
