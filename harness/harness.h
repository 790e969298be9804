// The game set up inside the harness, the same way by the desktop program and the web page.
//
//   Trace trace(options.trace);  eng::Director director;   // the trace outlives the director
//   trace.attach(director);  ... the program's platform, attached to the director ...
//   setUpGame(director, trace, platform.onBackground, platform.onForeground,
//             [&] { ... the program's activity ... });
//   each frame: RunLoop (run_loop.h);  at the end: endGame(director, trace)
#pragma once

#include <functional>

#include "engine/director.h"
#include "harness/trace.h"

// Once the platform is attached: the trace's player in front of the platform's (when tracing),
// the pictures no one shows any more let go at each scene change, then `install` (the program's
// activity, and whatever else must be in place first), the game's native init and its launch;
// the platform's background and foreground calls reach the game from then on.
void setUpGame(eng::Director& director, Trace& trace, std::function<void()>& onBackground,
               std::function<void()>& onForeground, const std::function<void()>& install);
