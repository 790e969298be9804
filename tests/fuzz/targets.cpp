#include "fuzz/targets.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>
#include <zlib.h>  // Required for: crc32 (a chunk's check sum)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "engine/director.h"
#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/paths.h"
#include "engine/sdl/sdl_renderer.h"
#include "harness/script.h"

namespace fuzz {

namespace {

// A broken promise: say which and crash, so that the input is kept.
#define FUZZ_CHECK(cond)                                                                  \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "fuzz: %s:%d: %s does not hold\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

// A folder of the process's own, in memory where there is such a place (flushes sync files).
const std::string& scratch() {
  static const std::string dir = [] {
    const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string d = std::string(base) + "/chaatcart-fuzz-" + std::to_string(::getpid());
    std::filesystem::create_directories(d);
    // The readers warn about every bad input; a fuzzer makes millions.
    eng::setLogMinimum(eng::LogLevel::kError);
    return d;
  }();
  return dir;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One director for the whole run, with pictures of a fixed size and recorded audio, and the
// script target's listening screen in its scene; both go in releaseTargets().
eng::Director* gDirector = nullptr;
eng::Layer* gListeningLayer = nullptr;

eng::Director& director() {
  if (!gDirector) {
    gDirector = new eng::Director();
    gDirector->setWindowSize({1024, 768});
    gDirector->setDesignResolution({1024, 768});
    gDirector->runWithScene(eng::Scene::create().get());
  }
  return *gDirector;
}

}  // namespace

int particleFile(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  eng::ParticleDefinition def;
  std::string error;
  std::vector<std::string> clamped;
  if (!eng::parseParticleDefinition(text, def, error, &clamped)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(def.maxParticles >= 0 && def.maxParticles <= eng::kMostParticles);
  FUZZ_CHECK(def.particleLifespan >= 0 && def.particleLifespan <= eng::kLongestLife);
  FUZZ_CHECK(def.startParticleSize >= 0 && def.startParticleSize <= eng::kLargestSize);
  FUZZ_CHECK(def.emitterType == 0 || def.emitterType == 1);

  // The same bytes as a file of the pack: a system that runs and draws for half a second.
  eng::Director& d = director();
  eng::setAssetDirectory(scratch());
  writeFile(scratch() + "/fuzz.plist", data, size);
  auto system = eng::ParticleSystem::create("fuzz.plist");
  FUZZ_CHECK(system->isLoaded());
  system->setPosition(512, 384);
  d.runningScene()->addChild(system.get());
  eng::RenderQueue queue;
  for (int frame = 0; frame < 30; ++frame) {
    d.step(1.0 / 60);
    FUZZ_CHECK(system->particleCount() <= system->totalParticles());
    if (frame % 10 == 9) {
      d.buildQueue(queue);
      for (const eng::Vertex& v : queue.vertices)
        FUZZ_CHECK(std::isfinite(v.pos.x) && std::isfinite(v.pos.y));
    }
  }
  system->removeFromParent();
  return 0;
}

int storeFile(const uint8_t* data, size_t size) {
  const std::string path = scratch() + "/UserDefault.kv";
  std::error_code ec;
  writeFile(path, data, size);
  // Values the game may set, from the input's last bytes: any float (not-a-number, infinities,
  // the tiniest), any int, a string of any bytes.
  float f = 0;
  int32_t i = 0;
  if (size >= 8) {
    std::memcpy(&f, data + size - 4, 4);
    std::memcpy(&i, data + size - 8, 4);
  }
  const std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 16));
  std::map<std::string, std::string> before;
  {
    eng::KvStore store(path);
    FUZZ_CHECK(!store.inMemoryOnly());
    store.setFloat("fuzz float", f);
    store.setInt("fuzz int", i);
    store.setString("fuzz text", text);
    store.setBool("fuzz flag", size % 2 == 1);
    // A damaged file is set aside and the store starts empty: either way it writes a good file.
    FUZZ_CHECK(store.flush());
  }
  std::filesystem::remove(path + ".corrupt", ec);
  const std::string written = readFile(path);
  {
    // What a store wrote, it reads back whole (the same values), and writes the same file again.
    eng::KvStore reread(path);
    FUZZ_CHECK(!std::filesystem::exists(path + ".corrupt"));
    const float g = reread.getFloat("fuzz float", 12345);
    FUZZ_CHECK(std::memcmp(&f, &g, 4) == 0 || (std::isnan(f) && std::isnan(g)));
    FUZZ_CHECK(reread.getInt("fuzz int", 12345) == i);
    FUZZ_CHECK(reread.getString("fuzz text") == text);
    FUZZ_CHECK(reread.getBool("fuzz flag", size % 2 == 0) == (size % 2 == 1));
    FUZZ_CHECK(reread.flush());
  }
  FUZZ_CHECK(readFile(path) == written);
  return 0;
}

int script(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Script s;
  std::string error;
  if (!s.parse(text, &error)) {
    FUZZ_CHECK(error.rfind("script line ", 0) == 0);
    return 0;
  }
  double last = 0;
  for (const ScriptEvent& e : s.events()) {
    FUZZ_CHECK(std::isfinite(e.t) && e.t >= 0 && e.t <= kLatestEventTime);
    FUZZ_CHECK(e.t >= last);
    last = e.t;
    FUZZ_CHECK(std::isfinite(e.at.x) && std::isfinite(e.at.y));
    FUZZ_CHECK(std::abs(e.at.x) <= kFarthestPoint && std::abs(e.at.y) <= kFarthestPoint);
  }
  // Each event through the director to a squeezed screen that listens to everything.
  eng::Director& d = director();
  if (!gListeningLayer) {
    auto l = eng::Layer::create();
    l->setScaleX(0.8f);
    d.runningScene()->addChild(l.get());
    auto listener = eng::TouchListener::create();
    auto seen = [](eng::Touch* t) {
      FUZZ_CHECK(std::isfinite(t->location.x) && std::isfinite(t->location.y));
    };
    listener->onBegan = [seen](eng::Touch* t) {
      seen(t);
      return true;
    };
    listener->onMoved = seen;
    listener->onEnded = seen;
    d.events().addListener(listener.get(), l.get());
    gListeningLayer = l.get();
  }
  for (const ScriptEvent& e : s.events()) injectEvent(d, e, nullptr);
  d.events().touchCancelled({0, 0});
  return 0;
}

int picture(const uint8_t* data, size_t size) {
  static SDL_Renderer* renderer = [] {
    IMG_Init(IMG_INIT_PNG);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    return SDL_CreateSoftwareRenderer(target);
  }();
  // Straight into a texture's format too (the decoder's own reading of 8-bit RGB and RGBA).
  static const eng::sdl::TextureFormats formats = [] {
    eng::sdl::TextureFormats f;
    if (renderer) f.probe(renderer);
    return f;
  }();
  eng::sdl::DecodedPicture decoded =
      eng::sdl::decodeForTexture(std::vector<char>(data, data + size), formats);
  FUZZ_CHECK(decoded.surface || !decoded.error.empty());
  const bool decodedOne = decoded.surface != nullptr;
  decoded.release();
  std::string why;
  SDL_Surface* surface = eng::sdl::decodePicture(data, size, &why);
  if (!surface) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  FUZZ_CHECK(decodedOne);
  FUZZ_CHECK(surface->w > 0 && surface->h > 0);
  FUZZ_CHECK(surface->w <= eng::sdl::kLargestPicture && surface->h <= eng::sdl::kLargestPicture);
  if (renderer) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (texture) SDL_DestroyTexture(texture);
  }
  SDL_FreeSurface(surface);
  return 0;
}

