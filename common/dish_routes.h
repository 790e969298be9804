// The four dishes and the road each takes through the game: its number in `whichLevel`, the name
// the programs' options give it, and its scenes in order, from the first step to the eating view.
// The level screen opens a dish's first scene; every step hands over to the one after it here.
//
// Most steps belong to one dish and go on to the same scene whatever `whichLevel` says. The steps
// several dishes share (and two that only check for their dish) pick their successor by it, and a
// dish that does not pass through them names none: such a step then stays where it is.
#pragma once

#include <string>
#include <vector>

struct DishRoute {
  int level;                        // `whichLevel`: 1 bhel puri .. 4 sev puri
  const char* name;                 // "bhel", "pani", "samosa", "sev"
  std::vector<const char*> scenes;  // scene class names, the eating view last
};

// The four dishes, in carousel order.
const std::vector<DishRoute>& dishRoutes();
// The dish of that `whichLevel` or that name, or null for none.
const DishRoute* dishRoute(int level);
const DishRoute* dishRoute(const std::string& name);
// The scene that follows `scene` while dish `level` is being made, or null when none does.
const char* successorOf(const std::string& scene, int level);
