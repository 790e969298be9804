// Picture drawing: every shape name of the manifest maps to one drawing function.
//
// - shapes() is the table; drawPicture() draws one manifest row into a PNG.
// - A shape function draws into a transparent w x h cairo surface. cairo's y grows downwards,
//   while the game measures a sprite's local points from its bottom-left corner, so a local
//   point (x, y) is (x, h - y) here.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "manifest.h"
#include "paint.h"

namespace assetgen {

// What a shape function gets: the context, the picture size, the row's colours, label and
// variant (the text after ':' in the shape column), and a generator seeded from the file name.
struct Pic {
  cairo_t* cr = nullptr;
  double w = 0;
  double h = 0;
  std::vector<Col> cols;
  std::string label;
  std::string variant;
  Rng rng{""};
  double lw = 2;  // outline width that suits the picture size

  // Colour i of the row, or the fallback when the row gives fewer colours.
  Col c(size_t i, const char* fallback) const;
  int num(int fallback) const;  // the variant as a number
};

using ShapeFn = std::function<void(Pic&)>;
using ShapeTable = std::map<std::string, ShapeFn>;

void addUiShapes(ShapeTable& table);
void addKitchenShapes(ShapeTable& table);
void addFoodShapes(ShapeTable& table);
const ShapeTable& shapes();

// Draws one manifest row into a PNG at outPath (written through a temporary name).
bool drawPicture(const Entry& entry, const std::string& outPath, std::string* error);
// The same drawing as a scalable SVG (the shapes are paths, so it scales to any size).
bool drawPictureSvg(const Entry& entry, const std::string& outPath, std::string* error);

// Pieces shared between the files (positions in cairo units of the current picture).
void drawSteelPlate(Pic& p, double cx, double cy, double rx, double ry, Col base);
// `outline` is the width of its outline; 0 picks one that suits its size.
void drawPuri(Pic& p, double cx, double cy, double rx, double ry, Col base, bool puffed,
              double outline = 0);
void drawFlatPuri(Pic& p, double cx, double cy, double rx, double ry, Col base);
void drawSamosa(Pic& p, double cx, double cy, double size, Col base);
// A heap of pieces: the mound's foot is at baseY; `bits` names the kind of piece (petals,
// rings, cubes, leaves, chunks, balls, grains, strands, powder, mash, mixed).
void drawHeap(Pic& p, const std::string& bits, double cx, double baseY, double halfW, double height,
              const std::vector<Col>& colours);
// One piece of a heap, centred on (x, y), about `s` across.
void drawBit(Pic& p, const std::string& bits, double x, double y, double s, Col c, Col hi,
             Col edge);
// A puddle of sauce with a shine.
void drawPool(Pic& p, double cx, double cy, double rx, double ry, Col base, Col hi);

}  // namespace assetgen
