// Buttons, signs, backgrounds, the cart and the dish cards of the menus, and the particle
// textures.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace assetgen {

namespace {

const Col kWhite{1, 1, 1, 1};

// Icon outlines are drawn in a unit box (-1..1) around the button centre.
void iconPlay(cairo_t* cr) { polygonPath(cr, {{-0.38, -0.62}, {0.66, 0}, {-0.38, 0.62}}); }

// The bars are 0.22 high and 0.38 apart, centred at y = -0.38, 0 and 0.38, which leaves gaps of
// 0.16. The corner radius is half the height, so the ends are fully round.
void iconMenu(cairo_t* cr) {
  for (int i = -1; i <= 1; ++i) roundRectPath(cr, -0.62, i * 0.38 - 0.11, 1.24, 0.22, 0.11);
}

// The lens starts at x = 0.28, exactly where the body ends (-0.72 + 1.0), so the two parts touch.
// Both go into one path and are painted together by fillIcon. The body's middle, x = -0.22, is
// also where button() centres the "AD" text.
void iconVideo(cairo_t* cr) {
  roundRectPath(cr, -0.72, -0.42, 1.0, 0.84, 0.16);
  polygonPath(cr, {{0.28, -0.08}, {0.74, -0.4}, {0.74, 0.4}, {0.28, 0.08}});
}

// Traces just the body with its viewfinder hump. The lens and the small dot are added by button()
// afterwards, because they are painted in the button's base colour and not in white.
void iconCamera(cairo_t* cr) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, -0.72, -0.3);
  cairo_line_to(cr, -0.28, -0.3);
  cairo_line_to(cr, -0.16, -0.5);
  cairo_line_to(cr, 0.2, -0.5);
  cairo_line_to(cr, 0.32, -0.3);
  cairo_line_to(cr, 0.72, -0.3);
  cairo_line_to(cr, 0.72, 0.52);
  cairo_line_to(cr, -0.72, 0.52);
  cairo_close_path(cr);
}

void iconNext(cairo_t* cr) {
  polygonPath(cr, {{-0.62, -0.2},
                   {0.05, -0.2},
                   {0.05, -0.55},
                   {0.68, 0},
                   {0.05, 0.55},
                   {0.05, 0.2},
                   {-0.62, 0.2}});
}

void iconHome(cairo_t* cr) {
  polygonPath(cr, {{0, -0.7},
                   {0.72, -0.05},
                   {0.5, -0.05},
                   {0.5, 0.6},
                   {0.14, 0.6},
                   {0.14, 0.2},
                   {-0.14, 0.2},
                   {-0.14, 0.6},
                   {-0.5, 0.6},
                   {-0.5, -0.05},
                   {-0.72, -0.05}});
}

// Keeps to the left half of the box (x from -0.68 to -0.02), which leaves the right side free for
// the waves or the cross that button() strokes there.
void iconSpeaker(cairo_t* cr) {
  polygonPath(cr, {{-0.68, -0.22},
                   {-0.38, -0.22},
                   {-0.02, -0.56},
                   {-0.02, 0.56},
                   {-0.38, 0.22},
                   {-0.68, 0.22}});
}

// Four squares of 0.54 at a pitch of 0.66 leave a gap of 0.12 and end at -0.6 + 0.66 + 0.54 = 0.6,
// so the grid is centred.
void iconApps(cairo_t* cr) {
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      roundRectPath(cr, -0.6 + i * 0.66, -0.6 + j * 0.66, 0.54, 0.54, 0.12);
}

// The dots sit on the corner points of the line that button() strokes for "share": (0.38, -0.42),
// (-0.42, 0) and (0.38, 0.42). Move them together.
void iconShareDots(cairo_t* cr) {
  ellipsePath(cr, 0.38, -0.42, 0.2, 0.2);
  ellipsePath(cr, 0.38, 0.42, 0.2, 0.2);
  ellipsePath(cr, -0.42, 0, 0.2, 0.2);
}

// Fills the icon path white with an outline, in unit coordinates scaled by s.
void fillIcon(cairo_t* cr, double cx, double cy, double s, Col outline, void (*path)(cairo_t*)) {
  // Cairo transforms points as they are added and does not save the path with the graphics state.
  // The path therefore keeps its place after the restore, while the outline is stroked without the
  // icon's scale, and its width s * 0.09 is in picture units.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  path(cr);
  cairo_restore(cr);
  paintFlat(cr, kWhite, s * 0.09, outline);
}

// A thick white stroke with an outline around it (for waves, crosses and the replay arrow).
void strokeIcon(cairo_t* cr, double s, Col outline, double width) {
  // The path is needed for two strokes, so it is copied before the first one uses it up. The
  // outline colour goes down first and wider by 0.18, so 0.09 * s of it shows on both sides of the
  // white: a width of 0.22 gives an under-stroke of 0.40. The caller must have built the path
  // already, and the copy has to be freed here.
  cairo_path_t* path = cairo_copy_path(cr);
  strokeOnly(cr, outline, s * (width + 0.18));
  cairo_append_path(cr, path);
  strokeOnly(cr, kWhite, s * width);
  cairo_path_destroy(path);
}

