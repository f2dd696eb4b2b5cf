// Side panels, gauges, hearts and bombs, the text notices, the warning strip, the dialogue
// panel and the speakers' faces.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "art_faces.h"
#include "world/side_panel.h"

namespace q4::assets {
using namespace art;

namespace {

std::string text_param(const GeneratorCell& c, const char* key, const char* fallback = "") {
  auto it = c.params.values.find(key);
  if (it == c.params.values.end()) return fallback;
  std::string s = it->second;
  std::replace(s.begin(), s.end(), '_', ' ');  // manifests separate words by spaces
  return s;
}

Col colour_param(const GeneratorCell& c, const char* key, const char* fallback) {
  double v[4];
  c.params.colour(key, fallback, v);
  return {v[0], v[1], v[2], v[3]};
}

// Brushed dark metal with a faint diagonal weave: the frame of every panel.
void metal_plate(cairo_t* cr, double x, double y, double w, double h, uint32_t seed) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + w * 0.3, y + h);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.16, 0.19, 0.28);
  cairo_pattern_add_color_stop_rgb(p, 0.5, 0.09, 0.11, 0.18);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.05, 0.06, 0.11);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  Rng rng(seed);
  for (int i = 0; i < static_cast<int>(h / 3); ++i) {
    double yy = y + rng.range(0, h);
    cairo_rectangle(cr, x, yy, w, 1);
    set(cr, {1, 1, 1, rng.range(0.0, 0.035)});
    cairo_fill(cr);
  }
}

// A box the panel's texts stand in: an opaque, nearly black fill exactly over the inner area
// (x1, y1)..(x2, y2), inclusive pixels, and a one-pixel rim just outside it. The game's letters
// have their own dark rim, so they read on the fill; the boxes are sized for the widest value
// each field can show (see the panel-fit test), never the other way round.
using side_panel::Box;
void box(cairo_t* cr, Box b, Col accent, bool open_left = false) {
  const double x = b.x1, y = b.y1, w = b.x2 - b.x1 + 1, h = b.y2 - b.y1 + 1;
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Rim: the four sides, the corners left out so the box looks rounded at this size.
  set(cr, mix(hex("#0b1224"), accent, 0.55));
  cairo_rectangle(cr, x, y - 1, w, 1);
  cairo_rectangle(cr, x, y + h, w, 1);
  if (!open_left) cairo_rectangle(cr, x - 1, y, 1, h);
  cairo_rectangle(cr, x + w, y, 1, h);
  cairo_fill(cr);
  // A second, darker line outside the rim sets the box into the plate.
  set(cr, {0.01, 0.015, 0.04, 0.8});
  cairo_rectangle(cr, x, y - 2, w, 1);
  cairo_rectangle(cr, x + w + 1, y, 1, h);
  cairo_fill(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.035, 0.05, 0.1);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.01, 0.015, 0.035);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // A faint lit line along the bottom edge inside, where the rim catches the light.
  set(cr, with_alpha(accent, 0.12));
  cairo_rectangle(cr, x + 2, y + h - 1, w - 4, 1);
  cairo_fill(cr);
  cairo_restore(cr);
}

