/*
 * Narrows one axis of a layer and leaves the other alone.
 */
#include "common/layout.h"

#include "app/globals.h"

void squeezeForTallScreen(eng::Node* layer) {
  if (!isIphone5) return;
  if (isLandscape()) {
    layer->setScaleX(0.8f);
  } else {
    layer->setScaleY(0.8f);
  }
}
