// Particle effects loaded from the property-list files that 2D particle editors write.
//
// [SECTION] ParticleDefinition: what a file says
// [SECTION] ParticleSystem: emitting, stepping, drawing
//
// - A system is created from a file name (looked up with assetPath) and emits from the moment it
//   is created: isActive() is true at once. Time only flows while it is in the running tree, so
//   the first particles come out on the first engine step after it has been added to the scene.
//   Pausing the director pauses it (it steps in its own per-frame update).
// - Particles are free: each one is born where the node is at that moment (in the parent's space)
//   and does not follow later moves of the node. The node's scale and rotation do apply to how
//   they spread and how big they look, so a vertical scale of -1 turns a rising burst into rain.
// - Emission rate is maxParticles / particleLifespan per second, never more than
//   totalParticles() alive at once. A finite duration emits for exactly that long (0: nothing),
//   then the system stops; the particles alive then live out their lifespans.
// - All randomness comes from Director::instance()->random(), so a seeded run repeats exactly.
// - A missing, empty or malformed file gives one warning and an empty system that never emits.
// - Values no screen can show are clamped as the file is read, with one warning per file: at most
//   kMostParticles particles, lifespans of at most kLongestLife, sizes from 0 to kLargestSize
//   (-1 for "same as start" stays), any other number within +-kLargestNumber.
// Lifetime: owned like any node; with autoRemoveOnFinish it takes itself out of its parent once
// it has stopped and its last particle has died.
#pragma once

#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/render_queue.h"
#include "engine/texture.h"

namespace eng {

// [SECTION] ParticleDefinition -------------------------------------------------------------------

// The settings of one particle file. Every key is optional and defaults to 0; angles in degrees.
struct ParticleDefinition {
  int emitterType = 0;  // 0 gravity, 1 radial
  int maxParticles = 0;
  float duration = 0;  // seconds; -1 = forever
  float particleLifespan = 0, particleLifespanVariance = 0;
  // Direction of launch, counter-clockwise from +x (90 = straight up).
  float angle = 0, angleVariance = 0;
  float sourcePositionVariancex = 0, sourcePositionVariancey = 0;
  float startParticleSize = 0, startParticleSizeVariance = 0;
  float finishParticleSize = 0, finishParticleSizeVariance = 0;  // -1 = same as start
  Color4F startColor{0, 0, 0, 0}, startColorVariance{0, 0, 0, 0};
  Color4F finishColor{0, 0, 0, 0}, finishColorVariance{0, 0, 0, 0};
  // The picture's own turn, clockwise.
  float rotationStart = 0, rotationStartVariance = 0;
  float rotationEnd = 0, rotationEndVariance = 0;
  // Gravity mode.
  float speed = 0, speedVariance = 0;
  float gravityx = 0, gravityy = 0;
  float radialAcceleration = 0, radialAccelVariance = 0;
  float tangentialAcceleration = 0, tangentialAccelVariance = 0;
  // Radial mode: particles circle their birth point, from maxRadius towards minRadius.
  float maxRadius = 0, maxRadiusVariance = 0;
  float minRadius = 0, minRadiusVariance = 0;
  float rotatePerSecond = 0, rotatePerSecondVariance = 0;  // counter-clockwise
  std::string textureFileName;
  // GL blend factors; a destination of 1 (ONE) means additive.
  int blendFuncSource = 0, blendFuncDestination = 0;
  // Our own key (<true/> or <false/>): the system removes itself once it has finished.
  bool autoRemoveOnFinish = false;
};

// The most a particle file may ask for.
constexpr int kMostParticles = 10000;
constexpr float kLongestLife = 3600;    // seconds, lifespan and its variance
constexpr float kLargestSize = 2048;    // design units, sizes and their variances
constexpr float kLargestNumber = 1e6f;  // every other number, either sign

// Reads the text of a particle file. Out-of-range values are clamped, and each one clamped is
// named in `clamped` ("maxParticles 1e+09 -> 5000"). On failure returns false and says why in
// `error`.
bool parseParticleDefinition(const std::string& text, ParticleDefinition& out, std::string& error,
                             std::vector<std::string>* clamped = nullptr);
// Reads a particle file, as parseParticleDefinition does.
bool loadParticleDefinition(const std::string& path, ParticleDefinition& out, std::string& error,
                            std::vector<std::string>* clamped = nullptr);

// [SECTION] ParticleSystem -----------------------------------------------------------------------

class ParticleSystem : public Node {
 public:
  static constexpr float kForever = -1;

  explicit ParticleSystem(const std::string& file);
  static RefPtr<ParticleSystem> create(const std::string& file) {
    return make<ParticleSystem>(file);
  }

  // Starts again from nothing: live particles vanish, the duration counts from zero.
  void resetSystem();
  // No new particles; the live ones finish their lives.
  void stopSystem();
  // True while emitting (false once stopped, after the duration, and for an empty system).
  bool isActive() const { return active_; }
  // False when the file could not be used.
  bool isLoaded() const { return loaded_; }

  int particleCount() const { return static_cast<int>(particles_.size()); }
  // The most particles alive at once (maxParticles of the file until changed). Lowering it below
  // the live count drops the youngest particles.
  int totalParticles() const { return total_; }
  void setTotalParticles(int n);
  // Particles per second.
  float emissionRate() const { return rate_; }
  float duration() const { return def_.duration; }
  bool autoRemoveOnFinish() const { return autoRemove_; }
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  // The blend the file asks for; the draw queue has no blend mode yet, so it draws normally.
  bool isAdditive() const { return def_.blendFuncDestination == 1; }

  const std::string& file() const { return file_; }
  const ParticleDefinition& definition() const { return def_; }
  Texture* texture() const { return texture_.get(); }

  // Where a live particle is now, in the parent's space (index 0 is the oldest).
  Vec2 particlePosition(int index) const;

  void update(float dt) override;
  void onEnter() override;
  void onExit() override;
  // One rotated, sized and coloured square of the texture per particle.
  void draw(RenderQueue& queue, const Affine& toWorld, uint8_t opacity) override;

 private:
  struct Particle {
    Vec2 birth;   // where the emitter stood, in the parent's space
    Vec2 offset;  // from the birth point, in the emitter's own axes (before its scale)
    Vec2 centre;  // radial mode: the point it circles, relative to the birth point
    Vec2 velocity;
    float radialAccel, tangentialAccel;
    float angle, degreesPerSecond, radius, deltaRadius;  // radial mode (radians)
    Color4F colour, deltaColour;
    float size, deltaSize;
    float rotation, deltaRotation;
    float timeToLive;
  };

  void emit(int n);
  void initParticle(Particle& p, Vec2 birth);
  void advance(Particle& p, float dt) const;

  std::string file_;
  ParticleDefinition def_;
  RefPtr<Texture> texture_;
  bool loaded_ = false;
  bool drawSolid_ = false;  // no picture named: plain squares
  bool active_ = false;
  bool autoRemove_ = false;
  int total_ = 0;
  float rate_ = 0;
  double elapsed_ = 0;
  double emitBacklog_ = 0;  // particles owed by the rate, not yet emitted
  std::vector<Particle> particles_;
};

}  // namespace eng