// waku.bmp halves, 120 x 480 each, drawn at screen x 0 and 520. The left panel holds the score,
// difficulty, chain, max chain, bonus medal, score table, video memory and frame rate; the right
// one the hearts and bombs and the two gauges. The boxes and what the game writes in them are
// world/side_panel.h; each is sized for its field's widest value (the panel-fit test).
// The glowing rail runs along the edge facing the play field.
void panel(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const bool left = text_param(c, "side", "left") == "left";
  const double W = c.width, H = c.height;
  const Col accent = hex("#4fb8ff");
  metal_plate(cr, 0, 0, W, H, left ? 3 : 4);
  // Hex rivet pattern toward the outer edge.
  for (int j = 0; j < 40; ++j)
    for (int i = 0; i < 8; ++i) {
      double hx = (left ? 6 : W - 6) + (left ? 1 : -1) * (i * 9 + (j % 2) * 4.5), hy = j * 12 + 6;
      double a = 0.06 * (1 - i / 8.0);
      cairo_arc(cr, hx, hy, 2.2, 0, 2 * M_PI);
      set(cr, {0.5, 0.7, 1, a});
      cairo_fill(cr);
    }
  // The rail: two pixels at the play-field edge with a soft glow into the plate.
  const double rail = left ? W - 2 : 0;
  glow(cr, left ? W : 0, H / 2, 40, with_alpha(accent, 0.18));
  cairo_rectangle(cr, rail, 0, 2, H);
  set(cr, with_alpha(accent, 0.85));
  cairo_fill(cr);
  cairo_rectangle(cr, left ? W - 3 : 2, 0, 1, H);
  set(cr, {0.02, 0.03, 0.06, 0.9});
  cairo_fill(cr);
  // The boxes of this half; on the right their left sides open onto the rail, which closes
  // them (panel x 2 is screen x 522).
  for (const Box& b : side_panel::BOXES)
    if (b.on_right() != left) box(cr, b.in_half(), accent, !left);
  if (left) {
    // Engraved marks between the boxes.
    for (double y : {22.0, 56.0, 104.0, 152.0, 250.0, 284.0, 410.0, 437.0}) {
      cairo_rectangle(cr, 14, y, W - 30, 1);
      set(cr, with_alpha(accent, 0.12));
      cairo_fill(cr);
    }
  } else {
    // Emblem: the game's mark, engraved in the lower half.
    const double cx = W / 2 + 1, cy = 320;
    for (int k = 0; k < 3; ++k) {
      cairo_arc(cr, cx, cy, 22 + k * 12, 0, 2 * M_PI);
      set(cr, with_alpha(accent, 0.18 - k * 0.05));
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
    }
    star(cr, cx, cy, 20, 6, 4, 0);
    set(cr, with_alpha(accent, 0.35));
    cairo_fill(cr);
    PixelText t = pixel_text(c.ctx, "Q4");
    draw_pixel_text(cr, t, cx - t.width * 0.5 / 2, cy + 46, 0.5, with_alpha(accent, 0.7),
                    with_alpha(darker(accent, 0.4), 0.7), kInk, 0.6, false);
  }
}

// A gauge frame: the label above and the slot the bar fills (bar at x 2, y 16, 110 x 16).
void gauge_frame(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const Col accent = colour_param(c, "colour", "#40c0ff");
  PixelText t = pixel_text(c.ctx, text_param(c, "label", "GAUGE"));
  draw_pixel_text(cr, t, 3, -0.5, 0.5, {1, 1, 1, 1}, accent, kInk, 0.8, false);
  cairo_rectangle(cr, 0.5, 14.5, c.width - 1, 17);
  set(cr, {0.02, 0.03, 0.06, 0.9});
  cairo_fill_preserve(cr);
  set(cr, accent);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  for (int k = 1; k < 8; ++k) {  // scale ticks
    cairo_rectangle(cr, 2 + k * 110 / 8.0, 27, 1, 4);
    set(cr, with_alpha(accent, 0.5));
    cairo_fill(cr);
  }
}

// The bar strip (cut from the left by the game): cool at the low end, hot at the full end.
void gauge_bar(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double W = c.width, H = c.height;
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, W, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.1, 0.35, 0.95);
  cairo_pattern_add_color_stop_rgb(p, 0.55, 0.2, 0.85, 1.0);
  cairo_pattern_add_color_stop_rgb(p, 0.85, 0.95, 0.95, 0.5);
  cairo_pattern_add_color_stop_rgb(p, 1, 1.0, 0.55, 0.3);
  cairo_rectangle(cr, 0, 0, W, H);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, H);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, 0.08);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.35);
  cairo_rectangle(cr, 0, 0, W, H);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  for (double x = 3; x < W; x += 4) {  // segment notches
    cairo_rectangle(cr, x, 0, 1, H);
    set(cr, {0, 0, 0, 0.18});
    cairo_fill(cr);
  }
}

// Hearts beat over the 8 frames (the panel steps one frame every 3 game frames).
void heart(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double beat = 1.0 + 0.12 * std::max(0.0, std::cos(c.frame * 2 * M_PI / 8));
  const double cx = c.width / 2.0, cy = c.height / 2.0 + 0.5, s = 6.2 * beat;
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy + s);
  cairo_curve_to(cr, cx - s * 1.6, cy - s * 0.1, cx - s * 0.9, cy - s * 1.4, cx, cy - s * 0.55);
  cairo_curve_to(cr, cx + s * 0.9, cy - s * 1.4, cx + s * 1.6, cy - s * 0.1, cx, cy + s);
  cairo_close_path(cr);
  fill_ball(cr, hex("#ff3a5c"), cx, cy, s * 1.4, cx - s * 0.5, cy - s * 0.6);
  outline(cr, 1.1);
  cairo_arc(cr, cx - s * 0.45, cy - s * 0.4, s * 0.22, 0, 2 * M_PI);
  set(cr, {1, 1, 1, 0.85});
  cairo_fill(cr);
}

