// Every screen's bot player, gathered in one place so that none is dropped at link time.
#include "harness/autoplay.h"

void registerMenuPlayers();
void registerBhelV1Player();
void registerBhelV2Player();
void registerBhelV3Player();
void registerSamosaV4Player();
void registerPuriMakingPart6Player();
void registerSevPuriPart5Player();
void registerDabeliV1Player();
void registerDabeliV3Player();
void registerPuriMakingPart3Player();
void registerSevPuriPart3Player();
void registerPuriMakingPart2Player();
void registerSamosaV3Player();
void registerPuriMakingPart1Player();
void registerPuriMakingPart4Player();
void registerSamosaV2Player();
void registerEatingViewPlayer();

void registerScenePlayers() {
  registerMenuPlayers();
  registerBhelV1Player();
  registerBhelV2Player();
  registerBhelV3Player();
  registerSamosaV4Player();
  registerPuriMakingPart6Player();
  registerSevPuriPart5Player();
  registerDabeliV1Player();
  registerDabeliV3Player();
  registerPuriMakingPart3Player();
  registerSevPuriPart3Player();
  registerPuriMakingPart2Player();
  registerSamosaV3Player();
  registerPuriMakingPart1Player();
  registerPuriMakingPart4Player();
  registerSamosaV2Player();
  registerEatingViewPlayer();
}
