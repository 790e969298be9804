#include "engine/particle_system.h"

#include <tinyxml2.h>

#include <algorithm>   // Required for: std::clamp, std::min, std::max, std::remove_if
#include <cmath>       // Required for: std::cos, std::sin, std::sqrt, std::floor, std::lround
#include <cstdio>      // Required for: std::snprintf
#include <cstring>     // Required for: std::strcmp
#include <filesystem>  // Required for: file_size
#include <mutex>
#include <set>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/particle_cache.h"
#include "engine/paths.h"

namespace eng {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
// A particle whose remaining life is below this is dead: float lifetimes lose a little with each
// of the 60 subtractions a second, and a 1 s particle must die on the 60th step, not the 61st.
constexpr float kLifeEpsilon = 1e-4f;
// Emission counts owed particles in double; 6 steps of 1/60 s at 10 per second owe exactly one.
constexpr double kCountEpsilon = 1e-9;

// --- reading the file ---------------------------------------------------------------------------

struct FloatKey {
  const char* name;
  // A pointer to member: the table says which field a key fills, and def.*field reaches it in
  // whichever definition is being read.
  float ParticleDefinition::*field;
};
struct IntKey {
  const char* name;
  int ParticleDefinition::*field;
};
// Covers four keys at once: the prefix startColor with the endings Red, Green, Blue and Alpha.
struct ColourKey {
  const char* prefix;
  Color4F ParticleDefinition::*field;
};

using D = ParticleDefinition;
// A new float setting needs its field in ParticleDefinition and a row here; without the row its
// key is skipped silently. If the common range does not suit it, rangeOf needs a line too.
constexpr FloatKey kFloatKeys[] = {
    {"duration", &D::duration},
    {"particleLifespan", &D::particleLifespan},
    {"particleLifespanVariance", &D::particleLifespanVariance},
    {"angle", &D::angle},
    {"angleVariance", &D::angleVariance},
    {"speed", &D::speed},
    {"speedVariance", &D::speedVariance},
    {"gravityx", &D::gravityx},
    {"gravityy", &D::gravityy},
    {"sourcePositionVariancex", &D::sourcePositionVariancex},
    {"sourcePositionVariancey", &D::sourcePositionVariancey},
    {"startParticleSize", &D::startParticleSize},
    {"startParticleSizeVariance", &D::startParticleSizeVariance},
    {"finishParticleSize", &D::finishParticleSize},
    {"finishParticleSizeVariance", &D::finishParticleSizeVariance},
    {"rotationStart", &D::rotationStart},
    {"rotationStartVariance", &D::rotationStartVariance},
    {"rotationEnd", &D::rotationEnd},
    {"rotationEndVariance", &D::rotationEndVariance},
    {"radialAcceleration", &D::radialAcceleration},
    {"radialAccelVariance", &D::radialAccelVariance},
    {"tangentialAcceleration", &D::tangentialAcceleration},
    {"tangentialAccelVariance", &D::tangentialAccelVariance},
    {"maxRadius", &D::maxRadius},
    {"maxRadiusVariance", &D::maxRadiusVariance},
    {"minRadius", &D::minRadius},
    {"minRadiusVariance", &D::minRadiusVariance},
    {"rotatePerSecond", &D::rotatePerSecond},
    {"rotatePerSecondVariance", &D::rotatePerSecondVariance},
};
constexpr IntKey kIntKeys[] = {
    {"emitterType", &D::emitterType},
    {"maxParticles", &D::maxParticles},
    {"blendFuncSource", &D::blendFuncSource},
    {"blendFuncDestination", &D::blendFuncDestination},
};
constexpr ColourKey kColourKeys[] = {
    {"startColor", &D::startColor},
    {"startColorVariance", &D::startColorVariance},
    {"finishColor", &D::finishColor},
    {"finishColorVariance", &D::finishColorVariance},
};

// The range a key's value must lie in.
struct Range {
  // Both ends are allowed values.
  double lo, hi;
};
// Keys not named here, colour channels and blend factors among them, get the wide common range. It
// is finite, so whatever passes through it fits a float or an int.
Range rangeOf(const std::string& key) {
  if (key == "maxParticles") return {0, kMostParticles};
  if (key == "particleLifespan") return {0, kLongestLife};
  if (key == "particleLifespanVariance") return {-kLongestLife, kLongestLife};
  // -1 is the "same as start" of the finish size; checked by the caller.
  if (key == "startParticleSize" || key == "finishParticleSize") return {0, kLargestSize};
  if (key == "startParticleSizeVariance" || key == "finishParticleSizeVariance")
    return {-kLargestSize, kLargestSize};
  if (key == "emitterType") return {0, 1};
  return {-kLargestNumber, kLargestNumber};
}

// %g keeps six significant digits and drops trailing zeros, so 10000 stays 10000 and 1000000000
// becomes 1e+09. The longest such text fits well within the buffer.
std::string shortNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Keeps v within its key's range, noting the change.
double clampValue(const std::string& key, double v, std::vector<std::string>* clamped) {
  // Only exactly -1 passes as the marker; -0.5 is an ordinary size out of range and becomes 0.
  if (key == "finishParticleSize" && v == -1) return v;
  const Range r = rangeOf(key);
  // v must not be NaN, which would pass through clamp unchanged; the parser turns away non-finite
  // numbers before they get here.
  const double c = std::clamp(v, r.lo, r.hi);
  if (c != v && clamped) clamped->push_back(key + " " + shortNumber(v) + " -> " + shortNumber(c));
  return c;
}

// Stores one numeric value under its key; unknown keys are ignored (editors write many more).
void setNumber(ParticleDefinition& def, const std::string& key, double v,
               std::vector<std::string>* clamped) {
  for (const FloatKey& k : kFloatKeys)
    if (key == k.name) {
      def.*k.field = static_cast<float>(clampValue(key, v, clamped));
      return;
    }
  for (const IntKey& k : kIntKeys)
    if (key == k.name) {
      // Clamping comes before rounding, so the result fits an int: 1e12 for maxParticles is first
      // cut to 10000. Fractions round to the nearest whole, 2.5 to 3.
      def.*k.field = static_cast<int>(std::lround(clampValue(key, v, clamped)));
      return;
    }
  for (const ColourKey& k : kColourKeys) {
    const std::string prefix = k.prefix;
    // The key must be longer than the prefix, so that a channel name is left over.
    // startColorVarianceRed also begins with startColor, but its rest, VarianceRed, is no channel;
    // the loop goes on to the startColorVariance row, where the rest is Red.
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string channel = key.substr(prefix.size());
    Color4F& c = def.*k.field;
    const float f = static_cast<float>(clampValue(key, v, clamped));
    if (channel == "Red") c.r = f;
    if (channel == "Green") c.g = f;
    if (channel == "Blue") c.b = f;
    if (channel == "Alpha") c.a = f;
  }
  // Reached by <true/> and <false/> as 1 and 0, and by a plain number, where anything but 0
  // switches it on.
  if (key == "autoRemoveOnFinish") def.autoRemoveOnFinish = v != 0;
}

// One warning per file and run: a burst made a hundred times says its fault once. A file that
// changes (its size or its fault) is a new file.
bool firstWarningFor(const std::string& path, const std::string& fault) {
  static std::mutex mutex;
  static std::set<std::string> warned;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // A size that cannot be read counts as 0, so a missing file still gets a steady key and is
  // reported once for each fault text.
  const std::string key = path + "\n" + std::to_string(ec ? 0 : size) + "\n" + fault;
  std::lock_guard<std::mutex> lock(mutex);
  // insert reports whether the key was new, so asking and remembering are one step under the lock.
  return warned.insert(key).second;
}

// Uniform in [-1, 1), from the engine's one generator.
float spread() { return static_cast<float>(Director::instance()->random().next01() * 2.0 - 1.0); }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Walks the <dict> as pairs, a <key> followed by its value element, and gives up at the first
// break in that pattern. Values of types it does not use are stepped over, so files with extra
// settings still load.
bool parseParticleDefinition(const std::string& text, ParticleDefinition& out, std::string& error,
                             std::vector<std::string>* clamped) {
  if (text.empty()) {
    error = "the file is empty";
    return false;
  }
  tinyxml2::XMLDocument doc;
  if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    // Text holding nothing but white space gets here and is reported like a file of no bytes.
    if (doc.ErrorID() == tinyxml2::XML_ERROR_EMPTY_DOCUMENT)
      error = "the file is empty";
    else
      error = std::string(doc.ErrorName()) + " at line " + std::to_string(doc.ErrorLineNum());
    return false;
  }
  const tinyxml2::XMLElement* dict = doc.RootElement();
  // A bare <dict> as the root is accepted as well as one inside <plist>.
  if (dict && std::strcmp(dict->Name(), "plist") == 0) dict = dict->FirstChildElement("dict");
  if (!dict || std::strcmp(dict->Name(), "dict") != 0) {
    error = "no <plist><dict> at the top";
    return false;
  }
  // Filled on the side and copied to out only at the end, so a failure halfway leaves the caller's
  // definition and clamped list as they were.
  ParticleDefinition def;
  std::vector<std::string> notes;
  int keys = 0;
  for (const tinyxml2::XMLElement* e = dict->FirstChildElement(); e;) {
    if (std::strcmp(e->Name(), "key") != 0) {
      error = std::string("<") + e->Name() + "> where a <key> should be";
      return false;
    }
    // GetText gives null for an element without text, and a std::string must not be built from
    // null.
    const std::string key = e->GetText() ? e->GetText() : "";
    const tinyxml2::XMLElement* v = e->NextSiblingElement();
    if (!v) {
      error = "key \"" + key + "\" has no value";
      return false;
    }
    const char* type = v->Name();
    if (std::strcmp(type, "real") == 0 || std::strcmp(type, "integer") == 0) {
      double number = 0;
      // Infinity and NaN are refused here because clampValue and the rounding after it rely on
      // finite numbers.
      if (v->QueryDoubleText(&number) != tinyxml2::XML_SUCCESS || !std::isfinite(number)) {
        error = "key \"" + key + "\" is not a number";
        return false;
      }
      setNumber(def, key, number, &notes);
    } else if (std::strcmp(type, "true") == 0 || std::strcmp(type, "false") == 0) {
      setNumber(def, key, type[0] == 't' ? 1 : 0, &notes);
    } else if (std::strcmp(type, "string") == 0) {
      if (key == "textureFileName") def.textureFileName = v->GetText() ? v->GetText() : "";
    }  // <dict>, <array>, <data>: settings we do not use
    // Counts pairs, used or not: a <dict> with only unknown keys loads with the defaults, while an
    // empty one is an error.
    ++keys;
    e = v->NextSiblingElement();
  }
  if (keys == 0) {
    error = "no settings in it";
    return false;
  }
  out = def;
  if (clamped) *clamped = std::move(notes);
  return true;
}

