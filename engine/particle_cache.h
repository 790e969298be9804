// Particle files parsed once: a burst made on every tap does not read its file again.
#pragma once

#include <string>
#include <vector>

#include "engine/particle_system.h"

namespace eng {

// Reads a particle file as loadParticleDefinition does, the first time only: its definition (or
// its fault), and the values it clamped, are kept and handed out again while the file stays as
// it was (same size, time and inode). Main thread.
bool loadParticleDefinitionOnce(const std::string& path, ParticleDefinition& out,
                                std::string& error, std::vector<std::string>* clamped = nullptr);

// Reads the particle files (".plist") of the asset folder ahead, as loadParticleDefinitionOnce
// does, saying nothing: the scene that first makes a system of one then finds it read (a file's
// faults are said then, as before). Each call looks at a few of the folder's files and reads at
// most `most` particle files, from where the last call stopped (the main screen calls it a
// frame at a time); false once every one has been (for that folder). Main thread.
bool loadParticleDefinitionsAhead(int most);

}  // namespace eng
