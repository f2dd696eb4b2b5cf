// Ships, option pods, player shots, enemy bullets, items and the generic enemies.
// Every sprite faces the way the game turns it: ships and enemies are drawn nose up / nose
// down as they fly; shots and bullets that the game rotates by their heading point right
// (angle 0) in the image.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "bullet_colours.h"

namespace q4::assets {
using namespace art;

namespace {

double param(const GeneratorCell& c, const char* key, double fallback) { return c.params.number(key, fallback); }

// ---------------------------------------------------------------- ships

struct Part {
  std::vector<double> half;  // right half, mirrored
  Col colour;
  double light = 0.5;
};

struct ShipLook {
  std::vector<Part> parts;       // back to front
  double canopy_y, canopy_w, canopy_h;
  std::vector<double> engines;   // x positions (right half, mirrored when > 0)
  double engine_y, engine_w;
  Col flame;
  Col stripe;
  std::vector<double> stripe_half;  // an accent panel on top
};

ShipLook ship_look(int pilot) {
  const Col white = hex("#e8eef8"), steel = hex("#8d9bb3"), dark = hex("#3a4660");
  switch (pilot) {
    case 0:  // Reina: swept interceptor, white and crimson
      return {{{{0.12, -0.15, 0.86, 0.38, 0.86, 0.56, 0.5, 0.5, 0.15, 0.5}, hex("#d8283c")},
               {{0.12, 0.42, 0.4, 0.74, 0.4, 0.84, 0.1, 0.78}, hex("#a01828")},
               {{0.0, -0.94, 0.1, -0.7, 0.17, -0.2, 0.18, 0.5, 0.12, 0.8, 0.0, 0.84}, white}},
              -0.32, 0.09, 0.2, {0.08}, 0.82, 0.09, hex("#ff9a40"),
              hex("#d8283c"), {0.0, -0.62, 0.05, -0.55, 0.05, -0.5, 0.0, -0.5}};
    case 1:  // Kaito: forward-swept wings and canards, cobalt
      return {{{{0.12, 0.3, 0.78, -0.12, 0.9, 0.02, 0.84, 0.16, 0.2, 0.62}, hex("#2f6fe0")},
               {{0.1, -0.46, 0.36, -0.34, 0.36, -0.26, 0.1, -0.26}, hex("#2456b8")},
               {{0.1, 0.56, 0.3, 0.86, 0.1, 0.84}, hex("#1e4aa0")},
               {{0.0, -0.96, 0.09, -0.74, 0.15, -0.3, 0.16, 0.6, 0.1, 0.84, 0.0, 0.86}, steel}},
              -0.36, 0.08, 0.18, {0.1}, 0.84, 0.08, hex("#60c8ff"),
              hex("#9ad0ff"), {0.0, 0.0, 0.06, 0.0, 0.06, 0.4, 0.0, 0.4}};
    case 2:  // Hisui: needle with wide trailing vanes, jade (32 x 64 cell)
      return {{{{0.2, 0.05, 0.95, 0.55, 0.95, 0.74, 0.25, 0.66}, hex("#23b57a")},
               {{0.0, -0.96, 0.22, -0.5, 0.32, 0.2, 0.3, 0.78, 0.0, 0.88}, hex("#d9f2e6")}},
              -0.28, 0.18, 0.2, {0.16}, 0.86, 0.16, hex("#7dffc0"),
              hex("#23b57a"), {0.0, 0.0, 0.1, 0.0, 0.1, 0.5, 0.0, 0.5}};
    case 3:  // Souma: heavy twin-boom gunship, amber (drawn small in its big cell)
      return {{{{0.16, -0.1, 0.9, 0.2, 0.92, 0.5, 0.55, 0.55, 0.18, 0.45}, hex("#e08a1e")},
               {{0.46, -0.7, 0.62, -0.66, 0.66, 0.7, 0.5, 0.78, 0.42, 0.7}, hex("#8a5420")},
               {{0.0, -0.8, 0.2, -0.6, 0.26, 0.1, 0.22, 0.66, 0.0, 0.74}, hex("#d0c4b0")}},
              -0.36, 0.12, 0.18, {0.12, 0.54}, 0.78, 0.1, hex("#ffb040"),
              hex("#e08a1e"), {0.0, -0.1, 0.12, -0.1, 0.12, 0.3, 0.0, 0.3}};
    case 4:  // Noa: delta dart, violet (32 x 64 cell)
      return {{{{0.0, -0.92, 0.95, 0.6, 0.9, 0.74, 0.45, 0.66, 0.0, 0.72}, hex("#8a4ee0")},
               {{0.0, -0.7, 0.25, -0.1, 0.28, 0.6, 0.0, 0.8}, hex("#d8ccf0")}},
              -0.22, 0.16, 0.18, {0.3}, 0.8, 0.14, hex("#e080ff"),
              hex("#5e2cb0"), {0.3, 0.1, 0.75, 0.55, 0.6, 0.6, 0.28, 0.25}};
    default:  // Yukina: crescent wings, ice silver (32 x 64 cell)
      return {{{{0.2, -0.2, 0.7, -0.35, 1.0, 0.0, 0.95, 0.45, 0.62, 0.3, 0.25, 0.45}, hex("#58c8e8")},
               {{0.0, -0.95, 0.2, -0.55, 0.28, 0.3, 0.2, 0.82, 0.0, 0.9}, hex("#eef6fa")}},
              -0.3, 0.16, 0.2, {0.14}, 0.88, 0.14, hex("#a0f0ff"),
              hex("#2c8fb8"), {0.0, 0.1, 0.08, 0.1, 0.08, 0.6, 0.0, 0.6}};
  }
  (void)dark;
}

void draw_flame(cairo_t* cr, double x, double y, double w, double len, Col c) {
  glow(cr, x, y + len * 0.3, len * 0.9, with_alpha(c, 0.55));
  cairo_new_path(cr);
  cairo_move_to(cr, x - w, y);
  cairo_curve_to(cr, x - w, y + len * 0.5, x - w * 0.3, y + len * 0.8, x, y + len);
  cairo_curve_to(cr, x + w * 0.3, y + len * 0.8, x + w, y + len * 0.5, x + w, y);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + len);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.35, c.r, c.g, c.b, 0.95);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g * 0.5, c.b * 0.5, 0);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void draw_ship(cairo_t* cr, const ShipLook& s, double cx, double cy, double sx, double sy, int frame) {
  static const double flicker[4] = {0.85, 1.05, 0.92, 1.12};
  double line = std::max(1.2, std::min(sx, sy) / 20.0);
  for (double ex : s.engines)
    for (double sign : {-1.0, 1.0}) {
      if (ex == 0 && sign < 0) continue;
      draw_flame(cr, cx + sign * ex * sx, cy + s.engine_y * sy, s.engine_w * sx,
                 sy * 0.38 * flicker[frame % 4], s.flame);
    }
  for (const Part& p : s.parts) {
    sym_poly(cr, p.half, sx, sy, cx, cy);
    fill_shaded(cr, p.colour, cx - sx, cy - sy, cx + sx * 0.8, cy + sy, 0.5, 0.45);
    outline(cr, line);
  }
  // Accent panel (both sides).
  if (!s.stripe_half.empty()) {
    sym_poly(cr, s.stripe_half, sx, sy, cx, cy);
    fill_shaded(cr, s.stripe, cx - sx, cy - sy, cx + sx, cy + sy, 0.3, 0.3);
    cairo_new_path(cr);
  }
  // Centre ridge highlight.
  cairo_move_to(cr, cx, cy - sy * 0.85);
  cairo_line_to(cr, cx, cy + sy * 0.6);
  set(cr, {1, 1, 1, 0.35});
  cairo_set_line_width(cr, line * 0.8);
  cairo_stroke(cr);
  // Canopy.
  cairo_save(cr);
  cairo_translate(cr, cx, cy + s.canopy_y * sy);
  cairo_scale(cr, s.canopy_w * sx, s.canopy_h * sy);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  fill_ball(cr, hex("#1c4a9a"), cx, cy + s.canopy_y * sy, s.canopy_h * sy, cx - s.canopy_w * sx * 0.3,
            cy + (s.canopy_y - s.canopy_h * 0.5) * sy);
  outline(cr, line * 0.8);
  glow(cr, cx - s.canopy_w * sx * 0.3, cy + (s.canopy_y - s.canopy_h * 0.45) * sy, s.canopy_w * sx * 0.6,
       {1, 1, 1, 0.8});
  // Wing-tip lights blink on alternate frames.
  if (frame % 2 == 0) {
    double tip = 0;
    for (const Part& p : s.parts)
      for (size_t i = 0; i < p.half.size(); i += 2) tip = std::max(tip, p.half[i]);
    glow(cr, cx - tip * sx * 0.92, cy + sy * 0.35, line * 2.2, hex("#ff4050"));
    glow(cr, cx + tip * sx * 0.92, cy + sy * 0.35, line * 2.2, hex("#40ff80"));
  }
}