bool loadParticleDefinition(const std::string& path, ParticleDefinition& out, std::string& error,
                            std::vector<std::string>* clamped) {
  std::vector<char> bytes;
  if (!readWholeFile(path, bytes, &error, kLargestParticleFile)) return false;
  return parseParticleDefinition({bytes.begin(), bytes.end()}, out, error, clamped);
}

// --- the system ---------------------------------------------------------------------------------

ParticleSystem::ParticleSystem(const std::string& file) : file_(file) {
  setAnchorPoint({0.5f, 0.5f});
  std::string error;
  std::vector<std::string> clamped;
  const std::string path = assetPath(file);
  if (!loadParticleDefinitionOnce(path, def_, error, &clamped)) {
    // The fault text is part of the warning's key, so the same file failing in another way is
    // reported again.
    if (firstWarningFor(path, error))
      logWarning("particle file \"%s\" cannot be used (%s); it shows nothing", file.c_str(),
                 error.c_str());
    def_ = ParticleDefinition{};
    // loaded_ and active_ are still false here, and resetSystem copies loaded_, so a system
    // without a usable file can never be started.
    return;
  }
  std::string list;
  for (const std::string& c : clamped) list += (list.empty() ? "" : ", ") + c;
  if (!clamped.empty() && firstWarningFor(path, list)) {
    logWarning("particle file \"%s\" asks for more than a screen can show; clamped %s",
               file.c_str(), list.c_str());
  }
  loaded_ = true;
  total_ = std::max(0, def_.maxParticles);
  // Chosen so that a full system replaces its particles as they die: 100 particles living 2 s give
  // 50 a second. A lifespan of 0 gives rate 0 instead of a division by zero, and then nothing is
  // emitted.
  rate_ = def_.particleLifespan > 0 ? static_cast<float>(total_) / def_.particleLifespan : 0;
  autoRemove_ = def_.autoRemoveOnFinish;
  if (def_.textureFileName.empty()) {
    // Only a file that names no picture gets plain squares; draw shows nothing when a picture was
    // named but texture_ is null.
    drawSolid_ = true;
  } else if (Director* d = Director::instance()) {
    texture_ = d->textures().get(def_.textureFileName);
  }
  active_ = true;
}

