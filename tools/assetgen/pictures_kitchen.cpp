// Kitchen things: boards, knife, plates, bowls, the stove and its pans, spoons and tools, and the
// packets and bottles of the panels.
#include <cmath>

#include "pictures.h"

namespace assetgen {

namespace {

const Col kSteelDark{0.42, 0.45, 0.5, 1};

// A linear gradient across x from a lit left edge to a darker right edge (a cylinder).
void fillAcross(cairo_t* cr, Col c, double x0, double x1) {
  cairo_pattern_t* pat = cairo_pattern_create_linear(x0, 0, x1, 0);
  Col a = light(c, 0.35), m = c, b = dark(c, 0.25);
  cairo_pattern_add_color_stop_rgba(pat, 0, m.r, m.g, m.b, m.a);
  cairo_pattern_add_color_stop_rgba(pat, 0.3, a.r, a.g, a.b, a.a);
  cairo_pattern_add_color_stop_rgba(pat, 1, b.r, b.g, b.b, b.a);
  cairo_set_source(cr, pat);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(pat);
}

void outline(cairo_t* cr, Col c, double lw) {
  setColour(cr, dark(c, 0.5));
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
}

// ---------------------------------------------------------------------------------------------
// Boards

void board(Pic& p) {
  cairo_t* cr = p.cr;
  const Col wood = p.c(0, "#d9a066");
  const double w = p.w, h = p.h;
  if (p.variant == "round") {
    // A round rolling board (chakla) seen from above at a slant, its thickness below.
    ellipsePath(cr, w / 2, h * 0.53, w * 0.48, h * 0.44);
    fillOnly(cr, dark(wood, 0.35));
    ellipsePath(cr, w / 2, h * 0.47, w * 0.48, h * 0.43);
    paintShape(cr, wood, p.lw * 1.2, 0, h);
    for (int i = 1; i <= 3; ++i) {
      ellipsePath(cr, w / 2 + i * 3, h * 0.47, w * 0.12 * i, h * 0.11 * i);
      strokeOnly(cr, alpha(dark(wood, 0.3), 0.35), p.lw * 0.8);
    }
    gloss(cr, w * 0.3, h * 0.25, w * 0.12, h * 0.05, 0.3);
    return;
  }
  // A chopping board with rounded corners, wood grain, a hanging hole and a visible edge.
  roundRectPath(cr, w * 0.02, h * 0.08, w * 0.96, h * 0.9, 26);
  fillOnly(cr, dark(wood, 0.35));
  roundRectPath(cr, w * 0.02, h * 0.03, w * 0.96, h * 0.88, 26);
  paintShape(cr, wood, p.lw * 1.2, 0, h);
  cairo_save(cr);
  roundRectPath(cr, w * 0.02, h * 0.03, w * 0.96, h * 0.88, 26);
  cairo_clip(cr);
  for (int i = 0; i < 9; ++i) {
    double y = h * (0.1 + 0.09 * i) + p.rng.range(-4, 4);
    cairo_move_to(cr, 0, y);
    cairo_curve_to(cr, w * 0.3, y + p.rng.range(-8, 8), w * 0.6, y + p.rng.range(-8, 8), w, y);
    strokeOnly(cr, alpha(dark(wood, 0.25), 0.35), p.lw * 0.8);
  }
  cairo_restore(cr);
  ellipsePath(cr, w * 0.9, h * 0.2, 10, 10);
  paintFlat(cr, dark(wood, 0.5), p.lw);
}

// Knife: blade on the left with its edge below, handle on the right.
void knife(Pic& p) {
  cairo_t* cr = p.cr;
  const Col blade = p.c(0, "#dfe4ea");
  const Col handle = p.c(1, "#c0392b");
  const double w = p.w, h = p.h;
  cairo_new_path(cr);
  cairo_move_to(cr, w * 0.02, h * 0.62);
  cairo_curve_to(cr, w * 0.08, h * 0.2, w * 0.3, h * 0.16, w * 0.62, h * 0.16);
  cairo_line_to(cr, w * 0.62, h * 0.8);
  cairo_line_to(cr, w * 0.18, h * 0.8);
  cairo_curve_to(cr, w * 0.1, h * 0.8, w * 0.04, h * 0.74, w * 0.02, h * 0.62);
  cairo_close_path(cr);
  paintShape(cr, blade, p.lw * 1.2, h * 0.16, h * 0.8);
  cairo_move_to(cr, w * 0.1, h * 0.7);
  cairo_line_to(cr, w * 0.6, h * 0.7);
  strokeOnly(cr, Col{1, 1, 1, 0.8}, p.lw * 1.2);
  gloss(cr, w * 0.36, h * 0.34, w * 0.16, h * 0.05, 0.6);
  roundRectPath(cr, w * 0.6, h * 0.3, w * 0.38, h * 0.36, h * 0.16);
  paintShape(cr, handle, p.lw * 1.2, h * 0.3, h * 0.66);
  for (double x : {w * 0.72, w * 0.86}) {
    ellipsePath(cr, x, h * 0.48, 4, 4);
    paintFlat(cr, hex("#f1f3f5"), 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Plates and bowls

void plate(Pic& p) {
  cairo_t* cr = p.cr;
  const double w = p.w, h = p.h, cx = w / 2, cy = h / 2;
  const std::string& v = p.variant;
  if (v == "ceramic") {
    const Col white = p.c(0, "#fdfefe");
    const Col band = p.c(1, "#1e88e5");
    shadow(cr, cx, cy + h * 0.08, w * 0.48, h * 0.42);
    ellipsePath(cr, cx, cy + 3, w * 0.48, h * 0.44);
    fillOnly(cr, dark(white, 0.2));
    ellipsePath(cr, cx, cy, w * 0.48, h * 0.44);
    paintFlat(cr, white, p.lw, hex("#90a4ae"));
    ellipsePath(cr, cx, cy, w * 0.42, h * 0.37);
    strokeOnly(cr, band, p.lw * 2.2);
    for (int i = 0; i < 16; ++i) {
      double a = i * 2 * M_PI / 16;
      ellipsePath(cr, cx + std::cos(a) * w * 0.45, cy + std::sin(a) * h * 0.405, 3, 2.2);
      fillOnly(cr, band);
    }
    ellipsePath(cr, cx, cy + 3, w * 0.33, h * 0.27);
    fillOnly(cr, hex("#f4f6f7"));
    gloss(cr, cx - w * 0.22, cy - h * 0.2, w * 0.1, h * 0.04, 0.8);
    return;
  }
  drawSteelPlate(p, cx, cy, w * 0.48, h * 0.44, p.c(0, "#c9ced6"));
  if (v == "thali") {
    // A big thali: a ring of punched dots on the rim.
    for (int i = 0; i < 28; ++i) {
      double a = i * 2 * M_PI / 28;
      ellipsePath(cr, cx + std::cos(a) * w * 0.44, cy + std::sin(a) * h * 0.4, 2.6, 2);
      fillOnly(cr, dark(p.c(0, "#c9ced6"), 0.3));
    }
  }
}

// Bowl geometry shared by the back and front pictures, so that the two layers line up.
struct BowlShape {
  double cx, my, rx, ry;  // mouth ellipse
  double bottom, footW;   // the foot of the bowl
};

BowlShape bowlShape(const Pic& p) {
  return {p.w / 2, p.h * 0.23, p.w * 0.475, p.h * 0.2, p.h * 0.97, p.w * 0.22};
}

void bowlBodyPath(cairo_t* cr, const BowlShape& b) {
  cairo_new_path(cr);
  cairo_move_to(cr, b.cx - b.rx, b.my);
  cairo_curve_to(cr, b.cx - b.rx, b.my + (b.bottom - b.my) * 0.7, b.cx - b.footW * 1.3, b.bottom,
                 b.cx - b.footW, b.bottom);
  cairo_line_to(cr, b.cx + b.footW, b.bottom);
  cairo_curve_to(cr, b.cx + b.footW * 1.3, b.bottom, b.cx + b.rx, b.my + (b.bottom - b.my) * 0.7,
                 b.cx + b.rx, b.my);
}

void bowlBack(Pic& p) {
  cairo_t* cr = p.cr;
  const Col base = p.c(0, "#c9ced6");
  const BowlShape b = bowlShape(p);
  bowlBodyPath(cr, b);
  cairo_save(cr);
  cairo_translate(cr, b.cx, b.my);
  cairo_scale(cr, b.rx, b.ry);
  cairo_arc_negative(cr, 0, 0, 1, 0, M_PI);
  cairo_restore(cr);
  cairo_close_path(cr);
  fillAcross(cr, base, b.cx - b.rx, b.cx + b.rx);
  outline(cr, base, p.lw);
  // The inside: darker, lit on the far wall.
  ellipsePath(cr, b.cx, b.my, b.rx * 0.97, b.ry * 0.9);
  cairo_pattern_t* pat = cairo_pattern_create_linear(0, b.my - b.ry, 0, b.my + b.ry);
  Col in0 = dark(base, 0.45), in1 = light(base, 0.1);
  cairo_pattern_add_color_stop_rgb(pat, 0, in0.r, in0.g, in0.b);
  cairo_pattern_add_color_stop_rgb(pat, 1, in1.r, in1.g, in1.b);
  cairo_set_source(cr, pat);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
  ellipsePath(cr, b.cx, b.my, b.rx, b.ry);
  strokeOnly(cr, light(base, 0.4), p.lw * 1.4);
}

void bowlFront(Pic& p) {
  cairo_t* cr = p.cr;
  const Col base = p.c(0, "#c9ced6");
  const BowlShape b = bowlShape(p);
  // Everything of the body below the near half of the rim.
  bowlBodyPath(cr, b);
  cairo_save(cr);
  cairo_translate(cr, b.cx, b.my);
  cairo_scale(cr, b.rx, b.ry);
  cairo_arc(cr, 0, 0, 1, 0, M_PI);
  cairo_restore(cr);
  cairo_close_path(cr);
  fillAcross(cr, base, b.cx - b.rx, b.cx + b.rx);
  outline(cr, base, p.lw);
  cairo_save(cr);
  cairo_translate(cr, b.cx, b.my);
  cairo_scale(cr, b.rx, b.ry);
  cairo_arc(cr, 0, 0, 1, 0.05 * M_PI, 0.95 * M_PI);
  cairo_restore(cr);
  strokeOnly(cr, light(base, 0.5), p.lw * 1.6);
  gloss(cr, b.cx - b.rx * 0.55, (b.my + b.bottom) / 2 + 4, b.rx * 0.08, (b.bottom - b.my) * 0.25,
        0.45);
  if (p.variant == "clay") {
    // A painted band on the clay bowl.
    for (int i = 0; i < 7; ++i) {
      double x = b.cx - b.rx * 0.6 + i * b.rx * 0.2;
      ellipsePath(cr, x, (b.my + b.bottom) * 0.56, 4, 4);
      fillOnly(cr, hex("#fff1d6"));
    }
  }
}

// A bowl of chutney for the eating view: back, sauce and front in one picture.
void eatBowl(Pic& p) {
  bowlBack(p);
  const BowlShape b = bowlShape(p);
  const Col sauce = p.c(1, "#3f9b35");
  ellipsePath(p.cr, b.cx, b.my + b.ry * 0.2, b.rx * 0.88, b.ry * 0.72);
  paintFlat(p.cr, sauce, p.lw, dark(sauce, 0.4));
  gloss(p.cr, b.cx - b.rx * 0.3, b.my, b.rx * 0.2, b.ry * 0.2, 0.5);
  bowlFront(p);
}

// ---------------------------------------------------------------------------------------------
// The stove, its knobs and the pans

void stove(Pic& p) {
  cairo_t* cr = p.cr;
  const Col body = p.c(0, "#e9ecef");
  const Col top = p.c(1, "#343a40");
  const double w = p.w, h = p.h;
  // Top plate with the burner and the pan supports (world y 230..290).
  roundRectPath(cr, w * 0.03, h * 0.02, w * 0.94, h * 0.36, 16);
  paintShape(cr, top, p.lw * 1.2, 0, h * 0.38);
  ellipsePath(cr, w * 0.49, h * 0.2, w * 0.2, h * 0.11);
  paintFlat(cr, hex("#6c757d"), p.lw);
  ellipsePath(cr, w * 0.49, h * 0.2, w * 0.1, h * 0.055);
  paintFlat(cr, hex("#1d2124"), p.lw);
  for (int i = 0; i < 4; ++i) {
    double a = i * M_PI / 2 + M_PI / 4;
    cairo_move_to(cr, w * 0.49 + std::cos(a) * w * 0.1, h * 0.2 + std::sin(a) * h * 0.055);
    cairo_line_to(cr, w * 0.49 + std::cos(a) * w * 0.26, h * 0.2 + std::sin(a) * h * 0.14);
    strokeOnly(cr, hex("#adb5bd"), p.lw * 2);
  }
  // Front panel; the knob sits at local (194, 160).
  roundRectPath(cr, w * 0.02, h * 0.32, w * 0.96, h * 0.6, 18);
  paintShape(cr, body, p.lw * 1.3, h * 0.32, h * 0.92);
  roundRectPath(cr, w * 0.08, h * 0.42, w * 0.84, h * 0.42, 12);
  strokeOnly(cr, alpha(dark(body, 0.2), 0.8), p.lw);
  ellipsePath(cr, 194, h - 35, 40, 40);
  paintFlat(cr, dark(body, 0.12), p.lw);
  for (double x : {w * 0.18, w * 0.82}) {
    ellipsePath(cr, x, h - 35, 16, 16);
    paintFlat(cr, hex("#adb5bd"), p.lw);
  }
  // Feet.
  for (double x : {w * 0.1, w * 0.86}) {
    roundRectPath(cr, x, h * 0.9, w * 0.05, h * 0.09, 4);
    paintFlat(cr, top, p.lw);
  }
}

// A gas knob: its pointer up when off. On, the knob turns green and a gas flame burns over it,
// a blue crown with orange tongues filling the upper part of the picture, so that a child sees
// the stove is lit (the pan hides the burner itself).
void knob(Pic& p) {
  cairo_t* cr = p.cr;
  const bool on = p.variant == "on";
  const Col ring = p.c(0, on ? "#35b24a" : "#e63946");
  const Col face = p.c(1, "#f8f9fa");
  if (on) {
    // The knob, smaller, at the foot; the flame over it.
    const double cx = p.w / 2, cy = p.h * 0.72, r = p.h * 0.26;
    ellipsePath(cr, cx, cy, r, r);
    paintShape(cr, ring, p.lw, cy - r, cy + r);
    ellipsePath(cr, cx, cy, r * 0.68, r * 0.68);
    paintShape(cr, face, p.lw, cy - r, cy + r);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.6, cy);
    strokeOnly(cr, dark(ring, 0.3), r * 0.3);
    auto tongue = [&](double x, double base, double height, double half, Col fill, Col edge) {
      cairo_new_path(cr);
      cairo_move_to(cr, x - half, base);
      cairo_curve_to(cr, x - half * 1.2, base - height * 0.45, x - half * 0.2, base - height * 0.7,
                     x, base - height);
      cairo_curve_to(cr, x + half * 0.2, base - height * 0.7, x + half * 1.2, base - height * 0.45,
                     x + half, base);
      cairo_close_path(cr);
      paintFlat(cr, fill, 1.4, edge);
    };
    const double base = cy - r * 0.7;
    // Outer orange tongues, the tall middle one, then the blue heart.
    tongue(cx - p.w * 0.2, base, p.h * 0.34, p.w * 0.11, hex("#ff9f1c"), hex("#e85d04"));
    tongue(cx + p.w * 0.2, base, p.h * 0.34, p.w * 0.11, hex("#ff9f1c"), hex("#e85d04"));
    tongue(cx, base, p.h * 0.5, p.w * 0.16, hex("#ffb703"), hex("#e85d04"));
    tongue(cx, base, p.h * 0.26, p.w * 0.09, hex("#4cc9f0"), hex("#1d6fa5"));
    return;
  }
  const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2 - 2;
  ellipsePath(cr, cx, cy, r, r);
  paintShape(cr, ring, p.lw, cy - r, cy + r);
  ellipsePath(cr, cx, cy, r * 0.72, r * 0.72);
  paintShape(cr, face, p.lw, cy - r, cy + r);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx, cy - r * 0.62);
  strokeOnly(cr, dark(ring, 0.3), r * 0.22);
  gloss(cr, cx - r * 0.3, cy - r * 0.4, r * 0.22, r * 0.12, 0.6);
}

// The boiling pan. Back: the far wall, the inside and the handle; the body spans local x
// 110..360 and the mouth is centred at (235, 46), 125 x 40. Front: the near wall of the same
// body, in its own 250-wide picture (mouth centre (125, 22)).
void panBack(Pic& p) {
  cairo_t* cr = p.cr;
  const Col steel = p.c(0, "#aeb6bf");
  const Col handle = p.c(1, "#343a40");
  const double mx = 235, my = 46, rx = 125, ry = 40, bottom = p.h - 4;
  roundRectPath(cr, 4, my - 12, 118, 22, 11);
  paintShape(cr, handle, p.lw * 1.2, my - 12, my + 10);
  ellipsePath(cr, 24, my - 1, 6, 6);
  fillOnly(cr, hex("#e9ecef"));
  cairo_new_path(cr);
  cairo_move_to(cr, mx - rx, my);
  cairo_line_to(cr, mx - rx + 22, bottom - 10);
  cairo_curve_to(cr, mx - rx + 26, bottom, mx + rx - 26, bottom, mx + rx - 22, bottom - 10);
  cairo_line_to(cr, mx + rx, my);
  cairo_save(cr);
  cairo_translate(cr, mx, my);
  cairo_scale(cr, rx, ry);
  cairo_arc_negative(cr, 0, 0, 1, 0, M_PI);
  cairo_restore(cr);
  cairo_close_path(cr);
  fillAcross(cr, steel, mx - rx, mx + rx);
  outline(cr, steel, p.lw);
  ellipsePath(cr, mx, my, rx * 0.97, ry * 0.9);
  cairo_pattern_t* pat = cairo_pattern_create_linear(0, my - ry, 0, my + ry);
  Col in0 = dark(steel, 0.5), in1 = light(steel, 0.05);
  cairo_pattern_add_color_stop_rgb(pat, 0, in0.r, in0.g, in0.b);
  cairo_pattern_add_color_stop_rgb(pat, 1, in1.r, in1.g, in1.b);
  cairo_set_source(cr, pat);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
  ellipsePath(cr, mx, my, rx, ry);
  strokeOnly(cr, light(steel, 0.45), p.lw * 1.5);
}

void panFront(Pic& p) {
  cairo_t* cr = p.cr;
  const Col steel = p.c(0, "#aeb6bf");
  const double mx = p.w / 2, my = 22, rx = p.w / 2, ry = 40, bottom = p.h - 4;
  cairo_new_path(cr);
  cairo_move_to(cr, mx + rx, my);
  cairo_line_to(cr, mx + rx - 22, bottom - 10);
  cairo_curve_to(cr, mx + rx - 26, bottom, mx - rx + 26, bottom, mx - rx + 22, bottom - 10);
  cairo_line_to(cr, mx - rx, my);
  cairo_save(cr);
  cairo_translate(cr, mx, my);
  cairo_scale(cr, rx, ry);
  cairo_arc_negative(cr, 0, 0, 1, M_PI, 0);
  cairo_restore(cr);
  cairo_close_path(cr);
  fillAcross(cr, steel, 0, p.w);
  outline(cr, steel, p.lw);
  cairo_save(cr);
  cairo_translate(cr, mx, my);
  cairo_scale(cr, rx - 2, ry - 2);
  cairo_arc(cr, 0, 0, 1, 0.04 * M_PI, 0.96 * M_PI);
  cairo_restore(cr);
  strokeOnly(cr, light(steel, 0.55), p.lw * 1.8);
  gloss(cr, mx - rx * 0.6, (my + ry + bottom) / 2, rx * 0.06, (bottom - my - ry) * 0.3, 0.5);
}

// The frying kadhai: a round-bottomed iron pan with two loop handles. The mouth is centred at
// (150, 76), 135 x 48, in both pictures.
void kadhaiHandles(Pic& p, Col iron) {
  for (double x : {12.0, p.w - 12}) {
    ellipsePath(p.cr, x, 80, 11, 9);
    strokeOnly(p.cr, dark(iron, 0.3), p.lw * 2.2);
  }
}

void kadhaiBodyPath(cairo_t* cr, double mx, double my, double rx, double bottom) {
  cairo_new_path(cr);
  cairo_move_to(cr, mx + rx, my);
  cairo_curve_to(cr, mx + rx, my + (bottom - my) * 0.9, mx + rx * 0.4, bottom, mx, bottom);
  cairo_curve_to(cr, mx - rx * 0.4, bottom, mx - rx, my + (bottom - my) * 0.9, mx - rx, my);
}

void kadhaiBack(Pic& p) {
  cairo_t* cr = p.cr;
  const Col iron = p.c(0, "#5d6d7e");
  const double mx = p.w / 2, my = 76, rx = 135, ry = 48, bottom = p.h - 3;
  kadhaiHandles(p, iron);
  kadhaiBodyPath(cr, mx, my, rx, bottom);
  cairo_save(cr);
  cairo_translate(cr, mx, my);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
  cairo_restore(cr);
  cairo_close_path(cr);
  fillAcross(cr, iron, mx - rx, mx + rx);
  outline(cr, iron, p.lw);
  ellipsePath(cr, mx, my, rx * 0.97, ry * 0.9);
  cairo_pattern_t* pat = cairo_pattern_create_radial(mx, my + ry * 0.3, 5, mx, my, rx);
  Col in0 = light(iron, 0.15), in1 = dark(iron, 0.55);
  cairo_pattern_add_color_stop_rgb(pat, 0, in0.r, in0.g, in0.b);
  cairo_pattern_add_color_stop_rgb(pat, 1, in1.r, in1.g, in1.b);
  cairo_set_source(cr, pat);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
  ellipsePath(cr, mx, my, rx, ry);
  strokeOnly(cr, light(iron, 0.35), p.lw * 1.5);
}

void kadhaiFront(Pic& p) {
  cairo_t* cr = p.cr;
  const Col iron = p.c(0, "#5d6d7e");
  const double mx = p.w / 2, my = 76, rx = 135, ry = 48, bottom = p.h - 3;
  // Down the body from the right rim, up to the left rim, then back along the near rim.
  kadhaiBodyPath(cr, mx, my, rx, bottom);
  cairo_save(cr);
  cairo_translate(cr, mx, my);
  cairo_scale(cr, rx, ry);
  cairo_arc_negative(cr, 0, 0, 1, M_PI, 0);
  cairo_restore(cr);
  cairo_close_path(cr);
  fillAcross(cr, iron, mx - rx, mx + rx);
  outline(cr, iron, p.lw);
  cairo_save(cr);
  cairo_translate(cr, mx, my);
  cairo_scale(cr, rx - 2, ry - 2);
  cairo_arc(cr, 0, 0, 1, 0.04 * M_PI, 0.96 * M_PI);
  cairo_restore(cr);
  strokeOnly(cr, light(iron, 0.45), p.lw * 1.8);
  kadhaiHandles(p, iron);
  gloss(cr, mx - rx * 0.55, my + ry + 12, rx * 0.08, 14, 0.35);
}

// Water in the pan (translucent) and its boiling surface with steam.
void water(Pic& p) {
  cairo_t* cr = p.cr;
  const Col c = p.c(0, "#4fc3f7aa");
  const double cx = p.w / 2, cy = p.h / 2;
  if (p.variant == "steam") {
    for (int i = 0; i < 9; ++i) {
      double x = cx + p.rng.range(-p.w * 0.38, p.w * 0.38), y = p.h * p.rng.range(0.55, 0.85);
      double r = p.rng.range(3, 7);
      ellipsePath(cr, x, y, r, r);
      paintFlat(cr, Col{1, 1, 1, 0.35}, 1.2, Col{1, 1, 1, 0.9});
    }
    for (int k = 0; k < 3; ++k) {
      double x = cx + (k - 1) * p.w * 0.28;
      cairo_move_to(cr, x, p.h * 0.55);
      cairo_curve_to(cr, x - 10, p.h * 0.4, x + 10, p.h * 0.25, x, p.h * 0.05);
      strokeOnly(cr, Col{1, 1, 1, 0.55}, 4);
    }
    return;
  }
  ellipsePath(cr, cx, cy, p.w * 0.48, p.h * 0.44);
  paintFlat(cr, c, p.lw, alpha(dark(c, 0.3), 0.8));
  ellipsePath(cr, cx - p.w * 0.08, cy - p.h * 0.08, p.w * 0.3, p.h * 0.22);
  strokeOnly(cr, Col{1, 1, 1, 0.6}, p.lw * 1.2);
  ellipsePath(cr, cx + p.w * 0.15, cy + p.h * 0.08, p.w * 0.12, p.h * 0.1);
  strokeOnly(cr, Col{1, 1, 1, 0.45}, p.lw);
}

// Hot oil: a translucent golden pool with shine lines.
void oil(Pic& p) {
  cairo_t* cr = p.cr;
  const Col c = p.c(0, "#f4b82688");
  const double cx = p.w / 2, cy = p.h / 2;
  ellipsePath(cr, cx, cy, p.w * 0.48, p.h * 0.44);
  paintFlat(cr, c, p.lw, alpha(dark(c, 0.3), 0.6));
  for (int i = 0; i < 3; ++i) {
    double x = cx + (i - 1) * p.w * 0.22;
    cairo_move_to(cr, x - p.w * 0.08, cy - 3 + i * 3);
    cairo_line_to(cr, x + p.w * 0.08, cy - 3 + i * 3);
    strokeOnly(cr, Col{1, 1, 0.85, 0.7}, p.lw * 1.3);
  }
}

// The red mixing kadhai, seen from above at a slant: a wide rim, the inside and two handles.
void mixingPan(Pic& p) {
  cairo_t* cr = p.cr;
  const Col red = p.c(0, "#e63946");
  const Col inside = p.c(1, "#8d1b24");
  const double cx = p.w / 2, cy = p.h * 0.5, rx = p.w * 0.45, ry = p.h * 0.44;
  for (double x : {cx - rx - 2, cx + rx + 2}) {
    ellipsePath(cr, x, cy, 14, 18);
    paintFlat(cr, dark(red, 0.3), p.lw);
  }
  ellipsePath(cr, cx, cy + 8, rx, ry);
  fillOnly(cr, dark(red, 0.4));
  ellipsePath(cr, cx, cy, rx, ry);
  paintShape(cr, red, p.lw * 1.3, cy - ry, cy + ry);
  ellipsePath(cr, cx, cy + 4, rx * 0.85, ry * 0.8);
  cairo_pattern_t* pat = cairo_pattern_create_radial(cx, cy + 10, 10, cx, cy, rx * 0.85);
  Col a = light(inside, 0.25), b = dark(inside, 0.2);
  cairo_pattern_add_color_stop_rgb(pat, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(pat, 1, b.r, b.g, b.b);
  cairo_set_source(cr, pat);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx * 0.93, ry * 0.9);
  cairo_arc(cr, 0, 0, 1, 1.1 * M_PI, 1.45 * M_PI);
  cairo_restore(cr);
  strokeOnly(cr, Col{1, 1, 1, 0.55}, p.lw * 2);
}

// ---------------------------------------------------------------------------------------------
// Spoons and tools

// A slotted ladle; its round bowl is centred at local (50, 48), the handle rises to the right.
void ladle(Pic& p) {
  cairo_t* cr = p.cr;
  const Col steel = p.c(0, "#c9ced6");
  const Col grip = p.c(1, "#6b3b1f");
  const double bx = 50, by = p.h - 48, br = 44;
  cairo_move_to(cr, bx + br * 0.6, by - br * 0.7);
  cairo_line_to(cr, p.w - 16, 24);
  strokeOnly(cr, dark(steel, 0.45), 14);
  cairo_move_to(cr, bx + br * 0.6, by - br * 0.7);
  cairo_line_to(cr, p.w - 16, 24);
  strokeOnly(cr, steel, 9);
  cairo_move_to(cr, p.w - 30, 64);
  cairo_line_to(cr, p.w - 12, 14);
  strokeOnly(cr, dark(grip, 0.3), 20);
  cairo_move_to(cr, p.w - 30, 64);
  cairo_line_to(cr, p.w - 12, 14);
  strokeOnly(cr, grip, 15);
  ellipsePath(cr, bx, by, br, br * 0.8);
  paintShape(cr, steel, p.lw * 1.2, by - br, by + br);
  ellipsePath(cr, bx, by, br * 0.78, br * 0.6);
  fillOnly(cr, dark(steel, 0.15));
  for (int i = 0; i < 7; ++i) {
    double a = i * 2 * M_PI / 7;
    ellipsePath(cr, bx + std::cos(a) * br * 0.45, by + std::sin(a) * br * 0.34, 3.5, 3);
    fillOnly(cr, kSteelDark);
  }
  ellipsePath(cr, bx, by, 3.5, 3);
  fillOnly(cr, kSteelDark);
  gloss(cr, bx - br * 0.4, by - br * 0.35, br * 0.2, br * 0.1, 0.6);
}

// A Y-shaped peeler standing upright: an orange handle on top, two steel arms and the blade
// across between them, 81 below the top. The game puts the picture's centre on the potato's,
// so the blade scrapes along the potato's top edge and the arms and handle stand above it.
// Below the blade the picture is empty: the potato, its skin coming off, shows whole.
void peeler(Pic& p) {
  cairo_t* cr = p.cr;
  const Col grip = p.c(0, "#ff8a1f");
  const Col steel = p.c(1, "#dfe4ea");
  const double w = p.w;
  const double bladeY = 81, forkY = 48;
  // The arms, outlined: from the handle's foot out to both ends of the blade.
  for (int pass = 0; pass < 2; ++pass) {
    for (int side : {-1, 1}) {
      cairo_move_to(cr, w / 2 + side * 4, forkY);
      cairo_curve_to(cr, w / 2 + side * w * 0.3, forkY + 4, w / 2 + side * w * 0.42, bladeY - 14,
                     w / 2 + side * w * 0.42, bladeY);
      strokeOnly(cr, pass == 0 ? dark(steel, 0.45) : steel, pass == 0 ? 7 : 4);
    }
  }
  // The blade with its cutting slit.
  roundRectPath(cr, w * 0.06, bladeY - 4, w * 0.88, 9, 3);
  paintShape(cr, steel, p.lw, bladeY - 4, bladeY + 5);
  cairo_move_to(cr, w * 0.14, bladeY + 0.5);
  cairo_line_to(cr, w * 0.86, bladeY + 0.5);
  strokeOnly(cr, kSteelDark, 1.5);
  // The handle.
  roundRectPath(cr, w * 0.32, 3, w * 0.36, forkY - 1, w * 0.18);
  paintShape(cr, grip, p.lw * 1.2, 0, forkY);
  ellipsePath(cr, w * 0.5, 13, w * 0.07, w * 0.07);
  paintFlat(cr, dark(grip, 0.3), p.lw * 0.6);
}

// A potato masher: handle on top, a rod, and a flat grid plate at the very bottom, so that
// where the game hops it the grid comes down on the potato.
void masher(Pic& p) {
  cairo_t* cr = p.cr;
  const Col steel = p.c(0, "#dfe4ea");
  const Col grip = p.c(1, "#c0392b");
  const double w = p.w, h = p.h;
  const double gridY = h - 13, gridRy = 10;
  cairo_move_to(cr, w / 2, h * 0.3);
  cairo_line_to(cr, w / 2, gridY);
  strokeOnly(cr, dark(steel, 0.4), 13);
  cairo_move_to(cr, w / 2, h * 0.3);
  cairo_line_to(cr, w / 2, gridY);
  strokeOnly(cr, steel, 8);
  roundRectPath(cr, w * 0.3, h * 0.02, w * 0.4, h * 0.3, w * 0.2);
  paintShape(cr, grip, p.lw * 1.2, 0, h * 0.32);
  ellipsePath(cr, w / 2, gridY, w * 0.46, gridRy);
  paintShape(cr, steel, p.lw * 1.2, gridY - gridRy, gridY + gridRy);
  for (int i = -3; i <= 3; ++i) {
    ellipsePath(cr, w / 2 + i * w * 0.11, gridY, 3.5, 2.6);
    fillOnly(cr, kSteelDark);
  }
}

// A rolling pin standing upright (it turns to point at the finger while it rolls).
void rollingPin(Pic& p) {
  cairo_t* cr = p.cr;
  const Col wood = p.c(0, "#d9a066");
  const Col ends = p.c(1, "#a0522d");
  const double w = p.w, h = p.h;
  for (double y : {h * 0.01, h * 0.84}) {
    roundRectPath(cr, w * 0.32, y, w * 0.36, h * 0.15, w * 0.16);
    fillAcross(cr, ends, w * 0.32, w * 0.68);
    outline(cr, ends, p.lw);
  }
  roundRectPath(cr, w * 0.08, h * 0.15, w * 0.84, h * 0.7, w * 0.2);
  fillAcross(cr, wood, w * 0.08, w * 0.92);
  outline(cr, wood, p.lw * 1.2);
  for (double y : {h * 0.22, h * 0.78}) {
    cairo_move_to(cr, w * 0.12, y);
    cairo_line_to(cr, w * 0.88, y);
    strokeOnly(cr, alpha(dark(wood, 0.3), 0.5), p.lw);
  }
}

// A round puri cutter seen from above: a steel ring with a red knob in a bar across it.
void cutter(Pic& p) {
  cairo_t* cr = p.cr;
  const Col steel = p.c(0, "#c9ced6");
  const Col knobCol = p.c(1, "#e63946");
  const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2 - 3;
  ellipsePath(cr, cx, cy, r, r);
  ellipsePath(cr, cx, cy, r * 0.8, r * 0.8);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  paintShape(cr, steel, p.lw, cy - r, cy + r);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  roundRectPath(cr, cx - r * 0.85, cy - r * 0.12, r * 1.7, r * 0.24, r * 0.1);
  paintFlat(cr, dark(steel, 0.1), p.lw * 0.8);
  ellipsePath(cr, cx, cy, r * 0.32, r * 0.32);
  paintShape(cr, knobCol, p.lw, cy - r * 0.32, cy + r * 0.32);
  gloss(cr, cx - r * 0.1, cy - r * 0.12, r * 0.1, r * 0.06, 0.7);
}

// An oil bottle: cap, neck, a body with golden oil and a label.
void bottle(Pic& p) {
  cairo_t* cr = p.cr;
  const Col glass = p.c(0, "#f9e79f");
  const Col liquid = p.c(1, "#f4b826");
  const Col cap = p.c(2, "#35b24a");
  const double w = p.w, h = p.h;
  roundRectPath(cr, w * 0.36, h * 0.01, w * 0.28, h * 0.08, 4);
  paintFlat(cr, cap, p.lw);
  cairo_new_path(cr);
  cairo_move_to(cr, w * 0.4, h * 0.08);
  cairo_line_to(cr, w * 0.4, h * 0.2);
  cairo_curve_to(cr, w * 0.1, h * 0.26, w * 0.06, h * 0.32, w * 0.06, h * 0.4);
  cairo_line_to(cr, w * 0.06, h * 0.94);
  cairo_curve_to(cr, w * 0.06, h * 0.99, w * 0.94, h * 0.99, w * 0.94, h * 0.94);
  cairo_line_to(cr, w * 0.94, h * 0.4);
  cairo_curve_to(cr, w * 0.94, h * 0.32, w * 0.9, h * 0.26, w * 0.6, h * 0.2);
  cairo_line_to(cr, w * 0.6, h * 0.08);
  cairo_close_path(cr);
  cairo_path_t* body = cairo_copy_path(cr);
  paintFlat(cr, alpha(glass, 0.7), 0);
  cairo_save(cr);
  cairo_append_path(cr, body);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, h * 0.36, w, h);
  fillAcross(cr, liquid, 0, w);
  cairo_new_path(cr);
  cairo_restore(cr);
  cairo_append_path(cr, body);
  strokeOnly(cr, dark(liquid, 0.5), p.lw * 1.2);
  cairo_path_destroy(body);
  roundRectPath(cr, w * 0.12, h * 0.52, w * 0.76, h * 0.26, 6);
  paintFlat(cr, hex("#fffdf5"), p.lw * 0.8, dark(liquid, 0.4));
  label(cr, p.label, w / 2, h * 0.65, fitText(cr, p.label, w * 0.66, h * 0.12), cap, cap, 0);
  gloss(cr, w * 0.24, h * 0.45, w * 0.06, h * 0.16, 0.5);
}

// A flour packet with a folded top and a wheat ear on its label.
void packet(Pic& p) {
  cairo_t* cr = p.cr;
  const Col paper = p.c(0, "#fdf2d0");
  const Col print = p.c(1, "#e67e22");
  const double w = p.w, h = p.h;
  polygonPath(
      cr, {{w * 0.1, h * 0.16}, {w * 0.9, h * 0.16}, {w * 0.94, h * 0.97}, {w * 0.06, h * 0.97}});
  paintShape(cr, paper, p.lw * 1.2, h * 0.16, h);
  polygonPath(cr,
              {{w * 0.1, h * 0.04}, {w * 0.9, h * 0.04}, {w * 0.9, h * 0.18}, {w * 0.1, h * 0.18}});
  paintFlat(cr, dark(paper, 0.1), p.lw);
  for (int i = 1; i < 8; ++i) {
    cairo_move_to(cr, w * 0.1 + i * w * 0.1, h * 0.05);
    cairo_line_to(cr, w * 0.1 + i * w * 0.1, h * 0.17);
    strokeOnly(cr, alpha(dark(paper, 0.3), 0.6), 1.2);
  }
  roundRectPath(cr, w * 0.14, h * 0.3, w * 0.72, h * 0.32, 10);
  paintFlat(cr, print, p.lw);
  label(cr, p.label, w / 2, h * 0.46, fitText(cr, p.label, w * 0.62, h * 0.14), hex("#fffdf5"),
        dark(print, 0.4), 2);
  // Wheat ear.
  cairo_move_to(cr, w / 2, h * 0.9);
  cairo_line_to(cr, w / 2, h * 0.68);
  strokeOnly(cr, hex("#c98512"), 2.5);
  for (int i = 0; i < 4; ++i) {
    double y = h * (0.7 + i * 0.045);
    for (int s = -1; s <= 1; s += 2) {
      ellipsePath(cr, w / 2 + s * 6, y, 5, 3);
      fillOnly(cr, hex("#e0a526"));
    }
  }
}

// A salt shaker: glass with salt inside, a steel cap with holes, a label band.
void shaker(Pic& p) {
  cairo_t* cr = p.cr;
  const Col salt = p.c(0, "#fdfefe");
  const Col band = p.c(1, "#1e88e5");
  const double w = p.w, h = p.h;
  roundRectPath(cr, w * 0.14, h * 0.02, w * 0.72, h * 0.22, 10);
  paintShape(cr, hex("#c9ced6"), p.lw, 0, h * 0.24);
  for (int i = -1; i <= 1; ++i) {
    ellipsePath(cr, w / 2 + i * w * 0.16, h * 0.09, 2.5, 2.5);
    fillOnly(cr, kSteelDark);
  }
  roundRectPath(cr, w * 0.1, h * 0.2, w * 0.8, h * 0.78, 14);
  paintFlat(cr, Col{0.85, 0.93, 1, 0.65}, p.lw * 1.2, hex("#78909c"));
  roundRectPath(cr, w * 0.16, h * 0.42, w * 0.68, h * 0.52, 10);
  paintFlat(cr, salt, 0);
  roundRectPath(cr, w * 0.1, h * 0.5, w * 0.8, h * 0.2, 2);
  paintFlat(cr, band, p.lw * 0.6);
  label(cr, p.label, w / 2, h * 0.6, fitText(cr, p.label, w * 0.7, h * 0.12), Col{1, 1, 1, 1},
        dark(band, 0.4), 1.5);
  gloss(cr, w * 0.26, h * 0.36, w * 0.06, h * 0.1, 0.6);
}

// A glass jug of water with its spout on the left (it pours when tipped left).
void jug(Pic& p) {
  cairo_t* cr = p.cr;
  const Col water = p.c(0, "#81d4fa");
  const Col glassEdge = p.c(1, "#29b6f6");
  const double w = p.w, h = p.h;
  cairo_new_path(cr);
  cairo_move_to(cr, w * 0.04, h * 0.06);
  cairo_line_to(cr, w * 0.66, h * 0.06);
  cairo_line_to(cr, w * 0.62, h * 0.96);
  cairo_line_to(cr, w * 0.14, h * 0.96);
  cairo_line_to(cr, w * 0.14, h * 0.2);
  cairo_close_path(cr);
  cairo_path_t* body = cairo_copy_path(cr);
  paintFlat(cr, Col{0.9, 0.97, 1, 0.55}, 0);
  cairo_save(cr);
  cairo_append_path(cr, body);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, h * 0.34, w, h);
  paintFlat(cr, alpha(water, 0.85), 0);
  cairo_restore(cr);
  cairo_append_path(cr, body);
  strokeOnly(cr, dark(glassEdge, 0.3), p.lw * 1.3);
  cairo_path_destroy(body);
  // The handle on the right, inside the picture.
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, w * 0.66, h * 0.45);
  cairo_scale(cr, w * 0.24, h * 0.2);
  cairo_arc(cr, 0, 0, 1, -0.5 * M_PI, 0.5 * M_PI);
  cairo_restore(cr);
  cairo_path_t* handle = cairo_copy_path(cr);
  strokeOnly(cr, dark(glassEdge, 0.3), p.lw * 3.2);
  cairo_append_path(cr, handle);
  strokeOnly(cr, light(glassEdge, 0.4), p.lw * 1.6);
  cairo_path_destroy(handle);
  for (int i = 0; i < 3; ++i) {
    ellipsePath(cr, w * (0.28 + 0.12 * i), h * (0.55 + 0.12 * (i % 2)), 4, 4);
    strokeOnly(cr, Col{1, 1, 1, 0.8}, 1.5);
  }
  gloss(cr, w * 0.24, h * 0.5, w * 0.04, h * 0.25, 0.6);
}