void ship(const GeneratorCell& c) {
  int pilot = static_cast<int>(param(c, "pilot", 0));
  double size = param(c, "size", 1.0);  // fraction of the cell the ship spans
  double sx = c.width / 2.0 * size * 0.94, sy = c.height / 2.0 * size * 0.9;
  if (pilot == 3) sx = sy = std::min(c.width, c.height) / 2.0 * size;
  draw_ship(c.cr, ship_look(pilot), c.width / 2.0, c.height / 2.0 - sy * 0.05, sx, sy, c.frame);
}

// ---------------------------------------------------------------- option pods

void pod(const GeneratorCell& c) {
  static const char* cores[] = {"#40d0ff", "#ff6080", "#60ff90", "#ffd040", "#c080ff"};
  int v = static_cast<int>(param(c, "variant", 0)) % 5;
  cairo_t* cr = c.cr;
  double cx = c.width / 2.0, cy = c.height / 2.0, r = std::min(cx, cy) * 0.8;
  Col core = hex(cores[v]);
  glow(cr, cx, cy, r * 1.25, with_alpha(core, 0.45));
  // Armoured shell with four vents turning with the frames.
  cairo_arc(cr, cx, cy, r * 0.82, 0, 2 * M_PI);
  fill_ball(cr, hex("#9aa6bc"), cx, cy, r, cx - r * 0.4, cy - r * 0.4);
  outline(cr, 1.4);
  double turn = c.frame * M_PI / 8;
  for (int k = 0; k < 4; ++k) {
    double a = turn + k * M_PI / 2;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.78, a - 0.32, a + 0.32);
    cairo_arc_negative(cr, cx, cy, r * 0.55, a + 0.32, a - 0.32);
    cairo_close_path(cr);
    set(cr, darker(core, 0.35));
    cairo_fill(cr);
  }
  cairo_arc(cr, cx, cy, r * 0.45, 0, 2 * M_PI);
  fill_ball(cr, core, cx, cy, r * 0.45, cx - r * 0.15, cy - r * 0.15);
  outline(cr, 1.0);
  glow(cr, cx, cy, r * (0.35 + 0.06 * (c.frame % 2)), {1, 1, 1, 0.9});
}

