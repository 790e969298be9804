#include "app/AppActivity.h"

#include <cmath>  // Required for: std::isfinite

#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"

AppActivity& AppActivity::instance() {
  static AppActivity activity;
  return activity;
}

void AppActivity::define(const std::string& name, const std::string& signature, Method method) {
  methods_[{name, signature}] = std::move(method);
}

bool AppActivity::callStaticVoidMethod(const std::string& name, const std::string& signature,
                                       const std::vector<std::string>& args) {
  auto it = methods_.find({name, signature});
  if (it == methods_.end()) return false;
  it->second(args);
  return true;
}

namespace {

// Runs fn on the main thread in the director's next step.
void onMainThread(std::function<void(eng::Director&)> fn) {
  eng::Director* director = eng::Director::instance();
  if (!director) return;
  director->mainQueue().post([director, fn = std::move(fn)] { fn(*director); });
}

}  // namespace

void AppActivity::callScaleMyView(float ratio) {
  // A ratio that is not a number, or not above zero, would scale the scene to nothing or to NaN,
  // where no touch can hit anything again.
  if (!std::isfinite(ratio) || ratio <= 0) {
    eng::logWarning("the activity reported a banner ratio of %g; ignored",
                    static_cast<double>(ratio));
    return;
  }
  onMainThread([ratio](eng::Director& director) {
    eng::KvStore& store = director.store();
    store.setBool("isAdLoaded", true);
    store.flush();
    store.setFloat("AdScaleRatio", ratio);
    store.flush();
    // The banner takes the bottom of the screen: the scene shrinks vertically to make room.
    if (eng::Scene* scene = director.runningScene()) {
      scene->runAction(eng::ScaleTo::create(0.5, 1.0f, ratio));
    }
  });
}

void AppActivity::callSetRewardedVideoClosed(bool closed) {
  if (!closed) return;
  onMainThread([](eng::Director& director) {
    director.store().setBool("isVideoClosed", true);
    director.store().flush();
  });
}

void AppActivity::callSetRewardedVideoCompleted(bool completed) {
  if (!completed) return;
  onMainThread([](eng::Director& director) {
    director.store().setBool("isVideoCompleted", true);
    director.store().flush();
  });
}
