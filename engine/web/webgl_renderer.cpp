#include "engine/web/webgl_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>  // Required for: std::min, std::max
#include <cstddef>    // Required for: offsetof

#include "engine/log.h"
#include "engine/paths.h"

// NOTE: the pack holds PNG pictures only; the other decoders would only add to the download.
#define STBI_ONLY_PNG
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace eng::web {

// drawQueue() reads two floats of position, two of uv and four colour bytes per vertex: 8 + 8 + 4
// = 20. A change to Vertex has to be matched there and in the shader.
static_assert(sizeof(Vertex) == 20, "the vertex layout the shader reads");

// --- pictures -----------------------------------------------------------------------------------

WebGlTexture::WebGlTexture(std::string name, int width, int height, std::shared_ptr<Device> device,
                           unsigned texture)
    : Texture(std::move(name), width, height), device_(std::move(device)), texture_(texture) {}

// A sprite may drop its picture after the Platform has gone; the GL name died with the context,
// and no GL call may be made then.
WebGlTexture::~WebGlTexture() {
  if (device_->alive && texture_) glDeleteTextures(1, &texture_);
}

namespace {

// The picture's texture (0 without a context). Decoded rows go up top row first, so v = 0 (the
// picture's top row) is the first row read.
GLuint upload(const Device& device, const stbi_uc* pixels, int w, int h) {
  GLuint texture = 0;
  if (!device.alive) return 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Pictures of any size: no mipmaps, edges clamped (what WebGL 1 allows for them).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  return texture;
}

}  // namespace

RefPtr<Texture> WebGlTextureCache::load(const std::string& name, std::string& why) {
  if (auto it = coming_.find(name); it != coming_.end()) {
    auto t = make<WebGlTexture>(name, it->second.first, it->second.second, device_, 0u);
    pending_.push_back(t);
    return t;
  }
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(assetPath(name).c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    why = reason ? reason : "cannot be decoded";
    return nullptr;
  }
  const GLuint texture = upload(*device_, pixels, w, h);
  stbi_image_free(pixels);
  return make<WebGlTexture>(name, w, h, device_, texture);
}

void WebGlTextureCache::arrived() {
  coming_.clear();
  for (const RefPtr<WebGlTexture>& t : pending_) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(assetPath(t->name()).c_str(), &w, &h, &channels, 4);
    if (!pixels || w != t->width() || h != t->height()) {
      logWarning("picture \"%s\" did not arrive as the pack's table said; it shows nothing",
                 t->name().c_str());
    } else {
      t->texture_ = upload(*device_, pixels, w, h);
    }
    stbi_image_free(pixels);
  }
  pending_.clear();
}

// --- the shader ---------------------------------------------------------------------------------

namespace {

// Design units through the queue's affine transform to pixels (y down), then to clip space.
const char* const kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColour;
uniform vec3 uX;
uniform vec3 uY;
uniform vec2 uTarget;
varying vec2 vUv;
varying vec4 vColour;
void main() {
  vec2 px = vec2(dot(uX, vec3(aPos, 1.0)), dot(uY, vec3(aPos, 1.0)));
  gl_Position = vec4(px.x * 2.0 / uTarget.x - 1.0, 1.0 - px.y * 2.0 / uTarget.y, 0.0, 1.0);
  vUv = aUv;
  vColour = aColour;
}
)";

// Texel times vertex colour: white at opacity 128 keeps the picture's colours and halves its
// alpha. The precision line is required, as GLSL ES gives fragment floats no default.
const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vUv;
varying vec4 vColour;
void main() { gl_FragColor = texture2D(uTexture, vUv) * vColour; }
)";

GLuint compile(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    logf(LogLevel::kError, "WebGL shader: %s", log);
  }
  return shader;
}

// Covering: colour over what is there, coverage adds up. Adding: colour added, coverage kept
// (as SDL's blend modes do on the desktop).
void useBlend(bool additive) {
  if (additive) {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  } else {
    // Alpha has factors of its own: half over half gives 0.5 + 0.5 × 0.5 = 0.75 coverage, where
    // the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
}

// The GL texture a command draws with: the white one for a solid colour, 0 for a picture that
// cannot draw (not ours, or its device has gone).
GLuint textureOf(const Texture* t, const Device* device) {
  if (!t) return device->white;
  // A texture from another backend or another Device has no name that is valid in this context, so
  // it becomes 0.
  const auto* wt = dynamic_cast<const WebGlTexture*>(t);
  return wt && wt->device() == device ? wt->texture() : 0;
}

}  // namespace

