// The bot at the rolling board: it drags the rolling pin onto the ball and rolls round and round
// close over the dough until the sheet is rolled out, then drags the shaper onto the sheet and
// waits while it cuts the seven puris.
#include <cmath>
#include <string>
#include <vector>

#include "desktop/autoplay.h"

namespace {

// Strokes count only within 100 of the dough: the bot circles it at 50.
constexpr float kCircle = 50;
constexpr int kPointsPerTurn = 24;
constexpr int kTurns = 4;
// The shaper rides 100 above the finger; this finger, from the dough, puts it right over the
// middle mark.
const eng::Vec2 kShaperOffDough{7, -100};

std::optional<Stroke> playPuriMakingPart2(const AutoplayContext& c) {
  eng::Node* ball = c.layer->findByName("ball");
  eng::Node* sheet = c.layer->findByName("sheet");
  eng::Node* pin = c.layer->findByName("pin");
  eng::Node* shaper = c.layer->findByName("shaper");
  if (!ball || !sheet || !pin || !shaper) return {};
  const eng::Vec2 dough = inLayer(c.layer, ball);

  int cut = 0;
  bool cutting = false;
  for (int i = 1; i <= 7; ++i) {
    eng::Node* mark = c.layer->findByName("cutMark" + std::to_string(i));
    if (!mark) return {};
    cut += mark->scaleX() >= 1;
    cutting = cutting || mark->scaleX() > 0;
  }
  if (cut == 7) return sceneDone();
  if (cutting || !listening(c.layer)) return {};

  if (sheet->scaleX() < 1) {
    // Roll: bring the pin over the ball, then round and round close over the dough.
    if (!atRest(pin)) return {};
    Stroke s = dragStroke(inLayer(c.layer, pin), {dough.x + kCircle, dough.y}, 12);
    for (int i = 1; i <= kPointsPerTurn * kTurns; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kPointsPerTurn;
      s.points.push_back({dough.x + kCircle * std::cos(a), dough.y + kCircle * std::sin(a)});
    }
    return s;
  }
  // Rolled out: once the shaper has come in, take it and bring it onto the sheet (the first
  // move puts it 100 above the finger).
  if (!atRest(shaper)) return {};
  return dragStroke(inLayer(c.layer, shaper), dough + kShaperOffDough, 12);
}

}  // namespace

void registerPuriMakingPart2Player() { scenePlayers()["PuriMakingPart2"] = playPuriMakingPart2; }