// ---------------------------------------------------------------- player shots

// A glow kept inside the cell: one cut by the cell's edge shows in play as a faint box around
// the shot, most of all where the game turns it.
void cell_glow(cairo_t* cr, double x, double y, double r, Col c) {
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  const double room = std::min(std::min(x - x1, x2 - x), std::min(y - y1, y2 - y)) - 0.5;
  glow(cr, x, y, std::min(r, room), c);
}

void bolt(cairo_t* cr, double cx, double cy, double len, double w, Col c, double alpha) {
  // A capsule pointing right with a white core: the shape of every straight shot. A dispersing
  // shot grows, but no further than its cell, whose edge would cut its bright nose square.
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  len = std::min(len, 2 * (std::min(cx - x1, x2 - cx) - 1));
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cell_glow(cr, 0, 0, len * 0.75, with_alpha(c, 0.35 * alpha));
  cairo_scale(cr, len / 2, w / 2);
  cairo_new_path(cr);
  cairo_move_to(cr, 1, 0);
  cairo_curve_to(cr, 0.6, -1, -0.6, -1, -1, 0);
  cairo_curve_to(cr, -0.6, 1, 0.6, 1, 1, 0);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(cx - len / 2, 0, cx + len / 2, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.5, c.r, c.g, c.b, 0.85 * alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, alpha);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_translate(cr, cx + len * 0.12, cy);
  cairo_scale(cr, len * 0.32, w * 0.22);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  set(cr, {1, 1, 1, alpha});
  cairo_fill(cr);
}

void shot(const GeneratorCell& c) {
  int style = static_cast<int>(param(c, "style", 0));
  cairo_t* cr = c.cr;
  const double W = c.width, H = c.height, cx = W / 2, cy = H / 2;
  const int f = c.frame;
  const double pulse = 1.0 + 0.08 * std::sin(f * 1.7);
  const double fade = f <= 4 ? 1.0 : 1.0 - (f - 4) / 3.5;   // frames 5..7: the shot disperses
  const double spread = f <= 4 ? 1.0 : 1.0 + (f - 4) * 0.35;
  switch (style) {
    case 0: bolt(cr, cx, cy, 18 * spread, 6 * pulse, hex("#60e0ff"), fade); break;
    case 1: bolt(cr, cx, cy, 30 * spread, 5 * pulse, hex("#4f8dff"), fade); break;
    case 2: {  // plasma bolt of the charged shot
      cell_glow(cr, cx, cy, 15 * spread, with_alpha(hex("#ff5ab0"), 0.6 * fade));
      bolt(cr, cx, cy, 26 * spread, 12 * pulse, hex("#ff7ac8"), fade);
      break;
    }
    case 3: {  // electric beam link: drawn additively, fills the cell's width
      Rng rng(f * 7 + 3);
      cell_glow(cr, cx, cy, 16, with_alpha(hex("#3070ff"), 0.5 * fade));
      for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, cy);
        for (int k = 1; k <= 6; ++k) cairo_line_to(cr, k * W / 6, cy + (k < 6 ? rng.range(-5, 5) * spread : 0));
        set(cr, pass ? Col{1, 1, 1, fade} : with_alpha(hex("#60a0ff"), 0.8 * fade));
        cairo_set_line_width(cr, pass ? 1.6 : 5);
        cairo_stroke(cr);
      }
      break;
    }
    case 4: {  // swirling orb of the slowing charged shot
      cell_glow(cr, cx, cy, 15 * spread, with_alpha(hex("#b060ff"), 0.7 * fade));
      cairo_arc(cr, cx, cy, 8, 0, 2 * M_PI);
      fill_ball(cr, hex("#c890ff"), cx, cy, 8, cx - 3, cy - 3);
      cairo_new_path(cr);
      for (int k = 0; k < 3; ++k) {
        double a = f * 0.8 + k * 2 * M_PI / 3;
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, std::min(11 * spread, 14.0), a, a + 1.3);  // the cell's edge
      }
      set(cr, {1, 0.9, 1, 0.9 * fade});
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      glow(cr, cx, cy, 5, {1, 1, 1, fade});
      break;
    }
    case 5: bolt(cr, cx, cy, 24 * spread, 8 * pulse, hex("#ffc850"), fade); break;
    case 6: {  // petal pointing up (the game turns it a quarter from its heading)
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_rotate(cr, -M_PI / 2);
      bolt(cr, 0, 0, 22 * spread, 14 * pulse, hex("#40f0a0"), fade);
      cairo_restore(cr);
      star(cr, cx, cy, 6 * spread, 2.5, 4, f * 0.06);
      set(cr, {1, 1, 1, 0.8 * fade});
      cairo_fill(cr);
      break;
    }
    case 7: {  // flame blast: grows over frames 0..4, then burns out (drawn at 4x)
      double grow = std::min(1.0, 0.55 + f * 0.12);
      Rng rng(11 + f);
      for (int k = 0; k < 7; ++k) {
        double x = cx - 10 + k * 3.2 * grow, y = cy + rng.range(-3, 3) * grow;
        double r = (12 - k * 1.1) * grow;
        cell_glow(cr, x, y, r, with_alpha(mix(hex("#ff5010"), hex("#ffe070"), k / 7.0), 0.75 * fade));
      }
      glow(cr, cx + 4 * grow, cy, 5 * grow, {1, 1, 0.9, fade});
      break;
    }
    case 8: {  // twin jade bolts
      bolt(cr, cx, cy - 5, 20 * spread, 5 * pulse, hex("#50ff98"), fade);
      bolt(cr, cx, cy + 5, 20 * spread, 5 * pulse, hex("#50ff98"), fade);
      break;
    }
    case 9: {  // crescent shock wave pointing right
      cell_glow(cr, cx + 4, cy, 12, with_alpha(hex("#ff9030"), 0.45 * fade));
      cairo_new_path(cr);
      cairo_arc(cr, cx - 6, cy, 14, -1.1, 1.1);
      cairo_arc_negative(cr, cx - 10, cy, 11, 1.0, -1.0);
      cairo_close_path(cr);
      cairo_pattern_t* p = cairo_pattern_create_linear(cx - 6, 0, cx + 9, 0);
      cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.5, 0.1, 0.2 * fade);
      cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.95, 0.7, fade);
      cairo_set_source(cr, p);
      cairo_fill_preserve(cr);
      set(cr, with_alpha(hex("#fff0c0"), fade));
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      cairo_pattern_destroy(p);
      break;
    }
    case 10: bolt(cr, cx, cy, 22 * spread, 7 * pulse, hex("#ff5050"), fade); break;
    case 11: bolt(cr, cx, cy, 22 * spread, 7 * pulse, hex("#fff070"), fade); break;
    default: {  // 16: the burst sphere of the charged blast (one picture, turned by the game)
      double R = std::min(cx, cy);
      glow(cr, cx, cy, R * 0.98, with_alpha(hex("#a050ff"), 0.55));
      cairo_new_path(cr);
      for (int k = 0; k < 12; ++k) {
        double a = k * M_PI / 6;
        cairo_move_to(cr, cx + std::cos(a) * R * 0.25, cy + std::sin(a) * R * 0.25);
        cairo_line_to(cr, cx + std::cos(a + 0.12) * R * 0.9, cy + std::sin(a + 0.12) * R * 0.9);
      }
      set(cr, {0.9, 0.8, 1, 0.7});
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
      cairo_arc(cr, cx, cy, R * 0.7, 0, 2 * M_PI);
      set(cr, {0.85, 0.7, 1, 0.8});
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      glow(cr, cx, cy, R * 0.45, {1, 1, 1, 0.95}, 0.2);
      break;
    }
  }
}

