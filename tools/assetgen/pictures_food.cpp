// Food: vegetables whole and cut, heaps of ingredients, sauces, dough, puris, samosas and the
// finished dishes of the eating view.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pictures.h"

namespace assetgen {

namespace {

// ---------------------------------------------------------------------------------------------
// Whole vegetables

// Purple onion: a round bulb with a pointed top, a root tuft and purple stripes.
void onion(Pic& p) {
  cairo_t* cr = p.cr;
  const Col base = p.c(0, "#8e3b8f");
  const Col hi = p.c(1, "#c27fc0");
  const double cx = p.w / 2, cy = p.h * 0.58, r = std::min(p.w * 0.44, p.h * 0.38);
  shadow(cr, cx, p.h - 8, r * 0.8, 6);
  // Bulb with the tip drawn into the path.
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy - r * 1.45);
  cairo_curve_to(cr, cx + r * 0.25, cy - r * 1.05, cx + r * 1.05, cy - r * 0.8, cx + r, cy);
  cairo_curve_to(cr, cx + r * 0.95, cy + r * 0.85, cx + r * 0.35, cy + r, cx, cy + r);
  cairo_curve_to(cr, cx - r * 0.35, cy + r, cx - r * 0.95, cy + r * 0.85, cx - r, cy);
  cairo_curve_to(cr, cx - r * 1.05, cy - r * 0.8, cx - r * 0.25, cy - r * 1.05, cx, cy - r * 1.45);
  cairo_close_path(cr);
  paintShape(cr, base, p.lw * 1.4, cy - r * 1.45, cy + r);
  // Stripes from the tip to the root.
  for (int i = -2; i <= 2; ++i) {
    cairo_move_to(cr, cx + i * r * 0.08, cy - r * 1.3);
    cairo_curve_to(cr, cx + i * r * 0.55, cy - r * 0.5, cx + i * r * 0.55, cy + r * 0.5,
                   cx + i * r * 0.12, cy + r * 0.95);
    strokeOnly(cr, alpha(i == 0 ? hi : dark(base, 0.25), 0.7), p.lw * 0.9);
  }
  gloss(cr, cx - r * 0.45, cy - r * 0.3, r * 0.16, r * 0.32, 0.5);
  // Root tuft.
  for (int i = -2; i <= 2; ++i) {
    cairo_move_to(cr, cx + i * 3, cy + r * 0.95);
    cairo_line_to(cr, cx + i * 7, cy + r * 1.15);
    strokeOnly(cr, hex("#e8d8b0"), p.lw);
  }
  // Dry tip.
  cairo_move_to(cr, cx, cy - r * 1.42);
  cairo_curve_to(cr, cx + 4, cy - r * 1.6, cx + 10, cy - r * 1.65, cx + 14, cy - r * 1.72);
  strokeOnly(cr, hex("#c9a66b"), p.lw * 1.4);
}

// Red tomato with a green star-shaped calyx.
void tomato(Pic& p) {
  cairo_t* cr = p.cr;
  const Col base = p.c(0, "#e53935");
  const Col leaf = p.c(1, "#3a9d23");
  const double cx = p.w / 2, cy = p.h * 0.55, rx = p.w * 0.44, ry = p.h * 0.4;
  shadow(cr, cx, p.h - 7, rx * 0.8, 6);
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy - ry * 0.82);
  cairo_curve_to(cr, cx + rx * 0.5, cy - ry * 1.15, cx + rx * 1.05, cy - ry * 0.7, cx + rx, cy);
  cairo_curve_to(cr, cx + rx * 0.98, cy + ry * 0.8, cx + rx * 0.45, cy + ry, cx, cy + ry);
  cairo_curve_to(cr, cx - rx * 0.45, cy + ry, cx - rx * 0.98, cy + ry * 0.8, cx - rx, cy);
  cairo_curve_to(cr, cx - rx * 1.05, cy - ry * 0.7, cx - rx * 0.5, cy - ry * 1.15, cx,
                 cy - ry * 0.82);
  cairo_close_path(cr);
  paintShape(cr, base, p.lw * 1.4, cy - ry, cy + ry);
  gloss(cr, cx - rx * 0.45, cy - ry * 0.3, rx * 0.18, ry * 0.3, 0.55);
  starPath(cr, cx, cy - ry * 0.8, rx * 0.42, rx * 0.14, 5, 0.2);
  paintFlat(cr, leaf, p.lw);
  cairo_move_to(cr, cx, cy - ry * 0.82);
  cairo_line_to(cr, cx + 4, cy - ry * 1.15);
  strokeOnly(cr, dark(leaf, 0.3), p.lw * 2.2);
}

// A long green chilli lying on its side, stem on the right.
void chilli(Pic& p) {
  cairo_t* cr = p.cr;
  const Col base = p.c(0, "#3a9d23");
  const Col stem = p.c(1, "#2b6e1a");
  const double w = p.w, h = p.h;
  shadow(cr, w / 2, h - 8, w * 0.4, 6);
  cairo_new_path(cr);
  cairo_move_to(cr, w * 0.04, h * 0.3);
  cairo_curve_to(cr, w * 0.3, h * 0.62, w * 0.6, h * 0.5, w * 0.84, h * 0.3);
  cairo_curve_to(cr, w * 0.9, h * 0.26, w * 0.92, h * 0.5, w * 0.86, h * 0.58);
  cairo_curve_to(cr, w * 0.6, h * 0.86, w * 0.25, h * 0.8, w * 0.04, h * 0.3);
  cairo_close_path(cr);
  paintShape(cr, base, p.lw * 1.3, h * 0.25, h * 0.85);
  cairo_move_to(cr, w * 0.15, h * 0.47);
  cairo_curve_to(cr, w * 0.4, h * 0.63, w * 0.6, h * 0.58, w * 0.8, h * 0.42);
  strokeOnly(cr, Col{1, 1, 1, 0.45}, p.lw * 1.6);
  // Cap and stem.
  ellipsePath(cr, w * 0.87, h * 0.42, w * 0.04, h * 0.17);
  paintFlat(cr, stem, p.lw);
  cairo_move_to(cr, w * 0.9, h * 0.4);
  cairo_curve_to(cr, w * 0.96, h * 0.36, w * 0.97, h * 0.22, w * 0.95, h * 0.12);
  strokeOnly(cr, stem, p.lw * 2.4);
}