// Bomb icons: a round shell with a fuse spark that flickers through the frames.
void bomb_icon(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double cx = c.width / 2.0 - 0.5, cy = c.height / 2.0 + 1.5, r = 5.2;
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  fill_ball(cr, hex("#4a60d0"), cx, cy, r, cx - 2, cy - 2);
  outline(cr, 1.1);
  cairo_rectangle(cr, cx + 1.5, cy - r - 1.5, 3, 2.5);
  set(cr, hex("#c0c8d8"));
  cairo_fill(cr);
  const double sx = cx + 4.5, sy = cy - r - 2.5;
  star(cr, sx, sy, 2.6 + (c.frame % 4 == 0 ? 0.8 : 0.0), 0.8, 4, c.frame / 16.0);
  set(cr, hex("#ffd040"));
  cairo_fill(cr);
  glow(cr, sx, sy, 3, {1, 1, 0.8, 0.9});
  cairo_arc(cr, cx - 1.8, cy - 1.8, 1.2, 0, 2 * M_PI);
  set(cr, {1, 1, 1, 0.8});
  cairo_fill(cr);
}

// Enemy health: a white strip (the game tints it) and its frame.
void health_bar(const GeneratorCell& c) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, c.height);
  cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.7, 0.7, 0.7);
  cairo_rectangle(c.cr, 0, 0, c.width, c.height);
  cairo_set_source(c.cr, g);
  cairo_fill(c.cr);
  cairo_pattern_destroy(g);
}
void health_frame(const GeneratorCell& c) {
  cairo_rectangle(c.cr, 0.5, 0.5, c.width - 1, c.height - 1);
  set(c.cr, {0, 0, 0, 0.55});
  cairo_fill_preserve(c.cr);
  set(c.cr, {0.85, 0.9, 1, 0.95});
  cairo_set_line_width(c.cr, 1);
  cairo_stroke(c.cr);
}

// A text notice: a big word and a small line below it, over a soft light band.
void notice(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double W = c.width, H = c.height;
  const Col top = colour_param(c, "top", "#ffffff"), bottom = colour_param(c, "bottom", "#ffd040");
  cairo_save(cr);
  cairo_translate(cr, W / 2, H / 2);
  cairo_scale(cr, 1.0, 0.32);
  glow(cr, 0, 0, W * 0.48, with_alpha(bottom, 0.45));
  cairo_restore(cr);
  PixelText big = pixel_text(c.ctx, text_param(c, "word"));
  double px = std::min(1.5, (W - 14) / std::max(1, big.width));
  draw_pixel_text(cr, big, (W - big.width * px) / 2, H / 2 - big.height * px * 0.62, px, top, bottom,
                  kInk, 1.4, true);
  PixelText sub = pixel_text(c.ctx, text_param(c, "line"));
  double sp = 0.55;
  draw_pixel_text(cr, sub, (W - sub.width * sp) / 2, H / 2 + big.height * px * 0.44, sp, {1, 1, 1, 1},
                  lighter(bottom, 0.3), kInk, 1.0, false);
}

