// The bot frying pani puri's puris: the frying pan's player.
#include "desktop/autoplay/frying.h"

void registerPuriMakingPart3Player() { scenePlayers()["PuriMakingPart3"] = playFrying; }