// A balloon whisk: grip on top, steel loops at the bottom (the end that goes in the bowl).
void whisk(Pic& p) {
  cairo_t* cr = p.cr;
  const Col steel = p.c(0, "#dfe4ea");
  const Col grip = p.c(1, "#ff8a1f");
  const double w = p.w, h = p.h, cx = w / 2;
  for (int i = 0; i < 4; ++i) {
    const double rx = w * (0.12 + 0.11 * i);
    cairo_save(cr);
    cairo_translate(cr, cx, h * 0.62);
    cairo_scale(cr, rx, h * 0.34);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, -M_PI / 2, 1.5 * M_PI);
    cairo_restore(cr);
    strokeOnly(cr, dark(steel, 0.45), 5);
    cairo_save(cr);
    cairo_translate(cr, cx, h * 0.62);
    cairo_scale(cr, rx, h * 0.34);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, -M_PI / 2, 1.5 * M_PI);
    cairo_restore(cr);
    strokeOnly(cr, steel, 2.5);
  }
  roundRectPath(cr, cx - w * 0.14, h * 0.02, w * 0.28, h * 0.3, w * 0.14);
  paintShape(cr, grip, p.lw * 1.2, 0, h * 0.32);
  roundRectPath(cr, cx - w * 0.1, h * 0.26, w * 0.2, h * 0.04, 3);
  paintFlat(cr, steel, p.lw * 0.6);
}