// A bunch of coriander: thin stems tied with a band, round lobed leaves on top.
void coriander(Pic& p) {
  cairo_t* cr = p.cr;
  const Col leaf = p.c(0, "#2e8b3a");
  const Col hi = p.c(1, "#5cbf4a");
  const double w = p.w, h = p.h;
  shadow(cr, w / 2, h - 8, w * 0.3, 6);
  const double tieX = w * 0.5, tieY = h * 0.78;
  struct Sprig {
    double x, y;
  };
  std::vector<Sprig> tops;
  for (int i = 0; i < 9; ++i) {
    double a = M_PI * (0.12 + 0.76 * i / 8.0);
    tops.push_back({tieX - std::cos(a) * w * 0.38,
                    h * 0.12 + std::abs(std::cos(a)) * h * 0.2 + p.rng.range(-6, 6)});
  }
  for (const Sprig& s : tops) {
    cairo_move_to(cr, tieX, h * 0.97);
    cairo_curve_to(cr, tieX, tieY, s.x, (tieY + s.y) / 2, s.x, s.y);
    strokeOnly(cr, hex("#6a9a3a"), p.lw * 1.2);
  }
  for (const Sprig& s : tops) {
    for (int k = 0; k < 3; ++k) {
      // A round leaf of three lobes: outlines first, then the fills, so the lobes merge.
      double a = -M_PI / 2 + (k - 1) * 0.95;
      double lx = s.x + std::cos(a) * 12, ly = s.y + std::sin(a) * 12 + 6;
      const Col fill = k == 1 ? hi : leaf;
      for (int pass = 0; pass < 2; ++pass) {
        for (int j = 0; j < 3; ++j) {
          double b = a + (j - 1) * 1.1;
          ellipsePath(cr, lx + std::cos(b) * 6, ly + std::sin(b) * 6, 8.5, 8.5);
          if (pass == 0) {
            strokeOnly(cr, dark(leaf, 0.45), p.lw * 1.6);
          } else {
            fillOnly(cr, fill);
          }
        }
      }
      cairo_move_to(cr, lx, ly + 8);
      cairo_line_to(cr, lx, ly - 6);
      strokeOnly(cr, alpha(dark(leaf, 0.3), 0.7), 1.2);
    }
  }
  roundRectPath(cr, tieX - 12, tieY - 4, 24, 12, 4);
  paintFlat(cr, hex("#e63946"), p.lw * 0.8);
}

// Potato: brown with eyes when raw, pale yellow when peeled; the peeling frames take the skin
// off from the left, where the peeler starts.
void potatoBody(Pic& p, double cx, double cy, double rx, double ry) {
  std::vector<Pt> pts;
  for (int i = 0; i < 10; ++i) {
    double a = i * 2 * M_PI / 10;
    double k = 1 + 0.06 * std::sin(a * 3 + 0.7);
    pts.push_back({cx + rx * k * std::cos(a), cy + ry * k * std::sin(a)});
  }
  smoothClosedPath(p.cr, pts);
}

void potato(Pic& p) {
  cairo_t* cr = p.cr;
  const Col skin = p.c(0, "#a8743c");
  const Col flesh = p.c(1, "#f2d27a");
  const double cx = p.w / 2, cy = p.h / 2 + 2, rx = p.w * 0.44, ry = p.h * 0.38;
  shadow(cr, cx, p.h - 6, rx * 0.8, 5);
  const std::string& v = p.variant;
  const bool raw = v == "raw";
  const bool peeled = v == "peeled";
  potatoBody(p, cx, cy, rx, ry);
  paintShape(cr, raw || v == "peel0" ? skin : flesh, p.lw * 1.3, cy - ry, cy + ry);
  if (peeled) {
    // Boiled and peeled: a few cut facets and a shine.
    for (int i = 0; i < 3; ++i) {
      double x = cx + (i - 1) * rx * 0.5, y = cy + ((i % 2) ? -ry * 0.2 : ry * 0.25);
      cairo_move_to(cr, x - 8, y);
      cairo_curve_to(cr, x - 2, y - 5, x + 4, y - 5, x + 9, y + 1);
      strokeOnly(cr, alpha(dark(flesh, 0.25), 0.6), p.lw);
    }
  }
  // Skin: the whole potato when raw or not yet peeled, else the part right of the peeling
  // edge, which moves a fifth of the way across with each stage.
  const int stage = v.rfind("peel", 0) == 0 && !peeled ? std::atoi(v.c_str() + 4) : -1;
  const bool fullSkin = raw || stage == 0;  // stage 0 full skin .. 4 one strip left
  const double edge = stage > 0 ? cx - rx + (2 * rx) * (stage / 4.8) : -1;
  if (fullSkin || edge >= 0) {
    cairo_save(cr);
    potatoBody(p, cx, cy, rx, ry);
    cairo_clip(cr);
    if (edge >= 0) {
      std::vector<Pt> cut = {{edge, cy - ry - 4}};
      for (int i = 1; i < 6; ++i) {
        cut.push_back({edge + ((i % 2) ? 7 : -5), cy - ry + i * (2 * ry) / 5});
      }
      cut.push_back({edge, cy + ry + 4});
      cut.push_back({p.w + 4, cy + ry + 4});
      cut.push_back({p.w + 4, cy - ry - 4});
      polygonPath(cr, cut);
      cairo_pattern_t* pat = cairo_pattern_create_linear(0, cy - ry, 0, cy + ry);
      Col a = light(skin, 0.2), b = dark(skin, 0.15);
      cairo_pattern_add_color_stop_rgb(pat, 0, a.r, a.g, a.b);
      cairo_pattern_add_color_stop_rgb(pat, 1, b.r, b.g, b.b);
      cairo_set_source(cr, pat);
      cairo_fill_preserve(cr);
      cairo_pattern_destroy(pat);
      setColour(cr, dark(skin, 0.5));
      cairo_set_line_width(cr, p.lw);
      cairo_stroke(cr);
    }
    // Eyes and spots on the skin.
    for (int i = 0; i < 7; ++i) {
      double x = cx + p.rng.range(-rx * 0.8, rx * 0.8), y = cy + p.rng.range(-ry * 0.6, ry * 0.6);
      if (edge >= 0 && x < edge + 8) continue;
      ellipsePath(cr, x, y, 3.2, 2.2);
      fillOnly(cr, dark(skin, 0.45));
    }
    cairo_restore(cr);
    potatoBody(p, cx, cy, rx, ry);
    strokeOnly(cr, dark(fullSkin ? skin : flesh, 0.5), p.lw * 1.3);
  }
  gloss(cr, cx - rx * 0.45, cy - ry * 0.45, rx * 0.2, ry * 0.16, 0.45);
}

