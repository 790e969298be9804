// --layout-report FILE: what every screen showed where, one JSON line each time a scene enters
// and each time a touch begins, so that a run can be checked from outside:
//
//   {"t":9.45,"frame":567,"scene":"BhelV1","visible":[0,-128,768,1152],
//    "props":[{"name":"knife","box":[563,155,713,345],"touchable":true},...]}
//
// The visible area and the boxes are in the screen layer's design units, after the squeeze
// (x0, y0, x1, y1, y up); props hidden or fully transparent are left out.
#pragma once

#include <cstdio>
#include <string>

#include "engine/director.h"

class LayoutReport {
 public:
  // An empty path reports nothing.
  explicit LayoutReport(const std::string& path);
  ~LayoutReport();
  bool isOpen() const { return file_ != nullptr; }
  // Hears the director's scene entries and touch begins (after the trace has hooked its own,
  // which still hears them).
  void attach(eng::Director& director);
  // Writes the running screen's line now.
  void write(eng::Director& director);
  void close();

 private:
  FILE* file_ = nullptr;
  eng::Director* director_ = nullptr;
};
