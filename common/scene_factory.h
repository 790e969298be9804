// Every screen's scene factory: a scene named after the screen's class, holding the screen's
// layer when its set-up succeeded (an empty scene otherwise).
#pragma once

#include <string>
#include <vector>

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

// A fresh scene of the screen with that class name ("LevelScreen", "BhelV2", ...), or null for
// a name no screen has. The list of screens is kept with the app (app/screens.cpp), so that a
// screen can open another without knowing its class.
eng::RefPtr<eng::Scene> createSceneNamed(const std::string& className);
// The pictures the set-up of that screen shows while dish `level` (`whichLevel`) is made, for the
// screen before it to read ahead; empty for a name no screen has.
std::vector<std::string> picturesOfScreen(const std::string& className, int level);
