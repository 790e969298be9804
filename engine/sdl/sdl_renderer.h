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
  // Software: a picture of at least this many bytes of pixels drawn at one other size keeps only
  // its scaled copy, and its file (see SdlTexture::onlyScaled); 0: every picture keeps its own.
  size_t onlyScaledFrom = size_t{4} << 20;
  // Software: how the last large picture kept only scaled was drawn (its size, the part scaled and
  // the size it was scaled to, on a window of that size). Backgrounds all cover the window alike,
  // so a large picture of that size named later is scaled so by the decoder from the start, as a
  // fade's frame ahead would ask: a picture read ahead before its fade (or named by a scene's
  // set-up) then never holds its whole pixels beside its copy.
  struct LargeDrawn {
    int pictureW = 0, pictureH = 0;
    SDL_Rect from{};
    int w = 0, h = 0, windowW = 0, windowH = 0;
  } largeDrawn;
  // Pictures decoded again from their files since, for a frame that drew one at another size
  // (or one that had let its pixels go).
  uint64_t picturesDecodedAgain = 0;
  // Pictures that let their pixels go past the middle of a fade (SdlTexture::letPixelsGo), and
  // the least a picture must hold (pixels and scaled copies, in bytes) to do so: a small one is
  // cheaper kept than read and decoded again.
  uint64_t picturesLetGo = 0;
  size_t letGoFrom = size_t{256} << 10;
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
  // True once the texture (or, for a picture kept only scaled, its scaled copy) exists with
  // every row of its pixels (drawing it costs nothing more).
  bool isReady() const { return ((texture_ || onlyScaled_) && !uploading()) || failed_; }
  // NOTE: a full-window background is 6.5 MB of pixels and its copy scaled to the window 5 MB
  // more, and it is drawn at that one size for as long as its scene lasts. So a picture of at
  // least Device::onlyScaledFrom bytes keeps only its scaled copy once it is drawn from it alone
  // (for kSteadyDraws draws running, or from the start when the decoder scaled it ahead), and
  // the bytes of its file. A frame that draws it otherwise (another size, turned, a window
  // resized) decodes its pixels again from the file first (counted in picturesDecodedAgain).
  bool onlyScaled() const { return onlyScaled_; }
  static constexpr int kSteadyDraws = 60;
  // The software renderer, after each command that drew the picture: whether every blit of it
  // came from the scaled copy. After kSteadyDraws such draws running a large picture's own
  // pixels go.
  void drawnFromCopy(bool onlyFromCopy) const;
  // A picture kept only scaled: the rest of its copy's rows in now, if they were still going in.
  void finishRows() const;
  // NOTE: past the middle of a fade the old scene is no longer drawn, yet it holds its pictures
  // until the fade ends: the level screen's cards and background beside the first step's. So a
  // picture only the old scene drew lets its pixels and scaled copies go there (see
  // SdlRenderer::render); its file is read again when it is next wanted. A frame that draws it
  // decodes it then (counted in Device::picturesDecodedAgain); one that outlives the change (held
  // by the new scene) is decoded ahead again as the change ends (decodeAheadAgain()).
  void letPixelsGo() const;
  bool pixelsLetGo() const { return letGo_; }
  // A picture that let its pixels go: its file read again and handed to the decoder.
  void decodeAheadAgain() const;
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

  // The software renderer's copy of the picture scaled to a size it is drawn at frame after
  // frame (see SdlRenderer::scaledCopy): one, made by its first scaled blit, and again at
  // another size when two blits running draw it at that size.
  // A picture drawn alternately one pixel wider and narrower (moving by fractions of a pixel)
  // keeps the copy it has, and SDL scales it at the other size.
  struct ScaledCopy {
    SDL_Texture* texture = nullptr;
    SDL_Rect from{};  // the part of the picture, and the size it was scaled to
    int w = 0, h = 0;
    uint64_t used = 0;  // when last drawn
  };
  static constexpr int kScaledCopies = 1;
  ScaledCopy* scaledCopies() const { return scaled_; }
  // The part and size of the picture's last scaled blit (texture null), copy or not.
  ScaledCopy& lastScaledBlit() const { return lastScaled_; }

  // What the picture holds now, in bytes: its decoded pixels and texture (pixels still to be
  // copied in count too), its scaled copies (and copies scaled ahead still to go in), and its
  // PNG file's bytes (kept until the pixels are decoded).
  size_t pixelBytes() const;
  size_t scaledBytes() const;
  size_t fileBytes() const;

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

  // Decodes the picture's pixels again from its file (kept only scaled, or let go, until now).
  void decodeAgain() const;
  // A large picture being decoded: scaled by the decoder as the last large one of its size was
  // drawn on this window (Device::largeDrawn), if one was.
  void wantScaledAsBefore() const;
  // The picture's file: the bytes kept, else read again.
  std::vector<char> fileAgain() const;

  std::shared_ptr<Device> device_;
  mutable std::vector<char> bytes_;  // the file, until decoded (none once the decoder has it)
  std::vector<char> fileKept_;       // a large picture's file, for decoding it again
  mutable bool onlyScaled_ = false;
  mutable bool letGo_ = false;  // no pixels, no copies: see letPixelsGo()
  mutable int copyDraws_ = 0;   // draws running from the scaled copy alone
  mutable SDL_Texture* texture_ = nullptr;
  mutable PictureDecoder::JobPtr job_;  // until the texture is ready
  mutable DecodedPicture pending_;      // decoded pixels while rows are still to be copied
  mutable SDL_Texture* scaledFilling_ = nullptr;  // the scaled copy's texture, rows going in
  mutable int rowsDone_ = 0;
  mutable bool failed_ = false;
  mutable bool opaque_ = false;
  mutable ScaledCopy scaled_[kScaledCopies];
  mutable ScaledCopy lastScaled_;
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
  void kept(Texture& picture) override;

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
  // The device's pictures the queue draws, each once, in `out`.
  void picturesOf(const RenderQueue& queue, std::vector<const SdlTexture*>& out) const;
  // A fade: remembers what the old scene draws while the new one is prepared ahead, and in the
  // first frame that shows the new one, lets go of the pictures only the old one drew.
  void letOldPicturesGo(const RenderQueue& queue);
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
  // True when it was drawn from the picture's kept scaled copy (or drew nothing).
  bool blit(const Blit& b, SDL_Texture* texture, const SdlTexture* picture = nullptr);
  // Software: a command of a picture kept only scaled, drawn from its scaled copy; false (nothing
  // drawn) when a quad of it is not a blit at the copy's size.
  bool drawFromScaledCopy(const RenderQueue& queue, const DrawCommand& cmd,
                          const SdlTexture& picture, bool covers);
  // Software: a blended solid blit drawn straight into the window surface, with SDL's bytes;
  // false when it is SDL's to draw (another target, blend mode, format, viewport, clip or scale).
  bool fillOnWindow(const Blit& b);
  // Software: the picture scaled to the blit's size, kept from an earlier blit at that size or
  // made now (its first scaled blit, or its last blit had that size too); null for a blit that
  // is not scaled (or flipped), or at a size it has not kept.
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
  std::vector<Blit> blits_;            // software: a command's blits from a scaled copy
  // A fade's first half: the pictures its old scene drew in the last frame, and those the new
  // scene's frame ahead draws (compared only, and used only while no picture has been freed
  // since: device_->texturesFreed was oldFreed_).
  std::vector<const SdlTexture*> oldPictures_, aheadPictures_, shownPictures_;
  uint64_t oldFreed_ = 0;
  bool preparedThisFrame_ = false, fading_ = false;
  // The last frame drawn to the window, so that a screenshot after present() can draw it again.
  RenderQueue last_;
  Affine lastTransform_;
  int lastW_ = 0, lastH_ = 0;
  uint64_t lastFreed_ = 0;
  bool hasLast_ = false;
  bool presented_ = true;
};

}  // namespace eng::sdl
