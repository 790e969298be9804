// The SDL side of drawing: pictures as SDL textures, and the backend that rasterises a RenderQueue.
//
// [SECTION] Device: the SDL renderer that textures belong to
// [SECTION] SdlTextureCache: pictures through SDL2_image, and placeholders
// [SECTION] SdlRenderer: RenderBackend on SDL_RenderGeometry
//
// Three files make it: sdl_upload.cpp (pictures into textures, the cache, the upload budget),
// sdl_renderer.cpp (drawing) and sdl_readback.cpp (screenshots, images, PNG files).
//
// Used by Platform; programs do not need this header. Lifetime: pictures and the cache may outlive
// the Platform (the director owns the cache, sprites hold pictures). Once the Platform has gone
// the device is marked dead, pictures keep their size and draw nothing.
//
// A picture's file is read when it is named, and checked chunk by chunk without being decoded
// (its size is in its header, and a damaged one is a placeholder from the start); its pixels are
// decoded when it is first drawn (headless runs that draw no frame decode nothing), or ahead of
// that on the device's decoder threads when it has them (a window: the next scene's pictures
// are decoded during the fade that brings it, and present() turns them into textures a few a
// frame, a large one a band of rows a frame).
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/render_queue.h"
#include "engine/sdl/picture_checks.h"
#include "engine/sdl/picture_decoder.h"
#include "engine/texture.h"

namespace eng::sdl {

// [SECTION] Device -------------------------------------------------------------------------------

// The SDL renderer shared by the backend, the cache and every picture made for it.
struct Device {
  SDL_Renderer* renderer = nullptr;  // null once the platform has shut down
  bool software = false;             // SDL's software renderer (headless, or no GPU)
  // Counts pictures freed so far; a copy of a queue is only safe to draw again while it holds.
  uint64_t texturesFreed = 0;
  // The texture format of each kind of decoded pixels, and the threads that decode pictures
  // ahead of their first frame (none headless).
  TextureFormats formats;
  std::unique_ptr<PictureDecoder> decoder;
  // Pictures whose pixels would not decode, said once: each scene that names one loads it anew.
  std::unordered_set<std::string> undecodable;
};

// A picture with its SDL texture. The texture belongs to `device`.
class SdlTexture : public Texture {
 public:
  SdlTexture(std::string name, int width, int height, std::shared_ptr<Device> device,
             SDL_Texture* texture);
  // A picture whose pixels are decoded from its PNG file's `bytes` when first wanted (see the
  // header).
  SdlTexture(std::string name, int width, int height, std::shared_ptr<Device> device,
             std::vector<char> bytes);
  ~SdlTexture() override;
  // The SDL texture (decoded, made and filled now if it was not yet), or null when the device
  // has gone or the picture cannot be decoded.
  SDL_Texture* texture() const;
  // True once the texture exists with every row of its pixels (drawing it costs nothing more).
  bool isReady() const { return (texture_ != nullptr && !uploading()) || failed_; }
  // Every pixel is opaque: drawn at full opacity, it covers what is below without blending.
  bool opaque() const { return opaque_; }
  const Device* device() const { return device_.get(); }
  // Asks the decoder for a copy scaled to w x h along with the pixels (software renderer), when
  // it is not too late for that.
  void wantScaled(const SDL_Rect& from, int w, int h) const;

  // Main thread, for pictures the decoder has finished (no waiting). A large picture goes into
  // its texture a band of rows at a time, over several frames; until its last row is in, the
  // texture is not ready and the decoded pixels are kept.
  // - beginUpload() takes the decoded pixels and makes the texture (pixels of no known texture
  //   format, and a picture that failed, go in whole: ready at once).
  // - uploadRows(n) copies the next n rows (at least one) into it; ready after the last.
  //   A copy scaled ahead by the decoder follows, by rows too, into a texture of its own (it
  //   becomes one of the scaled copies below); the picture is ready after its last row.
  // - takeDecoded() does both, whole.
  void beginUpload();
  void uploadRows(int rows);
  void takeDecoded();
  // Rows are being copied in (begun, not finished), and how many are left.
  bool uploading() const { return copying() != nullptr; }
  // Rows left of the pixels being copied in now (the picture's, then its scaled copy's).
  int rowsLeft() const { return uploading() ? copying()->h - rowsDone_ : 0; }
  // Bytes of the texture a copy scaled ahead needs before its rows can go in (0: none to make),
  // and making it (the renderer does it within its budget, as it makes the picture's own).
  size_t scaledTextureToMake() const;
  void makeScaledTexture();
  // Bytes of one row of the pixels being copied in (0 when none are).
  size_t rowBytes() const { return uploading() ? static_cast<size_t>(copying()->pitch) : 0; }

