// The game state that outlives a scene. Main thread only.
#pragma once

#include <cstdint>

extern int32_t whichLevel;  // dish chosen: 1 bhel puri, 2 pani puri, 3 samosa, 4 sev puri; 0 none
extern int32_t Music;       // sound switch: 1 on, 0 off (never stored; every start is on)
extern uint32_t SFX;        // id of the voice or praise clip playing now
extern bool isIphone5;      // tall-screen layout: squeeze the layer, pull edge items in
extern bool isAdRequested;  // a full-screen advert was requested and not shown yet
extern int32_t LevelMaintain;  // dish last centred on the level screen's carousel

// Puts every global back to its value at load (tests start each case from here).
void resetGlobals();
