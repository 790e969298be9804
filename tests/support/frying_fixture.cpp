#include "support/frying_fixture.h"

#include "common/StepScene.h"
#include "steps/PuriMakingPart3.h"
#include "steps/SevPuriPart3.h"

namespace game::testing {

FryingCase paniPuriFrying() {
  return {
      .scene = "PuriMakingPart3",
      .factory = PuriMakingPart3::createScene,
      .level = 2,
      .plate = "BV1_plate.png",
      .raw = "PP3_Puri1.png",
      .fried = "PP3_Puri3.png",
      .browning = {{48, "PP3_Puri3.png"}},
      .home = {{{678, 255}, {720, 271}, {760, 271}, {804, 263}, {742, 240}}},
      .offered = 1.2f,
      .oilAfterGas = {272, 296},
      .oilPoured = {1, 1},
      .pourSound = "effect_camo.mp3",
      // Only the words that ask for the puris (the table's prompt for the stage would be cut off
      // in the frame it began).
      .puriPrompts = {"Put The Puri Into the frying Pan.mp3"},
      .spoonPrompts = {"Put The Puri into Plate From Frying Pan.mp3"},
      .spoonBackFrames = 48,
      .praiseOnArrival = true,
      .liftHoldFrames = 180,
  };
}

FryingCase sevPuriFrying() {
  return {
      .scene = "SevPuriPart3",
      .factory = SevPuriPart3::createScene,
      .level = 4,
      .plate = "SPM_plate.png",
      .raw = "SPM_Puri1.png",
      .fried = "SPM_Puri4.png",
      .browning = {{36, "SPM_Puri2.png"}, {48, "SPM_Puri3.png"}, {60, "SPM_Puri4.png"}},
      .home = {{{696, 278}, {785, 278}, {661, 236}, {743, 233}, {828, 238}}},
      .offered = 1.3f,
      .oilAfterGas = {271, 297},
      .oilPoured = {1, 1.8f},
      .pourSound = "water pour.mp3",
      .puriPrompts = {"Put The Puri Into the frying Pan.mp3"},
      .spoonPrompts = {"Put The Puri into Plate From Frying Pan.mp3"},
      .spoonBackFrames = 12,
      .praiseOnArrival = false,
      .liftHoldFrames = 150,
  };
}

void FryingFixture::open(int level, int w, int h) {
  openScreen(fc.factory, w, h, level);
  fryer = screen();
}

void FryingFixture::openListening(int level, int w, int h) {
  open(level, w, h);
  seconds(1);
  newEffects();
}

void FryingFixture::lightGas() {
  tap(kKnob);
  seconds(1);
  newEffects();
}

void FryingFixture::pourOil() {
  touchDown(bottleHome());
  touchMove(kOilFinger);
  touchUp(kOilFinger);
}

void FryingFixture::openWithPuris(int level, int w, int h) {
  openListening(level, w, h);
  lightGas();
  pourOil();
  seconds(3);
  newEffects();
}

// Tries 25 points of the puri's box, the centre first, in two passes: clear of all other puris,
// then clear of those with a higher index only. For i = 4 the second pass has nothing to compare
// with, so the centre is taken at the latest then.
eng::Vec2 FryingFixture::pointOn(int i) {
  const eng::Rect box = platePuri(i)->boundingBox();
  auto takenInstead = [&](eng::Vec2 p, int from) {
    for (int j = from; j < 5; ++j) {
      if (j == i) continue;
      eng::Sprite* later = platePuri(j);
      // Puris with tag 1 or no positive scale do not count as covering the point.
      if (later->tag() != 1 && later->scaleX() > 0 && later->boundingBox().containsPoint(p)) {
        return true;
      }
    }
    return false;
  };
  // Best a point no other puri covers (each one hit plays a tap); else one only earlier ones
  // cover.
  for (int from : {0, i + 1}) {
    for (float fy : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f}) {
      for (float fx : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f}) {
        const eng::Vec2 p{box.origin.x + box.size.width * fx, box.origin.y + box.size.height * fy};
        if (!takenInstead(p, from)) return p;
      }
    }
  }
  ADD_FAILURE() << "puri " << i << " lies under later puris everywhere";
  return box.origin;
}

void FryingFixture::dropPuri(int i) {
  const eng::Vec2 p = pointOn(i);
  touchDown(p);
  touchMove(kPuriFinger);
  touchUp(kPuriFinger);
}

void FryingFixture::dropAll(const std::vector<int>& order) {
  for (int i : order) {
    dropPuri(i);
    seconds(0.5);
  }
}

void FryingFixture::openWithSpoon(int level, int w, int h) {
  openWithPuris(level, w, h);
  dropAll();
  // dropAll() has already waited 0.5 s after the fifth puri, so this completes the 2 s.
  seconds(1.5);
  newEffects();
}

// Tries the sides of puri k first and its centre last. The reach is half of both sizes less 1, so
// the boxes overlap by one unit: a spoon 100 wide and a puri 60 wide give 79.
eng::Vec2 FryingFixture::spoonFor(int k) {
  eng::Sprite* spoon = sprite("spoon");
  const eng::Size s = spoon->boundingBox().size;
  const eng::Size puri = panPuri(k)->boundingBox().size;
  const float reachX = (s.width + puri.width) / 2 - 1, reachY = (s.height + puri.height) / 2 - 1;
  auto boxAt = [&](eng::Vec2 p) {
    return eng::Rect{p.x - s.width / 2, p.y - s.height / 2, s.width, s.height};
  };
  for (float dx : {reachX, -reachX, 0.0f}) {
    for (float dy : {0.0f, reachY, -reachY}) {
      const eng::Vec2 p = kInPan[static_cast<size_t>(k)] + eng::Vec2{dx, dy};
      bool clear = boxAt(p).intersectsRect(panPuri(k)->boundingBox());
      for (int j = 0; j < k && clear; ++j) {
        // Only puris before k can spoil a point, and one whose opacity is no longer 255 counts as
        // gone.
        clear = panPuri(j)->opacity() != 255 || !boxAt(p).intersectsRect(panPuri(j)->boundingBox());
      }
      if (clear) return p;
    }
  }
  ADD_FAILURE() << "no spoon point reaches pan puri " << k << " alone";
  return kInPan[static_cast<size_t>(k)];
}

void FryingFixture::lift(int k) {
  const eng::Vec2 p = spoonFor(k);
  touchDown(spoonRest());
  touchMove(p);
  touchUp(p);
}

bool FryingFixture::landscape() const {
  return director.windowSize().width > director.windowSize().height;
}

eng::Vec2 FryingFixture::panelShift() const {
  return landscape() ? eng::Vec2{0, 0} : eng::Vec2{-182, -240};
}

eng::Vec2 FryingFixture::bottleHome() const { return kBottleHome + panelShift(); }

eng::Vec2 FryingFixture::home(int i) const {
  return fc.home[static_cast<size_t>(i)] + panelShift();
}

eng::Vec2 FryingFixture::spoonRest() const {
  return landscape() ? eng::Vec2{850, 400} : eng::Vec2{600, 420};
}

// Asks the running screen, not the kept fryer, so the answer is about the next step once that has
// replaced this one.
bool FryingFixture::listening() {
  auto* scene = dynamic_cast<StepScene*>(screen());
  return scene && scene->touchListener() && scene->touchListener()->isEnabled();
}

}  // namespace game::testing
