// Screen geometry shared by every screen: the landscape / portrait pair rule and the tall-screen
// offset.
#pragma once

#include "app/globals.h"
#include "engine/director.h"
#include "engine/geometry.h"

// The game is landscape when its design area is wider than tall. Launch fixes the design area from
// the window (strictly wider than tall is landscape; a square window counts as portrait), and it
// stays: a window resized mid-run keeps the launch layout, stretched to fill it, rather than
// mixing positions of both.
inline bool isLandscape() {
  const eng::Size d = eng::Director::instance()->designSize();
  return d.width > d.height;
}

// Picks the landscape or the portrait value of a position pair.
template <class T>
T lp(const T& landscape, const T& portrait) {
  return isLandscape() ? landscape : portrait;
}
inline eng::Vec2 lp(eng::Vec2 landscape, eng::Vec2 portrait) {
  return isLandscape() ? landscape : portrait;
}

// Centre of the design area: (512, 384) landscape, (384, 512) portrait.
inline eng::Vec2 designCentre() { return lp(eng::Vec2{512, 384}, eng::Vec2{384, 512}); }

// Items at the left edge move left by this much (and right-edge items right) on tall screens, so
// that once the layer is squeezed they still sit near the screen's edges.
constexpr float kTallScreenOffset = 130;

// The edge offset a screen applies along x: the squeeze narrows x only in landscape. In portrait
// the layer is squeezed along y, the full width stays on screen, and an offset along x would
// push the edge buttons off it.
inline float edgeOffset() { return isIphone5 && isLandscape() ? kTallScreenOffset : 0; }

// Squeezes a screen's layer for tall screens: 0.8 along the window's longer axis.
void squeezeForTallScreen(eng::Node* layer);