// Painted from back to front: a dark disc, a shaded disc at 0.92 R that leaves the dark rim
// showing, a pale ring, the gloss, and last the icon picked by p.variant. A variant that matches
// no branch leaves a button without an icon.
void button(Pic& p) {
  cairo_t* cr = p.cr;
  const Col base = p.c(0, "#ff8a1f");
  const double cx = p.w / 2;
  const double cy = p.h / 2;
  const double R = std::min(p.w, p.h) / 2 - 2;
  const Col rim = dark(base, 0.45);
  ellipsePath(cr, cx, cy, R, R);
  fillOnly(cr, rim);
  ellipsePath(cr, cx, cy, R * 0.92, R * 0.92);
  // The inner circle of the gradient is shifted up and to the left, so the light colour gathers
  // there and the disc looks domed.
  cairo_pattern_t* pat =
      cairo_pattern_create_radial(cx - R * 0.3, cy - R * 0.4, R * 0.1, cx, cy, R);
  Col l = light(base, 0.35);
  Col d = dark(base, 0.12);
  cairo_pattern_add_color_stop_rgba(pat, 0, l.r, l.g, l.b, 1);
  cairo_pattern_add_color_stop_rgba(pat, 1, d.r, d.g, d.b, 1);
  cairo_set_source(cr, pat);
  cairo_fill(cr);
  // The context holds its own reference to the pattern from cairo_set_source, so this drops just
  // the one made here. The other gradients in these pictures follow the same create, set, paint
  // and destroy order.
  cairo_pattern_destroy(pat);
  ellipsePath(cr, cx, cy, R * 0.8, R * 0.8);
  strokeOnly(cr, Col{1, 1, 1, 0.55}, R * 0.05);
  // Gloss on the upper half.
  cairo_save(cr);
  ellipsePath(cr, cx, cy - R * 0.42, R * 0.58, R * 0.3);
  fillOnly(cr, Col{1, 1, 1, 0.28});
  cairo_restore(cr);
  // Size of one icon unit. A coordinate of 0.74, the edge of the video lens, lands at 0.74 * 0.58
  // = 0.43 R from the centre, well inside the ring at 0.8 R.
  const double s = R * 0.58;
  const std::string& icon = p.variant;
  const Col out = dark(base, 0.55);
  if (icon == "play") {
    // The triangle's centroid is left of the box centre, at (-0.38 + 0.66 - 0.38) / 3 = -0.03, so
    // the icon is nudged right to look centred.
    fillIcon(cr, cx + s * 0.05, cy, s * 1.05, out, iconPlay);
  } else if (icon == "menu") {
    fillIcon(cr, cx, cy, s, out, iconMenu);
  } else if (icon == "video") {
    fillIcon(cr, cx, cy, s, out, iconVideo);
    label(cr, "AD", cx - s * 0.22, cy, s * 0.42, base, base, 0);
  } else if (icon == "camera") {
    fillIcon(cr, cx, cy, s, out, iconCamera);
    ellipsePath(cr, cx, cy + s * 0.1, s * 0.3, s * 0.3);
    paintFlat(cr, base, s * 0.1, out);
    ellipsePath(cr, cx + s * 0.5, cy - s * 0.12, s * 0.08, s * 0.08);
    fillOnly(cr, base);
  } else if (icon == "next") {
    fillIcon(cr, cx, cy, s, out, iconNext);
  } else if (icon == "replay") {
    cairo_new_path(cr);
    // Runs from -63 to 243 degrees, a sweep of 306. With y pointing down, the 54 degrees left open
    // are centred on the top of the circle.
    cairo_arc(cr, cx, cy, s * 0.55, -0.35 * M_PI, 1.35 * M_PI);
    strokeIcon(cr, s, out, 0.22);
    // Arrow head at the open end (upper right), pointing along the turn.
    const double a = -0.35 * M_PI;
    const double hx = cx + s * 0.55 * std::cos(a);
    const double hy = cy + s * 0.55 * std::sin(a);
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, a - M_PI / 2 + M_PI);
    cairo_scale(cr, s, s);
    polygonPath(cr, {{-0.32, 0}, {0.32, 0}, {0, -0.38}});
    cairo_restore(cr);
    paintFlat(cr, kWhite, s * 0.09, out);
  } else if (icon == "home") {
    fillIcon(cr, cx, cy, s, out, iconHome);
  } else if (icon == "sound_on" || icon == "sound_off") {
    fillIcon(cr, cx - s * 0.1, cy, s, out, iconSpeaker);
    if (icon == "sound_on") {
      // Two arcs of radius 0.42 and 0.72, opening 54 degrees up and down. They share the speaker's
      // shifted centre, cx - s * 0.1, so the icon and its waves have to be moved together.
      for (int k = 0; k < 2; ++k) {
        cairo_new_path(cr);
        cairo_arc(cr, cx - s * 0.1, cy, s * (0.42 + 0.3 * k), -0.3 * M_PI, 0.3 * M_PI);
        strokeIcon(cr, s, out, 0.13);
      }
    } else {
      // Both bars of the cross go into one path. Stroked one after the other, the outline of the
      // second would cut through the white of the first.
      cairo_new_path(cr);
      cairo_move_to(cr, cx + s * 0.22, cy - s * 0.3);
      cairo_line_to(cr, cx + s * 0.78, cy + s * 0.3);
      cairo_move_to(cr, cx + s * 0.78, cy - s * 0.3);
      cairo_line_to(cr, cx + s * 0.22, cy + s * 0.3);
      strokeIcon(cr, s, out, 0.16);
    }
  } else if (icon == "share") {
    // The connecting line is stroked before the dots, so that the dots cover its ends and its
    // corner.
    cairo_new_path(cr);
    cairo_move_to(cr, cx + s * 0.38, cy - s * 0.42);
    cairo_line_to(cr, cx - s * 0.42, cy);
    cairo_line_to(cr, cx + s * 0.38, cy + s * 0.42);
    strokeIcon(cr, s, out, 0.13);
    fillIcon(cr, cx, cy, s, out, iconShareDots);
  } else if (icon == "apps") {
    fillIcon(cr, cx, cy, s, out, iconApps);
  }
}