// Limits changed through the setters survive a restart: total_ and autoRemove_ are not read from
// the file again.
void ParticleSystem::resetSystem() {
  particles_.clear();
  elapsed_ = 0;
  emitBacklog_ = 0;
  active_ = loaded_;
}

void ParticleSystem::stopSystem() {
  active_ = false;
  // Drops the fraction of a particle still owed.
  emitBacklog_ = 0;
}

// rate_ keeps the value worked out from the file. With 50 a second and the limit lowered to 20,
// the system still owes 50 a second, but update fills only the free places.
void ParticleSystem::setTotalParticles(int n) {
  total_ = std::max(0, n);
  // Particles stand in birth order, so cutting the tail keeps the oldest.
  if (particles_.size() > static_cast<size_t>(total_)) particles_.resize(total_);
}

Vec2 ParticleSystem::particlePosition(int index) const {
  // at throws std::out_of_range for a bad index, a negative one included, since the cast makes it
  // huge.
  const Particle& p = particles_.at(static_cast<size_t>(index));
  const Affine t = nodeToParentTransform();
  // Only the linear part of the transform is applied to the offset; birth already holds the node's
  // position at that moment. The current scale and turn are used, so changing them shifts living
  // particles too.
  return {p.birth.x + t.a * p.offset.x + t.c * p.offset.y,
          p.birth.y + t.b * p.offset.x + t.d * p.offset.y};
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  // Paired with onExit, which undoes these two steps in reverse order; outside the running tree no
  // updates are asked for.
  scheduleUpdate();
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

// Draws the particle's random settings in a fixed order, so a seed gives the same burst.
void ParticleSystem::initParticle(Particle& p, Vec2 birth) {
  const ParticleDefinition& d = def_;
  p.birth = birth;
  p.timeToLive = std::max(0.0f, d.particleLifespan + d.particleLifespanVariance * spread());
  // Divisor for all the per-second changes below, kept above zero. A particle drawn with no life
  // keeps timeToLive 0, and the next update removes it before advance can use its steep slopes.
  const float life = std::max(p.timeToLive, kLifeEpsilon);
  const float vx = d.sourcePositionVariancex * spread();
  const float vy = d.sourcePositionVariancey * spread();
  p.centre = {vx, vy};
  p.offset = p.centre;

  const float startSize =
      std::max(0.0f, d.startParticleSize + d.startParticleSizeVariance * spread());
  // Drawn even when the finish size is -1 and the result goes unused, so the draws after it do not
  // shift. Either emitter type takes 19 draws per particle; adding, dropping or moving one changes
  // what a seed produces.
  const float endDraw = d.finishParticleSizeVariance * spread();
  const float endSize =
      d.finishParticleSize == -1 ? startSize : std::max(0.0f, d.finishParticleSize + endDraw);
  p.size = startSize;
  // Change per second, as for colour, turn and radius: from 64 to 16 over 2 s is -24.
  p.deltaSize = (endSize - startSize) / life;

  Color4F start, end;
  start.r = clamp01(d.startColor.r + d.startColorVariance.r * spread());
  start.g = clamp01(d.startColor.g + d.startColorVariance.g * spread());
  start.b = clamp01(d.startColor.b + d.startColorVariance.b * spread());
  start.a = clamp01(d.startColor.a + d.startColorVariance.a * spread());
  end.r = clamp01(d.finishColor.r + d.finishColorVariance.r * spread());
  end.g = clamp01(d.finishColor.g + d.finishColorVariance.g * spread());
  end.b = clamp01(d.finishColor.b + d.finishColorVariance.b * spread());
  end.a = clamp01(d.finishColor.a + d.finishColorVariance.a * spread());
  p.colour = start;
  p.deltaColour = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                   (end.a - start.a) / life};

  const float rotStart = d.rotationStart + d.rotationStartVariance * spread();
  const float rotEnd = d.rotationEnd + d.rotationEndVariance * spread();
  p.rotation = rotStart;
  p.deltaRotation = (rotEnd - rotStart) / life;

  const float angle = (d.angle + d.angleVariance * spread()) * kDegToRad;
  if (d.emitterType == 1) {
    const float startRadius = d.maxRadius + d.maxRadiusVariance * spread();
    const float endRadius = d.minRadius + d.minRadiusVariance * spread();
    p.angle = angle;
    p.radius = startRadius;
    p.deltaRadius = (endRadius - startRadius) / life;
    // Holds radians per second despite its name, since kDegToRad is applied here; advance adds it
    // straight to p.angle.
    p.degreesPerSecond = (d.rotatePerSecond + d.rotatePerSecondVariance * spread()) * kDegToRad;
    // As the editors place them: angle 0 starts a particle on the left of its centre.
    p.offset = {p.centre.x - std::cos(angle) * p.radius, p.centre.y - std::sin(angle) * p.radius};
    p.velocity = {};
    p.radialAccel = p.tangentialAccel = 0;
  } else {
    const float speed = d.speed + d.speedVariance * spread();
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.radialAccel = d.radialAcceleration + d.radialAccelVariance * spread();
    p.tangentialAccel = d.tangentialAcceleration + d.tangentialAccelVariance * spread();
    // The fields of the other mode are zeroed in both branches, so no particle carries unset
    // values.
    p.angle = p.radius = p.deltaRadius = p.degreesPerSecond = 0;
  }
}

