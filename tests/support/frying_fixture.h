// The two frying scenes, pani puri's and sev puri's, played by hand: what each is expected to
// show and say (written out here, not read from the game), and the strokes that light the gas,
// pour the oil, drop a chosen puri and lift a chosen one with the spoon.
#pragma once

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/node.h"
#include "support/game_fixture.h"

namespace game::testing {

struct FryingCase {
  std::string scene;  // the class, which is also the test's name
  std::function<eng::RefPtr<eng::Scene>()> factory;
  int level;  // the dish that fries here
  const char* plate;
  const char* raw;
  const char* fried;
  // Frames after a drop at which the pan puri shows each picture.
  std::vector<std::pair<int, const char*>> browning;
  std::array<eng::Vec2, 5> home;  // the puris' places on the plate, landscape
  float offered;                  // the scale of the puris on offer
  eng::Vec2 oilAfterGas;          // where the oil in the pan is once the pan is in
  eng::Vec2 oilPoured;            // its scale once poured
  const char* pourSound;
  std::vector<std::string> puriPrompts;   // heard when the puris are offered
  std::vector<std::string> spoonPrompts;  // heard when the spoon comes
  int spoonBackFrames;                    // from the lift to the spoon beside the plate
  bool praiseOnArrival;                   // praise there, else "flour pour.mp3"
  int liftHoldFrames;                     // touch off after a lift
};

// A case prints as its scene's name.
inline void PrintTo(const FryingCase& c, std::ostream* os) { *os << c.scene; }

FryingCase paniPuriFrying();
FryingCase sevPuriFrying();

// Where the finger goes for the drops: the bottle and the puris ride 100 above it, so these put
// their centres on the middles of the squares at (247, 407) and (266, 306), sized 50.
inline const eng::Vec2 kKnob{255, 130};
inline const eng::Vec2 kBottleHome{727, 288};
inline const eng::Vec2 kOilFinger{272, 332};
inline const eng::Vec2 kPuriFinger{291, 231};
inline const std::array<eng::Vec2, 5> kInPan = {
    {{188, 280}, {232, 294}, {272, 292}, {313, 288}, {244, 273}}};

class FryingFixture : public GameTest {
 protected:
  explicit FryingFixture(FryingCase c) : fc(std::move(c)) {}

  void open(int level, int w = 1024, int h = 768);
  void open() { open(fc.level); }
  // Past the start delay, the gas prompt heard.
  void openListening(int level, int w = 1024, int h = 768);
  // The knob turned and the pan in (1 s).
  void lightGas();
  // The bottle from its place onto the oil square, in one move; the finger lifts at once.
  void pourOil();
  // Gas, oil and 3 s more: the raw puris on offer and touch heard again.
  void openWithPuris(int level, int w = 1024, int h = 768);
  void openWithPuris() { openWithPuris(fc.level); }
  // A finger point that takes plate puri i (inside its box, outside every later puri that can
  // still be taken, as the later one would win).
  eng::Vec2 pointOn(int i);
  void dropPuri(int i);
  // Each in turn, 0.5 s apart (the touch held off after each drop).
  void dropAll(const std::vector<int>& order = {0, 1, 2, 3, 4});
  // All five in and 2 s after the fifth: the spoon beside the plate.
  void openWithSpoon(int level, int w = 1024, int h = 768);
  void openWithSpoon() { openWithSpoon(fc.level); }
  // A point for the spoon (which sits on the finger) where its box meets pan puri k and no pan
  // puri before it that is still in the pan.
  eng::Vec2 spoonFor(int k);
  void lift(int k);

  bool landscape() const;
  // In portrait the plate, its puris and the bottle wait on the counter under the stove.
  eng::Vec2 panelShift() const;
  eng::Vec2 bottleHome() const;
  eng::Vec2 home(int i) const;
  eng::Vec2 spoonRest() const;
  bool listening();
  // The props of the frying scene this test opened, even once the next step has faded in: the
  // fixture keeps that screen, so its end can be watched after it has asked for its successor.
  eng::Node* find(const std::string& name) const {
    return fryer ? fryer->findByName(name) : nullptr;
  }
  eng::Sprite* sprite(const std::string& name) const {
    return dynamic_cast<eng::Sprite*>(find(name));
  }
  eng::Vec2 at(const std::string& name) {
    const eng::Node* node = find(name);
    return fryer->convertToNodeSpace(node->parent()->convertToWorldSpace(node->position()));
  }
  eng::Sprite* platePuri(int i) { return sprite("puri" + std::to_string(i)); }
  eng::Sprite* panPuri(int i) { return sprite("panPuri" + std::to_string(i)); }

  FryingCase fc;
  eng::RefPtr<eng::Node> fryer;
};

}  // namespace game::testing
