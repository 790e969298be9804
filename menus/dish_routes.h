// The first scene of each dish, for the level screen.
#pragma once

#include "engine/node.h"

// The first step of dish `level` (1 bhel puri, 2 pani puri, 3 samosa, 4 sev puri), or null when
// there is none (an unknown value).
eng::RefPtr<eng::Scene> firstSceneOfDish(int level);