// An oil brush: wooden handle, metal band and golden oily bristles at the bottom.
void brush(Pic& p) {
  cairo_t* cr = p.cr;
  const Col bristle = p.c(0, "#f4b826");
  const Col wood = p.c(1, "#a0522d");
  const double w = p.w, h = p.h;
  roundRectPath(cr, w * 0.36, h * 0.02, w * 0.28, h * 0.56, w * 0.14);
  fillAcross(cr, wood, w * 0.36, w * 0.64);
  outline(cr, wood, p.lw);
  roundRectPath(cr, w * 0.2, h * 0.55, w * 0.6, h * 0.1, 3);
  paintShape(cr, hex("#c9ced6"), p.lw, h * 0.55, h * 0.65);
  cairo_new_path(cr);
  cairo_move_to(cr, w * 0.2, h * 0.64);
  cairo_line_to(cr, w * 0.8, h * 0.64);
  cairo_line_to(cr, w * 0.86, h * 0.97);
  cairo_line_to(cr, w * 0.14, h * 0.97);
  cairo_close_path(cr);
  paintShape(cr, bristle, p.lw, h * 0.64, h);
  for (int i = 1; i < 6; ++i) {
    double x = w * (0.2 + 0.1 * i);
    cairo_move_to(cr, x, h * 0.67);
    cairo_line_to(cr, x + (i - 3) * 1.5, h * 0.95);
    strokeOnly(cr, dark(bristle, 0.25), 1.5);
  }
  ellipsePath(cr, w * 0.4, h * 0.98, 4, 3);
  fillOnly(cr, alpha(bristle, 0.9));
}

