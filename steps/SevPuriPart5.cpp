#include "steps/SevPuriPart5.h"

#include <string>

#include "common/helpers.h"
#include "common/layout.h"
#include "common/scene_factory.h"
#include "engine/action.h"
#include "engine/director.h"

using namespace eng;

namespace {

// The twelve puris on the plate: an outer ring of ten and two in the middle.
const Vec2 kPuriPlace[SevPuriPart5::kPuris] = {
    {250, 263}, {113, 264}, {162, 299}, {238, 309}, {317, 300}, {373, 268},
    {351, 221}, {280, 202}, {204, 207}, {133, 222}, {187, 255}, {300, 253},
};

struct Topping {
  const char* item;    // the portion, and the stock that stays in the bowl
  Vec2 home;           // where the portion rests in the bowl (landscape)
  float scale;         // its size when offered, and again each time it comes back
  const char* onPuri;  // what it leaves on a puri
  const char* prompt;
};
const Topping kToppingOf[SevPuriPart5::kToppings] = {
    {"DabeliV3_PotatoAnimation6.png",
     {712, 281},
     0.9f,
     "PP6_PuriMasala.png",
     "Add The Mashed potato.mp3"},
    {"BV1_CuttedFruit1.png", {712, 281}, 0.9f, "SV5_Onion.png", "Add The Onion into the bowl.mp3"},
    {"BV1_CuttedFruit4.png",
     {712, 281},
     0.9f,
     "SV5_coriander.png",
     "Add The Coriander into the bowl.mp3"},
    {"BV3_Greenchatni.png", {712, 301}, 1.0f, "SV5_GreenChatni.png", "Add The Green Chutney.mp3"},
    {"BV3_redchatni.png", {712, 301}, 1.0f, "SPM_RedChutni.png", "Add The Red Chutney.mp3"},
    {"BV1_CuttedFruit5.png",
     {712, 281},
     0.85f,
     "SMP_Tomato.png",
     "Add The Tomato into the bowl.mp3"},
    {"BV3_sev.png", {712, 291}, 0.9f, "BV3_sevUse.png", "Add Some Sev To Puri.mp3"},
    {"CV2_PanRedMasala.png", {712, 301}, 1.0f, "SPM_SpicesUsed.png", "Add Red Chilli Powder.mp3"},
    {"BV3_Salt.png", {712, 281}, 0.9f, "SPM_Salt.png", "Add Some Salt.mp3"},
};

const Vec2 kBowlHome{711, 260};
// A portrait window is only 768 wide and its counter runs far below the plate: there the plate
// and its puris stand at the window's centre, a little higher, and the bowl and its portions on
// the counter below them.
Vec2 bowlShift() { return lp(Vec2{0, 0}, Vec2{-327, -180}); }
Vec2 plateShift() { return lp(Vec2{0, 0}, Vec2{142, 60}); }

constexpr int kRestDepth = 2;
// Each puri served takes this much off the portion's scale.
constexpr float kShrink = 0.2f;

// The salt is shaken as soon as it touches this square in the middle of the plate, held up here.
Rect saltTarget() {
  const Vec2 corner = Vec2{243, 261} + plateShift();
  return {corner.x, corner.y, 50, 50};
}
Vec2 saltShakeAt() { return Vec2{374, 416} + plateShift(); }
Vec2 saltGrainsAt() { return Vec2{314, 446} + plateShift(); }
constexpr float kSaltScaleOnPuri = 0.3f;
constexpr int kShaken = 1;

}  // namespace

SevPuriPart5::SevPuriPart5() : StepScene(Frame{.name = "SevPuriPart5", .startDelay = 2}) {}

RefPtr<Scene> SevPuriPart5::createScene() { return makeScene<SevPuriPart5>("SevPuriPart5"); }

void SevPuriPart5::createAll() {
  dropTarget("salt", saltTarget());
  plate = createSprite(this, "SPM_plate.png", Vec2{242, 243} + plateShift(), 2, 1.2f, 1.2f);
  plate->setName("plate");

  for (int p = 0; p < kPuris; ++p) {
    Sprite* puri = createSprite(this, "SPM_Puri4.png", kPuriPlace[p] + plateShift(), 4);
    puri->setName("puri" + std::to_string(p));
    puris.pushBack(puri);
    // Every topping waits unseen on every puri, in the order they are added, so later ones
    // lie over earlier ones.
    const Vec2 middle{puri->contentSize().width / 2, puri->contentSize().height / 2};
    for (int t = 0; t < kToppings; ++t) {
      Sprite* topping = createSprite(puri, kToppingOf[t].onPuri, middle, 2);
      topping->setName("topping" + std::to_string(p) + "_" + std::to_string(t));
      topping->setOpacity(0);
      toppings[p][t] = topping;
    }
  }

  bowlBack = createSprite(this, "BV3_Bowl2_Part1.png", kBowlHome + bowlShift(), 1, 0.8f, 0.8f);
  bowlBack->setName("bowlBack");
  bowlFront = createSprite(this, "BV3_Bowl2_Part2.png", kBowlHome + bowlShift(), 3, 0.8f, 0.8f);
  bowlFront->setName("bowlFront");

  // The stock stays in the bowl; the portion made just after it lies over it and is carried out.
  for (int t = 0; t < kToppings; ++t) {
    const Vec2 home = kToppingOf[t].home + bowlShift();
    Sprite* kept = createSprite(this, kToppingOf[t].item, home, 2);
    kept->setName("stock" + std::to_string(t));
    stock.hold(kept, home);
    Sprite* portion = createSprite(this, kToppingOf[t].item, home, 2);
    portion->setName("item" + std::to_string(t));
    panelItems.hold(portion, home);
  }

  auto grains = ParticleSystem::create("sugar.plist");
  grains->setName("sugar");
  grains->setPosition(saltGrainsAt());
  addChild(grains.get(), 11);
  grains->stopSystem();
  saltGrains = grains.get();
}

