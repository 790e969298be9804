#include "harness/harness.h"

#include <memory>

#include "app/AppDelegate.h"

void setUpGame(eng::Director& director, Trace& trace, std::function<void()>& onBackground,
               std::function<void()>& onForeground, const std::function<void()>& install) {
  if (trace.isOpen())
    director.setAudio(std::make_unique<TracingAudio>(director.takeAudio(), trace));
  director.onSceneReleased = [&director] { director.textures().removeUnused(); };
  install();
  appNativeInit();
  onBackground = [] {
    if (AppDelegate* app = application()) app->applicationDidEnterBackground();
  };
  onForeground = [] {
    if (AppDelegate* app = application()) app->applicationWillEnterForeground();
  };
  application()->applicationDidFinishLaunching();
}