size_t mutatePicture(uint8_t* data, size_t size, size_t maxSize, unsigned seed, Mutate mutate) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  auto be32 = [](const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  };
  auto put32 = [](uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  // The chunks, while they lie whole inside the bytes.
  std::vector<size_t> chunks;
  if (size >= 8 && std::memcmp(data, kSignature, 8) == 0)
    for (size_t at = 8; at + 12 <= size && be32(data + at) <= size - at - 12;
         at += 12 + be32(data + at))
      chunks.push_back(at);
  if (chunks.empty() || seed % 8 == 0) return mutate(data, size, maxSize);
  const size_t at = chunks[(seed / 8) % chunks.size()];
  const size_t length = be32(data + at);
  const size_t tail = size - (at + 12 + length);  // the chunks after this one
  const size_t room = maxSize - (size - length);  // the most this chunk's data may grow to
  std::vector<uint8_t> body(data + at + 8, data + at + 8 + length);
  body.resize(std::max<size_t>(room, 1));
  const size_t grown = std::min(mutate(body.data(), length, room), room);
  // The rest moves to its new place, then the chunk is written with its length and check sum.
  std::memmove(data + at + 12 + grown, data + at + 12 + length, tail);
  std::memcpy(data + at + 8, body.data(), grown);
  put32(data + at, static_cast<uint32_t>(grown));
  const uLong sum = crc32(crc32(0, data + at + 4, 4), data + at + 8, static_cast<uInt>(grown));
  put32(data + at + 8 + grown, static_cast<uint32_t>(sum));
  return at + 12 + grown + tail;
}

void releaseTargets() {
  delete gDirector;  // its scene holds the listening screen
  gDirector = nullptr;
  gListeningLayer = nullptr;
}

Entry entry(const std::string& target) {
  if (target == "particles") return particleFile;
  if (target == "store") return storeFile;
  if (target == "script") return script;
  if (target == "picture") return picture;
  return nullptr;
}

}  // namespace fuzz
