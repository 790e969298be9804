// Particle files: each manifest row of kind particle names a style (what the effect shows) and
// its colours and texture; the style fixes the emitter's numbers. The file is the usual
// particle-editor property list: <plist><dict> of <key> with <real>, <integer> or <string>.
#pragma once

#include <string>
#include <vector>

#include "colour.h"
#include "manifest.h"

namespace assetgen {

// Every number the game's particle loader reads. Radial mode (emitterType 1): particles start
// maxRadius (+- maxRadiusVariance) from the emitter, travel to minRadius over their life and
// turn rotatePerSecond degrees each second.
struct Emitter {
  int emitterType = 0;  // 0 gravity, 1 radial
  int maxParticles = 50;
  double duration = -1;  // seconds; -1 runs until stopped
  double particleLifespan = 1, particleLifespanVariance = 0;
  double angle = 90, angleVariance = 0;  // degrees, 90 is up
  double speed = 100, speedVariance = 0;
  double gravityx = 0, gravityy = 0;
  double sourcePositionVariancex = 0, sourcePositionVariancey = 0;
  double startParticleSize = 20, startParticleSizeVariance = 0;
  double finishParticleSize = 20, finishParticleSizeVariance = 0;
  Col startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
  Col finishColor{1, 1, 1, 0}, finishColorVariance{0, 0, 0, 0};
  double rotationStart = 0, rotationStartVariance = 0;
  double rotationEnd = 0, rotationEndVariance = 0;
  double radialAcceleration = 0, radialAccelVariance = 0;
  double tangentialAcceleration = 0, tangentialAccelVariance = 0;
  double maxRadius = 0, maxRadiusVariance = 0, minRadius = 0;
  double rotatePerSecond = 0, rotatePerSecondVariance = 0;
  std::string textureFileName;
  int blendFuncSource = 770;       // GL_SRC_ALPHA
  int blendFuncDestination = 771;  // GL_ONE_MINUS_SRC_ALPHA (1 = GL_ONE, additive)
  // A one-shot burst takes itself out of the scene once its last particle has died, so that a
  // screen tapped for an hour does not pile up finished systems.
  bool autoRemoveOnFinish = false;
};

// The style names a row may use, in a stable order.
std::vector<std::string> particleStyles();

// The emitter of a particle row: its style's numbers, then the row's colours (start, finish,
// start variance, finish variance; later ones optional) and texture. False for an unknown
// style, a bad colour or a row without a texture.
bool makeEmitter(const Entry& entry, Emitter* out, std::string* error);

// The property-list text of an emitter.
std::string plistText(const Emitter& e);

}  // namespace assetgen