// Right-pointing fat arrow (the hint arrow; scenes turn it to point up).
void arrow(Pic& p) {
  cairo_t* cr = p.cr;
  const Col base = p.c(0, "#ffd23f");
  // The margin keeps the outline, which is 1.6 line widths thick and straddles the path, inside
  // the picture.
  const double m = p.lw * 2;
  const double w = p.w - 2 * m;
  const double h = p.h - 2 * m;
  polygonPath(cr, {{m, m + h * 0.3},
                   {m + w * 0.55, m + h * 0.3},
                   {m + w * 0.55, m},
                   {m + w, m + h / 2},
                   {m + w * 0.55, m + h},
                   {m + w * 0.55, m + h * 0.7},
                   {m, m + h * 0.7}});
  paintShape(cr, base, p.lw * 1.6, m, m + h);
  gloss(cr, m + w * 0.35, m + h * 0.4, w * 0.22, h * 0.06, 0.5);
}

// Shop sign with the game's name; it hangs from the top of the screen.
void title(Pic& p) {
  cairo_t* cr = p.cr;
  const Col board = p.c(0, "#e8452c");
  const Col stripe = p.c(1, "#ffd23f");
  const Col text = p.c(2, "#fff4c2");
  const double w = p.w, h = p.h;
  // Ropes from the top edge.
  for (double x : {w * 0.22, w * 0.78}) {
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x, h * 0.2);
    strokeOnly(cr, hex("#6b3b1f"), p.lw * 1.6);
  }
  // Scalloped awning strip.
  const double top = h * 0.16;
  const int scallops = 10;
  const double sw = (w - 40) / scallops;
  // A scallop is a strip 0.12 h deep closed by a half circle; an arc from 0 to pi bulges downwards
  // because y points down. The radius follows the width: at w = 640, sw is (640 - 40) / 10 = 60
  // and the half circle hangs 30 below the strip. The board is painted later and covers what
  // reaches below its top edge.
  for (int i = 0; i < scallops; ++i) {
    double x = 20 + i * sw;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x, top);
    cairo_line_to(cr, x + sw, top);
    cairo_line_to(cr, x + sw, top + h * 0.12);
    cairo_arc(cr, x + sw / 2, top + h * 0.12, sw / 2, 0, M_PI);
    cairo_close_path(cr);
    paintFlat(cr, i % 2 ? stripe : kWhite, p.lw);
  }
  // Board.
  roundRectPath(cr, 8, top + h * 0.16, w - 16, h * 0.62, h * 0.12);
  paintShape(cr, board, p.lw * 1.5, top, h);
  roundRectPath(cr, 22, top + h * 0.2, w - 44, h * 0.54, h * 0.09);
  strokeOnly(cr, alpha(stripe, 0.9), p.lw * 1.2);
  const std::string name = p.label.empty() ? "Chaat Cart" : p.label;
  // The outline is a share of the fitted size, so a long name that has to be set small does not
  // get a heavy edge. The text is centred at top + 0.47 h, the middle of the board: 0.16 + 0.62 /
  // 2.
  double size = fitText(cr, name, w * 0.8, h * 0.36);
  label(cr, name, w / 2, top + h * 0.47, size, text, dark(board, 0.6), size * 0.12);
  // Little stars at the sides.
  for (double x : {w * 0.06, w * 0.94}) {
    starPath(cr, x, top + h * 0.47, h * 0.08, h * 0.035, 5, 0);
    paintFlat(cr, stripe, p.lw * 0.6);
  }
}

// The game's icon (window, launcher, menu): a yellow tile under the cart's striped awning with a
// steel plate of bhel puri on it, drawn from the cart's and the dishes' pieces. It is drawn
// again at every launcher size, and below 48 pixels the heap is a plain mound with a few
// flecks, so that the small icons stay crisp.
void appIcon(Pic& p) {
  cairo_t* cr = p.cr;
  const double s = std::min(p.w, p.h);
  const Col tile = p.c(0, "#ffd23f");
  const Col canopyA = p.c(1, "#e63946");
  const Col canopyB = p.c(2, "#ffffff");
  const Col steel = p.c(3, "#c9ced6");
  // Overwrites the picture's own line width, since the plate, heap and puri helpers are handed p
  // and not a width. At 128 pixels it becomes 2; at 32 it would be 0.5, so the floor of 0.7
  // applies.
  p.lw = std::max(0.7, s / 64);
  const double m = s * 0.04, side = s - 2 * m, r = s * 0.2;
  roundRectPath(cr, m, m, side, side, r);
  paintShape(cr, tile, p.lw * 1.2, m, s - m);
  // The tile's outline is built again as a clip, which cuts the awning off at the rounded corners.
  // The restore after the stripes lifts the clip before the plate is drawn.
  cairo_save(cr);
  roundRectPath(cr, m, m, side, side, r);
  cairo_clip(cr);
  // The awning across the top, its scalloped edge in the cart's two colours.
  const double edge = s * 0.3;
  cairo_rectangle(cr, 0, 0, s, edge);
  fillOnly(cr, canopyA);
  // Both counts are odd, so the awning begins and ends in canopyA. Fewer, wider scallops remain
  // readable below 32 pixels.
  const int n = s < 32 ? 3 : 5;
  const double sw = s / n;
  for (int i = 0; i < n; ++i) {
    const double x0 = i * sw;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0, edge - sw * 0.25);
    cairo_line_to(cr, x0 + sw, edge - sw * 0.25);
    cairo_arc(cr, x0 + sw / 2, edge - sw * 0.25, sw / 2, 0, M_PI);
    cairo_close_path(cr);
    paintFlat(cr, i % 2 ? canopyB : canopyA, p.lw);
  }
  // Carries the canopyB scallops up to the top as stripes. The offset of one column makes i = 0,
  // 2, 4 paint columns 1, 3 and 5; the last lies beyond the right edge and the clip drops it.
  for (int i = 0; i < n; i += 2) {
    cairo_rectangle(cr, i * sw + sw, 0, sw, edge - sw * 0.25);
    fillOnly(cr, alpha(canopyB, 0.9));
  }
  cairo_restore(cr);
  // The plate and its heap of bhel.
  const double cx = s / 2, plateY = s * 0.76;
  drawSteelPlate(p, cx, plateY, s * 0.4, s * 0.13, steel);
  // The order matters to the small icon below: entry 1 colours the mound and entries 2 to 5 the
  // four flecks, so the list must hold at least six colours.
  const std::vector<Col> bhel{hex("#f7e7b4"), hex("#f2b02c"), hex("#a34ea4"),
                              hex("#3a9d23"), hex("#e53935"), hex("#2e8b3a")};
  if (s >= 48) {
    drawHeap(p, "mixed", cx, plateY + s * 0.03, s * 0.3, s * 0.3, bhel);
    cairo_save(cr);
    // Moving the origin to the puri first makes it tilt about its own centre, by 0.5 radians or
    // about 29 degrees, instead of swinging around the picture's corner.
    cairo_translate(cr, cx + s * 0.17, plateY - s * 0.2);
    cairo_rotate(cr, 0.5);
    drawFlatPuri(p, 0, 0, s * 0.07, s * 0.11, hex("#e9b44c"));
    cairo_restore(cr);
  } else {
    moundPath(cr, p.rng, cx, plateY + s * 0.03, s * 0.3, s * 0.28, 0.0);
    paintShape(cr, bhel[1], p.lw, plateY - s * 0.25, plateY);
    // Offsets are shares of the icon size, measured from the plate's centre. At s = 32 the first
    // fleck lies 3.84 left of it and 3.2 above, with a radius of 1.44.
    const Pt flecks[] = {{-0.12, -0.1}, {0.08, -0.16}, {0.13, -0.04}, {-0.02, -0.04}};
    for (size_t i = 0; i < 4; ++i) {
      ellipsePath(cr, cx + flecks[i].x * s, plateY + flecks[i].y * s, s * 0.045, s * 0.045);
      fillOnly(cr, bhel[2 + i]);
    }
  }
}

