// The bot frying pani puri's puris: the frying pan's player.
#include "harness/autoplay/frying.h"

void registerPuriMakingPart3Player() { scenePlayers()["PuriMakingPart3"] = playFrying; }
