// Pictures decoded off the main thread, ahead of the frame that draws them.
//
// [SECTION] Decoding one picture
// [SECTION] PictureDecoder: worker threads
//
// A picture's pixels come from its PNG bytes through SDL2_image, converted to the format its
// texture will have on the renderer and checked for transparency. Turning them into a texture
// stays on the main thread (an SDL renderer belongs to one thread); only that last copy is left
// for it.
// - request(bytes) queues a picture and returns its job at once; the threads decode in order.
// - finish(job) (main thread) gives the pixels now: a thread's when it has finished them,
//   otherwise decoded on the spot (the picture is wanted this frame), the job taken from the
//   queue or from the thread that has begun it (which throws its pixels away when it is done).
// - takeDone() hands over the jobs finished since the last call, oldest first.
// - wantScaled(job, ...) (main thread) asks for a copy scaled to a size as well, made by the
//   thread that decodes the job once its pixels are in: the size a frame will draw the picture
//   at, known before that frame (the renderer looks at a scene before it shows).
// - decodeWhileIdle(...) (main thread) decodes queued pictures itself, a few rows at a time, in
//   the time left before the next frame is due.
// The main thread never waits for a thread except in waitIdle(): the threads run at a lower
// priority, and one that holds the lock, or is decoding the picture a frame wants, may not run
// again for a while on a busy machine. So who decodes a job is settled on the job itself, without
// the lock, and the main thread only tries the lock (a request made while it is busy waits in an
// outbox for the next call), and wakes the threads through a semaphore, whose release does not
// wait (a condition variable's signal can wait for a woken thread to be scheduled).
// Lifetime: the decoder joins its threads when it goes; jobs still queued are dropped, and a job
// whose picture nobody wants any more (cancel()) is skipped or its pixels freed.
#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace eng::sdl {

// [SECTION] Decoding one picture -----------------------------------------------------------------

// The widest and tallest picture decodePicture takes (the pack's largest is 1280).
constexpr int kLargestPicture = 4096;

// Looks at the bytes of a PNG file without decoding them: its signature and size, and every
// chunk whole (inside the file, with a good check sum) up to IEND. False, with the reason in
// *why, for bytes that are not a PNG, a PNG larger than kLargestPicture on a side or of no
// pixels, or one cut short or damaged; otherwise true with the picture's size.
bool checkPicture(const void* bytes, size_t size, int* width, int* height, std::string* why);

// Decodes the bytes of a PNG file. Only PNG is read (every picture of the game is one), and the
// bytes pass checkPicture before anything is allocated: null, with the reason in *why, for any
// they fail, or for pixels the decoder cannot read. The caller frees the surface.
SDL_Surface* decodePicture(const void* bytes, size_t size, std::string* why);

// The texture format SDL_CreateTextureFromSurface picks on one renderer for each surface format
// the decoder meets, found by asking it (see probe()).
class TextureFormats {
 public:
  // Asks the renderer what it makes of a one-pixel surface of each usual format.
  void probe(SDL_Renderer* renderer);
  // The texture format for pixels of this surface format; 0 when unknown (the surface is then
  // handed over as decoded, and the main thread converts it).
  uint32_t forSurface(uint32_t surfaceFormat) const;
  // What SDL's software renderer makes of them, asked of one drawing into a surface: known before
  // any window opens (the same as a window's software renderer, which probe() then confirms).
  void probeSoftware();
  bool operator==(const TextureFormats& o) const { return map_ == o.map_; }

 private:
  std::vector<std::pair<uint32_t, uint32_t>> map_;
};

// Decoded pixels, ready for SDL_CreateTexture + SDL_UpdateTexture in `textureFormat` (or, with
// textureFormat 0, for SDL_CreateTextureFromSurface). The owner frees the surface.
struct DecodedPicture {
  SDL_Surface* surface = nullptr;
  uint32_t textureFormat = 0;
  bool opaque = false;  // every pixel fully covers what is below it
  std::string error;    // why there is no surface
  // Copies scaled ahead (scalePicture), at the sizes the renderer asked for.
  struct Scaled {
    SDL_Rect from{};
    int w = 0, h = 0;
    SDL_Surface* surface = nullptr;
  };
  std::vector<Scaled> scaled;
  // The picture's own pixels were let go once its copy scaled ahead was made (a large picture,
  // see Device::onlyScaledFrom): it is drawn from that copy.
  bool onlyScaled = false;
  // Frees the surfaces.
  void release();
};