// Warning belt: hazard stripes that tile every 320 px and a band of chevrons pointing left,
// the way the belt runs. The upper belt is the same picture drawn mirrored and running right,
// so the picture holds no lettering (it would read backwards up there): the chevrons turn with
// the belt and still point where it goes. The two frames light alternate chevrons, which the
// strip's 8-frame flip turns into running lights.
void warning(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double W = c.width, H = c.height;
  const int phase = c.frame % 2;
  const Col red = hex("#ff3030"), dim_red = hex("#701010"), amber = hex("#ffd020");
  cairo_rectangle(cr, 0, 0, W, H);
  set(cr, {0.05, 0.02, 0.02, 0.75});
  cairo_fill(cr);
  for (double band : {0.0, H - 12}) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, band, W, 12);
    cairo_clip(cr);
    set(cr, amber);
    cairo_paint(cr);
    for (double x = -20; x < W + 20; x += 20) {  // 20 divides 320: seamless belt
      poly(cr, {x, band + 12, x + 10, band + 12, x + 22, band, x + 12, band}, 1, 1, 0, 0);
      set(cr, kInk);
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
  // Chevrons every 32 px (ten to the belt, so it stays seamless), the middle three giving way
  // to the exclamation triangle.
  const double mid = H / 2, half = 13, depth = 14, thick = 9;
  for (int i = 0; i < 10; ++i) {
    const double x = 16 + 32 * i;
    if (std::abs(x - W / 2) < 40) continue;
    const bool lit = (i + phase) % 2 == 0;
    poly(cr, {x - depth / 2, mid, x + depth / 2, mid - half, x + depth / 2 + thick, mid - half,
              x - depth / 2 + thick, mid, x + depth / 2 + thick, mid + half, x + depth / 2, mid + half},
         1, 1, 0, 0);
    set(cr, lit ? red : dim_red);
    cairo_fill_preserve(cr);
    outline(cr, 1.2);
  }
  const double x = W / 2;
  poly(cr, {x, mid - 17, x + 19, mid + 15, x - 19, mid + 15}, 1, 1, 0, 0);
  set(cr, phase ? amber : lighter(amber, 0.35));
  cairo_fill_preserve(cr);
  outline(cr, 2);
  cairo_rectangle(cr, x - 2.5, mid - 7, 5, 13);
  cairo_rectangle(cr, x - 2.5, mid + 8, 5, 4);
  set(cr, kInk);
  cairo_fill(cr);
}

// The third cut-in picture: a plate with one word.
void plate(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double W = c.width, H = c.height;
  const Col col = colour_param(c, "colour", "#ff4040");
  rounded_rect(cr, 3, 8, W - 6, H - 16, 8);
  set(cr, {0.06, 0.02, 0.04, 0.85});
  cairo_fill_preserve(cr);
  set(cr, col);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  PixelText t = pixel_text(c.ctx, text_param(c, "word", "DANGER"));
  double px = std::min(1.0, (W - 20) / std::max(1, t.width));
  draw_pixel_text(cr, t, (W - t.width * px) / 2, (H - t.height * px) / 2, px, {1, 1, 1, 1}, col, kInk,
                  1.2, true);
}

// Dialogue panel: back (translucent, drawn under the text) and front (frame only, over it).
void dialogue(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double W = c.width, H = c.height;
  const bool front = text_param(c, "layer", "back") == "front";
  const Col accent = hex("#5ac8ff");
  if (!front) {
    rounded_rect(cr, 2, 2, W - 4, H - 4, 10);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, H);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.08, 0.14, 0.32, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.02, 0.04, 0.12, 0.95);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    for (double y = 6; y < H - 4; y += 3) {  // scan lines
      cairo_rectangle(cr, 6, y, W - 12, 1);
      set(cr, {0.4, 0.7, 1, 0.05});
      cairo_fill(cr);
    }
    return;
  }
  rounded_rect(cr, 2, 2, W - 4, H - 4, 10);
  set(cr, kInk);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  rounded_rect(cr, 2, 2, W - 4, H - 4, 10);
  set(cr, accent);
  cairo_set_line_width(cr, 1.8);
  cairo_stroke(cr);
  // Corner brackets and a title tab.
  for (int k = 0; k < 4; ++k) {
    double x = k % 2 ? W - 4 : 4, y = k / 2 ? H - 4 : 4, sx = k % 2 ? -1 : 1, sy = k / 2 ? -1 : 1;
    cairo_move_to(cr, x, y + sy * 16);
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, x + sx * 16, y);
    set(cr, {1, 1, 1, 0.9});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
  cairo_rectangle(cr, W - 60, H - 7, 44, 3);
  set(cr, accent);
  cairo_fill(cr);
}

void face(const GeneratorCell& c) {
  FaceLook look = face_look(static_cast<int>(c.params.number("who", 0)));
  draw_face(c.cr, look, c.frame % 4, c.width / 2.0, c.height / 2.0 + 6, c.width / 128.0 * 0.95, false);
}

}  // namespace

void register_ui_generators() {
  register_generator("panel", panel);
  register_generator("gauge_frame", gauge_frame);
  register_generator("gauge_bar", gauge_bar);
  register_generator("heart", heart);
  register_generator("bomb_icon", bomb_icon);
  register_generator("health_bar", health_bar);
  register_generator("health_frame", health_frame);
  register_generator("notice", notice);
  register_generator("warning", warning);
  register_generator("plate", plate);
  register_generator("dialogue", dialogue);
  register_generator("face", face);
}

}  // namespace q4::assets
