#include "desktop/trace.h"

#include <cmath>

#include "engine/event_dispatch.h"
#include "engine/log.h"
#include "engine/voices.h"

Trace::Trace(const std::string& path) {
  if (path.empty()) return;
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) eng::logWarning("cannot write the trace to %s", path.c_str());
}

Trace::~Trace() { close(); }

void Trace::close() {
  // A second close, such as the destructor's after an explicit one, stops here.
  if (!file_) return;
  eng::setLogObserver(nullptr);
  eng::TouchListener::onAnyEnabledChanged = nullptr;
  // An attached director must still be alive at this point, since its hooks are cleared through
  // it.
  if (director_) {
    director_->onSceneEntered = nullptr;
    director_->events().onEnabledChanged = nullptr;
  }
  std::fclose(file_);
  file_ = nullptr;
}

void Trace::write(const std::string& event, nlohmann::json fields) {
  if (!file_) return;
  // The ordered kind keeps t, frame and event at the front; the plain one would sort the keys.
  nlohmann::ordered_json line;
  const double t = director_ ? director_->time() : 0;
  // Four decimals: 2.016666 is written as 2.0167.
  line["t"] = std::round(t * 10000) / 10000;
  line["frame"] = director_ ? director_->frameCount() : 0;
  line["event"] = event;
  for (auto& [key, value] : fields.items()) line[key] = value;
  // Invalid UTF-8 in a string is replaced; by default dump would throw on it.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::fprintf(file_, "%s\n", text.c_str());
  // Flushed per line, so the lines written so far survive a crash.
  std::fflush(file_);
}

void Trace::attach(eng::Director& director) {
  director_ = &director;
  if (!file_) return;
  director.onSceneEntered = [this](eng::Scene* scene) {
    write("scene", {{"name", scene->name()}});
  };
  director.events().onEnabledChanged = [this](bool on) { write("dispatch", {{"enabled", on}}); };
  // This hook is static, shared by all listeners: attaching a second trace takes it over from the
  // first.
  eng::TouchListener::onAnyEnabledChanged = [this](eng::TouchListener*, bool on) {
    write("touchListener", {{"enabled", on}});
  };
  eng::setLogObserver([this](eng::LogLevel level, const std::string& line) {
    // Indexed by the level's value, so the order must match eng::LogLevel.
    static const char* names[] = {"debug", "info", "warning", "error"};
    write("log", {{"level", names[static_cast<int>(level)]}, {"line", line}});
  });
}

void TracingAudio::playMusic(const std::string& file, bool loop) {
  inner_->playMusic(file, loop);
  trace_.write("music", {{"file", file}, {"loop", loop}, {"channel", "music"}});
}

void TracingAudio::pauseMusic() {
  inner_->pauseMusic();
  trace_.write("pauseMusic");
}

void TracingAudio::resumeMusic() {
  inner_->resumeMusic();
  trace_.write("resumeMusic");
}

void TracingAudio::setMusicVolume(float v) {
  inner_->setMusicVolume(v);
  trace_.write("musicVolume", {{"value", v}});
}

unsigned TracingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                  float gain) {
  const unsigned id = inner_->playEffect(file, loop, pitch, pan, gain);
  nlohmann::json fields = {{"file", file}, {"id", id}, {"channel", "effect"}, {"loop", loop}};
  // A spoken clip says in which language it was heard.
  const std::string language = eng::voices().resolve(file).language;
  if (!language.empty()) fields["language"] = language;
  trace_.write("sound", fields);
  return id;
}

void TracingAudio::stopEffect(unsigned id) {
  inner_->stopEffect(id);
  trace_.write("stop", {{"id", id}});
}

void TracingAudio::pauseAllEffects() {
  inner_->pauseAllEffects();
  trace_.write("pauseAll");
}

void TracingAudio::resumeAllEffects() {
  inner_->resumeAllEffects();
  trace_.write("resumeAll");
}

void TracingAudio::stopAllEffects() {
  inner_->stopAllEffects();
  trace_.write("stopAll");
}

void TracingAudio::setEffectsVolume(float v) {
  inner_->setEffectsVolume(v);
  trace_.write("effectsVolume", {{"value", v}});
}

// Passed on without a trace line.
void TracingAudio::end() { inner_->end(); }
