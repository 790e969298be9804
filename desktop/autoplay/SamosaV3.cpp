// The bot at the samosa board: it rolls the dough round and round with the pin, draws the knife
// onto the sheet, scrubs the right half with the brush until it is oiled, brings the masala bowl
// over the half and taps the half four times to fold the samosa.
#include <cmath>
#include <vector>

#include "desktop/autoplay.h"

namespace {

// Strokes count only within 100 of the dough: the bot circles it at 50.
constexpr float kCircle = 50;
constexpr int kPointsPerTurn = 24;
constexpr int kTurns = 4;
// The knife cuts once its box (it sits under the finger) covers this point over the dough.
const eng::Vec2 kCutAboveDough{2, 50};
constexpr int kScrubs = 260;
// The bowl rides 100 above the finger; this puts it over the middle of the pouring square, by
// the settled right half (which the brush scrubs and the taps fold).
const eng::Vec2 kBowlBesideHalf{9, -74};

bool shown(eng::Node* n) { return n->scaleX() > 0; }

std::optional<Stroke> playSamosaV3(const AutoplayContext& c) {
  eng::Node* sheet = c.layer->findByName("sheet");
  eng::Node* half = c.layer->findByName("workingHalf");
  eng::Node* rightHalf = c.layer->findByName("rightHalf");
  eng::Node* plate = c.layer->findByName("plate");
  eng::Node* pin = c.layer->findByName("pin");
  eng::Node* knife = c.layer->findByName("knife");
  eng::Node* oil = c.layer->findByName("oil");
  eng::Node* shaker = c.layer->findByName("shaker");
  eng::Node* ball = c.layer->findByName("ball");
  if (!sheet || !half || !rightHalf || !plate || !pin || !knife || !oil || !shaker || !ball)
    return {};
  const eng::Vec2 dough = inLayer(c.layer, ball);
  const eng::Vec2 halfAt = inLayer(c.layer, half);

  if (half->tag() >= 4) return sceneDone();
  if (!listening(c.layer)) return {};

  if (shown(pin) && sheet->scaleX() < 1) {
    if (!atRest(pin)) return {};
    Stroke s = dragStroke(inLayer(c.layer, pin), {dough.x + kCircle, dough.y}, 12);
    for (int i = 1; i <= kPointsPerTurn * kTurns; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kPointsPerTurn;
      s.points.push_back({dough.x + kCircle * std::cos(a), dough.y + kCircle * std::sin(a)});
    }
    return s;
  }
  if (shown(knife) && knife->tag() != 1) {
    if (!atRest(knife)) return {};
    return dragStroke(inLayer(c.layer, knife), dough + kCutAboveDough, 12);
  }
  if (shown(oil)) {
    // Once the right half has settled in the middle, scrub it from side to side.
    if (!atRest(oil) || !atRest(rightHalf)) return {};
    Stroke s = dragStroke(inLayer(c.layer, oil), halfAt, 12);
    for (int i = 0; i < kScrubs; ++i) {
      const float dx = (i % 8 < 4 ? 10.0f : -10.0f) * static_cast<float>(i % 4);
      s.points.push_back({halfAt.x + dx, halfAt.y + static_cast<float>(i % 5) * 8 - 16});
    }
    s.framesPerPoint = 1;
    return s;
  }
  if (shown(shaker) && shaker->tag() != 1) {
    if (!atRest(shaker) || !atRest(plate)) return {};
    return dragStroke(inLayer(c.layer, shaker), halfAt + kBowlBesideHalf, 12);
  }
  // The masala is on once the half takes taps (tag 0 and up): fold it, a tap at a time.
  if (half->tag() >= 0 && atRest(half)) return tapStroke(halfAt);
  return {};
}

}  // namespace

void registerSamosaV3Player() { scenePlayers()["SamosaV3"] = playSamosaV3; }