// ---------------------------------------------------------------- enemy bullets

enum Shape { ROUND, ORB, RICE, ARROW, NEEDLE, STAR, RING, DIAMOND };
struct BulletLook {
  Shape shape;
  double size;  // body radius in px
};
// Colours by palette in bullet_colours.h; a palette changes colours only, never a shape.
const BulletLook kBullets[BULLET_KINDS] = {
    {ROUND, 5},  {ARROW, 7}, {ROUND, 6}, {ROUND, 5}, {ROUND, 5},  {ROUND, 5},  {ORB, 11},  {ROUND, 7},
    {RICE, 6},   {STAR, 8},  {ROUND, 4}, {NEEDLE, 7}, {NEEDLE, 7}, {ARROW, 8}, {RING, 8}, {DIAMOND, 7},
};

void bullet(const GeneratorCell& c) {
  const int kind = static_cast<int>(param(c, "style", 0)) & 15;
  const int palette = static_cast<int>(param(c, "palette", 0));
  const BulletLook& b = kBullets[kind];
  cairo_t* cr = c.cr;
  const double cx = c.width / 2.0, cy = c.height / 2.0, r = b.size;
  const Col col = hex(kBulletColours[palette >= 0 && palette < BULLET_COLOUR_PALETTES ? palette : 0][kind]);
  const double pulse = 0.5 + 0.5 * std::cos(c.frame * M_PI / 2);  // frames 1..4 loop in flight
  // Dark halo first: every bullet carries its own contrast ring over bright scenes.
  auto body = [&](double grow) {
    cairo_new_path(cr);
    switch (b.shape) {
      case ROUND: case ORB: case RING: cairo_arc(cr, cx, cy, r + grow, 0, 2 * M_PI); break;
      case RICE:
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, r * 1.5 + grow, r * 0.8 + grow);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        break;
      case ARROW: {
        const double g = grow;
        poly(cr, {r * 1.3 + g, 0, -r * 0.9 - g, -r * 0.85 - g, -r * 0.45, 0, -r * 0.9 - g, r * 0.85 + g}, 1, 1, cx, cy);
        break;
      }
      case NEEDLE: poly(cr, {r * 1.6 + grow, 0, 0, -r * 0.45 - grow, -r * 1.6 - grow, 0, 0, r * 0.45 + grow}, 1, 1, cx, cy); break;
      case STAR: star(cr, cx, cy, r + grow * 1.4, r * 0.5 + grow, 5, c.frame / 40.0); break;
      case DIAMOND: poly(cr, {r + grow, 0, 0, -r - grow, -r - grow, 0, 0, r + grow}, 1, 1, cx, cy); break;
    }
  };
  glow(cr, cx, cy, r * 2.0, with_alpha(col, 0.35 + 0.15 * pulse));
  // 3 px all round and nearly opaque, so even over pale decks a whole 2-px ring of it stays
  // dark; stroked rather than grown, so the pointed shapes get it at every edge and notch.
  body(0.0);
  set(cr, {0.05, 0.02, 0.1, 0.95});
  cairo_set_line_width(cr, 6.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  body(0.0);
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.25, cy - r * 0.25, 0, cx, cy, r * 1.4);
  Col edge = darker(col, 0.15), mid = lighter(col, 0.2 + 0.15 * pulse);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.35, mid.r, mid.g, mid.b, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, edge.r, edge.g, edge.b, 1);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  if (b.shape == RING) {  // hollow: the core shows as a white pin
    cairo_arc(cr, cx, cy, r * 0.55, 0, 2 * M_PI);
    set(cr, {0.05, 0.02, 0.1, 0.9});
    cairo_fill(cr);
  }
  // The white core marks the hit point. It stays inside the body, so on thin shapes (arrows,
  // needles, rice) its glow never spills over the dark halo.
  double core = std::max(1.6, r * (b.shape == ORB ? 0.45 : 0.42)) * (0.9 + 0.15 * pulse);
  cairo_save(cr);
  body(0.0);
  cairo_clip(cr);
  glow(cr, cx, cy, core * 1.6, {1, 1, 1, 1}, 0.45);
  cairo_restore(cr);
}

