// The bot serving the pani puri: it brings the spoon over each puri without masala, one drag a
// puri; drags the spoon onto the plate once to start the sev; waits out the sev run; then carries
// every puri into the bowl, first while the bowl holds the red chutney, then the green pani.
#include <string>

#include "harness/autoplay.h"

namespace {

// The spoon is taken by its handle, above the bowl's contents. Its scoop then lies just above
// the finger (the spoon rides 100 above it), so the finger goes just under the puri.
const eng::Vec2 kGrip{0, 100};
const eng::Vec2 kScoopOverPuri{10, -8};
// A finger here puts the spoon square over the middle of the plate, which starts the sev.
const eng::Vec2 kSevFinger{280, 194};
// The square a puri must touch to dip lies at the bowl content's top right; the puri rides 100
// above the finger. This finger puts the puri's centre in the middle of that square.
const eng::Vec2 kDipFromContent{27, 32 - 100};

std::optional<Stroke> playPuriMakingPart6(const AutoplayContext& c) {
  eng::Node* spoon = c.layer->findByName("spoon");
  if (!spoon || !listening(c.layer)) return {};

  // The content shown in the bowl says which sub-step it is: 0 masala, 1 sev, 2 red, 3 green.
  int step = -1;
  eng::Node* content = nullptr;
  for (int i = 0; i < 4; ++i) {
    eng::Node* n = c.layer->findByName("content" + std::to_string(i));
    if (n && n->scaleX() > 0) step = i, content = n;
  }
  if (!content || !atRest(content)) return {};

  auto puri = [&](int i) { return c.layer->findByName("puri" + std::to_string(i)); };
  auto topping = [&](const char* name, int i) {
    return c.layer->findByName(name + std::to_string(i));
  };

  if (step <= 1) {
    if (!atRest(spoon) || spoon->scaleX() < 1) return {};
    const eng::Vec2 grip = inLayer(c.layer, spoon) + kGrip;
    if (step == 1) return dragStroke(grip, kSevFinger, 16);
    for (int i = 0; i < 5; ++i) {
      if (topping("masala", i)->opacity() != 0) continue;
      return dragStroke(grip, inLayer(c.layer, puri(i)) + kScoopOverPuri, 16);
    }
    return {};
  }

  bool allGreen = true;
  for (int i = 0; i < 5; ++i) {
    eng::Node* p = puri(i);
    if (p->tag() == 2) continue;
    allGreen = false;
    if (!atRest(p)) return {};
    // Red: only a puri without chutney yet; green: every puri not yet dipped in it.
    if (step == 2 && topping("chutney", i)->opacity() != 0) continue;
    return dragStroke(inLayer(c.layer, p), inLayer(c.layer, content) + kDipFromContent, 16);
  }
  if (allGreen) return sceneDone();
  return {};
}

}  // namespace

void registerPuriMakingPart6Player() { scenePlayers()["PuriMakingPart6"] = playPuriMakingPart6; }