// Street behind the cart: sky, shop fronts, bunting, pavement and road.
void streetBackground(Pic& p) {
  // Painted from far to near, so later layers hide the lower edges of earlier ones. Clouds and
  // houses take their numbers from p.rng in turn: adding, removing or reordering a draw changes
  // the layout of what follows it.
  cairo_t* cr = p.cr;
  const double w = p.w, h = p.h;
  const Col sky = p.c(0, "#8fd3ff");
  const Col road = p.c(1, "#6d6a75");
  const Col pave = p.c(2, "#d9c7a3");
  cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, h * 0.7);
  Col skyLow = light(hex("#fff1c9"), 0.1);
  cairo_pattern_add_color_stop_rgb(pat, 0, sky.r * 0.85, sky.g * 0.92, sky.b);
  cairo_pattern_add_color_stop_rgb(pat, 1, skyLow.r, skyLow.g, skyLow.b);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, pat);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
  // Sun and clouds.
  ellipsePath(cr, w * 0.8, h * 0.27, 70, 70);
  paintFlat(cr, hex("#ffe066"), 0);
  for (int i = 0; i < 4; ++i) {
    double x = p.rng.range(w * 0.1, w * 0.9), y = p.rng.range(h * 0.2, h * 0.36);
    // A cloud is four overlapping puffs at x - 57, - 19, + 19 and + 57, alternately low and high.
    // They are slightly transparent, so the overlaps come out whiter.
    for (int k = 0; k < 4; ++k) {
      ellipsePath(cr, x + (k - 1.5) * 38, y + (k % 2 ? -14 : 4), 46, 34);
      fillOnly(cr, Col{1, 1, 1, 0.85});
    }
  }
  // Shop fronts along the street.
  const double ground = h * 0.712;  // where the cart's tyres touch
  const Col houses[] = {hex("#f7a072"), hex("#b5e48c"), hex("#ffd6a5"), hex("#cdb4db"),
                        hex("#f9c74f"), hex("#90dbf4"), hex("#ffadad"), hex("#a0c4ff")};
  // Starts left of the edge so that no sky shows there. A step is at least 150 - 4 = 146, so the
  // loop ends; neighbours may overlap by up to 4 or stand up to 10 apart.
  double x = -10;
  int i = 0;
  while (x < w) {
    double bw = p.rng.range(150, 230);
    double bh = p.rng.range(h * 0.2, h * 0.34);
    Col c = houses[i % 8];
    cairo_rectangle(cr, x, ground - bh, bw, bh);
    paintFlat(cr, c, 3, dark(c, 0.3));
    // Windows.
    for (double wy = ground - bh + 30; wy < ground - 150; wy += 70) {
      // A window is placed only if it ends more than 10 short of the house's right side: a width
      // of 150 takes two in a row, 230 takes three. The lowest row can reach up to 14 below the
      // awning's top edge, and the awning, painted next, covers that.
      for (double wx = x + 22; wx + 40 < x + bw - 10; wx += 62) {
        roundRectPath(cr, wx, wy, 40, 44, 8);
        paintFlat(cr, hex("#fff8e1"), 3, dark(c, 0.35));
      }
    }
    // Shop with a striped awning at street level.
    const double aw = ground - 120;
    for (int s = 0; s < 6; ++s) {
      cairo_rectangle(cr, x + 8 + s * (bw - 16) / 6, aw, (bw - 16) / 6, 34);
      fillOnly(cr, s % 2 ? kWhite : dark(c, 0.25));
    }
    // The opening is 86 high because the awning takes 34 of the 120 between aw and the ground.
    cairo_rectangle(cr, x + 14, aw + 34, bw - 28, 86);
    fillOnly(cr, dark(c, 0.45));
    x += bw + p.rng.range(-4, 10);
    ++i;
  }
  // Bunting across the top.
  const Col flags[] = {hex("#ff595e"), hex("#ffca3a"), hex("#8ac926"), hex("#1982c4"),
                       hex("#6a4c93")};
  cairo_move_to(cr, 0, h * 0.215);
  cairo_curve_to(cr, w * 0.3, h * 0.27, w * 0.7, h * 0.27, w, h * 0.215);
  strokeOnly(cr, hex("#7a5230"), 3);
  for (int f = 0; f < 24; ++f) {
    double t = (f + 0.5) / 24;
    double fx = t * w;
    // The flags follow a sine and not the curve of the string itself. The two agree closely: in
    // the middle the string hangs at 0.215 h + 0.75 * 0.055 h = 0.256 h and the flags at 0.255 h.
    // Change the sag of one and the other has to follow.
    double fy = h * 0.215 + std::sin(t * M_PI) * h * 0.04;
    polygonPath(cr, {{fx - 20, fy}, {fx + 20, fy}, {fx, fy + 42}});
    paintFlat(cr, flags[f % 5], 2);
  }
  // Pavement and road.
  cairo_rectangle(cr, 0, ground, w, h * 0.07);
  paintFlat(cr, pave, 0);
  for (double px = 0; px < w; px += 80) {
    cairo_move_to(cr, px, ground);
    cairo_line_to(cr, px - 20, ground + h * 0.07);
    strokeOnly(cr, dark(pave, 0.15), 2);
  }
  cairo_rectangle(cr, 0, ground + h * 0.07, w, 14);
  fillOnly(cr, dark(pave, 0.3));
  // The height of h runs past the bottom of the picture, where cairo cuts it off, so the road
  // needs no exact measure.
  cairo_rectangle(cr, 0, ground + h * 0.07 + 14, w, h);
  fillOnly(cr, road);
  for (double px = 30; px < w; px += 200) {
    roundRectPath(cr, px, h * 0.86, 110, 16, 8);
    fillOnly(cr, Col{1, 1, 1, 0.75});
  }
}

