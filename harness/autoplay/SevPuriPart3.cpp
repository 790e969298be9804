// The bot frying sev puri's puris: the frying pan's player.
#include "harness/autoplay/frying.h"

void registerSevPuriPart3Player() { scenePlayers()["SevPuriPart3"] = playFrying; }