// Potato being mashed on the plate, one picture per hop of the masher, each plainly flatter
// than the last: 1 the potato squashed once and split by deep cracks, 2 a lumpy heap of broken
// pieces, 3 a low smooth mash dimpled by the masher's grid.
void mashed(Pic& p) {
  cairo_t* cr = p.cr;
  const Col flesh = p.c(0, "#f2d27a");
  const Col edge = p.c(1, "#e0b95a");
  const int stage = std::clamp(p.num(1), 1, 3);
  const double cx = p.w / 2, base = p.h * 0.88;
  const double halfW = p.w * (0.36 + 0.04 * stage);
  const double height = p.h * (0.72 - 0.11 * stage);  // 0.61, 0.5, 0.39 of the picture
  shadow(cr, cx, base, halfW, 7);

  if (stage == 1) {
    // Still a potato, pressed flat on top and cracked where the grid came down.
    const double ry = height / 2, cy = base - ry;
    potatoBody(p, cx, cy, halfW, ry);
    paintShape(cr, flesh, p.lw * 1.3, cy - ry, cy + ry);
    cairo_save(cr);
    potatoBody(p, cx, cy, halfW, ry);
    cairo_clip(cr);
    for (int i = -1; i <= 1; ++i) {
      double x = cx + i * halfW * 0.45, y = cy - ry - 2;
      cairo_move_to(cr, x, y);
      for (int k = 1; k <= 4; ++k) {
        x += (k % 2 ? 7 : -6) + i * 3;
        y += ry * 0.55;
        cairo_line_to(cr, x, y);
      }
      strokeOnly(cr, dark(edge, 0.45), p.lw * 1.3);
    }
    for (int i = -3; i <= 3; ++i) {
      ellipsePath(cr, cx + i * halfW * 0.22, cy - ry * 0.55, 3.5, 2.2);
      fillOnly(cr, alpha(dark(edge, 0.3), 0.7));
    }
    cairo_restore(cr);
    // Two crumbs broken off at the sides.
    for (int side : {-1, 1}) {
      blobPath(cr, p.rng, cx + side * (halfW + 5), base - 6, 7, 5, 7, 0.2);
      paintShape(cr, flesh, p.lw, base - 11, base - 1);
    }
    gloss(cr, cx - halfW * 0.45, cy - ry * 0.3, halfW * 0.16, ry * 0.18, 0.4);
    return;
  }

  moundPath(cr, p.rng, cx, base, halfW, height, stage == 2 ? 0.18 : 0.03);
  paintShape(cr, stage == 2 ? dark(flesh, 0.08) : flesh, p.lw * 1.3, base - height, base);
  cairo_save(cr);
  moundPath(cr, p.rng, cx, base, halfW * 0.98, height * 0.98, 0.0);
  cairo_clip(cr);
  if (stage == 2) {
    // Broken pieces, each with its own outline, heaped up.
    for (int k = 0; k < 16; ++k) {
      const double t = p.rng.uni();
      const double y = base - height * (0.15 + 0.75 * t);
      const double span = halfW * std::sqrt(std::max(0.0, 1 - t * t)) * 0.85;
      const double x = cx + p.rng.range(-span, span);
      const double r = p.rng.range(7, 11);
      blobPath(cr, p.rng, x, y, r, r * 0.75, 7, 0.2);
      paintShape(cr, k % 3 ? flesh : light(flesh, 0.15), p.lw * 0.8, y - r, y + r);
    }
  } else {
    // Smooth mash: soft swirls, and the grid's dimples in rows.
    for (int i = 0; i < 3; ++i) {
      const double y = base - height * (0.3 + 0.25 * i);
      cairo_move_to(cr, cx - halfW * 0.7, y);
      cairo_curve_to(cr, cx - halfW * 0.3, y - 6, cx + halfW * 0.2, y + 6, cx + halfW * 0.7, y);
      strokeOnly(cr, alpha(light(flesh, 0.5), 0.8), p.lw);
    }
    for (int row = 0; row < 2; ++row) {
      for (int i = -4; i <= 4; ++i) {
        ellipsePath(cr, cx + i * halfW * 0.2 + row * 6, base - height * (0.35 + 0.3 * row), 2.6,
                    1.6);
        fillOnly(cr, alpha(dark(edge, 0.25), 0.6));
      }
    }
  }
  cairo_restore(cr);
  gloss(cr, cx - halfW * 0.35, base - height * 0.7, halfW * 0.18, height * 0.1, 0.4);
}

// ---------------------------------------------------------------------------------------------
// Heaps and sauces

void heap(Pic& p) {
  std::vector<Col> cols = p.cols;
  if (cols.empty()) cols.push_back(hex("#f2d27a"));
  const double cx = p.w / 2, base = p.h * 0.88;
  drawHeap(p, p.variant, cx, base, p.w * 0.44, p.h * 0.72, cols);
}

void pool(Pic& p) {
  const Col base = p.c(0, "#3f9b35");
  const Col hi = p.c(1, "#6cc35e");
  const double cx = p.w / 2, cy = p.h / 2, rx = p.w * 0.46, ry = p.h * 0.38;
  drawPool(p, cx, cy, rx, ry, base, hi);
  if (p.variant != "chutney") return;
  // A chutney, not a disc of paint: a swirl through it, and the bits ground into it.
  cairo_t* cr = p.cr;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - rx * 0.55, cy + ry * 0.1);
  cairo_curve_to(cr, cx - rx * 0.2, cy - ry * 0.45, cx + rx * 0.2, cy + ry * 0.45, cx + rx * 0.55,
                 cy - ry * 0.05);
  strokeOnly(cr, alpha(dark(base, 0.3), 0.7), std::max(1.5, ry * 0.12));
  for (int i = 0; i < 18; ++i) {
    const double a = p.rng.range(0, 2 * M_PI), r = std::sqrt(p.rng.range(0.02, 0.7));
    ellipsePath(cr, cx + std::cos(a) * rx * r, cy + std::sin(a) * ry * r, ry * 0.07, ry * 0.05);
    fillOnly(cr, alpha(i % 3 ? dark(base, 0.45) : light(hi, 0.3), 0.85));
  }
}

// A ribbon of sauce waving from x0 to x1 about cy (amplitude amp, 1.75 waves), with a darker
// rim and a light streak along it.
void drawDrizzle(Pic& p, double x0, double x1, double cy, double amp, double width, double phase,
                 Col base, Col hi) {
  cairo_t* cr = p.cr;
  auto ribbon = [&](double dx, double dy) {
    cairo_new_path(cr);
    for (int i = 0; i <= 32; ++i) {
      const double u = i / 32.0;
      const double x = x0 + (x1 - x0) * u + dx;
      const double y = cy + amp * std::sin(phase + u * 1.75 * 2 * M_PI) + dy;
      if (i == 0) {
        cairo_move_to(cr, x, y);
      } else {
        cairo_line_to(cr, x, y);
      }
    }
  };
  ribbon(0, 0);
  strokeOnly(cr, dark(base, 0.45), width + std::max(1.0, width * 0.5));
  ribbon(0, 0);
  strokeOnly(cr, base, width);
  ribbon(-width * 0.12, -width * 0.2);
  strokeOnly(cr, alpha(hi, 0.8), width * 0.3);
}

