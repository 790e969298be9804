// The clips each screen may play, so that the player decodes only those of the screen running
// and the one after it, ahead of their first play.
//
// - Every screen may play the shared clips: taps, sparkles, the step-done burst and the
//   camera's click. The steps that praise the child's work may play any of the 13 praises.
// - Each screen's own clips are those its code (and the frame it is built on: the stove, the
//   frying pan) names. A screen's set-up may already speak (its first prompt), so the next
//   screen's clips are expected while the one before it still runs.
// - expectSceneSounds tells the director's player, as each scene enters and as each old one is
//   let go: the shared clips, the scene fading out (while it still runs), the running one, and
//   the screens that may follow it (the dish's next step; any dish's first from the dish menu,
//   until a dish is tapped); praise while a step that praises runs past its fade, or fades out.
#pragma once

#include <string>
#include <vector>

#include "engine/director.h"

// The clips every screen may play.
const std::vector<std::string>& sharedSounds();
// The praises, and whether a screen gives them.
const std::vector<std::string>& praiseSounds();
bool praises(const std::string& screen);
// The clips that screen's own code names (none for a name no screen has).
const std::vector<std::string>& soundsOf(const std::string& screen);
// The screens that may follow that one while dish `level` is made (a step's successor; the menu
// buttons' level screen plays only shared clips).
std::vector<std::string> screensAfter(const std::string& screen, int level);
// Tells the director's player which clips may play from now on.
void expectSceneSounds(eng::Director& director);
// The same once the running screen knows which comes next (the dish menu, a dish tapped): only
// that screen's clips of those that might have come.
void expectSceneSounds(eng::Director& director, const std::string& next);