// ---------------------------------------------------------------- items

void sparkle(cairo_t* cr, double cx, double cy, double t, Col c) {
  // Collection burst: a ring and four rays grow and fade over t = 0..1.
  double a = 1 - t;
  cairo_arc(cr, cx, cy, 3 + t * 11, 0, 2 * M_PI);
  set(cr, with_alpha(lighter(c, 0.4), a));
  cairo_set_line_width(cr, 2.2 * a + 0.4);
  cairo_stroke(cr);
  star(cr, cx, cy, 4 + t * 12, 1.2, 4, t * 0.1);
  set(cr, {1, 1, 1, a});
  cairo_fill(cr);
}

void item(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const std::string kind = c.params.values.count("kind") ? c.params.values.at("kind") : "gauge";
  const double cx = c.width / 2.0, cy = c.height / 2.0;
  const int f = c.frame;
  // Pickups never wear the bullets' signature (a soft glow, a dark halo and a white core on a
  // round or pointed body): they are solid, faceted objects with their own silhouettes, and
  // their frames tumble and twinkle where a bullet only pulses.
  if (kind == "gauge") {  // a cyan crystal shard, six-sided and over twice as tall as wide
    if (f >= 8) return sparkle(cr, cx, cy, (f - 8) / 7.0, hex("#40f0ff"));
    const double turn = f / 8.0, h = 12.5, w = 2 + 3.5 * std::fabs(std::cos(turn * M_PI));
    const double shoulder = 5;
    poly(cr, {0, -h, w, -h + shoulder, w, h - shoulder, 0, h, -w, h - shoulder, -w, -h + shoulder}, 1,
         1, cx, cy);
    fill_shaded(cr, hex("#38d8f8"), cx - w, cy - h, cx + w, cy + h, 0.55, 0.45);
    outline(cr, 1.2, hex("#0a3040"));
    // Facets: the lit left face and the ridge down the middle.
    const double ridge = w * std::sin(turn * M_PI * 2) * 0.6;
    poly(cr, {0, -h, ridge, -h + shoulder, ridge, h - shoulder, 0, h, -w, h - shoulder, -w, -h + shoulder},
         1, 1, cx, cy);
    set(cr, {1, 1, 1, 0.28});
    cairo_fill(cr);
    cairo_move_to(cr, cx + ridge, cy - h + shoulder);
    cairo_line_to(cr, cx + ridge, cy + h - shoulder);
    set(cr, {0.85, 1, 1, 0.7});
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    if (f % 4 == 1) {  // a glint at the upper tip, off the centre
      star(cr, cx, cy - h + 1, 4.2, 0.9, 4, 0);
      set(cr, {1, 1, 1, 0.95});
      cairo_fill(cr);
    }
  } else if (kind == "gold") {  // a gold ingot (ｷﾝｶｲ) tumbling end over end
    if (f >= 8) return sparkle(cr, cx, cy, (f - 8) / 7.0, hex("#ffd040"));
    const double t = f * M_PI / 4;  // one tumble over the 8 frames
    const double L = 13.5, top = 2 + 5 * std::fabs(std::cos(t)), front = 6 + 2.5 * std::fabs(std::sin(t));
    const double taper = 3;
    // Top face (the lit one) above the front face: a bar with sloping ends.
    const Col gold = hex("#ffc830");
    poly(cr, {-L + taper, -top, L - taper, -top, L, 0, -L, 0}, 1, 1, cx, cy - front / 2 + 1);
    fill_shaded(cr, lighter(gold, 0.45), cx - L, cy - front, cx + L, cy, 0.5, 0.15);
    outline(cr, 1.1, hex("#4a2600"));
    poly(cr, {-L, 0, L, 0, L - taper * 0.6, front, -L + taper * 0.6, front}, 1, 1, cx, cy - front / 2 + 1);
    fill_shaded(cr, gold, cx - L, cy, cx + L, cy + front, 0.3, 0.4);
    outline(cr, 1.1, hex("#4a2600"));
    // A glint band sweeps along the bar as it turns.
    const double gx = -L + 2 + (2 * L - 4) * (f / 7.0);
    cairo_move_to(cr, cx + gx - 1.5, cy - front / 2 + 1 - top + 0.5);
    cairo_line_to(cr, cx + gx + 1.5, cy - front / 2 + 1 + front - 0.5);
    set(cr, {1, 0.97, 0.8, 0.8});
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    if (f == 2 || f == 3 || f == 6) {  // a twinkle at the corner
      star(cr, cx + L - 2, cy - front / 2 - top, f == 3 ? 5.5 : 3.8, 0.9, 4, 0);
      set(cr, {1, 1, 0.92, 1});
      cairo_fill(cr);
    }
  } else {  // option item: a pod in a glass bubble with an "OP" band
    if (f >= 4) return sparkle(cr, cx, cy, (f - 4) / 3.0 * 0.9, hex("#60c0ff"));
    glow(cr, cx, cy, 22, with_alpha(hex("#40a0ff"), 0.35 + 0.1 * (f % 2)));
    cairo_arc(cr, cx, cy, 15, 0, 2 * M_PI);
    fill_ball(cr, hex("#3a80e0"), cx, cy, 15, cx - 5, cy - 6);
    outline(cr, 1.6);
    for (int k = 0; k < 4; ++k) {
      double a = f * M_PI / 8 + k * M_PI / 2;
      cairo_arc(cr, cx + std::cos(a) * 11, cy + std::sin(a) * 11, 2.2, 0, 2 * M_PI);
      set(cr, hex("#c8f0ff"));
      cairo_fill(cr);
    }
    PixelText t = pixel_text(c.ctx, "OP");
    draw_pixel_text(cr, t, cx - t.width * 0.35 / 2, cy - t.height * 0.35 / 2, 0.35, {1, 1, 1, 1},
                    hex("#a8d8ff"), kInk, 0.8, false);
    cairo_arc(cr, cx - 6, cy - 7, 4, 0, 2 * M_PI);
    set(cr, {1, 1, 1, 0.5});
    cairo_fill(cr);
  }
}

