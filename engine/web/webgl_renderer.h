// The browser side of drawing: pictures as WebGL textures, and the backend that draws a
// RenderQueue through WebGL 1.
//
// [SECTION] Device: the WebGL context that textures belong to
// [SECTION] WebGlTextureCache: pictures decoded with stb_image
// [SECTION] WebGlRenderer: RenderBackend on WebGL
//
// Used by Platform; programs do not need this header. It draws as the desktop's SDL renderer
// does: vertex colour times picture, covering (alpha) or adding blending, the window cleared to
// black, offscreen images cleared to transparent black and handed out with plain alpha.
// Lifetime: pictures and the cache may outlive the Platform (the director owns the cache, sprites
// hold pictures); once the context has gone they keep their size and draw nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render_queue.h"
#include "engine/texture.h"

namespace eng::web {

// [SECTION] Device -------------------------------------------------------------------------------

// The WebGL context shared by the renderer, the cache and every picture made for it.
struct Device {
  bool alive = false;  // false before the context exists and after the platform has gone
  unsigned white = 0;  // a 1x1 white texture: solid colours draw through the same shader
};

// A picture with its texture. The texture belongs to `device`.
class WebGlTexture : public Texture {
 public:
  WebGlTexture(std::string name, int width, int height, std::shared_ptr<Device> device,
               unsigned texture);
  ~WebGlTexture() override;
  // The GL texture name, or 0 when the device has gone (or the picture has not arrived yet).
  unsigned texture() const { return device_->alive ? texture_ : 0; }
  const Device* device() const { return device_.get(); }

 private:
  friend class WebGlTextureCache;  // fills in a picture that arrived after it was asked for
  std::shared_ptr<Device> device_;
  unsigned texture_;
};

// [SECTION] WebGlTextureCache --------------------------------------------------------------------

// Loads "name" from eng::assetPath(name) (the pack in the browser's file system) with stb_image;
// the size is known as soon as get() returns (the texture is made at once). A picture expected
// later (the page fetches the rest of the pack after the first frame) and asked for before it has
// arrived gets its size from expect()'s table and draws nothing until arrived() fills it in.
class WebGlTextureCache : public TextureCache {
 public:
  explicit WebGlTextureCache(std::shared_ptr<Device> device) : device_(std::move(device)) {}

  // Pictures on their way, with their sizes.
  void expect(PictureSizes sizes) { coming_ = std::move(sizes); }
  // Every picture expected is in the file system now: those asked for already are filled in.
  void arrived();
  // A picture asked for is still on its way (what it shows would be missing).
  bool waiting() const { return !pending_.empty(); }
  bool cheapAhead(const std::string& /*name*/) const override { return false; }

 protected:
  RefPtr<Texture> load(const std::string& name, std::string& why) override;

 private:
  std::shared_ptr<Device> device_;
  PictureSizes coming_;
  std::vector<RefPtr<WebGlTexture>> pending_;
};

// [SECTION] WebGlRenderer ------------------------------------------------------------------------

class WebGlRenderer : public RenderBackend {
 public:
  // Compiles its shader in the current context.
  explicit WebGlRenderer(std::shared_ptr<Device> device);
  ~WebGlRenderer() override;

  // Clears the canvas (width x height pixels) to black and draws the queue; the browser shows it
  // when the frame callback returns.
  void setWindowSize(int width, int height);
  void render(const RenderQueue& queue, const Affine& designToPixels) override;
  bool renderToImage(const RenderQueue& queue, const Affine& designToPixels, int w, int h,
                     std::vector<uint8_t>& rgba) override;
  bool savePng(const std::vector<uint8_t>& rgba, int w, int h, const std::string& path) override;

  // The canvas's pixels as last drawn, RGBA rows top to bottom. Only within the frame callback
  // that drew them (the browser clears the canvas after showing it).
  bool captureWindow(std::vector<uint8_t>& rgba, int& w, int& h);
  // Draw calls of the last render (neighbouring commands with one picture share a call), and
  // the triangles they drew.
  int lastDrawCalls() const { return drawCalls_; }
  int lastTriangles() const { return triangles_; }

 private:
  // One draw call: a run of indices (relative to `firstVertex`) with one picture and one blend.
  struct Batch {
    unsigned texture;
    bool additive;
    uint32_t firstIndex, indexCount;
    uint32_t firstVertex;
  };
  void drawQueue(const RenderQueue& queue, const Affine& designToPixels, int w, int h);
  void buildBatches(const RenderQueue& queue);
  // Reads the bound framebuffer (w x h) as RGBA rows top to bottom.
  bool readPixels(int w, int h, std::vector<uint8_t>& rgba);

  std::shared_ptr<Device> device_;
  unsigned program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  int uX_ = -1, uY_ = -1, uTarget_ = -1, uTexture_ = -1;
  int aPos_ = -1, aUv_ = -1, aColour_ = -1;
  std::vector<uint16_t> indices_;  // this frame's indices in drawing order, per batch
  std::vector<Batch> batches_;
  int width_ = 0, height_ = 0;
  int drawCalls_ = 0, triangles_ = 0;
};

}  // namespace eng::web
