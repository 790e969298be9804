// Small cairo toolkit for the placeholder art: colours, paths and the flat cartoon look
// (base fill, soft top light, darker outline, white gloss).
#pragma once

#include <cairo.h>

#include <random>
#include <string>
#include <vector>

#include "colour.h"

namespace assetgen {

struct Pt {
  double x = 0, y = 0;
};

// Deterministic random numbers, seeded from the file name so every run draws the same pack.
class Rng {
 public:
  explicit Rng(const std::string& seed);
  double uni();  // [0, 1)
  double range(double lo, double hi);
  int pick(int n);  // 0 .. n-1

 private:
  std::mt19937 gen_;
};

void setColour(cairo_t* cr, Col c);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
// Smooth closed curve through the points (Catmull-Rom turned into Bezier segments).
void smoothClosedPath(cairo_t* cr, const std::vector<Pt>& pts);
// Irregular round shape: an ellipse whose radius wobbles by up to `jitter` (fraction).
void blobPath(cairo_t* cr, Rng& rng, double cx, double cy, double rx, double ry, int points,
              double jitter);
// A heap seen from the front: flat elliptical foot, rounded bumpy top.
void moundPath(cairo_t* cr, Rng& rng, double cx, double baseY, double halfW, double height,
               double bumps);
void polygonPath(cairo_t* cr, const std::vector<Pt>& pts);
void starPath(cairo_t* cr, double cx, double cy, double rOut, double rIn, int spikes,
              double rotation);

// Fills the current path with `fill` (lit a little from the top between y0 and y1) and strokes
// it with a darker outline of width lw. The path is consumed.
void paintShape(cairo_t* cr, Col fill, double lw, double y0, double y1);
// Flat fill plus outline, no light.
void paintFlat(cairo_t* cr, Col fill, double lw, Col outline);
void paintFlat(cairo_t* cr, Col fill, double lw);
void fillOnly(cairo_t* cr, Col fill);
void strokeOnly(cairo_t* cr, Col c, double lw);
// White highlight ellipse.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double a = 0.45);
// Soft round shadow under an object.
void shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double a = 0.22);
// Bold text centred on (cx, cy) with an outline; size is the font size in pixels.
void label(cairo_t* cr, const std::string& text, double cx, double cy, double size, Col fill,
           Col outline, double outlineW);
// Largest font size (<= maxSize) at which text fits in maxWidth.
double fitText(cairo_t* cr, const std::string& text, double maxWidth, double maxSize);

}  // namespace assetgen