// Decodes a PNG file's bytes for a texture of this renderer (any thread).
DecodedPicture decodeForTexture(const std::vector<char>& bytes, const TextureFormats& formats);

// A PNG file's bytes decoded for a texture a few rows at a time, to the same pixels as
// decodeForTexture (which decodes through it in one go): for a picture decoded in the idle time of
// several frames. A picture libpng does not read row by row into its format (none of the
// game's) is decoded whole on the first call. The bytes and formats must outlive it.
class PictureInRows {
 public:
  PictureInRows(const std::vector<char>& bytes, const TextureFormats& formats);
  ~PictureInRows();
  PictureInRows(const PictureInRows&) = delete;
  PictureInRows& operator=(const PictureInRows&) = delete;
  // Decodes up to `rows` more rows (at least one); true once the picture is whole (or known to
  // have none: result's error says why).
  bool decodeRows(int rows);
  bool whole() const { return whole_; }
  int rowsLeft() const;
  // The picture, the rest of its rows decoded now if any are left.
  DecodedPicture take();

  struct Bytes {  // libpng's reading place in the file
    const uint8_t* data = nullptr;
    size_t size = 0, at = 0;
  };

 private:
  bool begin();
  void endPng();

  const std::vector<char>& bytes_;
  const TextureFormats& formats_;
  Bytes in_;
  void* png_ = nullptr;  // libpng's read and info structs, while rows are being read
  void* info_ = nullptr;
  DecodedPicture result_;
  int row_ = 0;
  bool byRows_ = true;
  bool whole_ = false;
};

// The part `from` of decoded pixels scaled to w x h, in their own format, with exactly the
// pixels SDL's software renderer gives when it copies that part, unblended, at that size (any
// thread). Null for pixels it cannot scale so (not of four bytes a pixel, or a part outside the
// picture); the caller frees the surface.
SDL_Surface* scalePicture(SDL_Surface* pixels, const SDL_Rect& from, int w, int h);

// [SECTION] PictureDecoder -----------------------------------------------------------------------

class PicturesBeforeTheWindow;

class PictureDecoder {
 public:
  class Job {
   public:
    explicit Job(std::vector<char> b) : bytes(std::move(b)) {}
    ~Job();
    const std::vector<char> bytes;  // the PNG file
    // The picture's texture, for the main thread's hand-over; null once it has gone.
    void* owner = nullptr;
    bool onlyScaled = false;  // see request()
    // Bytes of the pixels (and of the copies scaled ahead) a thread has finished and the main
    // thread not yet taken (main thread).
    size_t pixelBytes() const;
    size_t scaledBytes() const;

   private:
    friend class PictureDecoder;
    friend class PicturesBeforeTheWindow;
    // Queued, then either a thread's (decoding, then done) or the main thread's (taken); a
    // thread's job is taken from it too, and then its pixels are thrown away.
    enum class State { kQueued, kDecoding, kDone, kTaken };
    std::atomic<State> state{State::kQueued};
    std::atomic<bool> cancelled{false};
    DecodedPicture result;  // valid once done
    // The size last asked for (w 0: none), and how many times one was; under the decoder's lock.
    DecodedPicture::Scaled wanted;
    int asked = 0;
  };
  using JobPtr = std::shared_ptr<Job>;

