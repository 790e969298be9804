#include "particles.h"

#include <cstdio>
#include <functional>
#include <map>

namespace assetgen {

namespace {

// Bits tipped out of a plate or bowl, falling into the pan below.
Emitter pour(const std::string& variant) {
  Emitter e;
  e.maxParticles = 70;
  e.particleLifespan = 0.7;
  e.particleLifespanVariance = 0.2;
  // Angles count 90 as up, so 270 throws the bits straight down, with 14 degrees of spread to
  // either side.
  e.angle = 270;
  e.angleVariance = 14;
  e.speed = 110;
  e.speedVariance = 40;
  e.gravityy = -520;
  e.sourcePositionVariancex = 26;
  e.sourcePositionVariancey = 6;
  e.startParticleSize = 20;
  e.startParticleSizeVariance = 8;
  e.finishParticleSize = 16;
  e.finishParticleSizeVariance = 6;
  e.rotationStartVariance = 180;
  e.rotationEnd = 200;
  e.rotationEndVariance = 160;
  // A variant changes just the numbers listed in its branch and keeps the rest from above; an
  // unknown or empty variant gives the plain pour.
  if (variant == "fine") {  // powders and salt: many small grains
    e.maxParticles = 160;
    e.startParticleSize = 9;
    e.startParticleSizeVariance = 4;
    e.finishParticleSize = 7;
    e.finishParticleSizeVariance = 3;
    e.sourcePositionVariancex = 18;
    e.speed = 80;
  } else if (variant == "big") {  // chickpeas, peas, potato cubes
    e.maxParticles = 45;
    // The start variance of 8 still applies, so big pieces begin between 18 and 34.
    e.startParticleSize = 26;
    e.finishParticleSize = 24;
  }
  return e;
}

// A liquid poured from a jug or bottle: a narrow stream of drops.
Emitter stream(const std::string&) {
  Emitter e;
  e.maxParticles = 140;
  e.particleLifespan = 0.45;
  e.particleLifespanVariance = 0.08;
  e.angle = 270;
  e.angleVariance = 5;
  e.speed = 160;
  e.speedVariance = 30;
  e.gravityy = -650;
  e.sourcePositionVariancex = 7;
  e.sourcePositionVariancey = 3;
  e.startParticleSize = 22;
  e.startParticleSizeVariance = 6;
  e.finishParticleSize = 16;
  e.finishParticleSizeVariance = 4;
  return e;
}

// Boiling bubbles over a pan. The game shows this emitter at scale 0.2, so its numbers are five
// times the size seen on screen: the spread covers the pan's mouth, the bubbles small and faint
// enough that what cooks underneath (potatoes, puris, samosas) reads through them.
Emitter bubbles(const std::string&) {
  Emitter e;
  e.maxParticles = 60;
  e.particleLifespan = 0.9;
  e.particleLifespanVariance = 0.35;
  e.angle = 90;
  e.angleVariance = 25;
  e.speed = 60;
  e.speedVariance = 30;
  e.gravityy = 60;
  e.sourcePositionVariancex = 440;
  e.sourcePositionVariancey = 70;
  e.startParticleSize = 50;
  e.startParticleSizeVariance = 25;
  e.finishParticleSize = 85;
  e.finishParticleSizeVariance = 30;
  return e;
}

// Pieces jumping off the board while the knife chops.
Emitter chop(const std::string&) {
  Emitter e;
  e.maxParticles = 100;
  e.particleLifespan = 0.8;
  e.particleLifespanVariance = 0.3;
  e.angle = 90;
  // Directions run from 25 to 155 degrees, so every piece starts upwards, to the left or the
  // right, before gravity pulls it back.
  e.angleVariance = 65;
  e.speed = 230;
  e.speedVariance = 80;
  e.gravityy = -720;
  e.sourcePositionVariancex = 55;
  e.sourcePositionVariancey = 12;
  e.startParticleSize = 16;
  e.startParticleSizeVariance = 7;
  e.finishParticleSize = 12;
  e.finishParticleSizeVariance = 5;
  e.rotationStartVariance = 180;
  e.rotationEnd = 360;
  e.rotationEndVariance = 180;
  return e;
}

// A tool or ingredient is finished: a short burst of stars around the spot.
Emitter sparkle(const std::string&) {
  Emitter e;
  e.maxParticles = 60;
  // Stars are born for a quarter of a second and live up to 1.2 seconds, so the last is gone after
  // about 1.45 seconds.
  e.duration = 0.25;
  e.particleLifespan = 0.9;
  e.particleLifespanVariance = 0.3;
  e.angle = 90;
  // A variance of 180 around any angle covers the full circle.
  e.angleVariance = 180;
  e.speed = 190;
  e.speedVariance = 70;
  e.gravityy = -140;
  e.sourcePositionVariancex = 12;
  e.sourcePositionVariancey = 12;
  e.startParticleSize = 40;
  e.startParticleSizeVariance = 16;
  e.finishParticleSize = 6;
  e.finishParticleSizeVariance = 4;
  e.rotationStartVariance = 90;
  e.rotationEnd = 180;
  e.rotationEndVariance = 90;
  e.radialAcceleration = -60;
  // Additive blending: overlapping stars brighten each other instead of covering what lies below.
  e.blendFuncDestination = 1;
  e.autoRemoveOnFinish = true;
  return e;
}

// A whole step is done: confetti stars across the width. The game flips this emitter upside
// down above the top edge, so "up" here is down on screen: they rain over the scene.
Emitter rain(const std::string&) {
  Emitter e;
  e.maxParticles = 260;
  e.duration = 1.6;
  e.particleLifespan = 3.4;
  e.particleLifespanVariance = 0.6;
  e.angle = 90;
  e.angleVariance = 25;
  e.speed = 140;
  e.speedVariance = 60;
  // The sign is positive because of the flip; a negative value would slow the confetti and pull it
  // back towards the top edge.
  e.gravityy = 110;
  // Reaches 560 to each side, a band 1120 wide.
  e.sourcePositionVariancex = 560;
  e.sourcePositionVariancey = 20;
  e.startParticleSize = 38;
  e.startParticleSizeVariance = 14;
  e.finishParticleSize = 28;
  e.finishParticleSizeVariance = 10;
  e.rotationStartVariance = 180;
  e.rotationEnd = 360;
  e.rotationEndVariance = 180;
  e.tangentialAccelVariance = 40;
  e.autoRemoveOnFinish = true;
  return e;
}

// The title's firework: a ring of sparks spiralling out from the centre.
Emitter firework(const std::string&) {
  Emitter e;
  // Radial mode moves the sparks by radius and rotation, so this style leaves speed and gravity at
  // their defaults.
  e.emitterType = 1;
  e.maxParticles = 180;
  e.duration = 0.3;
  e.particleLifespan = 1.4;
  e.particleLifespanVariance = 0.3;
  e.angle = 90;
  e.angleVariance = 180;
  e.startParticleSize = 34;
  e.startParticleSizeVariance = 12;
  e.finishParticleSize = 4;
  e.finishParticleSizeVariance = 2;
  e.maxRadius = 10;
  e.maxRadiusVariance = 8;
  // Despite the names, maxRadius is where a spark starts and minRadius where it ends, so going
  // from 10 to 280 sends the sparks outwards.
  e.minRadius = 280;
  // Over the mean life of 1.4 seconds a spark turns about 56 degrees, which bends its way out into
  // a spiral.
  e.rotatePerSecond = 40;
  e.rotatePerSecondVariance = 25;
  e.blendFuncDestination = 1;
  e.autoRemoveOnFinish = true;
  return e;
}

using StyleFn = std::function<Emitter(const std::string&)>;

// Built once, on the first call. The map sorts by name, which gives particleStyles its stable
// order: bubbles, chop, firework, pour, rain, sparkle, stream.
const std::map<std::string, StyleFn>& styleTable() {
  static const std::map<std::string, StyleFn> table = {
      {"pour", pour},       {"stream", stream}, {"bubbles", bubbles},   {"chop", chop},
      {"sparkle", sparkle}, {"rain", rain},     {"firework", firework},
  };
  return table;
}

std::string num(double v) {
  char buf[32];
  // %g keeps six significant digits and drops trailing zeros, so 0.45 prints as 0.45 and 270 as
  // 270.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

std::vector<std::string> particleStyles() {
  std::vector<std::string> names;
  for (const auto& [name, fn] : styleTable()) names.push_back(name);
  return names;
}

// Works on a local emitter and copies it to *out at the very end, so a failed row sets *error and
// leaves *out untouched.
bool makeEmitter(const Entry& entry, Emitter* out, std::string* error) {
  auto it = styleTable().find(entry.shape);
  if (it == styleTable().end()) {
    *error = "unknown particle style '" + entry.shape + "'";
    return false;
  }
  Emitter e = it->second(entry.variant);
  // The order here is the order of the row's colours. A row with one colour sets the start and
  // keeps the default finish, white at zero alpha, so its particles fade out.
  Col* slots[] = {&e.startColor, &e.finishColor, &e.startColorVariance, &e.finishColorVariance};
  // Must come before the loop, which indexes the four slots by colour number.
  if (entry.colours.size() > 4) {
    *error = "a particle row takes at most 4 colours (start, finish, variances)";
    return false;
  }
  for (size_t i = 0; i < entry.colours.size(); ++i) {
    if (!parseColour(entry.colours[i], slots[i])) {
      *error = "bad colour '" + entry.colours[i] + "'";
      return false;
    }
  }
  if (entry.text.empty()) {
    *error = "a particle row names its texture in the text column";
    return false;
  }
  e.textureFileName = entry.text;
  *out = e;
  return true;
}

std::string plistText(const Emitter& e) {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  auto real = [&](const char* key, double v) {
    s += "\t<key>" + std::string(key) + "</key>\n\t<real>" + num(v) + "</real>\n";
  };
  auto integer = [&](const char* key, int v) {
    s += "\t<key>" + std::string(key) + "</key>\n\t<integer>" + std::to_string(v) + "</integer>\n";
  };
  auto colour = [&](const char* prefix, Col c) {
    const std::string p = prefix;
    // The joined key is a temporary that lives until the call returns, long enough because real
    // copies it into s.
    real((p + "Red").c_str(), c.r);
    real((p + "Green").c_str(), c.g);
    real((p + "Blue").c_str(), c.b);
    real((p + "Alpha").c_str(), c.a);
  };
  integer("emitterType", e.emitterType);
  integer("maxParticles", e.maxParticles);
  real("duration", e.duration);
  real("particleLifespan", e.particleLifespan);
  real("particleLifespanVariance", e.particleLifespanVariance);
  real("angle", e.angle);
  real("angleVariance", e.angleVariance);
  real("speed", e.speed);
  real("speedVariance", e.speedVariance);
  real("gravityx", e.gravityx);
  real("gravityy", e.gravityy);
  real("sourcePositionVariancex", e.sourcePositionVariancex);
  real("sourcePositionVariancey", e.sourcePositionVariancey);
  real("startParticleSize", e.startParticleSize);
  real("startParticleSizeVariance", e.startParticleSizeVariance);
  real("finishParticleSize", e.finishParticleSize);
  real("finishParticleSizeVariance", e.finishParticleSizeVariance);
  colour("startColor", e.startColor);
  colour("startColorVariance", e.startColorVariance);
  colour("finishColor", e.finishColor);
  colour("finishColorVariance", e.finishColorVariance);
  real("rotationStart", e.rotationStart);
  real("rotationStartVariance", e.rotationStartVariance);
  real("rotationEnd", e.rotationEnd);
  real("rotationEndVariance", e.rotationEndVariance);
  real("radialAcceleration", e.radialAcceleration);
  real("radialAccelVariance", e.radialAccelVariance);
  real("tangentialAcceleration", e.tangentialAcceleration);
  real("tangentialAccelVariance", e.tangentialAccelVariance);
  real("maxRadius", e.maxRadius);
  real("maxRadiusVariance", e.maxRadiusVariance);
  real("minRadius", e.minRadius);
  real("rotatePerSecond", e.rotatePerSecond);
  real("rotatePerSecondVariance", e.rotatePerSecondVariance);
  s += "\t<key>textureFileName</key>\n\t<string>" + e.textureFileName + "</string>\n";
  integer("blendFuncSource", e.blendFuncSource);
  integer("blendFuncDestination", e.blendFuncDestination);
  // A property list writes a boolean as an empty element, <true/> or <false/>, not as text between
  // tags.
  s += std::string("\t<key>autoRemoveOnFinish</key>\n\t<") +
       (e.autoRemoveOnFinish ? "true" : "false") + "/>\n";
  s += "</dict>\n</plist>\n";
  return s;
}

}  // namespace assetgen