WebGlRenderer::WebGlRenderer(std::shared_ptr<Device> device) : device_(std::move(device)) {
  if (!device_->alive) return;
  program_ = glCreateProgram();
  const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) logf(LogLevel::kError, "WebGL: the shader does not link");
  aPos_ = glGetAttribLocation(program_, "aPos");
  aUv_ = glGetAttribLocation(program_, "aUv");
  aColour_ = glGetAttribLocation(program_, "aColour");
  uX_ = glGetUniformLocation(program_, "uX");
  uY_ = glGetUniformLocation(program_, "uY");
  uTarget_ = glGetUniformLocation(program_, "uTarget");
  uTexture_ = glGetUniformLocation(program_, "uTexture");
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);

  // One white pixel lets solid colours use the same shader, since white times the vertex colour is
  // the vertex colour. It sits in Device so that textureOf() can find it.
  glGenTextures(1, &device_->white);
  glBindTexture(GL_TEXTURE_2D, device_->white);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
}

WebGlRenderer::~WebGlRenderer() {
  if (!device_->alive) return;
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteProgram(program_);
}

void WebGlRenderer::setWindowSize(int width, int height) {
  width_ = width;
  height_ = height;
}

// --- drawing ------------------------------------------------------------------------------------

void WebGlRenderer::buildBatches(const RenderQueue& queue) {
  // Triangles of one call are still drawn in order, so merging neighbours changes nothing on
  // screen and a particle cloud costs one call. 16-bit indices count from each batch's lowest
  // vertex, so a batch spans at most 65536 vertices.
  indices_.clear();
  batches_.clear();
  const auto& cmds = queue.commands;
  for (size_t c = 0; c < cmds.size();) {
    const GLuint tex = textureOf(cmds[c].texture, device_.get());
    size_t end = c;
    // An empty range to start with, lo above hi; a batch whose commands have no indices keeps it
    // and is skipped below.
    int lo = static_cast<int>(queue.vertices.size()), hi = -1;
    while (end < cmds.size() && cmds[end].texture == cmds[c].texture &&
           cmds[end].additive == cmds[c].additive) {
      int clo = lo, chi = hi;
      for (uint32_t i = 0; i < cmds[end].indexCount; ++i) {
        const int idx = queue.indices[cmds[end].firstIndex + i];
        clo = std::min(clo, idx);
        chi = std::max(chi, idx);
      }
      // The first command is taken whatever its span, or the loop would not advance. Example:
      // vertices 0 to 40000, then 40001 to 70000; the joint span of 70000 is too wide, so the
      // second command starts a batch of its own.
      if (end > c && chi - clo > 65535) break;
      lo = clo;
      hi = chi;
      ++end;
    }
    if (tex && hi >= lo && hi - lo <= 65535) {
      Batch b{tex, cmds[c].additive, static_cast<uint32_t>(indices_.size()), 0,
              static_cast<uint32_t>(lo)};
      // Leftover indices are cut, so 7 give 6; a stray one would shift the triangles of the
      // commands merged after it. Taking lo off makes the numbers fit 16 bits: with lo = 40001,
      // index 40005 is stored as 4.
      for (size_t k = c; k < end; ++k)
        for (uint32_t i = 0; i < cmds[k].indexCount - cmds[k].indexCount % 3; ++i)
          indices_.push_back(static_cast<uint16_t>(queue.indices[cmds[k].firstIndex + i] - lo));
      b.indexCount = static_cast<uint32_t>(indices_.size()) - b.firstIndex;
      if (b.indexCount) batches_.push_back(b);
    } else if (tex && hi >= lo) {
      // Only a single command can get here, as merges that grew too wide were broken off above.
      logWarning("a draw command of %d vertices is too large; not drawn", hi - lo + 1);
    }
    c = end;
  }
}

