// The bot at the frying pan, shared by the two frying scenes (they differ in pictures and
// timings, not in what the player does).
#pragma once

#include <optional>

#include "harness/autoplay.h"

std::optional<Stroke> playFrying(const AutoplayContext& c);
