/*
 * Draws with cairo in two stages: path functions add an outline to the context's current path,
 * then a paint function fills or strokes that path and clears it. Callers build one path, paint
 * it, then build the next, because a path left unpainted would join whatever is painted after it.
 * Irregular shapes take their wobble from an Rng seeded by hashing a string, so the same seed and
 * the same order of calls repeat the same shape. The plain paint functions leave their colour and
 * line settings on the context, while shadow and label restore it.
 */
#include "paint.h"

#include <cmath>
#include <cstdint>

namespace assetgen {

namespace {

uint32_t fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

}  // namespace

Rng::Rng(const std::string& seed) : gen_(fnv1a(seed)) {}

double Rng::uni() { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }

double Rng::range(double lo, double hi) { return lo + (hi - lo) * uni(); }

// A draw of 0.75 with n = 4 gives 3. When n is 1 or less the result is 0 and no number is drawn,
// so the sequence does not advance. The final % n turns a product rounded up to n into 0.
int Rng::pick(int n) { return n <= 1 ? 0 : static_cast<int>(uni() * n) % n; }

void setColour(cairo_t* cr, Col c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // A zero scale would give cairo a matrix it cannot invert and put the context in an error state.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // The path is already held in device space, so restoring here keeps the ellipse but lets a later
  // stroke have an even width.
  cairo_restore(cr);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A radius over half the shorter side would make the corner arcs overlap: a 24 by 12 box with r
  // = 10 gets 6.
  r = std::min(r, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

void smoothClosedPath(cairo_t* cr, const std::vector<Pt>& p) {
  const size_t n = p.size();
  if (n < 3) return;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, p[0].x, p[0].y);
  for (size_t i = 0; i < n; ++i) {
    const Pt& p0 = p[(i + n - 1) % n];
    const Pt& p1 = p[i];
    const Pt& p2 = p[(i + 1) % n];
    const Pt& p3 = p[(i + 2) % n];
    // The Catmull-Rom tangent at p1 is (p2 - p0) / 2 and a Bezier handle is a third of the
    // tangent, hence the division by 6.
    cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                   p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
  }
  cairo_close_path(cr);
}

void blobPath(cairo_t* cr, Rng& rng, double cx, double cy, double rx, double ry, int points,
              double jitter) {
  std::vector<Pt> pts;
  // The shape takes points + 1 random numbers, so changing the point count shifts everything drawn
  // later from the same rng.
  const double rot = rng.uni() * 2 * M_PI;
  for (int i = 0; i < points; ++i) {
    double a = rot + 2 * M_PI * i / points;
    double k = 1 + jitter * (rng.uni() * 2 - 1);
    pts.push_back({cx + rx * k * std::cos(a), cy + ry * k * std::sin(a)});
  }
  smoothClosedPath(cr, pts);
}

void moundPath(cairo_t* cr, Rng& rng, double cx, double baseY, double halfW, double height,
               double bumps) {
  std::vector<Pt> pts;
  const int top = 9;
  // Top arc from the left foot over the crown to the right foot.
  for (int i = 0; i <= top; ++i) {
    double t = static_cast<double>(i) / top;
    double a = M_PI * (1 - t);
    // The two feet stay fixed and draw nothing; the eight points between them take one random
    // number each.
    double k = (i == 0 || i == top) ? 1.0 : 1 + bumps * (rng.uni() * 2 - 1);
    pts.push_back({cx + halfW * std::cos(a), baseY - height * std::sin(a) * k});
  }
  // Foot: a shallow curve back to the left.
  const double foot = height * 0.18;
  // Runs from right to left to continue the outline. The ends t = 0 and t = 1 are left out because
  // they would nearly repeat the feet.
  for (int i = 1; i < 4; ++i) {
    double t = static_cast<double>(i) / 4;
    double a = M_PI * t;
    pts.push_back({cx + halfW * 0.98 * std::cos(a), baseY + foot * std::sin(a)});
  }
  smoothClosedPath(cr, pts);
}

void polygonPath(cairo_t* cr, const std::vector<Pt>& pts) {
  if (pts.empty()) return;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
  cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double rOut, double rIn, int spikes,
              double rotation) {
  std::vector<Pt> pts;
  for (int i = 0; i < spikes * 2; ++i) {
    // With rotation 0 the first tip points straight up, as y grows downwards. Five spikes give ten
    // points 36 degrees apart.
    double a = rotation - M_PI / 2 + M_PI * i / spikes;
    double r = (i % 2 == 0) ? rOut : rIn;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  polygonPath(cr, pts);
}

void paintShape(cairo_t* cr, Col fill, double lw, double y0, double y1) {
  cairo_pattern_t* pat = cairo_pattern_create_linear(0, y0, 0, y1);
  Col top = light(fill, 0.28);
  Col bottom = dark(fill, 0.12);
  cairo_pattern_add_color_stop_rgba(pat, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(pat, 0.55, fill.r, fill.g, fill.b, fill.a);
  cairo_pattern_add_color_stop_rgba(pat, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, pat);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(pat);
  if (lw > 0) {
    setColour(cr, dark(fill, 0.5));
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  } else {
    cairo_new_path(cr);
  }
}

void paintFlat(cairo_t* cr, Col fill, double lw, Col outline) {
  setColour(cr, fill);
  cairo_fill_preserve(cr);
  if (lw > 0) {
    setColour(cr, outline);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  } else {
    cairo_new_path(cr);
  }
}

void paintFlat(cairo_t* cr, Col fill, double lw) { paintFlat(cr, fill, lw, dark(fill, 0.5)); }

void fillOnly(cairo_t* cr, Col fill) {
  setColour(cr, fill);
  cairo_fill(cr);
}

void strokeOnly(cairo_t* cr, Col c, double lw) {
  setColour(cr, c);
  cairo_set_line_width(cr, lw);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double a) {
  ellipsePath(cr, cx, cy, rx, ry);
  fillOnly(cr, Col{1, 1, 1, a});
}

void shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double a) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* pat = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(pat, 0, 0.1, 0.05, 0, a);
  cairo_pattern_add_color_stop_rgba(pat, 1, 0.1, 0.05, 0, 0);
  cairo_set_source(cr, pat);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
  cairo_restore(cr);
}

double fitText(cairo_t* cr, const std::string& text, double maxWidth, double maxSize) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  double size = maxSize;
  while (size > 6) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    if (ext.x_advance <= maxWidth) break;
    // Each step cuts 8%, so 20 goes to 18.4 and then about 16.9. A size that reaches 6 or less is
    // returned without being measured.
    size *= 0.92;
  }
  return size;
}

void label(cairo_t* cr, const std::string& text, double cx, double cy, double size, Col fill,
           Col outline, double outlineW) {
  if (text.empty()) return;
  cairo_save(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  // y_bearing is negative for ink above the baseline: with a bearing of -10 and a height of 10 the
  // baseline lands at cy + 5, which centres the ink on cy.
  cairo_move_to(cr, cx - ext.x_advance / 2, cy - (ext.y_bearing + ext.height / 2));
  cairo_text_path(cr, text.c_str());
  if (outlineW > 0) {
    setColour(cr, outline);
    cairo_set_line_width(cr, outlineW);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The stroke comes before the fill so that an opaque fill covers its inner half, leaving about
    // outlineW / 2 visible around the letters.
    cairo_stroke_preserve(cr);
  }
  setColour(cr, fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace assetgen
