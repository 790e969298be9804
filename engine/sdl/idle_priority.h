// Threads that work ahead (decoding pictures and sounds) run only while a core is idle: frames
// and the mixer come first.
#pragma once

namespace eng::sdl {

// Puts the calling thread in the lowest scheduling class (SCHED_IDLE on Linux, else the lowest
// niceness it can have; nothing where neither exists).
void useIdlePriority();

}  // namespace eng::sdl
