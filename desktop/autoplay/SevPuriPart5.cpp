// The bot at the sev-puri plate: for each topping it takes the portion out of the bowl and
// carries it over the puris that still lack that topping, the next four a trip (the portion goes
// back to the bowl after every fourth); then it shakes the salt over the middle of the plate.
#include <string>
#include <vector>

#include "desktop/autoplay.h"

namespace {

constexpr int kPuris = 12;
constexpr int kSalt = 8;
constexpr int kPerTrip = 4;
// The portion rides 100 above the finger.
const eng::Vec2 kLift{0, 100};
// A finger this far from the plate's middle holds the salt over the middle of its square.
const eng::Vec2 kSaltOffPlate{26, -57};

eng::Node* toppingOn(eng::Node* layer, int puri, int t) {
  return layer->findByName("topping" + std::to_string(puri) + "_" + std::to_string(t));
}

std::optional<Stroke> playSevPuriPart5(const AutoplayContext& c) {
  if (!listening(c.layer)) return {};
  for (int t = 0; t <= kSalt; ++t) {
    eng::Node* portion = c.layer->findByName("item" + std::to_string(t));
    if (!portion) return {};
    if (t == kSalt && portion->tag() == 1) return sceneDone();
    // The topping on offer is the one shown in the bowl; wait until it is back there, full.
    if (portion->scaleX() <= 0) continue;
    if (!atRest(portion)) return {};
    const eng::Vec2 from = inLayer(c.layer, portion);
    if (t == kSalt) {
      eng::Node* plate = c.layer->findByName("plate");
      if (!plate) return {};
      return dragStroke(from, inLayer(c.layer, plate) + kSaltOffPlate, 12);
    }

    // The puris still without this topping, in the ring's order; this trip serves the next few
    // until the portion is used up (four a trip, counted over all trips of the topping).
    std::vector<eng::Vec2> bare;
    int served = 0;
    for (int p = 0; p < kPuris; ++p) {
      eng::Node* topping = toppingOn(c.layer, p, t);
      eng::Node* puri = c.layer->findByName("puri" + std::to_string(p));
      if (!topping || !puri) return {};
      if (topping->opacity() != 0) {
        ++served;
      } else {
        bare.push_back(inLayer(c.layer, puri) - kLift);
      }
    }
    if (bare.empty()) return {};
    const size_t trip = static_cast<size_t>(kPerTrip - served % kPerTrip);
    if (bare.size() > trip) bare.resize(trip);

    // Out of the bowl to the first puri, then from puri to puri, two moves over each (a move
    // serves one puri at most, and the portion may pass over a neighbour first).
    Stroke s = dragStroke(from, bare.front(), 10);
    for (const eng::Vec2& at : bare) {
      s.points.push_back(at);
      s.points.push_back(at + eng::Vec2{1, 0});
    }
    return s;
  }
  return {};
}

}  // namespace

void registerSevPuriPart5Player() { scenePlayers()["SevPuriPart5"] = playSevPuriPart5; }
