// The dishes the bot and the monkey play, and each one's chain of scenes, as the game's table of
// dish routes (common/dish_routes.h) has them.
#pragma once

#include <string>
#include <vector>

// The four dishes as the options name them, in the carousel's order ("bhel" is dish 1).
std::vector<std::string> dishNames();
// The scenes of each dish, in order (the chain of the game; the first comes from the carousel).
std::vector<std::string> dishChain(const std::string& dish);
// The carousel's dish number of a dish name ("bhel" 1 ... "sev" 4), 0 for an unknown one.
int dishLevel(const std::string& dish);
// True when the dish's first step is in the game (it has an autoplay player).
bool dishIsPlayable(const std::string& dish);
// The scenes of the dish the monkey can reach: the chain up to the first scene that has no
// autoplay player (the whole chain, for each of the four dishes).
std::vector<std::string> builtScenesOf(const std::string& dish);