  // The software renderer's copies of the picture scaled to the sizes it was last drawn at (see
  // SdlRenderer::blit): two, so that a picture drawn alternately one pixel wider and narrower
  // (moving by fractions of a pixel) is scaled once for each.
  struct ScaledCopy {
    SDL_Texture* texture = nullptr;
    SDL_Rect from{};  // the part of the picture, and the size it was scaled to
    int w = 0, h = 0;
    uint64_t used = 0;  // when last drawn (the copy least recently drawn makes way)
  };
  static constexpr int kScaledCopies = 2;
  ScaledCopy* scaledCopies() const { return scaled_; }
  // Bytes held now: the picture's texture and decoded pixels; its scaled copies.
  size_t pixelBytes() const;
  size_t scaledBytes() const;

 private:
  // The whole texture from decoded pixels, now.
  void makeTexture(DecodedPicture& picture) const;
  // Takes the decoded pixels and makes their texture: whole for pixels of no known texture
  // format, else empty with pending_ holding the pixels for copyRows.
  void createTexture(DecodedPicture& picture) const;
  // Copies up to `rows` more rows of pending_ (at least one); the last frees the pixels and
  // makes the texture ready.
  void copyRows(int rows) const;
  // Copies the next band of up to `rows` rows (at least one) of `from` into `to`, from row
  // rowsDone_ on, and counts them done; false when SDL refused them.
  bool copyBand(SDL_Texture* to, const SDL_Surface* from, int rows) const;
  // The texture made drawable (blending, scaling), or a placeholder for one that failed (`why`).
  void completeTexture(const char* why) const;
  // The pixels rows are being copied from: the picture's, else its copy scaled ahead; or null.
  const SDL_Surface* copying() const {
    return pending_.surface ? pending_.surface
                            : (pending_.scaled.empty() ? nullptr : pending_.scaled[0].surface);
  }
  // Copies up to `rows` more rows of the pixels being copied in now.
  void copyNextRows(int rows) const;
  // Copies up to `rows` more rows of the copy scaled ahead; the last makes it a scaled copy.
  void copyScaledRows(int rows) const;
  // The copy scaled ahead is in (ok: it takes a slot) or given up; its pixels go.
  void endScaledCopy(bool ok) const;
  void dropPending() const;
  // The picture is ready: the decoder's job is let go.
  void releaseJob() const;

  std::shared_ptr<Device> device_;
  mutable std::vector<char> bytes_;  // the file, until decoded (none once the decoder has it)
  mutable SDL_Texture* texture_ = nullptr;
  mutable PictureDecoder::JobPtr job_;  // until the texture is ready
  mutable DecodedPicture pending_;      // decoded pixels while rows are still to be copied
  mutable SDL_Texture* scaledFilling_ = nullptr;  // the scaled copy's texture, rows going in
  mutable int rowsDone_ = 0;
  mutable bool failed_ = false;
  mutable bool opaque_ = false;
  mutable ScaledCopy scaled_[kScaledCopies];
};

// [SECTION] SdlTextureCache ----------------------------------------------------------------------

// A placeholder's picture, w x h pixels: pink and striped with a dark border.
SDL_Texture* makePlaceholderTexture(SDL_Renderer* renderer, int width, int height);

// Loads "name" from eng::assetPath(name); the size is known as soon as get() returns (from the
// PNG's header; the pixels follow as the header says). A placeholder is a pink, striped picture
// with a dark border.
class SdlTextureCache : public TextureCache {
 public:
  explicit SdlTextureCache(std::shared_ptr<Device> device) : device_(std::move(device)) {}

 protected:
  RefPtr<Texture> load(const std::string& name, std::string& why) override;
  RefPtr<Texture> makePlaceholder(const std::string& name, int width, int height) override;
  size_t checkFileAhead(const std::string& name) override;

