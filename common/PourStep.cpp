/*
 * Offers panel items, finds which one a touch takes, carries it, and tests whether it has reached
 * its target. panelItems and itemHome grow together in addPanelItem(), so one index serves for
 * both an item and its rest place.
 */
#include "common/PourStep.h"

#include "common/helpers.h"
#include "engine/action.h"

using namespace eng;

Sprite* PourStep::addPanelItem(const std::string& picture, Vec2 home, int depth) {
  Sprite* item = createSprite(this, picture, home, static_cast<unsigned>(depth), 0, 0);
  item->setName("item" + std::to_string(panelItems.size()));
  panelItems.pushBack(item);
  itemHome.push_back(home);
  return item;
}

int PourStep::itemAt(Vec2 p, const PickRule& rule,
                     std::initializer_list<const Sprite*> holders) const {
  bool onHolder = false;
  for (const Sprite* h : holders)
    onHolder = onHolder || (h->scaleX() > 0 && h->boundingBox().containsPoint(p));

  int taken = -1;
  for (size_t i = 0; i < panelItems.size(); ++i) {
    const Sprite* item = panelItems.at(i);
    // A finger on a showing holder counts as a touch on every item, so scale and idleness alone
    // decide. With idle items at scales 0, 1, 1 and minScale 0, item 1 is taken, or item 2 when
    // lastWins is set.
    if (!onHolder && !item->boundingBox().containsPoint(p)) continue;
    if (item->scaleX() <= rule.minScale) continue;
    if (rule.idleOnly && item->numberOfRunningActions() > 0) continue;
    taken = static_cast<int>(i);
    if (!rule.lastWins) break;
  }
  return taken;
}

void PourStep::carry(Sprite* sprite, Vec2 finger, float lift, int depth) {
  sprite->setLocalZOrder(depth);
  sprite->setPosition(finger.x, finger.y + lift);
}

bool PourStep::reaches(int i, const Rect& target) const {
  const Sprite* item = panelItem(i);
  return item->boundingBox().intersectsRect(target) && item->tag() != kUsed;
}

void PourStep::sendHome(int i) {
  panelItem(i)->runAction(MoveTo::create(kHomeFlight, itemHome[static_cast<size_t>(i)]));
}

void PourStep::offerOnly(int i, float scale) {
  for (const RefPtr<Sprite>& item : panelItems) {
    // Stopping first also cancels a pending offerAfter(), whose growth would otherwise bring the
    // item back and run its callback.
    item->stopAllActions();
    item->setScale(0);
  }
  panelItem(i)->setScale(scale);
}

void PourStep::offerAfter(int i, double wait, double grow, std::function<void()> then) {
  panelItem(i)->runAction(Sequence::create(DelayTime::create(wait), ScaleTo::create(grow, 1),
                                           CallFunc::create(std::move(then))));
}
