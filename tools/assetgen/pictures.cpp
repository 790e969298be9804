#include "pictures.h"

#include <cairo-svg.h>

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

namespace {

// Draws one manifest row onto a surface of its size; false, with *error, if it cannot.
bool paint(const Entry& entry, cairo_surface_t* surface, std::string* error) {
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
  p.lw = std::clamp(std::min(p.w, p.h) / 45.0, 1.2, 5.0);
  for (const std::string& word : entry.colours) {
    Col c;
    if (!parseColour(word, &c)) {
      *error = "bad colour '" + word + "' (use #rrggbb or #rrggbbaa)";
      return false;
    }
    p.cols.push_back(c);
  }
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  p.cr = cr;
  it->second(p);
  const cairo_status_t st = cairo_status(cr);
  cairo_destroy(cr);
  if (st != CAIRO_STATUS_SUCCESS) {
    *error = std::string("cannot draw: ") + cairo_status_to_string(st);
    return false;
  }
  return true;
}

bool moveIntoPlace(const std::string& part, const std::string& outPath, std::string* error) {
  std::error_code ec;
  std::filesystem::rename(part, outPath, ec);
  if (ec) {
    *error = "cannot move the picture into place: " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

bool drawPicture(const Entry& entry, const std::string& outPath, std::string* error) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, entry.width, entry.height);
  bool ok = paint(entry, surface, error);
  cairo_surface_flush(surface);
  const std::string part = outPath + ".part";
  if (ok) {
    const cairo_status_t st = cairo_surface_write_to_png(surface, part.c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
      *error = std::string("cannot write the PNG: ") + cairo_status_to_string(st);
      ok = false;
    }
  }
  cairo_surface_destroy(surface);
  return ok && moveIntoPlace(part, outPath, error);
}

bool drawPictureSvg(const Entry& entry, const std::string& outPath, std::string* error) {
  const std::string part = outPath + ".part";
  cairo_surface_t* surface = cairo_svg_surface_create(part.c_str(), entry.width, entry.height);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  bool ok = paint(entry, surface, error);
  cairo_surface_finish(surface);  // writes the file
  const cairo_status_t st = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (ok && st != CAIRO_STATUS_SUCCESS) {
    *error = std::string("cannot write the SVG: ") + cairo_status_to_string(st);
    ok = false;
  }
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(part, ec);
    return false;
  }
  return moveIntoPlace(part, outPath, error);
}

}  // namespace assetgen