// A small topping on a puri: a few pieces, a dab or a drizzle of sauce, or a sprinkle of
// powder. Toppings pile up on one puri, so all but the dab leave gaps for what lies under them.
void topping(Pic& p) {
  cairo_t* cr = p.cr;
  const Col a = p.c(0, "#f2b02c");
  const Col b = p.c(1, "#f8cf5a");
  const double cx = p.w / 2, cy = p.h / 2;
  const std::string& v = p.variant;
  if (v == "pool") {
    drawPool(p, cx, cy, p.w * 0.42, p.h * 0.36, a, b);
    return;
  }
  if (v == "drizzle") {
    // Where it starts in its wave differs by file, so two drizzles on one puri cross.
    drawDrizzle(p, p.w * 0.1, p.w * 0.9, cy, p.h * 0.28, p.h * 0.12, p.rng.range(0, 2 * M_PI), a,
                b);
    return;
  }
  if (v == "powder" || v == "grains") {
    // Grains sized to the picture (the salt is drawn large and shown small), each with a dark
    // edge so that it shows on a topping of its own colour.
    const int count = v == "powder" ? 18 : 26;
    const double r = std::max(1.4, p.w * (v == "powder" ? 0.036 : 0.03));
    const Col edge = p.c(2, "#7f1d1d");
    for (int i = 0; i < count; ++i) {
      const double x = cx + p.rng.range(-p.w * 0.38, p.w * 0.38);
      const double y = cy + p.rng.range(-p.h * 0.3, p.h * 0.3);
      ellipsePath(cr, x, y, r, r);
      paintFlat(cr, i % 3 == 0 ? b : a, std::max(0.6, r * 0.35), edge);
    }
    return;
  }
  if (v == "mash") {
    // A heaped spoonful of potato masala. Colours after the second are flecks in it (chickpeas,
    // onion, coriander), so that a filled puri stands out from a plain golden one.
    blobPath(cr, p.rng, cx, cy + 1, p.w * 0.42, p.h * 0.38, 8, 0.15);
    paintShape(cr, a, 1.4, 0, p.h);
    for (int i = 0; i < 4; ++i) {
      ellipsePath(cr, cx + p.rng.range(-p.w * 0.25, p.w * 0.25),
                  cy + p.rng.range(-p.h * 0.15, p.h * 0.15), 2.5, 1.6);
      fillOnly(cr, light(a, 0.5));
    }
    for (size_t k = 2; k < p.cols.size(); ++k) {
      for (int i = 0; i < 2; ++i) {
        ellipsePath(cr, cx + p.rng.range(-p.w * 0.28, p.w * 0.28),
                    cy + p.rng.range(-p.h * 0.2, p.h * 0.2), 2.6, 2.0);
        paintFlat(cr, p.cols[k], 0.6, dark(p.cols[k], 0.4));
      }
    }
    return;
  }
  const int count = v == "strands" ? 12 : (v == "chunks" ? 7 : 9);
  for (int i = 0; i < count; ++i) {
    double x = cx + p.rng.range(-p.w * 0.38, p.w * 0.38);
    double y = cy + p.rng.range(-p.h * 0.3, p.h * 0.3);
    Col c = (i % 3 == 0) ? b : a;
    drawBit(p, v, x, y, p.h * 0.36, c, light(c, 0.4), dark(c, 0.45));
  }
}

// ---------------------------------------------------------------------------------------------
// Dough

void doughFill(Pic& p, Col base, double y0, double y1) {
  paintShape(p.cr, base, p.lw * 1.2, y0, y1);
}

void dough(Pic& p) {
  cairo_t* cr = p.cr;
  const Col base = p.c(0, "#f1dcaa");
  const double w = p.w, h = p.h, cx = w / 2, cy = h / 2;
  const std::string& v = p.variant;
  if (v == "lump") {
    shadow(cr, cx, h * 0.86, w * 0.42, 6);
    moundPath(cr, p.rng, cx, h * 0.84, w * 0.44, h * 0.7, 0.12);
    doughFill(p, base, h * 0.14, h * 0.84);
    for (int i = 0; i < 4; ++i) {
      double x = cx + p.rng.range(-w * 0.3, w * 0.3), y = h * p.rng.range(0.4, 0.7);
      cairo_arc(cr, x, y, 10, 0.2 * M_PI, 0.8 * M_PI);
      strokeOnly(cr, alpha(dark(base, 0.25), 0.6), p.lw);
      cairo_new_path(cr);
    }
    gloss(cr, cx - w * 0.15, h * 0.32, w * 0.12, h * 0.06, 0.5);
  } else if (v == "ball") {
    shadow(cr, cx, h * 0.88, w * 0.4, 6);
    blobPath(cr, p.rng, cx, cy, w * 0.44, h * 0.4, 9, 0.05);
    doughFill(p, base, cy - h * 0.4, cy + h * 0.4);
    gloss(cr, cx - w * 0.16, cy - h * 0.18, w * 0.13, h * 0.08, 0.55);
  } else if (v == "sheet") {
    // A flat round sheet: a darker edge under it shows its thickness.
    ellipsePath(cr, cx, cy + 4, w * 0.47, h * 0.44);
    fillOnly(cr, dark(base, 0.22));
    ellipsePath(cr, cx, cy, w * 0.47, h * 0.44);
    doughFill(p, base, 0, h);
    for (int i = 0; i < 14; ++i) {
      ellipsePath(cr, cx + p.rng.range(-w * 0.35, w * 0.35), cy + p.rng.range(-h * 0.3, h * 0.3), 3,
                  2);
      fillOnly(cr, alpha(dark(base, 0.15), 0.5));
    }
    gloss(cr, cx - w * 0.2, cy - h * 0.22, w * 0.14, h * 0.06, 0.4);
  } else if (v == "left" || v == "right" || v == "oiled") {
    // Half of the round sheet; the straight cut is on the inner side.
    const bool left = v == "left";
    const double rx = w * 0.92, ry = h * 0.44;
    const double ex = left ? w * 0.96 : w * 0.04;  // the cut edge
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, ex, cy);
    cairo_scale(cr, rx, ry);
    if (left) {
      cairo_arc(cr, 0, 0, 1, M_PI / 2, 1.5 * M_PI);
    } else {
      cairo_arc(cr, 0, 0, 1, -M_PI / 2, M_PI / 2);
    }
    cairo_close_path(cr);
    cairo_restore(cr);
    Col fill = v == "oiled" ? p.c(0, "#f1d27a") : base;
    doughFill(p, fill, cy - ry, cy + ry);
    if (v == "oiled") {
      for (int i = 0; i < 4; ++i) {
        double y = cy - ry * 0.6 + i * ry * 0.4;
        cairo_move_to(cr, w * 0.15, y);
        cairo_curve_to(cr, w * 0.4, y - 8, w * 0.6, y + 8, w * 0.8, y - 2);
        strokeOnly(cr, Col{1, 1, 0.85, 0.7}, p.lw * 1.5);
      }
    }
  } else {
    blobPath(cr, p.rng, cx, cy, w * 0.4, h * 0.4, 8, 0.1);
    doughFill(p, base, 0, h);
  }
}

