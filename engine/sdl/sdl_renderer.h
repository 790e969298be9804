// The SDL side of drawing: pictures as SDL textures, and the backend that rasterises a RenderQueue.
//
// [SECTION] Device: the SDL renderer that textures belong to
// [SECTION] SdlTextureCache: pictures through SDL2_image, and placeholders
// [SECTION] SdlRenderer: RenderBackend on SDL_RenderGeometry
//
// Used by Platform; programs do not need this header. Lifetime: pictures and the cache may outlive
// the Platform (the director owns the cache, sprites hold pictures). Once the Platform has gone
// the device is marked dead, pictures keep their size and draw nothing.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render_queue.h"
#include "engine/texture.h"

namespace eng::sdl {

// [SECTION] Device -------------------------------------------------------------------------------

// The SDL renderer shared by the backend, the cache and every picture made for it.
struct Device {
  SDL_Renderer* renderer = nullptr;  // null once the platform has shut down
  bool software = false;             // SDL's software renderer (headless, or no GPU)
  // Counts pictures freed so far; a copy of a queue is only safe to draw again while it holds.
  uint64_t texturesFreed = 0;
};

// A picture with its SDL texture. The texture belongs to `device`.
class SdlTexture : public Texture {
 public:
  SdlTexture(std::string name, int width, int height, std::shared_ptr<Device> device,
             SDL_Texture* texture);
  ~SdlTexture() override;
  // The SDL texture, or null when the device has gone.
  SDL_Texture* texture() const { return device_->renderer ? texture_ : nullptr; }
  const Device* device() const { return device_.get(); }

 private:
  std::shared_ptr<Device> device_;
  SDL_Texture* texture_;
};

// [SECTION] SdlTextureCache ----------------------------------------------------------------------

// The widest and tallest picture decodePicture takes (the pack's largest is 1280).
constexpr int kLargestPicture = 4096;

// Decodes the bytes of a PNG file. Only PNG is read (every picture of the game is one), and its
// header and the bounds of its chunks are checked before anything is allocated: null, with the
// reason in *why, for bytes that are not a PNG, a PNG larger than kLargestPicture on a side, or
// one cut short or damaged.
// The caller frees the surface.
SDL_Surface* decodePicture(const void* bytes, size_t size, std::string* why);

// Loads "name" from eng::assetPath(name); the size is known as soon as get() returns (the texture
// is made at once). A placeholder is a pink, striped picture with a dark border.
class SdlTextureCache : public TextureCache {
 public:
  explicit SdlTextureCache(std::shared_ptr<Device> device) : device_(std::move(device)) {}

 protected:
  RefPtr<Texture> load(const std::string& name, std::string& why) override;
  RefPtr<Texture> makePlaceholder(const std::string& name, int width, int height) override;

 private:
  std::shared_ptr<Device> device_;
};

// [SECTION] SdlRenderer --------------------------------------------------------------------------

class SdlRenderer : public RenderBackend {
 public:
  explicit SdlRenderer(std::shared_ptr<Device> device) : device_(std::move(device)) {}

  // Clears the window to black and draws the queue; present() shows it.
  void render(const RenderQueue& queue, const Affine& designToPixels) override;
  void present();
  bool renderToImage(const RenderQueue& queue, const Affine& designToPixels, int w, int h,
                     std::vector<uint8_t>& rgba) override;
  bool savePng(const std::vector<uint8_t>& rgba, int w, int h, const std::string& path) override;

  // The window's pixels as last drawn, RGBA rows top to bottom, before or after present().
  bool captureWindow(std::vector<uint8_t>& rgba, int& w, int& h);

 private:
  // Draws every command of the queue on the current target.
  void drawQueue(const RenderQueue& queue, const Affine& designToPixels);
  // Covering (alpha) or adding blending for what the texture, or a solid colour, draws next.
  void useBlend(SDL_Texture* texture, bool additive);
  // GPU renderers: neighbouring commands with one picture go to SDL as one batch.
  void drawBatched(const RenderQueue& queue);
  // The software renderer: upright quads as blits, everything else as triangles.
  void drawSoftware(const RenderQueue& queue);
  // One upright rectangle copy (or fill) that draws a whole quad.
  struct Blit {
    SDL_Rect src;
    SDL_FRect dst;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color colour;
    bool empty = false;  // covers no pixel: nothing to draw
  };
  // The blit that draws the six indices at idx, if they are an upright quad (or one mirrored or
  // half-turned) in one colour with the picture along its edges; false otherwise.
  bool asBlit(const int* idx, bool textured, int tw, int th, Blit& out) const;
  void blit(const Blit& b, SDL_Texture* texture);
  // Draws the collected triangles.
  void flushTriangles(SDL_Texture* texture);
  // Reads the current target (w x h) as RGBA rows top to bottom.
  bool readPixels(int w, int h, std::vector<uint8_t>& rgba);
  // Draws the queue into a fresh w x h target cleared to `clear` and reads it back.
  bool drawOffscreen(const RenderQueue& queue, const Affine& designToPixels, int w, int h,
                     SDL_Color clear, std::vector<uint8_t>& rgba);

  std::shared_ptr<Device> device_;
  std::vector<SDL_Vertex> vertices_;   // the queue's vertices in pixels, this frame
  std::vector<int> indices_;           // indices of one batch, relative to its first vertex
  std::vector<SDL_Vertex> triangles_;  // software: each triangle with corners of its own
  // The last frame drawn to the window, so that a screenshot after present() can draw it again.
  RenderQueue last_;
  Affine lastTransform_;
  int lastW_ = 0, lastH_ = 0;
  uint64_t lastFreed_ = 0;
  bool hasLast_ = false;
  bool presented_ = true;
};

}  // namespace eng::sdl