// A small steel bowl heaped with masala.
void spiceBowl(Pic& p) {
  const Col masala = p.c(1, "#f2a20c");
  bowlBack(p);
  const BowlShape b = bowlShape(p);
  drawHeap(p, "powder", b.cx, b.my + b.ry * 0.5, b.rx * 0.85, p.h * 0.32,
           {masala, light(masala, 0.4), dark(masala, 0.3)});
  bowlFront(p);
}

}  // namespace

void drawSteelPlate(Pic& p, double cx, double cy, double rx, double ry, Col base) {
  cairo_t* cr = p.cr;
  shadow(cr, cx, cy + ry * 0.2, rx, ry);
  ellipsePath(cr, cx, cy + ry * 0.08, rx, ry * 0.98);
  fillOnly(cr, dark(base, 0.35));
  ellipsePath(cr, cx, cy, rx, ry);
  paintShape(cr, base, p.lw, cy - ry, cy + ry);
  ellipsePath(cr, cx, cy + ry * 0.04, rx * 0.78, ry * 0.74);
  cairo_pattern_t* pat = cairo_pattern_create_linear(0, cy - ry, 0, cy + ry);
  Col a = dark(base, 0.12), b = light(base, 0.3);
  cairo_pattern_add_color_stop_rgb(pat, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(pat, 1, b.r, b.g, b.b);
  cairo_set_source(cr, pat);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
  ellipsePath(cr, cx, cy + ry * 0.04, rx * 0.78, ry * 0.74);
  strokeOnly(cr, alpha(dark(base, 0.3), 0.6), p.lw * 0.8);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx * 0.9, ry * 0.88);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1, 1.1 * M_PI, 1.4 * M_PI);
  cairo_restore(cr);
  strokeOnly(cr, Col{1, 1, 1, 0.8}, p.lw * 1.5);
}

void addKitchenShapes(ShapeTable& t) {
  t["board"] = board;
  t["knife"] = knife;
  t["plate"] = plate;
  t["bowl_back"] = bowlBack;
  t["bowl_front"] = bowlFront;
  t["eat_bowl"] = eatBowl;
  t["stove"] = stove;
  t["knob"] = knob;
  t["pan_back"] = panBack;
  t["pan_front"] = panFront;
  t["kadhai_back"] = kadhaiBack;
  t["kadhai_front"] = kadhaiFront;
  t["water"] = water;
  t["oil"] = oil;
  t["mixing_pan"] = mixingPan;
  t["ladle"] = ladle;
  t["peeler"] = peeler;
  t["masher"] = masher;
  t["rolling_pin"] = rollingPin;
  t["cutter"] = cutter;
  t["bottle"] = bottle;
  t["packet"] = packet;
  t["shaker"] = shaker;
  t["jug"] = jug;
  t["whisk"] = whisk;
  t["brush"] = brush;
  t["spice_bowl"] = spiceBowl;
}

}  // namespace assetgen