// Medals 0..7: value 100 x 2^level. Colour, rim and stars all climb with the level.
void medal(const GeneratorCell& c) {
  static const char* metal[8] = {"#b06a38", "#b8c4d0", "#f0c030", "#f0c030",
                                 "#30c878", "#3878f0", "#e83050", "#f4f4ff"};
  static const char* ribbon[8] = {"#8a2a2a", "#2a4a8a", "#c02030", "#2060c0",
                                  "#e0b020", "#e0e0f0", "#202020", "#a040ff"};
  static const char* value[8] = {"100", "200", "400", "800", "1600", "3200", "6400", "12800"};
  const int lv = c.frame & 7;
  cairo_t* cr = c.cr;
  const double cx = c.width / 2.0, cy = c.height / 2.0 + 4;
  const Col m = hex(metal[lv]);
  if (lv == 7) glow(cr, cx, cy, 30, with_alpha(hex("#c0a0ff"), 0.6));
  else if (lv >= 4) glow(cr, cx, cy, 26, with_alpha(m, 0.35));
  // Ribbon.
  Col rb = hex(ribbon[lv]);
  poly(cr, {-9, -26, 9, -26, 12, -8, 0, -12, -12, -8}, 1, 1, cx, cy);
  fill_shaded(cr, rb, cx - 12, cy - 26, cx + 12, cy - 8, 0.3, 0.3);
  outline(cr, 1.2);
  // Body: round for 0..3, star-cut for 4..7.
  const double r = 13 + lv * 0.9;
  if (lv >= 4) star(cr, cx, cy, r + 3, r * 0.82, 8 + (lv - 4) * 2, 0);
  else cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  fill_ball(cr, m, cx, cy, r + 3, cx - r * 0.4, cy - r * 0.45);
  outline(cr, 1.6);
  cairo_arc(cr, cx, cy, r * 0.68, 0, 2 * M_PI);
  set(cr, with_alpha(darker(m, 0.35), 0.8));
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  // Gems around the face: one per level step above the first.
  for (int k = 0; k < lv; ++k) {
    double a = -M_PI / 2 + (k + 0.5) * 2 * M_PI / std::max(1, lv);
    star(cr, cx + std::cos(a) * r * 0.84, cy + std::sin(a) * r * 0.84, 2.4, 1.0, 4, 0);
    set(cr, {1, 1, 0.9, 1});
    cairo_fill(cr);
  }
  PixelText t = pixel_text(c.ctx, value[lv]);
  double px = std::min(0.55, (r * 1.3) / std::max(1, t.width));
  draw_pixel_text(cr, t, cx - t.width * px / 2, cy - t.height * px / 2, px, {1, 1, 1, 1},
                  lighter(m, 0.5), kInk, 0.9, false);
}

// ---------------------------------------------------------------- generic enemies