// Moves one particle on by dt (its life has already been counted down).
void ParticleSystem::advance(Particle& p, float dt) const {
  if (def_.emitterType == 1) {
    p.angle += p.degreesPerSecond * dt;
    p.radius += p.deltaRadius * dt;
    // The position is worked out afresh from angle and radius each step, so rounding errors in it
    // do not pile up.
    p.offset = {p.centre.x - std::cos(p.angle) * p.radius,
                p.centre.y - std::sin(p.angle) * p.radius};
  } else {
    // Radial pushes away from the birth point, tangential turns counter-clockwise about it.
    Vec2 radial;
    const float len = std::sqrt(p.offset.x * p.offset.x + p.offset.y * p.offset.y);
    // A particle exactly on its birth point has no direction to be pushed in, and dividing by its
    // length would give NaN; only gravity acts on it then.
    if (len > 0) radial = p.offset * (1.0f / len);
    const Vec2 tangential{-radial.y, radial.x};
    const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel +
                       Vec2{def_.gravityx, def_.gravityy};
    // Velocity changes before position, so the step already moves with the new speed. Swapping the
    // two lines would alter every path.
    p.velocity = p.velocity + accel * dt;
    p.offset = p.offset + p.velocity * dt;
  }
  p.size = std::max(0.0f, p.size + p.deltaSize * dt);
  p.rotation += p.deltaRotation * dt;
  // Colours may run slightly past 0 or 1 here; draw clamps them when it makes bytes.
  p.colour.r += p.deltaColour.r * dt;
  p.colour.g += p.deltaColour.g * dt;
  p.colour.b += p.deltaColour.b * dt;
  p.colour.a += p.deltaColour.a * dt;
}