// Kitchen behind every cooking step: tiled wall, a window, and a wooden counter top.
void kitchenBackground(Pic& p) {
  cairo_t* cr = p.cr;
  const double w = p.w, h = p.h;
  const Col wall = p.c(0, "#fff1d6");
  const Col tile = p.c(1, "#f6d8ae");
  const Col wood = p.c(2, "#e0a96d");
  const double counter = h * 0.44;  // top edge of the counter
  cairo_rectangle(cr, 0, 0, w, counter);
  fillOnly(cr, wall);
  const double ts = 80;
  // The last row may run below the counter's edge. That does no harm, because the counter is
  // painted over it later. Tiles are inset by 3 on each side, so the wall colour shows as joints 6
  // wide.
  for (double y = 0; y < counter; y += ts) {
    for (double x = 0; x < w; x += ts) {
      roundRectPath(cr, x + 3, y + 3, ts - 6, ts - 6, 10);
      fillOnly(cr, ((static_cast<int>(x / ts) + static_cast<int>(y / ts)) % 2) ? tile
                                                                               : light(tile, 0.3));
    }
  }
  // Window with sky and a curtain rail.
  const double wx = w * 0.41, wy = h * 0.12, ww = w * 0.24, wh = h * 0.2;
  roundRectPath(cr, wx - 12, wy - 12, ww + 24, wh + 24, 18);
  paintFlat(cr, hex("#b07845"), 3);
  cairo_rectangle(cr, wx, wy, ww, wh);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, wy, 0, wy + wh);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.55, 0.8, 1.0);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.85, 0.95, 1.0);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  ellipsePath(cr, wx + ww * 0.75, wy + wh * 0.3, 26, 26);
  fillOnly(cr, hex("#ffe066"));
  // The window bars are stroked after the sky and the sun, so they pass in front of both.
  cairo_move_to(cr, wx + ww / 2, wy);
  cairo_line_to(cr, wx + ww / 2, wy + wh);
  cairo_move_to(cr, wx, wy + wh / 2);
  cairo_line_to(cr, wx + ww, wy + wh / 2);
  strokeOnly(cr, hex("#b07845"), 10);
  // Hanging pans on the right of the wall.
  for (int k = 0; k < 2; ++k) {
    double px = w * 0.76 + k * 110, py = h * 0.2 + k * 20;
    cairo_move_to(cr, px, py - 80);
    cairo_line_to(cr, px, py - 40);
    strokeOnly(cr, hex("#9a9a9a"), 6);
    ellipsePath(cr, px, py, 46, 46);
    paintFlat(cr, Col{0.72, 0.74, 0.78, 0.55}, 3, Col{0.45, 0.47, 0.5, 0.55});
  }
  // Counter top: planks seen from above, a darker band at the very front.
  cairo_rectangle(cr, 0, counter, w, h - counter);
  cairo_pattern_t* top = cairo_pattern_create_linear(0, counter, 0, h);
  Col a = light(wood, 0.12), b = dark(wood, 0.1);
  cairo_pattern_add_color_stop_rgb(top, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(top, 1, b.r, b.g, b.b);
  cairo_set_source(cr, top);
  cairo_fill(cr);
  cairo_pattern_destroy(top);
  // Reaches from 10 above the counter's edge to 12 below it and hides the seam between tiles and
  // wood, so it has to come after both.
  cairo_rectangle(cr, 0, counter - 10, w, 22);
  fillOnly(cr, dark(wood, 0.3));
  for (double y = counter + 70; y < h; y += 95) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, w, y);
    strokeOnly(cr, alpha(dark(wood, 0.3), 0.5), 3);
    // Grain lines stay 50 to 70 above the joint, within a plank that is 95 deep. A line starts
    // anywhere across the width and may run off the right side.
    for (int g = 0; g < 5; ++g) {
      double gx = p.rng.range(0, w);
      cairo_move_to(cr, gx, y - 60);
      cairo_curve_to(cr, gx + 60, y - 70, gx + 120, y - 50, gx + 180, y - 62);
      strokeOnly(cr, alpha(dark(wood, 0.2), 0.35), 2);
    }
  }
}