// Enemies fly nose down (toward the player); ground units are seen from above.
void enemy(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const std::string look = c.params.values.count("look") ? c.params.values.at("look") : "fighter";
  const double W = c.width, H = c.height, cx = W / 2, cy = H / 2;
  const int f = c.frame;
  const Col hull = hex(c.params.values.count("hull") ? c.params.values.at("hull").c_str() : "#6b7890");
  const Col accent = hex(c.params.values.count("accent") ? c.params.values.at("accent").c_str() : "#e04828");
  const double line = std::max(1.4, std::min(W, H) / 40);
  auto eye = [&](double x, double y, double r) {
    glow(cr, x, y, r * 2.2, with_alpha(accent, 0.5 + 0.25 * (f % 2)));
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    fill_ball(cr, lighter(accent, 0.2), x, y, r, x - r * 0.3, y - r * 0.3);
    outline(cr, line * 0.7);
  };
  auto flame_up = [&](double x, double y, double w, double len) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, -1);
    draw_flame(cr, 0, 0, w, len * (0.85 + 0.1 * (f % 3)), hex("#ff8830"));
    cairo_restore(cr);
  };
  if (look == "fighter" || look == "bomber") {
    const double sx = W * 0.46, sy = H * 0.46;
    const bool big = look == "bomber";
    flame_up(cx - sx * (big ? 0.3 : 0.0), cy - sy * 0.72, sx * 0.1, sy * 0.35);
    if (big) flame_up(cx + sx * 0.3, cy - sy * 0.72, sx * 0.1, sy * 0.35);
    sym_poly(cr, big ? std::vector<double>{0.1, -0.5, 0.95, -0.15, 0.95, 0.1, 0.2, 0.2}
                     : std::vector<double>{0.12, -0.45, 0.92, -0.62, 0.7, 0.05, 0.18, 0.3},
             sx, sy, cx, cy);
    fill_shaded(cr, darker(hull, 0.1), cx - sx, cy - sy, cx + sx, cy + sy);
    outline(cr, line);
    sym_poly(cr, {0, -0.75, 0.2, -0.6, 0.24, 0.3, 0.12, 0.85, 0, 0.95}, sx, sy, cx, cy);
    fill_shaded(cr, hull, cx - sx * 0.3, cy - sy, cx + sx * 0.3, cy + sy);
    outline(cr, line);
    sym_poly(cr, {0.3, -0.3, 0.7, -0.45, 0.62, -0.2, 0.3, -0.15}, sx, sy, cx, cy);
    set(cr, accent);
    cairo_fill(cr);
    eye(cx, cy + sy * 0.35, sx * 0.12);
  } else if (look == "tank") {  // tracked vehicle, turret turning with the frames
    const double sx = W * 0.4, sy = H * 0.44;
    for (double side : {-1.0, 1.0}) {
      rounded_rect(cr, cx + side * sx * 0.62 - sx * 0.3, cy - sy, sx * 0.6, sy * 2, 3);
      set(cr, hex("#2a2e36"));
      cairo_fill_preserve(cr);
      outline(cr, line);
      for (int k = 0; k < 8; ++k) {
        double y = cy - sy + ((k * 8 + f * 2) % 64) / 64.0 * sy * 2;
        cairo_rectangle(cr, cx + side * sx * 0.62 - sx * 0.26, y, sx * 0.52, 1.5);
        set(cr, hex("#5a606c"));
        cairo_fill(cr);
      }
    }
    rounded_rect(cr, cx - sx * 0.5, cy - sy * 0.8, sx, sy * 1.6, 4);
    fill_shaded(cr, hull, cx - sx, cy - sy, cx + sx, cy + sy);
    outline(cr, line);
    cairo_arc(cr, cx, cy, sx * 0.36, 0, 2 * M_PI);
    fill_ball(cr, lighter(hull, 0.15), cx, cy, sx * 0.36, cx - 3, cy - 3);
    outline(cr, line);
    cairo_rectangle(cr, cx - 2.5, cy, 5, sy * 0.95);
    fill_shaded(cr, hex("#40464f"), cx - 3, 0, cx + 3, 0);
    outline(cr, line * 0.8);
    eye(cx, cy, sx * 0.1);
  } else if (look == "turret") {  // gun emplacement; the barrel points right (the game turns it)
    const double r = std::min(W, H) * 0.3;
    poly(cr, {-r * 1.2, -r * 0.5, -r * 0.5, -r * 1.2, r * 0.5, -r * 1.2, r * 1.2, -r * 0.5,
              r * 1.2, r * 0.5, r * 0.5, r * 1.2, -r * 0.5, r * 1.2, -r * 1.2, r * 0.5}, 1, 1, cx, cy);
    fill_shaded(cr, darker(hull, 0.25), cx - r, cy - r, cx + r, cy + r);
    outline(cr, line);
    for (double dy : {-r * 0.28, r * 0.28}) {
      cairo_rectangle(cr, cx, cy + dy - 2.5, r * 1.5, 5);
      fill_shaded(cr, hex("#50565f"), 0, cy + dy - 3, 0, cy + dy + 3);
      outline(cr, line * 0.8);
    }
    cairo_arc(cr, cx, cy, r * 0.7, 0, 2 * M_PI);
    fill_ball(cr, hull, cx, cy, r * 0.7, cx - r * 0.3, cy - r * 0.3);
    outline(cr, line);
    eye(cx, cy, r * 0.22);
  } else if (look == "base") {  // ground installation with a pulsing reactor
    const double r = std::min(W, H) * 0.42;
    star(cr, cx, cy, r, r * 0.86, 8, 1.0 / 16);
    fill_shaded(cr, darker(hull, 0.2), cx - r, cy - r, cx + r, cy + r);
    outline(cr, line);
    cairo_arc(cr, cx, cy, r * 0.62, 0, 2 * M_PI);
    fill_ball(cr, hull, cx, cy, r * 0.62, cx - r * 0.2, cy - r * 0.2);
    outline(cr, line);
    if (f < 4) {
      double a = f * M_PI / 4;
      for (int k = 0; k < 4; ++k) {
        double b = a + k * M_PI / 2;
        cairo_arc(cr, cx + std::cos(b) * r * 0.42, cy + std::sin(b) * r * 0.42, r * 0.08, 0, 2 * M_PI);
        set(cr, accent);
        cairo_fill(cr);
      }
      eye(cx, cy, r * 0.22 * (1 + 0.1 * f));
    } else {  // the wreck frame
      cairo_arc(cr, cx, cy, r * 0.4, 0, 2 * M_PI);
      set(cr, hex("#1a1410"));
      cairo_fill(cr);
      glow(cr, cx, cy, r * 0.3, with_alpha(hex("#ff6020"), 0.6));
    }
  } else if (look == "gunship") {  // large craft, long hull
    const double sx = W * 0.46, sy = H * 0.47;
    flame_up(cx - sx * 0.35, cy - sy * 0.9, sx * 0.12, sy * 0.12);
    flame_up(cx + sx * 0.35, cy - sy * 0.9, sx * 0.12, sy * 0.12);
    sym_poly(cr, {0.2, -0.5, 1.0, -0.2, 1.0, 0.05, 0.3, 0.15}, sx, sy, cx, cy);
    fill_shaded(cr, darker(hull, 0.15), cx - sx, cy - sy, cx + sx, cy + sy);
    outline(cr, line);
    sym_poly(cr, {0.0, -0.92, 0.4, -0.85, 0.45, 0.5, 0.25, 0.92, 0.0, 0.98}, sx, sy, cx, cy);
    fill_shaded(cr, hull, cx - sx * 0.5, cy - sy, cx + sx * 0.5, cy + sy);
    outline(cr, line);
    for (int k = 0; k < 3; ++k) {
      cairo_rectangle(cr, cx - sx * 0.3, cy - sy * 0.5 + k * sy * 0.3, sx * 0.6, sy * 0.06);
      set(cr, with_alpha(darker(hull, 0.5), 0.8));
      cairo_fill(cr);
    }
    sym_poly(cr, {0.55, -0.3, 0.85, -0.18, 0.85, -0.08, 0.55, -0.02}, sx, sy, cx, cy);
    set(cr, accent);
    cairo_fill(cr);
    eye(cx, cy + sy * 0.62, sx * 0.1);
  } else if (look == "pod") {  // armoured capsule carried in pairs
    const double sx = W * 0.4, sy = H * 0.45;
    rounded_rect(cr, cx - sx, cy - sy, sx * 2, sy * 2, sx * 0.9);
    fill_shaded(cr, hull, cx - sx, cy - sy, cx + sx, cy + sy);
    outline(cr, line);
    for (int k = -1; k <= 1; ++k) {
      cairo_rectangle(cr, cx - sx, cy + k * sy * 0.45 - 1.5, sx * 2, 3);
      set(cr, with_alpha(darker(hull, 0.5), 0.8));
      cairo_fill(cr);
    }
    eye(cx, cy + sy * 0.7, sx * 0.3);
  } else if (look == "carrier") {  // wide transport
    const double sx = W * 0.47, sy = H * 0.47;
    flame_up(cx - sx * 0.5, cy - sy * 0.92, sx * 0.1, sy * 0.1);
    flame_up(cx + sx * 0.5, cy - sy * 0.92, sx * 0.1, sy * 0.1);
    sym_poly(cr, {0.0, -0.95, 0.7, -0.9, 1.0, -0.4, 0.95, 0.5, 0.5, 0.95, 0.0, 0.85}, sx, sy, cx, cy);
    fill_shaded(cr, hull, cx - sx, cy - sy, cx + sx, cy + sy);
    outline(cr, line);
    rounded_rect(cr, cx - sx * 0.45, cy - sy * 0.55, sx * 0.9, sy * 1.0, 6);
    set(cr, with_alpha(darker(hull, 0.35), 0.9));
    cairo_fill_preserve(cr);
    outline(cr, line * 0.8);
    for (double ex : {-0.7, 0.7}) eye(cx + sx * ex, cy + sy * 0.2, sx * 0.08);
    eye(cx, cy + sy * 0.65, sx * 0.1);
  } else if (look == "missile") {  // shootable projectile, nose down
    const double sx = W * 0.18, sy = H * 0.42;
    flame_up(cx, cy - sy * 0.8, sx * 0.5, sy * 0.4);
    sym_poly(cr, {0, 1.0, 0.5, 0.55, 0.5, -0.7, 1.1, -0.95, 0.4, -0.85, 0, -0.8}, sx, sy, cx, cy);
    fill_shaded(cr, lighter(hull, 0.2), cx - sx, cy - sy, cx + sx, cy + sy);
    outline(cr, line * 0.8);
    poly(cr, {-0.5, 0.55, 0.5, 0.55, 0, 1.0}, sx, sy, cx, cy);
    set(cr, accent);
    cairo_fill(cr);
  } else {  // "mine": spiked sphere that turns
    const double r = std::min(W, H) * 0.3;
    star(cr, cx, cy, r * 1.35, r * 0.9, 8, f / 24.0);
    fill_shaded(cr, darker(hull, 0.2), cx - r, cy - r, cx + r, cy + r);
    outline(cr, line);
    cairo_arc(cr, cx, cy, r * 0.85, 0, 2 * M_PI);
    fill_ball(cr, hull, cx, cy, r * 0.85, cx - r * 0.3, cy - r * 0.3);
    outline(cr, line);
    eye(cx, cy, r * 0.3);
  }
}

}  // namespace

void art::draw_pilot_ship(cairo_t* cr, int pilot, double cx, double cy, double scale, int frame) {
  static const double half[6][2] = {{32, 32}, {32, 32}, {16, 32}, {40, 40}, {16, 32}, {16, 32}};
  const auto& h = half[pilot % 6];
  double sx = h[0] * 0.94 * scale, sy = h[1] * 0.9 * scale;
  if (pilot == 3) sx = sy = h[0] * scale;
  draw_ship(cr, ship_look(pilot), cx, cy, sx, sy, frame);
}

void register_sprite_generators() {
  register_generator("ship", ship);
  register_generator("pod", pod);
  register_generator("shot", shot);
  register_generator("bullet", bullet);
  register_generator("item", item);
  register_generator("medal", medal);
  register_generator("enemy", enemy);
}

}  // namespace q4::assets
