#include "common/PourStep.h"

#include <string>

eng::ParticleSystem* PourStep::emitter(const char* file, eng::Vec2 at) {
  auto system = eng::ParticleSystem::create(file);
  const std::string stem = file;
  system->setName(stem.substr(0, stem.find('.')));
  system->setPosition(at);
  addChild(system.get(), 11);
  system->stopSystem();
  return system.get();
}
