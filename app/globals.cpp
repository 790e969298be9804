/*
 * Defines the shared globals; resetGlobals repeats each initial value, so change both together.
 */
#include "app/globals.h"

int32_t whichLevel = 0;
int32_t Music = 1;
uint32_t SFX = 0;
bool isIphone5 = false;
bool isAdRequested = false;
int32_t LevelMaintain = 0;

void resetGlobals() {
  whichLevel = 0;
  Music = 1;
  SFX = 0;
  isIphone5 = false;
  isAdRequested = false;
  LevelMaintain = 0;
}