// The street-food cart ("thela"). Its two tyres are separate pictures drawn behind it, centred
// at local (172, 129) and (476, 129), so the cabinet ends just below the axles and the lower
// halves of the tyres show.
void cart(Pic& p) {
  cairo_t* cr = p.cr;
  const double w = p.w, h = p.h;
  const Col body = p.c(0, "#2a9d8f");
  const Col canopyA = p.c(1, "#e63946");
  const Col canopyB = p.c(2, "#ffffff");
  const Col wood = p.c(3, "#b5713c");
  // Local heights count up from the bottom while cairo's y counts down, hence h - 129. The
  // counter, cabinet and chassis are all measured from this axle, so they stay in line with the
  // tyres if the picture's height changes.
  const double axle = h - 129;         // cairo y of the tyre centres
  const double counterY = axle - 140;  // top of the counter
  const double canopyY = h * 0.2;      // lower edge of the canopy
  // Poles.
  for (double x : {w * 0.1, w * 0.9}) {
    // The pole runs from 10 above the canopy's lower edge to 4 below counterY. Canopy and counter
    // top are painted later and hide both ends.
    cairo_rectangle(cr, x - 7, canopyY - 10, 14, counterY - canopyY + 14);
    paintFlat(cr, hex("#8d99ae"), 3);
  }
  // Canopy with a scalloped edge and the name board.
  polygonPath(
      cr, {{w * 0.03, canopyY}, {w * 0.16, h * 0.02}, {w * 0.84, h * 0.02}, {w * 0.97, canopyY}});
  paintShape(cr, canopyA, 4, 0, canopyY);
  const int n = 9;
  for (int i = 0; i < n; ++i) {
    double sw = w * 0.94 / n, x0 = w * 0.03 + i * sw;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0, canopyY);
    cairo_line_to(cr, x0 + sw, canopyY);
    cairo_arc(cr, x0 + sw / 2, canopyY, sw / 2, 0, M_PI);
    cairo_close_path(cr);
    paintFlat(cr, i % 2 ? canopyA : canopyB, 3);
  }
  roundRectPath(cr, w * 0.3, h * 0.045, w * 0.4, h * 0.11, 12);
  paintFlat(cr, hex("#ffd23f"), 3);
  const std::string name = p.label.empty() ? "CHAAT" : p.label;
  label(cr, name, w / 2, h * 0.1, fitText(cr, name, w * 0.36, h * 0.08), hex("#9b2226"),
        hex("#9b2226"), 0);
  // Glass case on the counter with puris and bowls of chutney.
  roundRectPath(cr, w * 0.14, counterY - 78, w * 0.72, 78, 10);
  paintFlat(cr, Col{0.85, 0.95, 1.0, 0.55}, 3, hex("#577590"));
  // Every second puri is raised by 16, and the spacing of 26 makes the row look like a loose pile.
  for (int i = 0; i < 7; ++i) {
    drawPuri(p, w * 0.2 + i * 26, counterY - 18 - (i % 2) * 16, 24, 16, hex("#e9b44c"), true);
  }
  for (int i = 0; i < 3; ++i) {
    double bx = w * 0.6 + i * 62;
    ellipsePath(cr, bx, counterY - 20, 26, 16);
    paintFlat(cr, hex("#c0c0c8"), 2.5);
    ellipsePath(cr, bx, counterY - 26, 20, 6);
    fillOnly(cr, i == 0 ? hex("#4caf50") : i == 1 ? hex("#8b2e16") : hex("#f2c14e"));
  }
  // Counter top and the painted cabinet down to the axles.
  roundRectPath(cr, w * 0.03, counterY - 6, w * 0.94, 22, 8);
  paintFlat(cr, wood, 3);
  // The top is at axle - 126 and the height comes to 134, so the cabinet stops 8 below the axle
  // whatever the height of the picture.
  const double cabTop = counterY + 14, cabH = axle + 8 - cabTop;
  roundRectPath(cr, w * 0.06, cabTop, w * 0.88, cabH, 14);
  paintShape(cr, body, 4, cabTop, cabTop + cabH);
  // Four panels 0.19 w wide at a pitch of 0.208 w span 0.09 w to 0.904 w, inside the cabinet. The
  // flower's x starts from 0.185 w = 0.09 w + 0.19 w / 2, the middle of the first panel, so panel
  // and flower numbers belong together.
  for (int i = 0; i < 4; ++i) {
    roundRectPath(cr, w * 0.09 + i * w * 0.208, cabTop + 12, w * 0.19, cabH - 24, 10);
    strokeOnly(cr, alpha(light(body, 0.5), 0.8), 3);
    double fx = w * 0.185 + i * w * 0.208, fy = cabTop + cabH / 2;
    for (int k = 0; k < 5; ++k) {
      double a = k * 2 * M_PI / 5;
      ellipsePath(cr, fx + 12 * std::cos(a), fy + 12 * std::sin(a), 8, 8);
      fillOnly(cr, hex("#ffd23f"));
    }
    ellipsePath(cr, fx, fy, 7, 7);
    fillOnly(cr, hex("#e63946"));
  }
  // Chassis bar at the axles and the push handle on the right.
  cairo_rectangle(cr, w * 0.04, axle - 6, w * 0.92, 14);
  paintFlat(cr, hex("#495057"), 3);
  cairo_move_to(cr, w * 0.94, cabTop + 20);
  cairo_line_to(cr, w * 0.995, cabTop - 40);
  strokeOnly(cr, hex("#495057"), 10);
}

