/*
 * Follows particle emitters from their settings file to the quads in the render queue. The fixture
 * writes a file into a temporary asset folder, creating a system loads it, and adding the system
 * to the scene lets stepped frames emit, move and retire particles. Index 0 is the oldest
 * particle. A particle does not move on the frame it is born, so after 31 frames at 60 a second
 * the oldest has made 30 steps. Where no variance is set, counts and positions can be worked out
 * by hand; a fixed seed makes the others repeatable.
 */
#include "engine/particle_system.h"

#include <gtest/gtest.h>
#include <unistd.h>  // Required for: getpid

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/paths.h"
#include "engine_fixture.h"

namespace eng::testing {
namespace {

// The value is raw XML, so a test can pass a flag such as <true/> or a nested array as easily as a
// number. Settings go into the file in list order, and a key may occur twice.
struct Setting {
  std::string key;
  std::string value;  // the value element as it stands in the file
};
// std::to_string writes plain digits with six decimals and no exponent, so -1e300 becomes a number
// of over 300 digits, and anything much below 0.000001 would be written as 0.
std::string real(double v) { return "<real>" + std::to_string(v) + "</real>"; }
std::string integer(int v) { return "<integer>" + std::to_string(v) + "</integer>"; }
std::string text(const std::string& s) { return "<string>" + s + "</string>"; }

// Particle files are written to a folder of their own, which becomes the asset folder.
class ParticleSystemTest : public EngineTest {
 protected:
  ParticleSystemTest() {
    dir_ = std::filesystem::temp_directory_path() /
           ("chaatcart-particles-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    // The asset folder is shared by the whole process, so the previous one is remembered here and
    // set again by the destructor.
    savedAssets_ = assetDirectory();
    setAssetDirectory(dir_.string());
    director.random().seed(1234);
  }
  ~ParticleSystemTest() override {
    // Observers in these tests capture local variables by reference. A failed ASSERT leaves a test
    // early, so the observer is dropped here even if the test did not get to do it.
    setLogObserver(nullptr);
    setAssetDirectory(savedAssets_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void writeFile(const std::string& name, const std::string& content) {
    std::ofstream(dir_ / name) << content;
  }
  void writePlist(const std::string& name, const std::vector<Setting>& settings) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
        "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist "
        "version=\"1.0\">\n<dict>\n";
    // Nothing is escaped: keys and values must already be valid XML.
    for (const Setting& x : settings) s += "  <key>" + x.key + "</key>\n  " + x.value + "\n";
    s += "</dict>\n</plist>\n";
    writeFile(name, s);
  }
  // A still, white, forever-running emitter of `perSecond` particles living `life` seconds,
  // with extra settings on top (later keys win).
  RefPtr<ParticleSystem> makeSystem(double perSecond, double life, std::vector<Setting> extra = {},
                                    const std::string& name = "test.plist") {
    // The rate is the maximum divided by the lifespan, so the maximum is chosen to give perSecond
    // back: 10 a second living 2 s needs 20, and 20 / 2 = 10. The cast drops fractions, so callers
    // pick products that are whole.
    std::vector<Setting> s = {{"maxParticles", integer(static_cast<int>(perSecond * life))},
                              {"particleLifespan", real(life)},
                              {"duration", real(-1)},
                              {"startParticleSize", real(10)},
                              {"finishParticleSize", real(-1)},
                              {"startColorRed", real(1)},
                              {"startColorGreen", real(1)},
                              {"startColorBlue", real(1)},
                              {"startColorAlpha", real(1)},
                              {"textureFileName", text("spark.png")}};
    // Extras go after the defaults because the last of two equal keys counts.
    s.insert(s.end(), extra.begin(), extra.end());
    writePlist(name, s);
    return ParticleSystem::create(name);
  }
  std::vector<Vec2> positions(const ParticleSystem& ps) {
    std::vector<Vec2> out;
    for (int i = 0; i < ps.particleCount(); ++i) out.push_back(ps.particlePosition(i));
    return out;
  }

  std::filesystem::path dir_;
  std::string savedAssets_;
};

// Centre of the k-th particle's quad in a built queue.
Vec2 quadCentre(const RenderQueue& q, const DrawCommand& cmd, int k) {
  Vec2 sum;
  for (int i = 0; i < 4; ++i) {
    // A quad takes six indices for its two triangles. Places 0, 1, 2 and 5 reach the four
    // different corners; 3 and 4 repeat two of them.
    const Vec2 p = q.vertices[q.indices[cmd.firstIndex + 6 * k + (i < 3 ? i : 5)]].pos;
    sum = sum + p;
  }
  // The mean of the four corners is the centre even when the quad is turned, mirrored or
  // stretched.
  return sum * 0.25f;
}

// --- reading the file ---------------------------------------------------------------------------

TEST_F(ParticleSystemTest, ReadsRealsIntegersStringsAndFlagsAndLeavesTheRestAtZero) {
  // The angle is written as an integer although its field is a float, to show that both number
  // forms are accepted. The unknown key holds an array, which has to be skipped together with the
  // number inside it.
  writePlist("all.plist", {{"emitterType", integer(1)},
                           {"maxParticles", integer(50)},
                           {"duration", real(1.5)},
                           {"particleLifespan", real(2.5)},
                           {"angle", integer(90)},
                           {"gravityy", real(-250.5)},
                           {"startColorGreen", real(0.25)},
                           {"finishColorVarianceAlpha", real(0.75)},
                           {"minRadius", real(12)},
                           {"rotatePerSecond", real(-30)},
                           {"blendFuncDestination", integer(1)},
                           {"textureFileName", text("star.png")},
                           {"autoRemoveOnFinish", "<true/>"},
                           {"someEditorSetting", "<array><real>1</real></array>"},
                           {"textureImageData", text("H4sIAAAA")}});
  auto ps = ParticleSystem::create("all.plist");
  ASSERT_TRUE(ps->isLoaded());
  const ParticleDefinition& d = ps->definition();
  EXPECT_EQ(d.emitterType, 1);
  EXPECT_EQ(d.maxParticles, 50);
  EXPECT_FLOAT_EQ(d.duration, 1.5f);
  EXPECT_FLOAT_EQ(d.particleLifespan, 2.5f);
  EXPECT_FLOAT_EQ(d.angle, 90);
  EXPECT_FLOAT_EQ(d.gravityy, -250.5f);
  EXPECT_FLOAT_EQ(d.startColor.g, 0.25f);
  EXPECT_FLOAT_EQ(d.finishColorVariance.a, 0.75f);
  EXPECT_FLOAT_EQ(d.minRadius, 12);
  EXPECT_FLOAT_EQ(d.rotatePerSecond, -30);
  EXPECT_EQ(d.textureFileName, "star.png");
  EXPECT_TRUE(d.autoRemoveOnFinish);
  EXPECT_TRUE(ps->autoRemoveOnFinish());
  // A blend destination of 1 is enough to make the system additive here; the source was left out
  // and stays 0.
  EXPECT_TRUE(ps->isAdditive());
  // Keys left out are 0, and colours default to nothing rather than white.
  EXPECT_EQ(d.speed, 0);
  EXPECT_EQ(d.gravityx, 0);
  EXPECT_EQ(d.startColor.r, 0);
  EXPECT_EQ(d.finishParticleSize, 0);
  EXPECT_EQ(d.blendFuncSource, 0);
  // What follows from them.
  EXPECT_EQ(ps->totalParticles(), 50);
  // 50 particles living 2.5 s make 20 a second.
  EXPECT_FLOAT_EQ(ps->emissionRate(), 20);
  ASSERT_NE(ps->texture(), nullptr);
  EXPECT_EQ(ps->texture()->name(), "star.png");
  EXPECT_TRUE(ps->isActive()) << "a system emits from the moment it is made";
}

TEST_F(ParticleSystemTest, AMissingEmptyOrMalformedFileGivesOneWarningAndAnEmptySystem) {
  struct Case {
    const char* name;
    const char* file;
    const char* content;  // null: no file at all
  };
  // The cases fail at different depths: no file, no XML, XML cut off, a wrong root element, keys
  // and values that do not pair up, and a well-formed file that sets nothing.
  const Case cases[] = {
      {"missing", "missing.plist", nullptr},
      {"empty", "empty.plist", ""},
      {"not xml", "text.plist", "maxParticles = 10"},
      {"cut short", "short.plist", "<plist><dict><key>maxParticles</key><integer>10"},
      {"wrong root", "html.plist", "<html><body/></html>"},
      {"key without value", "novalue.plist", "<plist><dict><key>maxParticles</key></dict></plist>"},
      {"value not a number", "nan.plist",
       "<plist><dict><key>maxParticles</key><integer>lots</integer></dict></plist>"},
      {"value without key", "nokey.plist", "<plist><dict><real>4</real></dict></plist>"},
      {"no settings", "nothing.plist", "<plist><dict/></plist>"},
  };
  for (const Case& c : cases) {
    if (c.content) writeFile(c.file, c.content);
    int warnings = 0;
    setLogObserver([&](LogLevel level, const std::string& line) {
      // Counting the lines that name this file keeps warnings about other things, such as
      // pictures, out of the sum.
      if (level == LogLevel::kWarning && line.find(c.file) != std::string::npos) ++warnings;
    });
    auto ps = ParticleSystem::create(c.file);
    scene->addChild(ps.get());
    frames(60);
    // A reset would restart a loaded system. Here it must neither bring the system to life nor
    // repeat the warning in the frames that follow.
    ps->resetSystem();
    frames(60);
    EXPECT_EQ(warnings, 1) << c.name;
    EXPECT_FALSE(ps->isLoaded()) << c.name;
    EXPECT_FALSE(ps->isActive()) << c.name;
    EXPECT_EQ(ps->particleCount(), 0) << c.name;
    EXPECT_EQ(ps->totalParticles(), 0) << c.name;
    RenderQueue q;
    director.buildQueue(q);
    EXPECT_TRUE(q.commands.empty()) << c.name;
    ps->removeFromParent();
    // The observer refers to this round's counter, which ends with the loop body.
    setLogObserver(nullptr);
  }
}

TEST_F(ParticleSystemTest, ExtremeValuesAreClampedAtLoadWithOneWarning) {
  int warnings = 0;
  std::string said;
  setLogObserver([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::kWarning && line.find("extreme.plist") != std::string::npos) {
      ++warnings;
      said = line;
    }
  });
  // The rate and life passed here have no effect, as the extras replace both the maximum and the
  // lifespan.
  auto ps = makeSystem(1, 10,
                       {{"maxParticles", real(1e9)},
                        {"particleLifespan", real(1e6)},
                        {"startParticleSize", real(-40)},
                        {"finishParticleSize", real(-7)},
                        {"startParticleSizeVariance", real(1e7)},
                        {"speed", real(1e30)},
                        {"gravityy", real(-1e300)},
                        {"emitterType", integer(7)},
                        {"startColorRed", real(-1e20)}},
                       "extreme.plist");
  ASSERT_TRUE(ps->isLoaded());
  const ParticleDefinition& d = ps->definition();
  struct Expect {
    const char* key;
    double got, want;
  };
  // One warning has to name all nine keys. Negative sizes become 0, -1e300 is held at the negative
  // limit although it does not fit a float, and emitter type 7 becomes 1.
  for (const Expect& e :
       {Expect{"maxParticles", double(d.maxParticles), kMostParticles},
        Expect{"particleLifespan", d.particleLifespan, kLongestLife},
        Expect{"startParticleSize", d.startParticleSize, 0},
        Expect{"finishParticleSize", d.finishParticleSize, 0},
        Expect{"startParticleSizeVariance", d.startParticleSizeVariance, kLargestSize},
        Expect{"speed", d.speed, kLargestNumber}, Expect{"gravityy", d.gravityy, -kLargestNumber},
        Expect{"emitterType", double(d.emitterType), 1},
        Expect{"startColorRed", d.startColor.r, -kLargestNumber}}) {
    EXPECT_EQ(e.got, e.want) << e.key;
    EXPECT_NE(said.find(e.key), std::string::npos) << e.key << " not named in: " << said;
  }
  EXPECT_EQ(warnings, 1);
  // A second burst from the same file says nothing more.
  auto again = ParticleSystem::create("extreme.plist");
  // The quiet second load still gets the clamped numbers, not those in the file.
  EXPECT_EQ(again->totalParticles(), kMostParticles);
  EXPECT_EQ(warnings, 1);
  scene->addChild(ps.get());
  frames(120);
  EXPECT_LE(ps->particleCount(), kMostParticles);
  RenderQueue q;
  director.buildQueue(q);
  // Speed and gravity sit at their limits, so two seconds of movement would show any overflow to
  // infinity or NaN in the vertices.
  for (const Vertex& v : q.vertices) {
    ASSERT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y)) << "a particle left the plane";
  }
}

TEST_F(ParticleSystemTest, TheSameStartAndFinishSizeMarkIsNotClamped) {
  int warnings = 0;
  setLogObserver(
      [&](LogLevel level, const std::string&) { warnings += level == LogLevel::kWarning; });
  auto ps = makeSystem(10, 1, {{"finishParticleSize", real(-1)}}, "same.plist");
  // Negative sizes are otherwise raised to 0, as -7 was above. Exactly -1 is the mark for "same as
  // the start" and has to come through unchanged.
  EXPECT_EQ(ps->definition().finishParticleSize, -1);
  EXPECT_EQ(warnings, 0);
}

// --- emission -----------------------------------------------------------------------------------

TEST_F(ParticleSystemTest, EmitsMaxParticlesOverLifespanPerSecond) {
  struct Case {
    double perSecond, life;
    int frames, expected;
  };
  // At 10 a second a particle is due every 6 frames: none after 5, one after 6, 19 after 119. At
  // 120 a second there are two per frame, and at 3 a second one every 20 frames. Each case ends
  // before its first particle dies, so the counts are births alone.
  const Case cases[] = {
      {10, 2, 1, 0},   {10, 2, 5, 0},    {10, 2, 6, 1},      {10, 2, 30, 5},
      {10, 2, 60, 10}, {10, 2, 119, 19}, {10, 2, 120, 20},   {60, 1, 1, 1},
      {60, 1, 45, 45}, {120, 0.5, 1, 2}, {120, 0.5, 29, 58}, {3, 4, 60, 3},
  };
  for (const Case& c : cases) {
    auto ps = makeSystem(c.perSecond, c.life);
    EXPECT_FLOAT_EQ(ps->emissionRate(), static_cast<float>(c.perSecond));
    scene->addChild(ps.get());
    frames(c.frames);
    EXPECT_EQ(ps->particleCount(), c.expected)
        << c.perSecond << "/s living " << c.life << " s, after " << c.frames << " frames";
    ps->removeFromParent();
  }
}

TEST_F(ParticleSystemTest, NothingHappensUntilTheSystemIsInTheRunningScene) {
  auto ps = makeSystem(10, 2);
  frames(60);
  EXPECT_TRUE(ps->isActive());
  EXPECT_EQ(ps->particleCount(), 0);
  scene->addChild(ps.get());
  // The second spent outside the scene is not made up for: the first particle comes on the sixth
  // frame after entering, as for a new system.
  frames(6);
  EXPECT_EQ(ps->particleCount(), 1);
  // Taken out, it stands still; put back, it goes on.
  ps->removeFromParent();
  frames(60);
  EXPECT_EQ(ps->particleCount(), 1);
  scene->addChild(ps.get());
  frames(6);
  EXPECT_EQ(ps->particleCount(), 2);
}

TEST_F(ParticleSystemTest, DurationStopsEmissionAndTheLiveOnesDieAfterTheirLifespan) {
  // 10 a second for half a second, each living 1 s: born on frames 6, 12, ..., 30.
  auto ps = makeSystem(10, 1, {{"duration", real(0.5)}});
  scene->addChild(ps.get());
  frames(29);
  EXPECT_TRUE(ps->isActive());
  EXPECT_EQ(ps->particleCount(), 4);
  frames(1);
  EXPECT_FALSE(ps->isActive()) << "stopped on the frame that reaches the duration";
  EXPECT_EQ(ps->particleCount(), 5);
  const struct {
    int frame, alive;
  } checkpoints[] = {{65, 5}, {66, 4}, {72, 3}, {89, 1}, {90, 0}, {300, 0}};
  int at = 30;
  for (const auto& cp : checkpoints) {
    // Checkpoints are frame numbers from the start, so just the difference from the previous one
    // is stepped.
    frames(cp.frame - at);
    at = cp.frame;
    EXPECT_EQ(ps->particleCount(), cp.alive) << "frame " << cp.frame;
    EXPECT_FALSE(ps->isActive()) << "frame " << cp.frame;
  }
}

TEST_F(ParticleSystemTest, ADurationEmitsForExactlyThatLong) {
  struct Case {
    double perSecond, duration;
    int emitted;
  };
  // The count is rate times duration, rounded down: 100 * 0.333 = 33.3 gives 33, and 10 * 0.05 =
  // 0.5 gives none. At 60 a second, 0.105 s is 6.3 frames; counting the seventh frame whole would
  // emit 7 instead of 6.
  const Case cases[] = {
      {10, 0.5, 5}, {60, 1, 60}, {60, 0.105, 6}, {100, 0.333, 33}, {10, 0.05, 0}, {10, 0, 0},
  };
  for (const Case& c : cases) {
    // Long-lived particles, so the count is everything ever emitted.
    auto ps = makeSystem(c.perSecond, 100, {{"duration", real(c.duration)}});
    scene->addChild(ps.get());
    frames(120);
    EXPECT_EQ(ps->particleCount(), c.emitted) << c.perSecond << "/s for " << c.duration << " s";
    EXPECT_FALSE(ps->isActive());
    ps->removeFromParent();
  }
}

TEST_F(ParticleSystemTest, StopLetsTheLiveOnesFinishWhileResetStartsAgainFromNothing) {
  auto ps = makeSystem(10, 1);
  scene->addChild(ps.get());
  frames(60);
  // Ten were born on frames 6 to 60, and the first is not due to die until frame 66.
  ASSERT_EQ(ps->particleCount(), 10);

  ps->stopSystem();
  EXPECT_FALSE(ps->isActive());
  EXPECT_EQ(ps->particleCount(), 10) << "stopping kills nothing";
  frames(30);  // those born on frames 6..30 reach their second
  // On frame 90 the five born up to frame 30 have gone, and those born on frames 36 to 60 remain.
  // The last of them dies on frame 120.
  EXPECT_EQ(ps->particleCount(), 5);
  frames(30);
  EXPECT_EQ(ps->particleCount(), 0);
  frames(60);
  EXPECT_EQ(ps->particleCount(), 0) << "a stopped system stays quiet";

  ps->resetSystem();
  EXPECT_TRUE(ps->isActive());
  frames(5);
  EXPECT_EQ(ps->particleCount(), 0) << "the rate counts again from zero";
  frames(1);
  EXPECT_EQ(ps->particleCount(), 1);
  // Thirty frames after the reset there are five live particles, so the next reset has something
  // to drop.
  frames(24);
  ps->resetSystem();
  EXPECT_EQ(ps->particleCount(), 0) << "reset drops the live ones at once";
  frames(6);
  EXPECT_EQ(ps->particleCount(), 1);
}

TEST_F(ParticleSystemTest, ResetAfterTheDurationRunsTheWholeDurationAgain) {
  auto ps = makeSystem(10, 1, {{"duration", real(0.5)}});
  scene->addChild(ps.get());
  // The last particle dies on frame 90, so by now the system is both stopped and empty.
  frames(120);
  ASSERT_FALSE(ps->isActive());
  ASSERT_EQ(ps->particleCount(), 0);
  ps->resetSystem();
  frames(30);
  EXPECT_EQ(ps->particleCount(), 5);
  EXPECT_FALSE(ps->isActive());
}

TEST_F(ParticleSystemTest, TotalParticlesCapsHowManyLiveAtOnce) {
  auto ps = makeSystem(10, 2);
  EXPECT_EQ(ps->totalParticles(), 20) << "maxParticles of the file";
  ps->setTotalParticles(5);
  EXPECT_EQ(ps->totalParticles(), 5);
  scene->addChild(ps.get());
  int most = 0;
  // The cap is reached on frame 30, and the first death comes on frame 126. Running on to 300
  // covers deaths and replacements too, where a late check of the cap would let a sixth through.
  for (int f = 1; f <= 300; ++f) {
    frames(1);
    most = std::max(most, ps->particleCount());
    if (f == 30 || f == 120) {
      EXPECT_EQ(ps->particleCount(), 5) << "frame " << f;
    }
  }
  EXPECT_EQ(most, 5);
  // The rate stays at 20 / 2 from the file; computed from the cap it would be 2.5.
  EXPECT_FLOAT_EQ(ps->emissionRate(), 10) << "the cap does not change the rate";

  // Raising it lets the rate fill the room; lowering it drops the youngest.
  auto big = makeSystem(60, 10, {{"gravityx", real(60)}}, "big.plist");
  scene->addChild(big.get());
  frames(20);
  ASSERT_EQ(big->particleCount(), 20);
  const Vec2 oldest = big->particlePosition(0);
  big->setTotalParticles(3);
  EXPECT_EQ(big->particleCount(), 3);
  EXPECT_EQ(big->particlePosition(0), oldest);
}

TEST_F(ParticleSystemTest, TheTotalCapsEvenWhatOneFrameWouldEmit) {
  // 6000 a second is 100 a frame: a cap of 7 must hold from the very first frame on.
  auto ps = makeSystem(6000, 1);
  ps->setTotalParticles(7);
  scene->addChild(ps.get());
  for (int f = 1; f <= 5; ++f) {
    frames(1);
    EXPECT_EQ(ps->particleCount(), 7) << "frame " << f;
  }
}

// --- movement -----------------------------------------------------------------------------------

TEST_F(ParticleSystemTest, GravityPullsEveryParticleAlongIt) {
  // One particle a frame, launched with no speed; gravity right and down.
  const float gx = 30, gy = -100;
  auto ps = makeSystem(60, 10, {{"gravityx", real(gx)}, {"gravityy", real(gy)}});
  ps->setPosition(300, 400);
  scene->addChild(ps.get());
  frames(31);
  ASSERT_EQ(ps->particleCount(), 31);
  // Velocity then position each step: after n steps the fall is g dt^2 n (n + 1) / 2.
  for (int i = 0; i < ps->particleCount(); ++i) {
    // Particle i is born on frame i + 1 and moves from the next frame on, so after 31 frames it
    // has made 30 - i steps; the newest has made none.
    const int n = 30 - i;
    // For the oldest this is 30 * 31 / 2 = 465 steps squared, 465 / 3600 = 0.129. Times 100, it
    // has fallen 12.9 units, a little more than the 12.5 of smooth motion because the speed is
    // updated before the position.
    const float fall = static_cast<float>(kFrame * kFrame * n * (n + 1) / 2);
    const Vec2 p = ps->particlePosition(i);
    EXPECT_NEAR(p.x, 300 + gx * fall, 1e-2) << "particle " << i;
    EXPECT_NEAR(p.y, 400 + gy * fall, 1e-2) << "particle " << i;
  }
  // The oldest has fallen furthest: half a second is about 12.5 units under g = 100.
  EXPECT_LT(ps->particlePosition(0).y, 400 - 12.5f);
  EXPECT_GT(ps->particlePosition(0).y, 400 - 13.5f);
}

TEST_F(ParticleSystemTest, LaunchAngleAndSpeedSetTheDirection) {
  struct Case {
    float angle;
    Vec2 direction;
  };
  // Angles count counter-clockwise from the right with y up. At 120 units a second, half a second
  // covers 60 units in the given direction.
  const Case cases[] = {
      {0, {1, 0}}, {90, {0, 1}}, {180, {-1, 0}}, {270, {0, -1}}, {45, {0.7071f, 0.7071f}}};
  for (const Case& c : cases) {
    auto ps = makeSystem(60, 10, {{"angle", real(c.angle)}, {"speed", real(120)}});
    scene->addChild(ps.get());
    frames(31);  // the oldest has flown for half a second
    const Vec2 p = ps->particlePosition(0);
    EXPECT_NEAR(p.x, c.direction.x * 60, 1e-2) << "angle " << c.angle;
    EXPECT_NEAR(p.y, c.direction.y * 60, 1e-2) << "angle " << c.angle;
    ps->removeFromParent();
  }
}

TEST_F(ParticleSystemTest, RadialAndTangentialAccelerationActAboutTheBirthPoint) {
  struct Case {
    const char* name;
    float radial, tangential;
    float extraX;  // beyond the plain flight, roughly a t^2 / 2 after half a second
    float y;       // sign of the sideways drift
  };
  // Plain flight covers 100 * 0.5 = 50 units. A radial push of 200 adds about 200 * 0.25 / 2 = 25;
  // stepping makes it nearer 25.8, which is why the check allows 3.
  const Case cases[] = {
      {"plain flight", 0, 0, 0, 0},         {"pushed outwards", 200, 0, 25, 0},
      {"pulled back", -200, 0, -25, 0},     {"turned counter-clockwise", 0, 200, 0, 1},
      {"turned clockwise", 0, -200, 0, -1},
  };
  for (const Case& c : cases) {
    auto ps = makeSystem(60, 10,
                         {{"angle", real(0)},
                          {"speed", real(100)},
                          {"radialAcceleration", real(c.radial)},
                          {"tangentialAcceleration", real(c.tangential)}});
    scene->addChild(ps.get());
    frames(31);
    const Vec2 p = ps->particlePosition(0);
    if (c.y == 0) {
      EXPECT_NEAR(p.x - 50, c.extraX, 3) << c.name;
      EXPECT_NEAR(p.y, 0, 1e-4) << c.name;
    } else {
      // Multiplying by the expected sign turns both directions into one check: at least 10 units
      // of drift to the correct side.
      EXPECT_GT(p.y * c.y, 10) << c.name;
      EXPECT_LT(p.x, 50) << c.name << ": turning bends the path away from a straight line";
    }
    ps->removeFromParent();
  }
}

TEST_F(ParticleSystemTest, RadialModeCirclesTheBirthPoint) {
  struct Case {
    const char* name;
    float degreesPerSecond, maxRadius, minRadius, life;
    int steps;  // how long the oldest has circled
    float angle, radius;
  };
  // The radius runs evenly from maxRadius to minRadius over the life, whichever is larger. From
  // 100 to 0 in 1 s it is 50 after 30 steps; from 20 to 80 in 2 s it is 50 after 60.
  const Case cases[] = {
      {"still", 0, 100, 100, 10, 30, 0, 100},
      {"a quarter turn a second, half a second", 90, 100, 100, 10, 30, 45, 100},
      {"a full second", 90, 100, 100, 10, 60, 90, 100},
      {"backwards", -180, 100, 100, 10, 30, -90, 100},
      {"closing in", 0, 100, 0, 1, 30, 0, 50},
      {"spiralling out", 360, 20, 80, 2, 60, 360, 50},
  };
  for (const Case& c : cases) {
    auto ps = makeSystem(60, c.life,
                         {{"emitterType", integer(1)},
                          {"rotatePerSecond", real(c.degreesPerSecond)},
                          {"maxRadius", real(c.maxRadius)},
                          {"minRadius", real(c.minRadius)},
                          {"gravityy", real(-500)}});
    ps->setPosition(500, 300);
    scene->addChild(ps.get());
    // One frame more than the steps, because the oldest particle is born on the first and starts
    // circling on the second.
    frames(c.steps + 1);
    // Angle 0 starts on the left of the centre; positive turns counter-clockwise; gravity has
    // no say in this mode.
    const float a = c.angle * 3.14159265f / 180;
    const Vec2 p = ps->particlePosition(0);
    // Subtracting puts angle 0 on the left, at x = 400 for a radius of 100. At 45 degrees the
    // point is (429.3, 229.3), lower left, which is counter-clockwise from there.
    EXPECT_NEAR(p.x, 500 - std::cos(a) * c.radius, 1e-2) << c.name;
    EXPECT_NEAR(p.y, 300 - std::sin(a) * c.radius, 1e-2) << c.name;
    ps->removeFromParent();
  }
}

TEST_F(ParticleSystemTest, ParticlesStayWhereTheyWereBornWhenTheNodeMoves) {
  auto holder = Node::create();
  scene->addChild(holder.get());
  auto ps = makeSystem(60, 10);
  ps->setPosition(100, 100);
  holder->addChild(ps.get());
  frames(10);
  ps->setPosition(300, 100);
  frames(1);
  ASSERT_EQ(ps->particleCount(), 11);
  // These ten have no speed, so any change would come from the node's move. The one born after the
  // move starts at the new place.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ps->particlePosition(i), Vec2(100, 100)) << i;
  EXPECT_EQ(ps->particlePosition(10), Vec2(300, 100));

  // They live in the parent's space: moving the parent carries them along on screen.
  holder->setPosition(50, 20);
  RenderQueue q;
  director.buildQueue(q);
  ASSERT_EQ(q.commands.size(), 1u);
  // On screen the parent's offset is added to both: 100 + 50 = 150 for the first and 300 + 50 =
  // 350 for the last. The system's own new position does not shift the older particles.
  const Vec2 first = quadCentre(q, q.commands[0], 0), last = quadCentre(q, q.commands[0], 10);
  EXPECT_NEAR(first.x, 150, 1e-3);
  EXPECT_NEAR(first.y, 120, 1e-3);
  EXPECT_NEAR(last.x, 350, 1e-3);
  EXPECT_NEAR(last.y, 120, 1e-3);
}

TEST_F(ParticleSystemTest, PausingTheDirectorPausesTheSystem) {
  auto ps = makeSystem(10, 2, {{"speed", real(50)}, {"angle", real(90)}});
  scene->addChild(ps.get());
  frames(30);
  ASSERT_EQ(ps->particleCount(), 5);
  const std::vector<Vec2> before = positions(*ps);
  director.pause();
  frames(60);
  EXPECT_EQ(ps->particleCount(), 5);
  EXPECT_EQ(positions(*ps), before);
  director.resume();
  frames(30);
  // Five more in 30 frames is the plain rate; had the paused second been saved up, there would be
  // ten extra.
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
  const std::vector<Setting> wild = {{"angle", real(90)},
                                     {"angleVariance", real(60)},
                                     {"speed", real(200)},
                                     {"speedVariance", real(80)},
                                     {"gravityy", real(-300)},
                                     {"particleLifespanVariance", real(0.5)},
                                     {"sourcePositionVariancex", real(40)},
                                     {"sourcePositionVariancey", real(10)},
                                     {"radialAcceleration", real(20)},
                                     {"radialAccelVariance", real(30)},
                                     {"tangentialAccelVariance", real(50)}};
  auto run = [&](uint64_t seed) {
    // Seeding comes just before the system is made, so both runs with seed 7 draw the same numbers
    // from the start.
    director.random().seed(seed);
    auto ps = makeSystem(60, 1, wild);
    scene->addChild(ps.get());
    frames(45);
    std::vector<Vec2> out = positions(*ps);
    // The generator is shared, so a system left in the scene would draw from it during the next
    // run and spoil the comparison.
    ps->removeFromParent();
    return out;
  };
  const std::vector<Vec2> a = run(7), b = run(7), c = run(8);
  // Lifespans range from 0.5 to 1.5 s, so some of the 45 born may already be dead. The check makes
  // sure that the comparisons below are not between empty lists.
  ASSERT_GT(a.size(), 30u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c) << "the variances do draw on the generator";
}

TEST_F(ParticleSystemTest, AutoRemoveTakesAFinishedSystemOutOfItsParent) {
  struct Case {
    const char* name;
    const char* fileFlag;  // null: key left out
    int setter;            // -1 untouched, 0 off, 1 on
    bool removed;
  };
  const Case cases[] = {
      {"default", nullptr, -1, false},
      {"file says so", "<true/>", -1, true},
      {"file says no", "<false/>", -1, false},
      {"set in code", nullptr, 1, true},
      {"code overrides the file", "<true/>", 0, false},
  };
  for (const Case& c : cases) {
    // At 20 a second for 0.2 s, four particles are born on frames 3, 6, 9 and 12. Each lives 30
    // frames, so the last dies on frame 42, between the two checks at 30 and 60.
    std::vector<Setting> extra = {{"duration", real(0.2)}};
    if (c.fileFlag) extra.push_back({"autoRemoveOnFinish", c.fileFlag});
    auto ps = makeSystem(20, 0.5, extra);
    // Set after loading, so the code has the last word over the flag in the file.
    if (c.setter >= 0) ps->setAutoRemoveOnFinish(c.setter == 1);
    scene->addChild(ps.get());
    frames(30);
    EXPECT_EQ(ps->parent(), scene.get()) << c.name << ": not before the last particle dies";
    EXPECT_GT(ps->particleCount(), 0) << c.name;
    frames(30);
    EXPECT_EQ(ps->particleCount(), 0) << c.name;
    EXPECT_EQ(ps->parent() == nullptr, c.removed) << c.name;
    if (ps->parent()) ps->removeFromParent();
  }
}

// --- drawing ------------------------------------------------------------------------------------

TEST_F(ParticleSystemTest, DrawsOneTexturedTurnedColouredSquarePerParticle) {
  auto ps = makeSystem(60, 10,
                       {{"startParticleSize", real(8)},
                        {"startColorGreen", real(0.5)},
                        {"startColorBlue", real(0)},
                        {"finishColorRed", real(1)},
                        {"finishColorGreen", real(0.5)},
                        {"finishColorAlpha", real(1)},
                        {"rotationStart", real(90)},
                        {"rotationEnd", real(90)}});
  ps->setPosition(200, 100);
  ps->setOpacity(128);
  ps->setGlobalZOrder(5);
  scene->addChild(ps.get());
  frames(3);
  RenderQueue q;
  director.buildQueue(q);
  ASSERT_EQ(q.commands.size(), 1u);
  const DrawCommand& cmd = q.commands[0];
  EXPECT_EQ(cmd.texture, director.textures().get("spark.png").get());
  // Three particles of six indices share one draw command.
  EXPECT_EQ(cmd.indexCount, 3u * 6);
  EXPECT_EQ(cmd.globalZ, 5);
  for (uint32_t i = 0; i < cmd.indexCount; ++i) {
    const Vertex& v = q.vertices[q.indices[cmd.firstIndex + i]];
    // Green 0.5 * 255 = 127.5 is rounded to 128. The particle's own alpha is full, so the 128
    // there is the node's opacity.
    EXPECT_EQ(v.colour, (Color4B{255, 128, 0, 128}));
  }
  // A quarter turn clockwise: the picture's bottom-left corner is now at the top left.
  const Vertex& bottomLeft = q.vertices[q.indices[cmd.firstIndex]];
  EXPECT_EQ(bottomLeft.uv, Vec2(0, 1));
  EXPECT_NEAR(bottomLeft.pos.x, 200 - 4, 1e-4);
  // The corner starts at (-4, -4) from the centre, half of the size 8, and a clockwise quarter
  // turn takes it to (-4, 4), which is (196, 104).
  EXPECT_NEAR(bottomLeft.pos.y, 100 + 4, 1e-4);
  // Two triangles of half the 8 x 8 square each.
  for (uint32_t t = 0; t < cmd.indexCount; t += 3) {
    const Vec2 a = q.vertices[q.indices[cmd.firstIndex + t]].pos;
    const Vec2 b = q.vertices[q.indices[cmd.firstIndex + t + 1]].pos;
    const Vec2 c = q.vertices[q.indices[cmd.firstIndex + t + 2]].pos;
    // Half the absolute cross product of two edges is the area, whichever way round the corners
    // run. A collapsed or doubled triangle would not give 8 * 8 / 2 = 32.
    const float area = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    EXPECT_NEAR(area, 32, 1e-3);
  }
}

TEST_F(ParticleSystemTest, NodeScaleAppliesToTheDrawingAxisByAxis) {
  struct Case {
    const char* name;
    float sx, sy, angle;
    Vec2 direction;  // on screen
  };
  const Case cases[] = {
      {"rising burst", 1, 1, 90, {0, 1}},
      {"flipped upside down it rains", 1, -1, 90, {0, -1}},
      {"mirrored sideways", -1, 1, 0, {-1, 0}},
      {"stretched", 2, 0.5f, 90, {0, 0.5f}},
      {"stretched sideways", 2, 0.5f, 0, {2, 0}},
  };
  for (const Case& c : cases) {
    auto ps = makeSystem(60, 10, {{"angle", real(c.angle)}, {"speed", real(60)}});
    ps->setPosition(500, 400);
    ps->setScale(c.sx, c.sy);
    scene->addChild(ps.get());
    frames(11);  // the oldest has flown 10 units
    RenderQueue q;
    director.buildQueue(q);
    ASSERT_EQ(q.commands.size(), 1u) << c.name;
    const Vec2 centre = quadCentre(q, q.commands[0], 0);
    // The 10 units flown are scaled about the node's position: stretched by 2 sideways, the
    // particle shows at 500 + 20, and by 0.5 upwards at 400 + 5.
    EXPECT_NEAR(centre.x, 500 + c.direction.x * 10, 1e-3) << c.name;
    EXPECT_NEAR(centre.y, 400 + c.direction.y * 10, 1e-3) << c.name;
    // The 10-unit square is stretched with the node.
    const DrawCommand& cmd = q.commands[0];
    const Vec2 bl = q.vertices[q.indices[cmd.firstIndex]].pos;
    const Vec2 br = q.vertices[q.indices[cmd.firstIndex + 1]].pos;
    const Vec2 tr = q.vertices[q.indices[cmd.firstIndex + 2]].pos;
    // A mirrored scale is negative but a length is not, hence the absolute value. The first three
    // indices run bottom left, bottom right, top right, giving one side along each axis.
    EXPECT_NEAR(bl.distance(br), 10 * std::abs(c.sx), 1e-3) << c.name;
    EXPECT_NEAR(br.distance(tr), 10 * std::abs(c.sy), 1e-3) << c.name;
    ps->removeFromParent();
  }
}

TEST_F(ParticleSystemTest, SizeAndColourMoveFromStartToFinishOverTheLifespan) {
  auto ps = makeSystem(60, 1,
                       {{"startParticleSize", real(20)},
                        {"finishParticleSize", real(4)},
                        {"startColorAlpha", real(1)},
                        {"finishColorAlpha", real(0)},
                        {"finishColorRed", real(1)},
                        {"finishColorGreen", real(1)},
                        {"finishColorBlue", real(1)}});
  scene->addChild(ps.get());
  frames(31);  // the oldest is half way through its second
  RenderQueue q;
  director.buildQueue(q);
  ASSERT_EQ(q.commands.size(), 1u);
  const DrawCommand& cmd = q.commands[0];
  const Vertex& oldestBl = q.vertices[q.indices[cmd.firstIndex]];
  const Vertex& oldestBr = q.vertices[q.indices[cmd.firstIndex + 1]];
  // Half way through its life, the size is (20 + 4) / 2 = 12 and the alpha is 255 / 2 = 127.5,
  // which may round either way within the tolerance.
  EXPECT_NEAR(oldestBl.pos.distance(oldestBr.pos), 12, 1e-2);
  EXPECT_NEAR(oldestBl.colour.a, 128, 1);
  // The newest particle has the last index and was born on this very frame, so it still has the
  // full start size of 20 and full alpha.
  const int newest = ps->particleCount() - 1;
  const Vertex& newestBl = q.vertices[q.indices[cmd.firstIndex + 6 * newest]];
  const Vertex& newestBr = q.vertices[q.indices[cmd.firstIndex + 6 * newest + 1]];
  EXPECT_NEAR(newestBl.pos.distance(newestBr.pos), 20, 1e-3);
  EXPECT_EQ(newestBl.colour.a, 255);
}

}  // namespace
}  // namespace eng::testing