 private:
  std::shared_ptr<Device> device_;
  PictureChecks checks_;
};

// [SECTION] SdlRenderer --------------------------------------------------------------------------

class SdlRenderer : public RenderBackend {
 public:
  explicit SdlRenderer(std::shared_ptr<Device> device) : device_(std::move(device)) {}
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Clears the window to black and draws the queue; present() shows it, then turns pictures the
  // decoder has finished into textures, for about `uploadBudgetMs` (at least one).
  void render(const RenderQueue& queue, const Affine& designToPixels) override;
  // Software: the pictures of a frame still to come that will be drawn scaled, and are still
  // being decoded, are scaled by the decoder too.
  void prepare(const RenderQueue& queue, const Affine& designToPixels) override;
  bool preparesAhead() const override {
    return device_->software && device_->decoder && !plainDrawing;
  }
  void present();
  double uploadBudgetMs = 1.0;
  // Software: every picture blended and scaled on every copy and every solid rectangle filled,
  // as SDL does it (to check that the short ways, opaque copies, kept scaled copies and blended
  // fills of our own, change no pixel).
  bool plainDrawing = false;
  // Waits for the decoder and turns everything it decoded into textures (tests, benchmarks).
  void finishDecoding();
  // Software: how many blended solid rectangles the renderer filled itself, not SDL, so far.
  uint64_t ownFills() const { return ownFills_; }
  // How long the last present() spent turning decoded pictures into textures.
  double lastUploadMs() const { return lastUploadMs_; }
  // At most this many bytes of pixels are copied into textures a frame (0: as many as the time
  // budget allows; tests set it to make the bands of rows the same run to run).
  size_t uploadBytesPerFrame = 0;
  // Scaled copies made so far (software; see scaledCopy).
  uint64_t scaledCopiesMade() const { return scaledCopiesMade_; }
  bool renderToImage(const RenderQueue& queue, const Affine& designToPixels, int w, int h,
                     std::vector<uint8_t>& rgba) override;
  bool savePng(const std::vector<uint8_t>& rgba, int w, int h, const std::string& path) override;

  // The window's pixels as last drawn, RGBA rows top to bottom, before or after present().
  bool captureWindow(std::vector<uint8_t>& rgba, int& w, int& h);

 private:
  // Draws every command of the queue on the current target.
  void drawQueue(const RenderQueue& queue, const Affine& designToPixels);
  // The queue's vertices in pixels, into vertices_.
  void placeVertices(const RenderQueue& queue, const Affine& designToPixels);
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
  void blit(const Blit& b, SDL_Texture* texture, const SdlTexture* picture = nullptr);
  // Software: a blended solid blit drawn straight into the window surface, with SDL's bytes;
  // false when it is SDL's to draw (another target, blend mode, format, viewport, clip or scale).
  bool fillOnWindow(const Blit& b);
  // Software: the picture scaled to the blit's size, kept from one of the last two blits at that
  // size or made now; null for a blit that is not scaled (or flipped).
  SDL_Texture* scaledCopy(const SdlTexture& picture, SDL_Texture* texture, const Blit& b);
  // Draws the collected triangles.
  void flushTriangles(SDL_Texture* texture);
  // Reads the current target (w x h) as RGBA rows top to bottom.
  bool readPixels(int w, int h, std::vector<uint8_t>& rgba);
  // Draws the queue into a fresh w x h target cleared to `clear` and reads it back.
  bool drawOffscreen(const RenderQueue& queue, const Affine& designToPixels, int w, int h,
                     SDL_Color clear, std::vector<uint8_t>& rgba);

  // Textures made from decoded pictures, oldest first, within the budget: a large one a band of
  // rows a frame (see sdl_upload.cpp).
  void takeDecodedPictures();
  // Software: touches the memory a large picture's texture will take, a part at a time within
  // the budget that began at `start`; true once all of it has been touched (the block is then
  // held until releaseWarmBlock(), just before the texture is made).
  bool warmUp(const void* picture, size_t size, std::chrono::steady_clock::time_point start);
  void releaseWarmBlock();

  std::shared_ptr<Device> device_;
  std::vector<PictureDecoder::JobPtr> decoded_;  // finished, not yet made into textures
  double lastUploadMs_ = 0;
  // Measured speeds, bytes of pixels a millisecond: copying rows into a texture, and making a
  // texture (which clears its memory); see learnSpeed in sdl_upload.cpp.
  double copyBytesPerMs_ = 2e6;
  double createBytesPerMs_ = 4e6;
  uint64_t scaledCopiesMade_ = 0;
  uint64_t scaledUses_ = 0;  // the clock of ScaledCopy::used
  struct WarmBlock {
    char* block = nullptr;
    size_t size = 0, touched = 0;
    const void* picture = nullptr;  // only compared: whose texture it is for
  } warm_;
  uint64_t ownFills_ = 0;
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
