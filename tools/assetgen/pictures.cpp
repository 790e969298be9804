/*
 * Looks up a manifest row's shape, fills a Pic with the row's data, lets the shape function draw
 * on a cleared cairo surface and saves the result as a PNG. Shape and colours are checked before
 * the surface is created, so those early returns have nothing to release.
 */
#include "pictures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace assetgen {

Col Pic::c(size_t i, const char* fallback) const {
  return i < cols.size() ? cols[i] : hex(fallback);
}

int Pic::num(int fallback) const {
  if (variant.empty()) return fallback;
  char* end = nullptr;
  long v = std::strtol(variant.c_str(), &end, 10);
  // The whole variant must be numeric: "3" gives 3, while "peel2" or "3x" gives the fallback.
  return (end && *end == '\0') ? static_cast<int>(v) : fallback;
}

const ShapeTable& shapes() {
  static const ShapeTable table = [] {
    ShapeTable t;
    addUiShapes(t);
    addKitchenShapes(t);
    addFoodShapes(t);
    return t;
  }();
  return table;
}

bool drawPicture(const Entry& entry, const std::string& outPath, std::string* error) {
  const ShapeTable& table = shapes();
  auto it = table.find(entry.shape);
  if (it == table.end()) {
    *error = "unknown shape '" + entry.shape + "'";
    return false;
  }
  Pic p;
  p.w = entry.width;
  p.h = entry.height;
  p.label = entry.text;
  p.variant = entry.variant;
  p.rng = Rng(entry.name);
  // A shorter side of 90 gives 2; 45 would give 1 and is raised to 1.2, and 300 is held at 5.
  p.lw = std::clamp(std::min(p.w, p.h) / 45.0, 1.2, 5.0);
  for (const std::string& word : entry.colours) {
    Col c;
    if (!parseColour(word, &c)) {
      *error = "bad colour '" + word + "' (use #rrggbb or #rrggbbaa)";
      return false;
    }
    p.cols.push_back(c);
  }
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, entry.width, entry.height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  p.cr = cr;
  it->second(p);
  // A cairo context keeps its first error, so this one check covers every drawing call above.
  cairo_status_t st = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const std::string part = outPath + ".part";
  if (st == CAIRO_STATUS_SUCCESS) st = cairo_surface_write_to_png(surface, part.c_str());
  cairo_surface_destroy(surface);
  if (st != CAIRO_STATUS_SUCCESS) {
    *error = std::string("cannot draw or write the PNG: ") + cairo_status_to_string(st);
    return false;
  }
  std::error_code ec;
  // Renaming after a complete write means outPath never holds a half-written picture.
  std::filesystem::rename(part, outPath, ec);
  if (ec) {
    *error = "cannot move the PNG into place: " + ec.message();
    return false;
  }
  return true;
}

}  // namespace assetgen
