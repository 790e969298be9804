/*
 * Draws the manifest's pictures into a grid on one cairo surface and writes it as a PNG. Each cell
 * gets a checker, the scaled picture and two text lines: the name and the size recorded in the
 * entry. A picture that cannot be loaded leaves its checker and label in place and does not fail
 * the call; only the final write decides the result.
 */
#include "sheet.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>

namespace assetgen {

bool writeContactSheet(const std::vector<Entry>& entries, const std::string& packDir,
                       const std::string& outPath, std::string* error) {
  std::vector<const Entry*> pics;
  for (const Entry& e : entries) {
    if (e.kind == Kind::Picture) pics.push_back(&e);
  }
  const int cell = 180, label = 28, cols = 10;
  // Rounds up so that a part-filled last row gets its space: 11 pictures give (11 + 9) / 10 = 2
  // rows.
  const int rows = static_cast<int>((pics.size() + cols - 1) / cols);
  cairo_surface_t* sheet =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cell, rows * (cell + label));
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.82, 0.86, 0.9);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (size_t i = 0; i < pics.size(); ++i) {
    const int x = static_cast<int>(i % cols) * cell;
    const int y = static_cast<int>(i / cols) * (cell + label);
    // A checker behind each picture shows where it is transparent.
    for (int cy = 0; cy < cell; cy += 12) {
      for (int cx = 0; cx < cell; cx += 12) {
        // Neighbouring squares differ by 12 in one coordinate, so the parity flips at each step;
        // 180 / 12 gives exactly 15 squares a side.
        const bool odd = ((cx + cy) / 12) % 2;
        cairo_set_source_rgb(cr, odd ? 0.93 : 0.99, odd ? 0.93 : 0.99, odd ? 0.93 : 0.99);
        cairo_rectangle(cr, x + cx, y + cy, 12, 12);
        cairo_fill(cr);
      }
    }
    const std::string path = (std::filesystem::path(packDir) / pics[i]->name).string();
    cairo_surface_t* img = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
      const double w = cairo_image_surface_get_width(img);
      const double h = cairo_image_surface_get_height(img);
      // Shrinks to fit 172 pixels but never enlarges: 344x172 gets s = 0.5 and is drawn 172x86,
      // while a 50x50 icon keeps its size.
      const double s = std::min(1.0, (cell - 8) / std::max(w, h));
      cairo_save(cr);
      // Translating before scaling keeps the centring offset in sheet pixels; the save and restore
      // around it stop both from reaching the labels and later cells.
      cairo_translate(cr, x + (cell - w * s) / 2, y + (cell - h * s) / 2);
      cairo_scale(cr, s, s);
      cairo_set_source_surface(cr, img, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    // Needed on failure as well: cairo returns an error surface, not null, and destroying that is
    // allowed.
    cairo_surface_destroy(img);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
    cairo_set_font_size(cr, 10);
    cairo_move_to(cr, x + 3, y + cell + 11);
    cairo_show_text(cr, pics[i]->name.c_str());
    const std::string size = std::to_string(pics[i]->width) + "x" + std::to_string(pics[i]->height);
    cairo_move_to(cr, x + 3, y + cell + 24);
    cairo_show_text(cr, size.c_str());
  }
  cairo_destroy(cr);
  // Writing a surface that is already in an error state returns that error, so a failed creation
  // above is reported here as well.
  cairo_status_t st = cairo_surface_write_to_png(sheet, outPath.c_str());
  cairo_surface_destroy(sheet);
  if (st != CAIRO_STATUS_SUCCESS) {
    *error = "cannot write the contact sheet: " + std::string(cairo_status_to_string(st));
    return false;
  }
  return true;
}

}  // namespace assetgen