  // `threads` workers (at least one), at a lower priority than the main thread. Tests pass
  // `begun`, which a thread calls with the lock held as it begins a job, to stand for a thread
  // the machine does not run for a while.
  PictureDecoder(int threads, TextureFormats formats, std::function<void()> begun = {});
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  // With `onlyScaled`, a picture scaled ahead keeps only that copy (DecodedPicture::onlyScaled).
  JobPtr request(std::vector<char> bytes, void* owner, bool onlyScaled = false);
  // The job's pixels now (see the header); the job holds no pixels afterwards.
  DecodedPicture finish(const JobPtr& job);
  // Nobody wants the picture any more.
  void cancel(const JobPtr& job);
  // Asks for the part `from` scaled to w x h along with the pixels, in place of a size asked for
  // before (a prop still moving); false when the job is done already (too late: the copy is the
  // renderer's to make).
  bool wantScaled(const JobPtr& job, const SDL_Rect& from, int w, int h);
  // Takes over the pictures decoded before the window, when they are in this decoder's formats
  // (false, and they are left alone, otherwise): request() then matches them by their bytes,
  // until the first takeDone() (the first frame's present), which drops those left unmatched.
  bool adopt(const PicturesBeforeTheWindow& early);
  // Appends the jobs finished since the last call.
  void takeDone(std::vector<JobPtr>& out);
  // Main thread, in the time before the next frame is due: decodes the oldest picture no thread
  // has begun, kRowsAStep rows at a time, while timeLeft() says there is time for another step
  // (asked before each one), so that no frame waits for more than one step. A picture left half
  // done is taken up again by the next call, or by finish() if a frame wants it first; one done
  // is scaled as asked (a step of its own) and handed over by takeDone as a thread's would be.
  // On a busy machine the threads may not run for seconds: then the main thread decodes the
  // next scene's pictures itself, spread over the frames before it shows. True if it did any.
  bool decodeWhileIdle(const std::function<bool()>& timeLeft);
  static constexpr int kRowsAStep = 16;
  // Steps of decodeWhileIdle so far (tests).
  uint64_t idleSteps() const { return idleSteps_; }
  // Waits until no job is queued or being decoded (tests and benchmarks).
  void waitIdle();
  // While held the threads begin no job, and touch no lock (tests: a thread that does not run,
  // as on a busy machine, for as long as the test wants). finish() still decodes on the spot.
  void hold(bool held);
  // How many threads the machine gives this process (its CPU affinity), less one for the main
  // thread, from 1 to 3.
  static int threadsForThisMachine();
  const TextureFormats& formats() const { return formats_; }

 private:
  void work();

  // Hands the jobs requested while the lock was busy to the threads; false if it still is.
  bool handOver(std::unique_lock<std::mutex>& lock);

  // The main thread's own job in decodeWhileIdle: a queued one taken from the threads.
  bool takeQueuedJob();
  void endIdleJob();

  TextureFormats formats_;
  std::function<void()> begun_;
  JobPtr idleJob_;  // main thread: the picture decodeWhileIdle is decoding
  std::unique_ptr<PictureInRows> idleRows_;
  std::vector<JobPtr> doneHere_;  // main thread: finished by decodeWhileIdle, not yet taken
  std::vector<JobPtr> early_;     // main thread: decoded before the window, not yet matched
  uint64_t idleSteps_ = 0;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::counting_semaphore<> work_{0};  // a permit per job queued (or per thread, to stop)
  std::deque<JobPtr> queue_;
  std::vector<JobPtr> outbox_;  // main thread: requested while the threads held the lock
  std::vector<JobPtr> done_;
  std::vector<std::thread> threads_;
  int busy_ = 0;  // threads decoding now
  bool stopping_ = false;
  std::atomic<bool> held_{false};
};

// [SECTION] Before the window ------------------------------------------------------------------

// Pictures decoded before the window opens, on a thread of the launch's own priority, while the
// main thread waits for SDL to start its video (30 to 40 ms): the pictures the last launch
// showed in its first frame, for this launch's first frame. The decoder made with the window
// takes them over (PictureDecoder::adopt) when the renderer's formats are the ones they were
// decoded for; a picture the launch names whose bytes are those of one of them is that one (its
// pixels, or, if the thread has not finished it, decoded by the frame that wants it, never
// waited for). Those no picture of the launch matched go after the first frame.
class PicturesBeforeTheWindow {
 public:
  // Reads the files (named by their paths) and starts decoding them for `formats`; a file that
  // cannot be read is left out.
  PicturesBeforeTheWindow(const std::vector<std::string>& paths, TextureFormats formats);
  ~PicturesBeforeTheWindow();
  PicturesBeforeTheWindow(const PicturesBeforeTheWindow&) = delete;
  PicturesBeforeTheWindow& operator=(const PicturesBeforeTheWindow&) = delete;
  size_t size() const { return jobs_.size(); }
  const TextureFormats& formats() const { return formats_; }

 private:
  friend class PictureDecoder;
  TextureFormats formats_;
  std::vector<PictureDecoder::JobPtr> jobs_;
};

}  // namespace eng::sdl