// The half sheet folded into a samosa, one frame per tap.
void samosaFold(Pic& p) {
  cairo_t* cr = p.cr;
  const Col sheet = p.c(0, "#f1d27a");
  const Col masala = p.c(1, "#c27a00");
  const double w = p.w, h = p.h;
  const int k = p.num(1);
  if (k <= 2) {
    // The half with masala in the middle; on frame 2 the top corner is folded down.
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, w * 0.06, h / 2);
    cairo_scale(cr, w * 0.86, h * 0.44);
    cairo_arc(cr, 0, 0, 1, -M_PI / 2, M_PI / 2);
    cairo_close_path(cr);
    cairo_restore(cr);
    paintShape(cr, sheet, p.lw * 1.2, 0, h);
    drawHeap(p, "powder", w * 0.4, h * 0.62, w * 0.22, h * 0.22, {masala, light(masala, 0.3)});
    if (k == 2) {
      polygonPath(cr, {{w * 0.06, h * 0.06}, {w * 0.62, h * 0.2}, {w * 0.1, h * 0.62}});
      paintShape(cr, light(sheet, 0.1), p.lw * 1.2, 0, h * 0.6);
    }
  } else {
    // A cone (frame 3) and the closed raw samosa (frame 4).
    if (k == 3) {
      polygonPath(cr, {{w * 0.5, h * 0.95}, {w * 0.05, h * 0.22}, {w * 0.95, h * 0.22}});
      paintShape(cr, sheet, p.lw * 1.3, h * 0.2, h * 0.95);
      ellipsePath(cr, w / 2, h * 0.22, w * 0.45, h * 0.1);
      paintFlat(cr, masala, p.lw, dark(sheet, 0.4));
      for (int i = 0; i < 12; ++i) {
        ellipsePath(cr, w / 2 + p.rng.range(-w * 0.35, w * 0.35), h * 0.22 + p.rng.range(-6, 6), 3,
                    2);
        fillOnly(cr, light(masala, 0.35));
      }
    } else {
      drawSamosa(p, w / 2, h * 0.55, std::min(w, h) * 0.92, light(sheet, 0.15));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Puris and samosas

void puri(Pic& p) {
  cairo_t* cr = p.cr;
  const std::string& v = p.variant;
  const double cx = p.w / 2, cy = p.h / 2;
  if (v == "cut") {
    // A cut-out disc of dough with the cutter's edge pressed round it.
    const Col base = p.c(0, "#f1dcaa");
    ellipsePath(cr, cx, cy + 2, p.w * 0.47, p.h * 0.44);
    fillOnly(cr, dark(base, 0.25));
    ellipsePath(cr, cx, cy, p.w * 0.47, p.h * 0.44);
    paintShape(cr, base, p.lw * 1.2, 0, p.h);
    ellipsePath(cr, cx, cy, p.w * 0.38, p.h * 0.34);
    strokeOnly(cr, alpha(dark(base, 0.3), 0.5), p.lw);
    return;
  }
  const bool raw = v == "raw";
  // A firm brown outline: the puri keeps its shape under the pan's oil and bubbles.
  const double rx = p.w * 0.46, ry = p.h * 0.4;
  drawPuri(p, cx, cy + p.h * 0.05, rx, ry, p.c(0, raw ? "#f3dfae" : "#e9b44c"), true,
           std::max(1.8, std::min(rx, ry) / 9));
  if (v == "ready") {
    // Filled with green pani through the hole on top.
    ellipsePath(cr, cx, cy - p.h * 0.02, p.w * 0.22, p.h * 0.13);
    paintFlat(cr, p.c(1, "#6cc35e"), 1.2, dark(p.c(0, "#e9b44c"), 0.5));
    gloss(cr, cx - p.w * 0.06, cy - p.h * 0.05, p.w * 0.06, p.h * 0.03, 0.7);
  }
}

// A flat puri (papdi) in the pan. The variant is how far it has fried, 1 raw to 4 done: from 2 on
// toasted blisters spread over it, and from 3 on its edge browns, so that each stage reads
// apart from the last even under the oil.
void flatPuri(Pic& p) {
  cairo_t* cr = p.cr;
  const double cx = p.w / 2, cy = p.h / 2, rx = p.w * 0.46, ry = p.h * 0.42;
  const Col base = p.c(0, "#d99a36");
  drawFlatPuri(p, cx, cy, rx, ry, base);
  const int stage = std::clamp(std::atoi(p.variant.c_str()), 1, 4);
  const int blisters[] = {0, 0, 5, 9, 13};
  for (int i = 0; i < blisters[stage]; ++i) {
    const double a = p.rng.range(0, 2 * M_PI), r = std::sqrt(p.rng.range(0.05, 0.55));
    ellipsePath(cr, cx + std::cos(a) * rx * r, cy + std::sin(a) * ry * r, rx * 0.09, ry * 0.08);
    fillOnly(cr, alpha(dark(base, 0.12 + 0.08 * stage), 0.75));
  }
  if (stage >= 3) {
    ellipsePath(cr, cx, cy, rx * 0.9, ry * 0.86);
    strokeOnly(cr, alpha(dark(base, 0.2 + 0.1 * stage), 0.7), std::max(1.5, rx / 9));
  }
}

// A samosa standing on its base: pale, floury dough when raw; deep golden with crisp blisters
// when fried. The samosa fills the top of the picture; a picture taller than that leaves clear
// room under it, so that the samosa stands up out of the frying pan's oil and sits in the ladle.
void samosa(Pic& p) {
  cairo_t* cr = p.cr;
  const bool fried = p.variant == "fried";
  const Col base = p.c(0, fried ? "#cf7f24" : "#f3dfae");
  const double body = std::min(p.h, p.w * 0.885);
  const double size = std::min(p.w, body * 1.1) * 0.92;
  const double cx = p.w / 2, cy = body * 0.5;
  shadow(cr, cx, body * 0.93, p.w * 0.4, 6);
  drawSamosa(p, cx, cy, size, base);
  const double hw = size * 0.5, hh = size * 0.42;
  // Spots inside the body: the samosa is wider towards its base.
  auto spot = [&](double* x, double* y) {
    const double t = p.rng.range(0.3, 0.95);
    *y = cy - hh + t * hh * 1.75;
    *x = cx + p.rng.range(-0.8, 0.8) * hw * t;
  };
  if (fried) {
    // Blisters of the hot oil: light bubbles with a dark rim, and brown specks.
    for (int i = 0; i < 9; ++i) {
      double x, y;
      spot(&x, &y);
      const double r = p.rng.range(2.2, 3.6);
      ellipsePath(cr, x, y, r, r * 0.75);
      paintFlat(cr, light(base, 0.35), 0.9, dark(base, 0.35));
    }
    for (int i = 0; i < 12; ++i) {
      double x, y;
      spot(&x, &y);
      ellipsePath(cr, x, y, 1.6, 1.1);
      fillOnly(cr, dark(base, 0.45));
    }
  } else {
    // A dusting of flour on the raw dough.
    for (int i = 0; i < 14; ++i) {
      double x, y;
      spot(&x, &y);
      ellipsePath(cr, x, y, 1.5, 1.5);
      fillOnly(cr, alpha(hex("#ffffff"), 0.8));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Finished dishes for the eating view (the plate is a separate picture under them).

void dish(Pic& p) {
  cairo_t* cr = p.cr;
  const double w = p.w, h = p.h;
  const std::string& v = p.variant;
  if (v == "bhel") {
    drawHeap(p, "mixed", w / 2, h * 0.86, w * 0.42, h * 0.74,
             {hex("#f7e7b4"), hex("#f2b02c"), hex("#a34ea4"), hex("#3a9d23"), hex("#e53935"),
              hex("#2e8b3a")});
    // Papdi stuck in the heap and a lemon wedge.
    for (int i = 0; i < 2; ++i) {
      cairo_save(cr);
      cairo_translate(cr, w * (0.3 + 0.4 * i), h * 0.3);
      cairo_rotate(cr, i ? 0.5 : -0.5);
      drawFlatPuri(p, 0, 0, w * 0.09, h * 0.14, hex("#e9b44c"));
      cairo_restore(cr);
    }
    cairo_move_to(cr, w * 0.86, h * 0.8);
    cairo_arc(cr, w * 0.86, h * 0.8, h * 0.14, M_PI, 1.6 * M_PI);
    cairo_close_path(cr);
    paintFlat(cr, hex("#f4e04d"), p.lw);
  } else if (v == "panipuri") {
    const double r = w * 0.11;
    for (int row = 0; row < 2; ++row) {
      for (int i = 0; i < (row ? 4 : 3); ++i) {
        double x = w / 2 + (i - (row ? 1.5 : 1.0)) * r * 2.05;
        double y = h * (row ? 0.68 : 0.38);
        drawPuri(p, x, y, r, r * 0.8, p.c(0, "#e9b44c"), true);
        ellipsePath(cr, x, y - r * 0.22, r * 0.48, r * 0.26);
        paintFlat(cr, hex("#6cc35e"), 1.5, hex("#8a5a14"));
        drawBit(p, "strands", x, y - r * 0.3, r * 0.5, hex("#f2b02c"), hex("#f8cf5a"),
                hex("#c98512"));
      }
    }
  } else if (v == "sevpuri") {
    // Six papdi topped as on the plate of the topping step: potato, onion, coriander, the green
    // and the tamarind chutney, tomato, sev, chilli powder and salt.
    const double r = w * 0.11;
    for (int row = 0; row < 2; ++row) {
      for (int i = 0; i < 3; ++i) {
        double x = w / 2 + (i - 1) * r * 2.3 + (row ? r * 0.6 : -r * 0.6);
        double y = h * (row ? 0.66 : 0.36);
        drawFlatPuri(p, x, y, r, r * 0.62, p.c(0, "#d99a36"));
        drawHeap(p, "mash", x, y + r * 0.2, r * 0.7, r * 0.5, {hex("#f2d27a")});
        auto scatter = [&](const char* bits, int n, double size, const char* c, const char* hi) {
          for (int k = 0; k < n; ++k) {
            drawBit(p, bits, x + p.rng.range(-r * 0.6, r * 0.6), y + p.rng.range(-r * 0.3, r * 0.1),
                    size, hex(c), hex(hi), dark(hex(c), 0.45));
          }
        };
        scatter("petals", 3, r * 0.3, "#a34ea4", "#e9c6ea");
        scatter("leaves", 3, r * 0.3, "#2e8b3a", "#5cbf4a");
        drawDrizzle(p, x - r * 0.65, x + r * 0.65, y - r * 0.05, r * 0.18, r * 0.1,
                    p.rng.range(0, 2 * M_PI), hex("#3f9b35"), hex("#9be07f"));
        drawDrizzle(p, x - r * 0.65, x + r * 0.65, y - r * 0.1, r * 0.18, r * 0.1,
                    p.rng.range(0, 2 * M_PI), hex("#8c2f1c"), hex("#d0785c"));
        scatter("chunks", 3, r * 0.3, "#e53935", "#ff8a80");
        scatter("strands", 8, r * 0.34, "#f2b02c", "#f8cf5a");
        for (int k = 0; k < 10; ++k) {
          ellipsePath(cr, x + p.rng.range(-r * 0.55, r * 0.55), y + p.rng.range(-r * 0.3, r * 0.1),
                      r * 0.045, r * 0.045);
          paintFlat(cr, k % 2 ? hex("#c62828") : hex("#ffffff"), 0.6,
                    k % 2 ? hex("#4a0d0d") : hex("#8a949c"));
        }
      }
    }
  } else if (v == "samosa") {
    drawSamosa(p, w * 0.34, h * 0.56, h * 0.82, p.c(0, "#d98e32"));
    drawSamosa(p, w * 0.66, h * 0.6, h * 0.78, p.c(0, "#d98e32"));
    drawPool(p, w * 0.5, h * 0.86, w * 0.12, h * 0.08, hex("#3f9b35"), hex("#6cc35e"));
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared pieces

void drawPool(Pic& p, double cx, double cy, double rx, double ry, Col base, Col hi) {
  cairo_t* cr = p.cr;
  blobPath(cr, p.rng, cx, cy, rx, ry, 9, 0.08);
  paintFlat(cr, base, std::max(1.0, p.lw), dark(base, 0.45));
  blobPath(cr, p.rng, cx - rx * 0.1, cy - ry * 0.1, rx * 0.7, ry * 0.55, 7, 0.1);
  fillOnly(cr, alpha(hi, 0.6 * hi.a));
  gloss(cr, cx - rx * 0.4, cy - ry * 0.35, rx * 0.16, ry * 0.14, 0.6);
}

void drawBit(Pic& p, const std::string& bits, double x, double y, double s, Col c, Col hi,
             Col edge) {
  cairo_t* cr = p.cr;
  const double lw = std::max(0.8, s * 0.09);
  const double rot = p.rng.range(0, 2 * M_PI);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, rot);
  if (bits == "petals") {  // a curved onion layer: purple skin over its pale inside
    cairo_new_path(cr);
    cairo_arc(cr, 0, s * 0.4, s * 0.6, 1.12 * M_PI, 1.88 * M_PI);
    cairo_arc_negative(cr, 0, s * 0.5, s * 0.36, 1.8 * M_PI, 1.2 * M_PI);
    cairo_close_path(cr);
    paintFlat(cr, c, lw, edge);
    cairo_new_path(cr);
    cairo_arc(cr, 0, s * 0.46, s * 0.44, 1.22 * M_PI, 1.78 * M_PI);
    strokeOnly(cr, hi, lw * 1.8);
  } else if (bits == "rings") {  // a chilli ring with seeds
    ellipsePath(cr, 0, 0, s * 0.42, s * 0.36);
    paintFlat(cr, c, lw, edge);
    ellipsePath(cr, 0, 0, s * 0.24, s * 0.2);
    fillOnly(cr, hi);
    ellipsePath(cr, s * 0.05, 0, s * 0.05, s * 0.05);
    fillOnly(cr, hex("#fff3c4"));
  } else if (bits == "cubes") {  // a cube: lit top, darker side
    roundRectPath(cr, -s * 0.4, -s * 0.4, s * 0.8, s * 0.8, s * 0.14);
    paintFlat(cr, c, lw, edge);
    roundRectPath(cr, -s * 0.32, -s * 0.32, s * 0.5, s * 0.36, s * 0.1);
    fillOnly(cr, alpha(hi, 0.8));
  } else if (bits == "leaves") {
    std::vector<Pt> lobe;
    for (int j = 0; j < 7; ++j) {
      double b = j * 2 * M_PI / 7;
      double r = s * 0.42 * (j % 2 ? 0.72 : 1.0);
      lobe.push_back({r * std::cos(b), r * std::sin(b)});
    }
    smoothClosedPath(cr, lobe);
    paintFlat(cr, c, lw, edge);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, s * 0.3, 0);
    strokeOnly(cr, hi, lw);
  } else if (bits == "chunks") {  // a tomato wedge: red skin round a pale pulp with seeds
    cairo_new_path(cr);
    cairo_move_to(cr, -s * 0.48, s * 0.2);
    cairo_curve_to(cr, -s * 0.4, -s * 0.45, s * 0.4, -s * 0.45, s * 0.48, s * 0.2);
    cairo_close_path(cr);
    paintFlat(cr, c, lw, edge);
    cairo_new_path(cr);
    cairo_move_to(cr, -s * 0.32, s * 0.14);
    cairo_curve_to(cr, -s * 0.26, -s * 0.24, s * 0.26, -s * 0.24, s * 0.32, s * 0.14);
    cairo_close_path(cr);
    fillOnly(cr, alpha(hi, 0.9));
    for (int k = -1; k <= 1; ++k) {
      ellipsePath(cr, k * s * 0.13, s * 0.0, s * 0.05, s * 0.07);
      fillOnly(cr, hex("#fff3a0"));
    }
  } else if (bits == "balls") {  // chickpea or pea
    ellipsePath(cr, 0, 0, s * 0.42, s * 0.4);
    paintFlat(cr, c, lw, edge);
    ellipsePath(cr, -s * 0.12, -s * 0.12, s * 0.13, s * 0.1);
    fillOnly(cr, alpha(hi, 0.9));
  } else if (bits == "grains") {  // puffed rice
    ellipsePath(cr, 0, 0, s * 0.46, s * 0.22);
    paintFlat(cr, c, lw * 0.8, edge);
    ellipsePath(cr, -s * 0.1, -s * 0.05, s * 0.2, s * 0.07);
    fillOnly(cr, hi);
  } else if (bits == "strands") {  // a bit of sev
    cairo_new_path(cr);
    cairo_move_to(cr, -s * 0.5, 0);
    cairo_curve_to(cr, -s * 0.2, -s * 0.25, s * 0.1, s * 0.25, s * 0.5, 0);
    strokeOnly(cr, edge, s * 0.22);
    cairo_move_to(cr, -s * 0.5, 0);
    cairo_curve_to(cr, -s * 0.2, -s * 0.25, s * 0.1, s * 0.25, s * 0.5, 0);
    strokeOnly(cr, c, s * 0.14);
  } else if (bits == "crystals") {  // a grain of salt: a small glinting cube
    roundRectPath(cr, -s * 0.24, -s * 0.24, s * 0.48, s * 0.48, s * 0.06);
    paintFlat(cr, c, lw * 0.6, edge);
    ellipsePath(cr, -s * 0.09, -s * 0.09, s * 0.08, s * 0.08);
    fillOnly(cr, hi);
  } else {  // a crumb
    blobPath(cr, p.rng, 0, 0, s * 0.35, s * 0.28, 6, 0.25);
    paintFlat(cr, c, lw * 0.7, edge);
  }
  cairo_restore(cr);
}

void drawHeap(Pic& p, const std::string& bits, double cx, double baseY, double halfW, double height,
              const std::vector<Col>& colours) {
  cairo_t* cr = p.cr;
  const Col base = colours.empty() ? hex("#f2d27a") : colours[0];
  const Col hi = colours.size() > 1 ? colours[1] : light(base, 0.4);
  const Col edge = colours.size() > 2 ? colours[2] : dark(base, 0.4);
  const double lw = std::max(1.0, p.lw);
  shadow(cr, cx, baseY, halfW, height * 0.12);
  const bool smooth = bits == "powder" || bits == "mash";
  const bool mixed = bits == "mixed" || bits == "bhel" || bits == "filling";
  // Loose pieces (onion, coriander, tomato, sev, chilli...) are a pile of big pieces, each with
  // its own outline, over a shadowed hollow a little inside the pile: the pieces make the pile's
  // edge, so at a glance it is onion or tomato, not a coloured lump.
  const bool loose = !smooth && !mixed && bits != "crystals";
  // The mound, filled with a colour darker than the pieces so gaps read as depth.
  if (loose) {
    moundPath(cr, p.rng, cx, baseY - height * 0.04, halfW * 0.84, height * 0.78, 0.12);
    paintFlat(cr, dark(base, 0.38), lw, dark(base, 0.55));
  } else {
    moundPath(cr, p.rng, cx, baseY, halfW, height, smooth ? 0.05 : 0.12);
    paintShape(cr, smooth ? base : dark(base, 0.12), lw * 1.1, baseY - height, baseY);
  }
  if (smooth) {
    // Speckles and a soft highlight on a powder or mash.
    cairo_save(cr);
    moundPath(cr, p.rng, cx, baseY, halfW, height, 0.0);
    cairo_clip(cr);
    const int n = static_cast<int>(halfW * height / 25) + 10;
    for (int i = 0; i < n; ++i) {
      double x = cx + p.rng.range(-halfW, halfW), y = baseY - p.rng.range(0, height);
      ellipsePath(cr, x, y, 1.6, 1.3);
      fillOnly(cr, alpha(i % 2 ? hi : edge, 0.6));
    }
    cairo_restore(cr);
    gloss(cr, cx - halfW * 0.3, baseY - height * 0.65, halfW * 0.25, height * 0.1, 0.35);
    return;
  }
  // Pieces, back to front, more of them near the foot.
  double s = std::max(7.0, std::min(halfW, height) * (bits == "strands" ? 0.45 : 0.3));
  if (mixed) s *= 0.75;
  if (bits == "crystals") s = 8;  // salt: many small grains
  if (loose) s *= 1.45;
  const int n = static_cast<int>((halfW * height) / (s * s) * (loose ? 2.2 : 1.6)) + 8;
  std::vector<std::string> kinds = {bits};
  if (mixed) kinds = {"grains", "grains", "grains", "cubes", "petals", "leaves", "chunks"};
  for (int i = 0; i < n; ++i) {
    double t = p.rng.uni();
    double yy = baseY - height * (1 - std::sqrt(t)) * 0.95 - s * 0.1;
    double rel = (baseY - yy) / height;  // 0 at the foot, 1 at the top
    double span = halfW * std::sqrt(std::max(0.0, 1 - rel * rel)) * (loose ? 0.8 : 0.92);
    double xx = cx + p.rng.range(-span, span);
    const std::string& kind = kinds[i % kinds.size()];
    Col c = base, h2 = hi, e = edge;
    if (mixed && kind != "grains") {
      // Mixed heaps take the row's other colours for their bits.
      size_t k = 1 + (i / kinds.size()) % std::max<size_t>(1, colours.size() - 1);
      c = k < colours.size() ? colours[k] : hi;
      h2 = light(c, 0.4);
      e = dark(c, 0.45);
    } else if (mixed) {
      e = dark(base, 0.35);
    } else if (i % 4 == 1) {
      c = light(base, 0.12);
    }
    drawBit(p, kind, xx, yy, s * p.rng.range(0.85, 1.15), c, h2, e);
  }
}

void drawPuri(Pic& p, double cx, double cy, double rx, double ry, Col base, bool puffed,
              double outline) {
  cairo_t* cr = p.cr;
  const double lw = outline > 0 ? outline : std::max(1.0, std::min(rx, ry) / 14);
  if (puffed) {
    // A round puffed puri seen from the side and above: a dome over a flat rim.
    ellipsePath(cr, cx, cy + ry * 0.35, rx, ry * 0.55);
    paintFlat(cr, dark(base, 0.15), lw, dark(base, 0.55));
    cairo_new_path(cr);
    cairo_move_to(cr, cx - rx * 0.98, cy + ry * 0.3);
    cairo_curve_to(cr, cx - rx * 0.95, cy - ry * 1.05, cx + rx * 0.95, cy - ry * 1.05,
                   cx + rx * 0.98, cy + ry * 0.3);
    cairo_curve_to(cr, cx + rx * 0.6, cy + ry * 0.75, cx - rx * 0.6, cy + ry * 0.75, cx - rx * 0.98,
                   cy + ry * 0.3);
    cairo_close_path(cr);
    paintShape(cr, base, lw, cy - ry, cy + ry * 0.7);
    for (int i = 0; i < 5; ++i) {
      ellipsePath(cr, cx + p.rng.range(-rx * 0.6, rx * 0.6), cy + p.rng.range(-ry * 0.5, ry * 0.3),
                  rx * 0.07, ry * 0.05);
      fillOnly(cr, alpha(dark(base, 0.3), 0.55));
    }
    gloss(cr, cx - rx * 0.35, cy - ry * 0.45, rx * 0.22, ry * 0.12, 0.55);
  } else {
    drawFlatPuri(p, cx, cy, rx, ry, base);
  }
}

void drawFlatPuri(Pic& p, double cx, double cy, double rx, double ry, Col base) {
  cairo_t* cr = p.cr;
  const double lw = std::max(1.0, std::min(rx, ry) / 12);
  ellipsePath(cr, cx, cy + ry * 0.12, rx, ry);
  fillOnly(cr, dark(base, 0.3));
  blobPath(cr, p.rng, cx, cy, rx, ry, 10, 0.04);
  paintShape(cr, base, lw, cy - ry, cy + ry);
  // Fork holes that keep a papdi flat.
  for (int i = 0; i < 6; ++i) {
    double a = i * M_PI / 3 + 0.3;
    ellipsePath(cr, cx + std::cos(a) * rx * 0.5, cy + std::sin(a) * ry * 0.5, rx * 0.06, ry * 0.06);
    fillOnly(cr, dark(base, 0.4));
  }
  gloss(cr, cx - rx * 0.35, cy - ry * 0.4, rx * 0.2, ry * 0.12, 0.4);
}

namespace {
// A closed path through the corners whose edges bulge outwards by `puff` of their length (the
// centre is the point they bulge away from).
void puffedPath(cairo_t* cr, const std::vector<Pt>& pts, Pt centre, double puff) {
  cairo_new_path(cr);
  cairo_move_to(cr, pts[0].x, pts[0].y);
  for (size_t i = 0; i < pts.size(); ++i) {
    const Pt a = pts[i], b = pts[(i + 1) % pts.size()];
    const Pt mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    double nx = mid.x - centre.x, ny = mid.y - centre.y;
    const double n = std::max(1e-6, std::hypot(nx, ny));
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    nx = nx / n * len * puff, ny = ny / n * len * puff;
    cairo_curve_to(cr, a.x + (b.x - a.x) * 0.3 + nx, a.y + (b.y - a.y) * 0.3 + ny,
                   a.x + (b.x - a.x) * 0.7 + nx, a.y + (b.y - a.y) * 0.7 + ny, b.x, b.y);
  }
  cairo_close_path(cr);
}
}  // namespace

void drawSamosa(Pic& p, double cx, double cy, double size, Col base) {
  cairo_t* cr = p.cr;
  const double lw = std::max(1.2, size / 40);
  const double hw = size * 0.5, hh = size * 0.38;
  // A plump triangular pastry seen a little from above and to the left, standing on its flat
  // base and wider than it is tall: the face towards the viewer lit, the right one in shade, a
  // soft ridge from the tip to the near corner of the base, and the sealed seam crimped along
  // the left edge. Its edges puff out with the filling inside.
  const Pt tip{cx + hw * 0.04, cy - hh};
  const Pt left{cx - hw, cy + hh * 0.75};
  const Pt near{cx + hw * 0.14, cy + hh * 0.98};
  const Pt right{cx + hw, cy + hh * 0.62};
  const Pt middle{cx, cy + hh * 0.3};
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  puffedPath(cr, {tip, right, near, left}, middle, 0.07);
  paintShape(cr, base, lw * 1.4, tip.y, near.y);
  // The shaded right face.
  puffedPath(cr, {tip, right, near},
             Pt{(tip.x + right.x + near.x) / 3, (tip.y + right.y + near.y) / 3}, 0.06);
  paintFlat(cr, dark(base, 0.18), lw, dark(base, 0.45));
  // Light on the front face, towards its upper left.
  puffedPath(cr,
             {Pt{tip.x - hw * 0.06, tip.y + hh * 0.35}, Pt{near.x - hw * 0.12, near.y - hh * 0.2},
              Pt{left.x + hw * 0.3, left.y - hh * 0.12}},
             middle, 0.05);
  fillOnly(cr, alpha(light(base, 0.22), 0.6));
  // The crimped seam: short pleats across the left edge.
  for (int i = 1; i < 8; ++i) {
    const double t = i / 8.0;
    const double x = tip.x + (left.x - tip.x) * t - lw * 0.6, y = tip.y + (left.y - tip.y) * t;
    cairo_move_to(cr, x - lw * 2.0, y - lw * 1.4);
    cairo_line_to(cr, x + lw * 2.0, y + lw * 0.8);
    strokeOnly(cr, dark(base, 0.42), lw * 0.9);
  }
}

void addFoodShapes(ShapeTable& t) {
  t["onion"] = onion;
  t["tomato"] = tomato;
  t["chilli"] = chilli;
  t["coriander"] = coriander;
  t["potato"] = potato;
  t["mashed"] = mashed;
  t["heap"] = heap;
  t["pool"] = pool;
  t["topping"] = topping;
  t["dough"] = dough;
  t["samosa_fold"] = samosaFold;
  t["puri"] = puri;
  t["flat_puri"] = flatPuri;
  t["samosa"] = samosa;
  t["dish"] = dish;
}

}  // namespace assetgen