void ParticleSystem::emit(int n) {
  const Affine t = nodeToParentTransform();
  // The node's origin in the parent's space, worked out once because the whole batch is born at
  // the same spot.
  const Vec2 birth = t.apply({0, 0});
  for (int i = 0; i < n; ++i) {
    particles_.emplace_back();
    initParticle(particles_.back(), birth);
  }
}

// Because emission comes last, a newborn is drawn once in its starting state and first ages on the
// next step. Deaths come before emission, so places freed in this step can be filled in it.
void ParticleSystem::update(float dt) {
  // The living first: age, drop the dead (keeping birth order), move the rest.
  for (Particle& p : particles_) p.timeToLive -= dt;
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.timeToLive <= kLifeEpsilon; }),
                   particles_.end());
  for (Particle& p : particles_) advance(p, dt);

  // Then the newborn, for the part of this step that lies within the duration.
  if (active_) {
    double emitting = dt;
    // Cuts the last step short: with a duration of 0.025 s and steps of 1/60 s, the first counts
    // in full and the second only for about 0.0083 s. A negative duration skips the cut and emits
    // without end.
    if (def_.duration >= 0) emitting = std::clamp(def_.duration - elapsed_, 0.0, emitting);
    elapsed_ += dt;
    emitBacklog_ += emitting * rate_;
    // Whole particles are taken and the fraction waits. At 50 a second a 1/60 s step owes 0.83:
    // none come out at first, then 1.67 gives one and leaves 0.67.
    const double owed = std::floor(emitBacklog_ + kCountEpsilon);
    emitBacklog_ -= owed;
    // A full system drops what it owes rather than bursting when room comes back.
    const int room = total_ - particleCount();
    // The smaller number is picked while still a double, so a huge debt is cut to the room left
    // before it becomes an int.
    if (room > 0) emit(static_cast<int>(std::min<double>(owed, room)));
    if (def_.duration >= 0 && elapsed_ >= def_.duration - kCountEpsilon) stopSystem();
  }

  // Must stay the last statement: leaving the parent can release the last hold on this object, and
  // no member may be touched afterwards.
  if (autoRemove_ && !active_ && particles_.empty() && parent()) removeFromParent();
}

