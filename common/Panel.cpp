#include "common/Panel.h"

#include <utility>

#include "common/helpers.h"
#include "engine/action.h"

using namespace eng;

Sprite* Panel::add(Node* parent, const std::string& picture, Vec2 home, int depth) {
  Sprite* item = createSprite(parent, picture, home, static_cast<unsigned>(depth), 0, 0);
  item->setName("item" + std::to_string(items_.size()));
  return hold(item, home);
}

Sprite* Panel::hold(Sprite* item, Vec2 home) {
  items_.pushBack(item);
  homes_.push_back(home);
  return item;
}

int Panel::itemAt(Vec2 p, const PickRule& rule,
                  std::initializer_list<const Sprite*> holders) const {
  bool onHolder = false;
  for (const Sprite* h : holders) {
    if (!h) continue;
    const bool shows = rule.hiddenHolder || h->scaleX() > 0;
    onHolder = onHolder || (shows && h->boundingBox().containsPoint(p));
  }

  int taken = -1;
  for (size_t i = 0; i < items_.size(); ++i) {
    const Sprite* item = items_.at(i);
    if (!onHolder && !item->boundingBox().containsPoint(p)) continue;
    if (item->scaleX() <= rule.minScale) continue;
    if (rule.idleOnly && item->numberOfRunningActions() > 0) continue;
    if (rule.unusedOnly && item->tag() == usedTag_) continue;
    taken = static_cast<int>(i);
    if (!rule.lastWins) break;
  }
  return taken;
}

void Panel::carry(Sprite* sprite, Vec2 finger, float lift, int depth) {
  sprite->setLocalZOrder(depth);
  sprite->setPosition(finger.x, finger.y + lift);
}

bool Panel::reaches(int i, const Rect& target) const {
  const Sprite* it = item(i);
  return it->boundingBox().intersectsRect(target) && it->tag() != usedTag_;
}

void Panel::sendHome(int i) const { item(i)->runAction(MoveTo::create(kHomeFlight, home(i))); }

void Panel::hideAll() const {
  for (const RefPtr<Sprite>& item : items_) {
    item->stopAllActions();
    item->setScale(0);
  }
}

void Panel::offerOnly(int i, float scale) const {
  hideAll();
  item(i)->setScale(scale);
}

void Panel::offerGrowing(int i, float scale) const {
  hideAll();
  item(i)->runAction(ScaleTo::create(0.2, scale));
}

void Panel::offerAfter(int i, double wait, double grow, std::function<void()> then) const {
  item(i)->runAction(Sequence::create(DelayTime::create(wait), ScaleTo::create(grow, 1),
                                      CallFunc::create(std::move(then))));
}