// Cart tyre with spokes, so that its turning is seen.
void tyre(Pic& p) {
  cairo_t* cr = p.cr;
  const double cx = p.w / 2, cy = p.h / 2, R = std::min(p.w, p.h) / 2 - 3;
  const Col rubber = p.c(0, "#2b2d42");
  const Col rim = p.c(1, "#ffb703");
  ellipsePath(cr, cx, cy, R, R);
  paintFlat(cr, rubber, 3, hex("#111111"));
  // Tread marks every 15 degrees, between 0.86 R and 0.98 R, on the part of the rubber that the
  // rim does not cover.
  for (int i = 0; i < 24; ++i) {
    double a = i * 2 * M_PI / 24;
    cairo_move_to(cr, cx + R * 0.86 * std::cos(a), cy + R * 0.86 * std::sin(a));
    cairo_line_to(cr, cx + R * 0.98 * std::cos(a), cy + R * 0.98 * std::sin(a));
    strokeOnly(cr, light(rubber, 0.2), 4);
  }
  ellipsePath(cr, cx, cy, R * 0.74, R * 0.74);
  paintFlat(cr, rim, 3);
  ellipsePath(cr, cx, cy, R * 0.6, R * 0.6);
  paintFlat(cr, light(rim, 0.55), 2);
  for (int i = 0; i < 8; ++i) {
    double a = i * M_PI / 4;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + R * 0.6 * std::cos(a), cy + R * 0.6 * std::sin(a));
    strokeOnly(cr, dark(rim, 0.3), 7);
  }
  // The hub comes last because it hides the point where the eight spokes meet.
  ellipsePath(cr, cx, cy, R * 0.16, R * 0.16);
  paintFlat(cr, hex("#e63946"), 3);
}

// Dish card of the level carousel. The tap rectangle is the card itself: it starts at the
// icon's local point (91, 185) and is 635 x 420, so the card fills exactly that area.
void levelCard(Pic& p) {
  cairo_t* cr = p.cr;
  const Col card = p.c(0, "#ffb703");
  const Col ribbon = p.c(1, "#e63946");
  // These numbers restate the tap rectangle: 91 + 635 = 726 across, and 185 + 420 = 605 up from
  // the bottom, flipped into cairo's downward y. With p.h = 700 the card spans y = 95 to 515.
  // Changing them moves the card away from its tap area.
  const double x0 = 91, x1 = 726;
  const double top = p.h - 605, bottom = p.h - 185;
  const double cw = x1 - x0, ch = bottom - top;
  shadow(cr, (x0 + x1) / 2, bottom + 40, cw * 0.42, 40, 0.3);
  roundRectPath(cr, x0, top, cw, ch, 46);
  paintShape(cr, card, 7, top, bottom);
  roundRectPath(cr, x0 + 18, top + 18, cw - 36, ch - 36, 34);
  fillOnly(cr, alpha(light(card, 0.6), 0.9));
  // Rays behind the dish.
  const double dx = (x0 + x1) / 2, dy = top + ch * 0.45;
  cairo_save(cr);
  roundRectPath(cr, x0 + 18, top + 18, cw - 36, ch - 36, 34);
  cairo_clip(cr);
  // Sixteen wedges, each half as wide as its spacing, so light and plain sectors alternate. The
  // length of 600 reaches past the panel's corners, and the clip trims the rays to the panel.
  for (int i = 0; i < 16; ++i) {
    double a0 = i * 2 * M_PI / 16, a1 = a0 + M_PI / 16;
    cairo_move_to(cr, dx, dy);
    cairo_line_to(cr, dx + 600 * std::cos(a0), dy + 600 * std::sin(a0));
    cairo_line_to(cr, dx + 600 * std::cos(a1), dy + 600 * std::sin(a1));
    cairo_close_path(cr);
    fillOnly(cr, Col{1, 1, 1, 0.35});
  }
  cairo_restore(cr);
  // The dish itself, drawn by the eating view's dish shape, larger.
  const int dish = p.num(1);  // 1 bhel puri, 2 pani puri, 3 samosa, 4 sev puri
  static const char* kDishes[] = {"bhel", "panipuri", "samosa", "sevpuri"};
  drawSteelPlate(p, dx, dy + 50, 230, 95, hex("#cfd4da"));
  // Any other number leaves the plate empty and keeps the index into kDishes in range.
  if (dish >= 1 && dish <= 4) {
    // Works on a copy, so the new variant, size and line width do not leak into the card. It still
    // draws through the same cairo context. The colours are cleared because they are the card's
    // and the ribbon's, not the dish's.
    Pic sub = p;
    sub.variant = kDishes[dish - 1];
    sub.cols.clear();
    sub.w = dish == 3 ? 180 : 360;
    sub.h = dish == 3 ? 130 : 180;
    const double k = dish == 3 ? 2.0 : 1.15;
    cairo_save(cr);
    // Centres the scaled dish on dx and puts 62% of its height above dy + 40. A samosa is 130 * 2
    // = 260 high, so about 161 lie above that line and 99 below.
    cairo_translate(cr, dx - sub.w * k / 2, dy + 40 - sub.h * k * 0.62);
    cairo_scale(cr, k, k);
    // The scale multiplies stroke widths too; dividing by k first brings them back to the card's
    // line width.
    sub.lw = p.lw / k;
    // Looked up by name in the shared table, so "dish" must be registered there before a card is
    // drawn; addUiShapes does not add it.
    shapes().at("dish")(sub);
    cairo_restore(cr);
  }
  // Name ribbon across the bottom of the card.
  const double ry = bottom - 78;
  // The ends stick out 20 beyond the card and are notched back to its edge at mid-height. The
  // ribbon finishes 2 below the card's bottom.
  polygonPath(cr, {{x0 - 20, ry},
                   {x1 + 20, ry},
                   {x1, ry + 40},
                   {x1 + 20, ry + 80},
                   {x0 - 20, ry + 80},
                   {x0, ry + 40}});
  paintShape(cr, ribbon, 5, ry, ry + 80);
  double size = fitText(cr, p.label, cw - 80, 52);
  label(cr, p.label, dx, ry + 40, size, kWhite, dark(ribbon, 0.5), 6);
  // Number badge under the card.
  const double by = bottom + 95;
  // The centre is at p.h - 185 + 95 = p.h - 90, so points of radius 82 still end 8 above the
  // bottom of the picture.
  starPath(cr, dx, by, 82, 48, 8, 0);
  paintShape(cr, hex("#ffd23f"), 5, by - 80, by + 80);
  std::string number = std::to_string(p.num(1));
  label(cr, number, dx, by + 2, 64, ribbon, kWhite, 6);
}