void ParticleSystem::draw(RenderQueue& queue, const Affine& toWorld, uint8_t opacity) {
  if (particles_.empty() || opacity == 0 || (!texture_ && !drawSolid_)) return;
  // Particles are stored against the parent: get back to it from the node's own transform.
  const Affine toParent = nodeToParentTransform();
  // A flattened transform has no inverse, and the next line needs one.
  if (toParent.a * toParent.d - toParent.b * toParent.c == 0) return;  // scaled to nothing
  // toWorld is the parent's transform times the node's own, so multiplying by the inverse of the
  // latter leaves the parent's.
  const Affine parentToWorld = toWorld * toParent.inverse();

  // Written once, straight into the queue.
  const int base = static_cast<int>(queue.vertices.size());
  const uint32_t firstIndex = static_cast<uint32_t>(queue.indices.size());
  const float alphaScale = opacity / 255.0f;
  // Indices count from the start of the shared vertex list, so they begin at what other nodes have
  // already put there and move on by four per particle.
  int corner = base;
  for (const Particle& p : particles_) {
    // Centre: the birth point in the world, plus the offset through the node's scale and turn.
    const Vec2 b = parentToWorld.apply(p.birth);
    const Vec2 c{b.x + toWorld.a * p.offset.x + toWorld.c * p.offset.y,
                 b.y + toWorld.b * p.offset.x + toWorld.d * p.offset.y};
    const float half = p.size * 0.5f;
    const float r = p.rotation * kDegToRad;
    const float cs = std::cos(r) * half, sn = std::sin(r) * half;
    // The square's half-axes, turned clockwise, then through the node's linear part.
    const Vec2 ex{toWorld.a * cs - toWorld.c * sn, toWorld.b * cs - toWorld.d * sn};
    const Vec2 ey{toWorld.a * sn + toWorld.c * cs, toWorld.b * sn + toWorld.d * cs};
    // Adding 0.5 rounds to the nearest byte, and the clamp keeps the result within 0 to 255.
    // Opacity scales alpha alone: opacity 128 with full alpha gives 128.
    const Color4B col{static_cast<uint8_t>(clamp01(p.colour.r) * 255.0f + 0.5f),
                      static_cast<uint8_t>(clamp01(p.colour.g) * 255.0f + 0.5f),
                      static_cast<uint8_t>(clamp01(p.colour.b) * 255.0f + 0.5f),
                      static_cast<uint8_t>(clamp01(p.colour.a) * alphaScale * 255.0f + 0.5f)};
    // Bottom-left, bottom-right, top-right, top-left (the picture's top row is v = 0).
    queue.vertices.push_back({c - ex - ey, {0, 1}, col});
    queue.vertices.push_back({c + ex - ey, {1, 1}, col});
    queue.vertices.push_back({c + ex + ey, {1, 0}, col});
    queue.vertices.push_back({c - ex + ey, {0, 0}, col});
    // Two triangles share the diagonal from bottom-left to top-right.
    for (int i : {0, 1, 2, 0, 2, 3}) queue.indices.push_back(corner + i);
    corner += 4;
  }
  queue.closeTriangles(texture_.get(), firstIndex, queue.currentGlobalZ, isAdditive());
}

}  // namespace eng
