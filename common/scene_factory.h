// Every screen's scene factory: a scene named after the screen's class, holding the screen's
// layer when its set-up succeeded (an empty scene otherwise).
#pragma once

#include "engine/node.h"
#include "engine/ref.h"

template <class L>
eng::RefPtr<eng::Scene> makeScene(const char* className) {
  auto scene = eng::Scene::create();
  scene->setName(className);
  auto layer = eng::make<L>();
  layer->setName(className);
  if (layer->init()) scene->addChild(layer.get());
  return scene;
}