// Particle textures: white shapes that the particle colours tint.
void softDot(Pic& p) {
  cairo_t* cr = p.cr;
  const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2;
  cairo_pattern_t* pat = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(pat, 0.45, 1, 1, 1, 0.75);
  cairo_pattern_add_color_stop_rgba(pat, 1, 1, 1, 1, 0);
  cairo_set_source(cr, pat);
  // Paints the whole picture and needs no circle path: beyond r the gradient keeps its last stop,
  // which is fully transparent, so the corners stay clear.
  cairo_paint(cr);
  cairo_pattern_destroy(pat);
}

void starTexture(Pic& p) {
  cairo_t* cr = p.cr;
  const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2;
  // A glow that fades from 0.6 to nothing lies under the star and softens the notches between its
  // points.
  cairo_pattern_t* pat = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, 0.6);
  cairo_pattern_add_color_stop_rgba(pat, 1, 1, 1, 1, 0);
  cairo_set_source(cr, pat);
  cairo_paint(cr);
  cairo_pattern_destroy(pat);
  starPath(cr, cx, cy, r * 0.95, r * 0.4, 5, 0);
  fillOnly(cr, kWhite);
}

void ringTexture(Pic& p) {
  cairo_t* cr = p.cr;
  const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2 - 3;
  ellipsePath(cr, cx, cy, r, r);
  // A thin rim and a clear middle: what fries under a bubble shows through it.
  paintFlat(cr, Col{1, 1, 1, 0.06}, 2.5, Col{1, 1, 1, 0.9});
  gloss(cr, cx - r * 0.35, cy - r * 0.38, r * 0.2, r * 0.12, 0.8);
}

void bitTexture(Pic& p) {
  cairo_t* cr = p.cr;
  blobPath(cr, p.rng, p.w / 2, p.h / 2, p.w * 0.42, p.h * 0.32, 7, 0.25);
  fillOnly(cr, kWhite);
}

void dropTexture(Pic& p) {
  cairo_t* cr = p.cr;
  const double cx = p.w / 2, r = p.w * 0.36;
  // Puts the round end 2 above the bottom, matching the tip at y = 2. For a 50 x 64 picture r is
  // 18 and cy is 44, so the drop ends at 62.
  const double cy = p.h - r - 2;
  cairo_new_path(cr);
  cairo_move_to(cr, cx, 2);
  // The second control point is straight above the end point, so the side runs vertically into the
  // circle without a kink. The last curve mirrors this one.
  cairo_curve_to(cr, cx + r * 0.3, cy - r * 1.1, cx + r, cy - r * 0.6, cx + r, cy);
  cairo_arc(cr, cx, cy, r, 0, M_PI);
  cairo_curve_to(cr, cx - r, cy - r * 0.6, cx - r * 0.3, cy - r * 1.1, cx, 2);
  cairo_close_path(cr);
  fillOnly(cr, Col{1, 1, 1, 0.95});
  gloss(cr, cx - r * 0.35, cy - r * 0.1, r * 0.18, r * 0.3, 0.8);
}

void leafTexture(Pic& p) {
  cairo_t* cr = p.cr;
  const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) * 0.44;
  std::vector<Pt> lobe;
  // Ten points alternate between the full radius and 0.7 of it, which gives five lobes once the
  // outline is smoothed.
  for (int j = 0; j < 10; ++j) {
    double b = j * 2 * M_PI / 10;
    double k = (j % 2 ? 0.7 : 1.0);
    lobe.push_back({cx + r * k * std::cos(b), cy + r * k * std::sin(b)});
  }
  smoothClosedPath(cr, lobe);
  fillOnly(cr, kWhite);
  cairo_move_to(cr, cx - r * 0.8, cy + r * 0.5);
  cairo_line_to(cr, cx + r * 0.4, cy - r * 0.2);
  strokeOnly(cr, Col{0.75, 0.75, 0.75, 1}, 1.5);
}

}  // namespace

// The drawing functions are local to this file, so the table is the way to reach them. The strings
// are the keys that callers look up; a key already present is overwritten.
void addUiShapes(ShapeTable& t) {
  t["button"] = button;
  t["arrow"] = arrow;
  t["title"] = title;
  t["app_icon"] = appIcon;
  t["street_bg"] = streetBackground;
  t["kitchen_bg"] = kitchenBackground;
  t["cart"] = cart;
  t["tyre"] = tyre;
  t["level_card"] = levelCard;
  t["tex_dot"] = softDot;
  t["tex_star"] = starTexture;
  t["tex_ring"] = ringTexture;
  t["tex_bit"] = bitTexture;
  t["tex_drop"] = dropTexture;
  t["tex_leaf"] = leafTexture;
}

}  // namespace assetgen