void WebGlRenderer::drawQueue(const RenderQueue& queue, const Affine& t, int w, int h) {
  drawCalls_ = triangles_ = 0;
  if (!device_->alive || !program_ || queue.vertices.empty()) return;
  buildBatches(queue);
  glUseProgram(program_);
  // The rows of the transform: x' = a·x + c·y + tx and y' = b·x + d·y + ty. With a = 2, c = 0 and
  // tx = 10, x = 5 lands on pixel 20; on a target 40 wide that is clip 0, the middle.
  glUniform3f(uX_, t.a, t.c, t.tx);
  glUniform3f(uY_, t.b, t.d, t.ty);
  glUniform2f(uTarget_, static_cast<float>(w), static_cast<float>(h));
  glUniform1i(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(queue.vertices.size() * sizeof(Vertex)),
               queue.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * 2),
               indices_.data(), GL_STREAM_DRAW);
  glEnableVertexAttribArray(aPos_);
  glEnableVertexAttribArray(aUv_);
  glEnableVertexAttribArray(aColour_);
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  for (const Batch& b : batches_) {
    // WebGL 1 cannot add a base vertex to a draw, so the attribute pointers move instead: a batch
    // from vertex 40001 starts at byte 40001 × 20 = 800020. The pointers are byte offsets into the
    // bound buffer, not addresses.
    const size_t base = b.firstVertex * sizeof(Vertex);
    glVertexAttribPointer(aPos_, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(base + offsetof(Vertex, pos)));
    glVertexAttribPointer(aUv_, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(base + offsetof(Vertex, uv)));
    glVertexAttribPointer(aColour_, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(base + offsetof(Vertex, colour)));
    glBindTexture(GL_TEXTURE_2D, b.texture);
    useBlend(b.additive);
    // The offset is in bytes, two per index: firstIndex 300 starts at byte 600.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<size_t>(b.firstIndex) * 2));
    ++drawCalls_;
    triangles_ += static_cast<int>(b.indexCount / 3);
  }
}

void WebGlRenderer::render(const RenderQueue& queue, const Affine& designToPixels) {
  if (!device_->alive || width_ <= 0 || height_ <= 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  drawQueue(queue, designToPixels, width_, height_);
}

bool WebGlRenderer::readPixels(int w, int h, std::vector<uint8_t>& rgba) {
  rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (glGetError() != GL_NO_ERROR) {
    logWarning("reading pixels failed");
    rgba.clear();
    return false;
  }
  // GL reads the bottom row first.
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> swap(row);
  // Each row trades places with its mirror: with h = 5, rows 0 and 4 swap, rows 1 and 3 swap, and
  // row 2 stays.
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* top = rgba.data() + y * row;
    uint8_t* bottom = rgba.data() + (h - 1 - y) * row;
    std::copy(top, top + row, swap.data());
    std::copy(bottom, bottom + row, top);
    std::copy(swap.data(), swap.data() + row, bottom);
  }
  return true;
}

bool WebGlRenderer::renderToImage(const RenderQueue& queue, const Affine& designToPixels, int w,
                                  int h, std::vector<uint8_t>& rgba) {
  if (!device_->alive || w <= 0 || h <= 0) return false;
  GLuint target = 0, fbo = 0;
  glGenTextures(1, &target);
  glBindTexture(GL_TEXTURE_2D, target);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) {
    glViewport(0, 0, w, h);
    // Transparent, unlike the canvas's opaque black, so uncovered parts keep alpha 0.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    drawQueue(queue, designToPixels, w, h);
    ok = readPixels(w, h, rgba);
  } else {
    logWarning("no %dx%d offscreen target", w, h);
  }
  // Done on failure too, so that later drawing reaches the canvas and the offscreen objects are
  // freed.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &target);
  glViewport(0, 0, width_, height_);
  if (!ok) return false;
  // Blending onto transparent black leaves colours multiplied by their coverage; the image is
  // handed out with plain alpha, as a PNG stores it.
  for (size_t i = 0; i < rgba.size(); i += 4) {
    const unsigned a = rgba[i + 3];
    // Alpha 0 would divide by zero, and at 255 the division changes nothing.
    if (a == 0 || a == 255) continue;
    // Example: colour 200 at alpha 128 was blended to 100; (100 × 255 + 64) / 128 gives 199.
    // Additive light raises colour without alpha, so a stored 200 at alpha 100 would come to 510
    // and is capped at 255.
    for (int k = 0; k < 3; ++k)
      rgba[i + k] = static_cast<uint8_t>(std::min(255u, (rgba[i + k] * 255u + a / 2) / a));
  }
  return true;
}

bool WebGlRenderer::captureWindow(std::vector<uint8_t>& rgba, int& w, int& h) {
  if (!device_->alive || width_ <= 0 || height_ <= 0) return false;
  w = width_;
  h = height_;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The browser may discard the canvas's buffer once it is shown, so a read after the frame
  // callback could find it empty.
  return readPixels(w, h, rgba);
}

bool WebGlRenderer::savePng(const std::vector<uint8_t>& rgba, int w, int h,
                            const std::string& path) {
  // stb_image_write works out the buffer's length from w and h, so a short buffer would be read
  // past its end.
  if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4) return false;
  const bool ok = stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
  if (!ok) logWarning("cannot write %s", path.c_str());
  return ok;
}

}  // namespace eng::web
