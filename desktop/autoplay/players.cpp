// Every screen's bot player, gathered in one place so that none is dropped at link time.
#include "desktop/autoplay.h"

void registerMenuPlayers();
void registerBhelV1Player();
void registerBhelV2Player();
void registerBhelV3Player();
void registerPuriMakingPart1Player();
void registerPuriMakingPart4Player();
void registerSamosaV2Player();
void registerEatingViewPlayer();

void registerScenePlayers() {
  registerMenuPlayers();
  registerBhelV1Player();
  registerBhelV2Player();
  registerBhelV3Player();
  registerPuriMakingPart1Player();
  registerPuriMakingPart4Player();
  registerSamosaV2Player();
  registerEatingViewPlayer();
}