void SevPuriPart5::intro() {
  // The mashed potato is offered at once, its prompt playing while touches are still off.
  setPanel();
}

void SevPuriPart5::SoundPlay(int t) {
  if (t >= 0 && t < kToppings) playSFX(kToppingOf[t].prompt);
}

void SevPuriPart5::setPanel() {
  const int t = itemsDone;
  panelItems.hideAll();
  stock.hideAll();
  const float scale = kToppingOf[t].scale;
  panelItems.at(static_cast<size_t>(t))->runAction(ScaleTo::create(0.2, scale));
  stock.at(static_cast<size_t>(t))->runAction(ScaleTo::create(0.2, scale));

  // The chutneys and the chilli powder need the bowl at full size, the tomato a smaller one; the
  // salt comes without it.
  float bowl = -1;
  if (t == 3 || t == 4 || t == 7) bowl = 1.0f;
  if (t == 5) bowl = 0.8f;
  if (t == kSalt) bowl = 0;
  if (bowl >= 0) {
    bowlBack->setScale(bowl);
    bowlFront->setScale(bowl);
  }
  SoundPlay(t);
}

// [SECTION] Touches -----------------------------------------------------------------------------

void SevPuriPart5::touchBegan(Vec2 p) {
  const int i = panelItems.itemAt(p, {.unusedOnly = true});
  if (i != -1) {
    TapItem();
    selectedItem = i;
  }
}

void SevPuriPart5::touchMoved(Vec2 p) {
  if (selectedItem == -1) return;
  Sprite* portion = panelItems.at(static_cast<size_t>(selectedItem));
  portion->setPosition(p.x, p.y + kLift);
  portion->setLocalZOrder(kDragDepth);

  if (selectedItem == kSalt) {
    if (portion->boundingBox().intersectsRect(saltTarget()) && portion->tag() != kShaken) {
      shakeSalt();
    }
    return;
  }
  // One puri per move: the first in the ring's order that lies under the portion and lacks it.
  for (int q = 0; q < kPuris; ++q) {
    if (portion->boundingBox().containsPoint(puris.at(static_cast<size_t>(q))->position()) &&
        toppings[q][selectedItem]->opacity() == 0) {
      serve(q);
      return;
    }
  }
}

// [SECTION] Serving -----------------------------------------------------------------------------

void SevPuriPart5::serve(int q) {
  Sprite* portion = panelItems.at(static_cast<size_t>(selectedItem));
  portion->setScale(portion->scaleX() - kShrink);
  toppings[q][selectedItem]->setOpacity(255);
  ++serveCount;

  // Every fourth puri the portion is used up: back to the bowl for more.
  if (serveCount % kPerTrip == 0) {
    toolTouchEnd();
    setParticle(this, puris.at(static_cast<size_t>(q))->position(), false);
    Appreciation();
  }
  if (serveCount == kPuris) {
    serveCount = 0;
    ++itemsDone;
    // NOTE: the next prompt cuts the praise that has just started.
    setPanel();
  }
}

void SevPuriPart5::toolTouchEnd() {
  quietTouchEnd();
  if (selectedItem == -1) return;

  HoldTouchOFF(0.5);
  Sprite* portion = panelItems.at(static_cast<size_t>(selectedItem));
  portion->stopAllActions();
  portion->setLocalZOrder(kRestDepth);
  portion->runAction(Sequence::create(MoveTo::create(0.2, panelItems.home(selectedItem)),
                                      ScaleTo::create(0.2, kToppingOf[selectedItem].scale)));
  selectedItem = -1;
}

// [SECTION] The salt and the end ----------------------------------------------------------------

void SevPuriPart5::shakeSalt() {
  Sprite* salt = panelItems.at(kSalt);
  playSFX("Flouer.mp3");
  salt->setTag(kShaken);
  HoldTouchOFF(2.0);

  // Held up right of the plate's middle, tipped over it, shaken, then off to the right.
  salt->setPosition(saltShakeAt());
  salt->runAction(Sequence::create(RotateTo::create(0.5, -45),
                                   CallFunc::create([this] { saltGrains->resetSystem(); }),
                                   DelayTime::create(1.0), CallFunc::create([this] { saltDone(); }),
                                   RotateTo::create(0.2, 0), MoveBy::create(1.0, {1500, 0})));
}

void SevPuriPart5::saltDone() {
  stepDone();
  // The salt shows on every puri while the plate fades out.
  for (int q = 0; q < kPuris; ++q) {
    toppings[q][kSalt]->setScale(kSaltScaleOnPuri);
    toppings[q][kSalt]->setOpacity(255);
  }
}
