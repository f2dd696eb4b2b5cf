// Whole pictures: title, logo, menu backgrounds, pilot portraits and introduction strips,
// the difficulty plates and the manual.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "art.h"
#include "art_faces.h"

namespace q4::assets {
using namespace art;

namespace {

template <typename F>
void per_pixel(const GeneratorCell& c, F fn) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.width, c.height);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < c.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < c.width; ++x) {
      Col k = fn(x + 0.5, y + 0.5);
      auto ch = [&](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
      row[x] = 0xFF000000u | (ch(k.r) << 16) | (ch(k.g) << 8) | ch(k.b);
    }
  }
  cairo_surface_mark_dirty(s);
  cairo_set_source_surface(c.cr, s, 0, 0);
  cairo_paint(c.cr);
  cairo_surface_destroy(s);
}

// A calm zone for menu items: inside the rounded rectangle (x, y, w, h) the picture gives way to
// a flat dark colour (a slight vertical gradient and no stars, streaks or rims), and over
// `feather` pixels outside it the picture comes back; `haze` (its alpha the strength) gives the
// flat colour a faint cloud texture. Unselected items are drawn at low
// opacity, so the colour is the one they read best on: dark, but not black (white text at
// 96/255 over it reaches about 3.5:1, against 3.3:1 over black).
void calm_zone(const GeneratorCell& c, double x, double y, double w, double h, double radius,
               double feather, Col top, Col bottom, Col haze = {0, 0, 0, 0}, uint32_t seed = 1) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.width, c.height);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int py = 0; py < c.height; ++py) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(py) * stride);
    for (int px = 0; px < c.width; ++px) {
      // Distance outside the rounded rectangle (0 inside).
      const double qx = std::max(0.0, std::abs(px + 0.5 - (x + w / 2)) - (w / 2 - radius));
      const double qy = std::max(0.0, std::abs(py + 0.5 - (y + h / 2)) - (h / 2 - radius));
      const double d = std::max(0.0, std::hypot(qx, qy) - radius);
      double a = d >= feather ? 0.0 : 1.0 - d / feather;
      a = a * a * (3 - 2 * a);  // smoothstep
      Col k = mix(top, bottom, std::clamp((py - y) / std::max(1.0, h), 0.0, 1.0));
      if (haze.a > 0)  // a faint cloud texture, far below anything that could cross a letter
        k = mix(k, haze, haze.a * fbm(px / 150.0, py / 110.0, seed, 4));
      // Pre-multiplied, as cairo keeps its pixels.
      auto ch = [&](double v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v * a, 0.0, 1.0) * 255));
      };
      row[px] = (static_cast<uint32_t>(std::lround(a * 255)) << 24) | (ch(k.r) << 16) |
                (ch(k.g) << 8) | ch(k.b);
    }
  }
  cairo_surface_mark_dirty(s);
  cairo_set_source_surface(c.cr, s, 0, 0);
  cairo_paint(c.cr);
  cairo_surface_destroy(s);
}

// Deep space: a vertical gradient, nebula clouds in two hues and a star field.
void space(const GeneratorCell& c, double hue_a, double hue_b, uint32_t seed, double brightness) {
  const double W = c.width, H = c.height;
  const Col a = hsv(hue_a, 0.75, 0.55), b = hsv(hue_b, 0.7, 0.5);
  per_pixel(c, [&](double x, double y) {
    double t = y / H;
    Col base = mix(hex("#03040c"), hex("#0a1030"), t);
    double n1 = fbm(x / 180, y / 180, seed, 5), n2 = fbm(x / 120 + 9, y / 140, seed + 7, 5);
    double d1 = std::pow(std::max(0.0, n1 - 0.45) * 2.6, 1.6), d2 = std::pow(std::max(0.0, n2 - 0.5) * 2.8, 1.8);
    Col k = mix(base, a, std::min(1.0, d1 * brightness));
    k = mix(k, b, std::min(1.0, d2 * brightness * 0.8));
    return k;
  });
  Rng rng(seed * 13 + 1);
  for (int i = 0; i < static_cast<int>(W * H / 900); ++i) {
    double x = rng.range(0, W), y = rng.range(0, H), m = rng.uni();
    double r = m > 0.97 ? 1.6 : m > 0.85 ? 1.0 : 0.6;
    Col s = m > 0.9 ? hsv(rng.uni(), 0.3, 1) : Col{1, 1, 1, 1};
    glow(c.cr, x, y, r * 2.5, with_alpha(s, 0.5 + 0.5 * m));
    if (m > 0.985) {  // cross flare on the brightest
      cairo_rectangle(c.cr, x - 7, y - 0.4, 14, 0.8);
      cairo_rectangle(c.cr, x - 0.4, y - 7, 0.8, 14);
      set(c.cr, {1, 1, 1, 0.5});
      cairo_fill(c.cr);
    }
  }
}

void planet(cairo_t* cr, double cx, double cy, double r, Col body, Col rim, uint32_t seed) {
  glow(cr, cx, cy, r * 1.25, with_alpha(rim, 0.35));
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_clip(cr);
  fill_ball(cr, body, cx, cy, r * 1.1, cx - r * 0.5, cy - r * 0.6);
  cairo_new_path(cr);
  Rng rng(seed);
  for (int k = 0; k < 9; ++k) {  // cloud bands
    double y = cy - r + rng.range(0, 2 * r);
    cairo_rectangle(cr, cx - r, y, 2 * r, rng.range(2, r * 0.08));
    set(cr, with_alpha(lighter(body, 0.4), rng.range(0.08, 0.22)));
    cairo_fill(cr);
  }
  // Night side.
  cairo_pattern_t* p = cairo_pattern_create_linear(cx - r * 0.2, cy - r * 0.2, cx + r, cy + r);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0.05, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0.05, 0.6);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r - 1, M_PI * 0.9, M_PI * 1.6);
  set(cr, with_alpha(lighter(rim, 0.4), 0.9));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

// data\title.bmp. The side panels cover x < 120 and x > 520; the menu stands at x 146,
// y 224..448 (items up to x 482), the ranking menu at y 348..460 over this same picture, the
// logo at the lower right. Behind the items lies a calm zone with nothing bright in it; the
// ships climb in the upper half and the planet rises at the right, its limb passing behind
// the zone.
void title_bg(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  space(c, 0.62, 0.85, 21, 1.0);
  // The home planet low at the right, under the logo: its limb stays right of the longest
  // menu items (x 482) down to the bottom row.
  planet(cr, 652, 532, 172, hex("#2a5aa8"), hex("#70d0ff"), 4);
  planet(cr, 190, 96, 38, hex("#a85a40"), hex("#ffb080"), 9);
  // A formation of the pilots' ships climbing past the planet's limb.
  const int order[6] = {3, 1, 0, 4, 2, 5};
  for (int i = 0; i < 6; ++i) {
    double x = 300 + (i % 3) * 62 - (i / 3) * 34, y = 54 + (i / 3) * 70 + (i % 3) * 24;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, 0.35);
    glow(cr, 0, 30, 28, {0.5, 0.8, 1, 0.25});
    draw_pilot_ship(cr, order[i], 0, 0, order[i] == 3 ? 0.7 : 1.0, i);
    cairo_restore(cr);
  }
  // Speed streaks, kept out of the menu's zone.
  Rng rng(77);
  for (int k = 0; k < 40; ++k) {
    double x = rng.range(120, 560), y = rng.range(0, 480), len = rng.range(20, 70);
    if (x < 540 && y + len > 196) continue;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - len * 0.34, y + len);
    set(cr, {0.7, 0.9, 1, rng.range(0.05, 0.2)});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  calm_zone(c, 134, 214, 356, 254, 30, 40, hex("#181d36"), hex("#13172c"), hsv(0.7, 0.6, 0.26, 0.35),
            5);
  // A thin rail along the zone's left edge, outside the items.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 214, 0, 466);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.31, 0.72, 1, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 0.31, 0.72, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.31, 0.72, 1, 0);
  cairo_rectangle(cr, 134, 222, 1.5, 236);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// data\rogo.bmp: "Quorvan４" in heavy outlined letters with a metallic gradient.
void logo(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double W = c.width, H = c.height;
  const std::string name = "Quorvan";
  const double size = H * 0.7;
  double w1 = text_width(c.ctx, cr, name, size), w2 = text_width(c.ctx, cr, "４", size * 1.25);
  double scale = std::min(1.0, (W - 16) / (w1 + w2 * 0.8));
  double x = (W - (w1 + w2 * 0.8) * scale) / 2, base = H * 0.74;
  cairo_save(cr);
  cairo_translate(cr, x, base);
  cairo_scale(cr, scale, 1);
  const cairo_matrix_t slant{1, 0, -0.18, 1, 0, 0};  // italic
  cairo_transform(cr, &slant);
  auto letters = [&] {
    cairo_new_path(cr);
    text_path(c.ctx, cr, name, 0, 0, size);
    text_path(c.ctx, cr, "４", w1 - w2 * 0.1, 4, size * 1.25);
  };
  letters();
  set(cr, hex("#0a1024"));
  cairo_set_line_width(cr, 9);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  letters();
  set(cr, hex("#3aa8ff"));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  letters();
  cairo_pattern_t* p = cairo_pattern_create_linear(0, -size, 0, 6);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(p, 0.48, 0.78, 0.88, 1);
  cairo_pattern_add_color_stop_rgb(p, 0.52, 0.35, 0.5, 0.8);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.85, 0.95, 1);
  cairo_set_source(cr, p);
  cairo_set_line_width(cr, 2.2);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
  // Underline swoosh.
  cairo_move_to(cr, 8, H - 9);
  cairo_curve_to(cr, W * 0.3, H - 16, W * 0.7, H - 4, W - 8, H - 12);
  set(cr, hex("#ff5a70"));
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// Menu backdrops: a dark gradient with a fine hexagon grid and a soft nebula. Every text of
// the screens that use them (titles, menu items, the pilots' names, replay slots, tallies,
// results) stands in the 400-px play column, so the column is a calm zone: the nebula and the
// grid fade to a faint texture there and no star or light bar crosses it. The pictures stay
// lively under the side panels' columns.
void menu_bg(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double hue = c.params.number("hue", 0.62);
  space(c, hue, hue + 0.1, static_cast<uint32_t>(c.params.number("seed", 3)), 0.55);
  const double s = 22;
  auto grid = [&](double strength) {
    for (int j = 0; j * s * 1.5 < c.height + s; ++j)
      for (int i = 0; i * s * 1.732 < c.width + s; ++i) {
        double hx = (i + (j % 2 ? 0.5 : 0)) * s * 1.732, hy = j * s * 1.5;
        cairo_new_path(cr);
        for (int k = 0; k < 6; ++k)
          cairo_line_to(cr, hx + s * std::cos(k * M_PI / 3 + M_PI / 6),
                        hy + s * std::sin(k * M_PI / 3 + M_PI / 6));
        cairo_close_path(cr);
        double fade = 0.05 + 0.06 * std::sin(hy / c.height * M_PI);
        set(cr, with_alpha(hsv(hue, 0.5, 1), fade * strength));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
      }
  };
  grid(1.0);
  calm_zone(c, 122, -20, 396, c.height + 40, 0, 10, hsv(hue, 0.55, 0.15), hsv(hue, 0.6, 0.12),
            hsv(hue + 0.1, 0.6, 0.22, 0.4), static_cast<uint32_t>(c.params.number("seed", 3)) + 5);
  cairo_save(cr);
  cairo_rectangle(cr, 120, 0, 400, c.height);
  cairo_clip(cr);
  grid(0.3);  // the grid goes on under the texts as a faint texture
  cairo_restore(cr);
}

// data\title_02.bmp (all clear): dawn breaking over the home planet.
void clear_bg(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  space(c, 0.08, 0.95, 31, 0.8);
  planet(cr, 320, 900, 560, hex("#3a7ad0"), hex("#ffd080"), 12);
  glow(cr, 320, 345, 220, {1, 0.85, 0.5, 0.65}, 0.05);
  glow(cr, 320, 345, 40, {1, 1, 0.95, 1}, 0.3);
  for (int k = 0; k < 12; ++k) {  // sun rays
    double a = -M_PI / 2 + (k - 5.5) * 0.16;
    cairo_move_to(cr, 320, 345);
    cairo_line_to(cr, 320 + std::cos(a - 0.03) * 600, 345 + std::sin(a - 0.03) * 600);
    cairo_line_to(cr, 320 + std::cos(a + 0.03) * 600, 345 + std::sin(a + 0.03) * 600);
    cairo_close_path(cr);
    set(cr, {1, 0.9, 0.7, 0.06});
    cairo_fill(cr);
  }
}

const char* kPilotNames[6] = {"ﾚｲﾅ", "ｶｲﾄ", "ﾋｽｲ", "ｿｳﾏ", "ﾉｱ", "ﾕｷﾅ"};
const char* kPilotNamesEn[6] = {"Reina", "Kaito", "Hisui", "Soma", "Noa", "Yukina"};
// english=1: the picture's words in English (the lang\en copies of the sheets).
bool english_picture(const GeneratorCell& c) { return c.params.number("english", 0) != 0; }
const char* kPilotHue[6] = {"#d8283c", "#2f6fe0", "#23b57a", "#e08a1e", "#8a4ee0", "#58c8e8"};

// data\sentaku_0N.bmp: the pilot in a framed bust portrait with the name plate.
void portrait(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const int who = static_cast<int>(c.params.number("who", 0)) % 6;
  const double W = c.width, H = c.height;
  const Col hue = hex(kPilotHue[who]);
  rounded_rect(cr, 4, 4, W - 8, H - 8, 14);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, H);
  Col top = darker(hue, 0.55), bottom = hex("#060814");
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  cairo_save(cr);
  cairo_clip(cr);
  glow(cr, W / 2, H * 0.4, W * 0.6, with_alpha(lighter(hue, 0.3), 0.45));
  for (int k = 0; k < 14; ++k) {  // diagonal speed lines
    cairo_move_to(cr, -40 + k * 26, H);
    cairo_line_to(cr, 40 + k * 26, 0);
    set(cr, with_alpha(lighter(hue, 0.5), 0.07));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
  }
  draw_face(cr, face_look(who), 1, W / 2, H * 0.42, W / 128.0 * 0.95, true);
  cairo_restore(cr);
  rounded_rect(cr, 4, 4, W - 8, H - 8, 14);
  set(cr, kInk);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  rounded_rect(cr, 4, 4, W - 8, H - 8, 14);
  set(cr, lighter(hue, 0.35));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Name plate.
  rounded_rect(cr, 16, H - 58, W - 32, 40, 8);
  set(cr, {0.02, 0.03, 0.08, 0.85});
  cairo_fill_preserve(cr);
  set(cr, hue);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  PixelText t = pixel_text(c.ctx, (english_picture(c) ? kPilotNamesEn : kPilotNames)[who]);
  draw_pixel_text(cr, t, (W - t.width) / 2, H - 54, 1.0, {1, 1, 1, 1}, lighter(hue, 0.4), kInk, 1.2, true);
}

// up_data01\syoukai.bmp strips: the pilot's ship, name and a line about the ship.
void intro(const GeneratorCell& c) {
  static const char* lines_en[6][2] = {
      {"Fast interceptor / spread shot", "Charge: plasma bursts"},
      {"Forward-swept / bank to aim", "Charge: lightning beam"},
      {"Needle ship / spinning shot", "Charge: scatters petals"},
      {"Heavy armour / flamethrower", "Charge: piercing shockwave"},
      {"Delta wing / focused power", "Charge: bursting shell"},
      {"Crescent wing / six-shot burst", "Always gains medals"},
  };
  static const char* lines_ja[6][2] = {
      {"高速迎撃機 / 拡散ショット", "チャージで連続プラズマ弾"},
      {"前進翼機 / 傾けて撃ち分け", "チャージで電撃ビーム"},
      {"ニードル機 / 回転ショット", "チャージで花弁弾をばらまく"},
      {"重装甲機 / 火炎放射", "チャージで貫通衝撃波"},
      {"デルタ機 / 一点集中の高威力", "チャージで炸裂弾"},
      {"三日月翼機 / 加速する六連射", "常にメダルを得る"},
  };
  cairo_t* cr = c.cr;
  const int who = c.frame % 6;
  const double W = c.width, H = c.height;
  const Col hue = hex(kPilotHue[who]);
  rounded_rect(cr, 2, 4, W - 4, H - 8, 10);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, W, 0);
  Col a = darker(hue, 0.45);
  cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, 0.95);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.02, 0.03, 0.08, 0.9);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  set(cr, hue);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  glow(cr, 44, H / 2, 34, with_alpha(hue, 0.4));
  draw_pilot_ship(cr, who, 44, H / 2, who == 3 ? 0.7 : 0.95, 0);
  const bool english = english_picture(c);
  PixelText t = pixel_text(c.ctx, (english ? kPilotNamesEn : kPilotNames)[who]);
  draw_pixel_text(cr, t, 88, 8, 0.75, {1, 1, 1, 1}, lighter(hue, 0.4), kInk, 1.0, true);
  const char* const* lines = english ? lines_en[who] : lines_ja[who];
  // The Latin names are wider than the kana ones: their lines go below the name.
  const double first = english ? 48 : 32, second = english ? 68 : 60;
  draw_text(c.ctx, cr, lines[0], 150, first, 15, {1, 1, 1, 1}, kInk, 1.6);
  draw_text(c.ctx, cr, lines[1], 150, second, 15, lighter(hue, 0.55), kInk, 1.6);
}

// up_data01\nanido.bmp cells: one plate per difficulty, a card 176 px wide in the middle of
// its 320x128 cell. The screen zooms a card in from 2.28 times its size (and the leaving one
// out to it) over the side panels' columns; at 176 px even the largest drawn size, 2.2 times
// on the first faded-in frame, stays inside the 400-px play column. The rest of the cell is
// empty.
void difficulty(const GeneratorCell& c) {
  static const char* words[4] = {"EASY", "NORMAL", "HARD", "SCORE ATTACK"};
  static const char* kana[4] = {"ｶﾝﾀﾝ", "ﾌﾂｳ", "ﾑｽﾞｶｼｲ", "ｽｺｱｱﾀｯｸ"};
  static const char* notes_ja[4] = {"弾は少なめ。はじめての方に", "標準の難しさ", "弾幕が激しくなります",
                                    "一つの面でスコアを競う"};
  static const char* notes_en[4] = {"Fewer bullets. For first flights", "The standard challenge",
                                    "Fiercer bullet patterns", "Best score on one stage"};
  const bool english = english_picture(c);
  const char* const* notes = english ? notes_en : notes_ja;
  static const char* hues[4] = {"#30c070", "#3080f0", "#e03040", "#e0a020"};
  cairo_t* cr = c.cr;
  const int id = c.frame % 4;
  const double W = c.width, H = c.height;
  const double cw = 176, x0 = (W - cw) / 2, y0 = 4, ch = H - 8;
  const Col hue = hex(hues[id]);
  rounded_rect(cr, x0 + 1, y0 + 1, cw - 2, ch - 2, 12);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y0 + ch);
  Col t0 = darker(hue, 0.3), t1 = darker(hue, 0.8);
  cairo_pattern_add_color_stop_rgba(p, 0, t0.r, t0.g, t0.b, 0.94);
  cairo_pattern_add_color_stop_rgba(p, 1, t1.r, t1.g, t1.b, 0.94);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  set(cr, lighter(hue, 0.4));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  PixelText w = pixel_text(c.ctx, words[id]);
  const double px = std::min(1.1, (cw - 24) / std::max(1, w.width));
  draw_pixel_text(cr, w, (W - w.width * px) / 2, y0 + 8, px, {1, 1, 1, 1}, lighter(hue, 0.5), kInk,
                  1.3, true);
  const double below = y0 + 8 + w.height * px + 3;
  PixelText k = pixel_text(c.ctx, english ? " " : kana[id]);  // the line kept, empty
  draw_pixel_text(cr, k, (W - k.width * 0.6) / 2, below, 0.6, {1, 1, 1, 1}, lighter(hue, 0.5), kInk,
                  1.0, false);
  if (id < 3) {  // danger pips, one to three
    const int n = id + 1;
    for (int j = 0; j < n; ++j) {
      star(cr, W / 2 + (j - (n - 1) / 2.0) * 20, below + k.height * 0.6 + 13, 8, 3.6, 5, 0);
      set(cr, hex("#ffe060"));
      cairo_fill_preserve(cr);
      outline(cr, 1.2);
    }
  }
  const double size = 12;
  const double nw = text_width(c.ctx, cr, notes[id], size);
  draw_text(c.ctx, cr, notes[id], (W - nw) / 2, y0 + ch - 10, size, {1, 1, 1, 1}, kInk, 1.4);
}

// data\manual.bmp: controls and rules in Japanese, lettered with VL Gothic; english=1 draws
// the English page (data\lang\en\manual.bmp).
void manual(const GeneratorCell& c) {
  const bool english = c.params.number("english", 0) != 0;
  cairo_t* cr = c.cr;
  const double W = c.width;
  space(c, 0.6, 0.7, 41, 0.35);
  cairo_rectangle(cr, 0, 0, W, c.height);
  set(cr, {0, 0.01, 0.05, 0.45});
  cairo_fill(cr);
  PixelText head = pixel_text(c.ctx, "HOW TO PLAY");
  draw_pixel_text(cr, head, (W - head.width * 1.1) / 2, 10, 1.1, {1, 1, 1, 1}, hex("#60c0ff"), kInk, 1.3, true);
  struct Row {
    const char* key;
    const char* what;
  };
  const Row controls_ja[] = {
      {"方向キー", "自機の移動"},
      {"Z", "ショット（押し続けるとチャージショット）"},
      {"X", "ボム（画面の敵弾を消し、しばらく無敵）"},
      {"C", "連射（チャージせずに撃ち続ける）"},
      {"Enter", "ポーズ　　Space：タイトルへ戻る"},
      {"Esc", "ゲーム終了"},
  };
  const Row controls_en[] = {
      {"Arrows", "Move your ship"},
      {"Z", "Shot (hold it to charge a shot)"},
      {"X", "Bomb (clears enemy bullets, brief invincibility)"},
      {"C", "Rapid fire (keeps firing without charging)"},
      {"Enter", "Pause        Space: back to the title"},
      {"Esc", "Quit the game"},
  };
  const Row* controls = english ? controls_en : controls_ja;
  double y = 78;
  auto section = [&](const char* title) {
    rounded_rect(cr, 24, y - 18, W - 48, 24, 6);
    set(cr, {0.2, 0.45, 0.9, 0.35});
    cairo_fill(cr);
    draw_text(c.ctx, cr, title, 36, y, 17, hex("#ffe080"), kInk, 1.8);
    y += 28;
  };
  section(english ? "Controls" : "操作");
  for (int k = 0; k < 6; ++k) {
    const Row& r = controls[k];
    rounded_rect(cr, 40, y - 15, 96, 20, 4);
    set(cr, {0.1, 0.15, 0.3, 0.9});
    cairo_fill_preserve(cr);
    set(cr, hex("#60a0ff"));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    double kw = text_width(c.ctx, cr, r.key, 14);
    draw_text(c.ctx, cr, r.key, 88 - kw / 2, y, 14, {1, 1, 1, 1}, kInk, 1.2);
    draw_text(c.ctx, cr, r.what, 150, y, 15, {1, 1, 1, 1}, kInk, 1.5);
    y += 24;
  }
  y += 10;
  section(english ? "Rules" : "ルール");
  const char* rules_en[] = {
      "- Graze: skim enemy bullets to fill the graze and bomb gauges.",
      "- Chain: destroyed enemies turn nearby bullets into gold; keep it going.",
      "- Gold = 100 + chain + graze gauge: chain while grazing for big scores.",
      "- Medals: each doubles the next (up to 12800); miss one and it resets.",
      "- Bomb gauge: crystals and grazing fill it for +1 bomb; full stock: bonus.",
      "- OP are options (up to 4). Beat each stage's last boss. Reach stage 6!",
  };
  const char* rules_ja[] = {
      "・グレイズ：敵弾をかすめるとグレイズゲージとボムゲージがたまります。",
      "・誘爆（ユウバク）：敵を倒すと周りの敵弾が金塊に変わり、続けるほど連鎖数が伸びます。",
      "・金塊の得点＝１００＋連鎖数＋グレイズゲージ。かすめながら連鎖させるほど高得点。",
      "・メダル：取るたびに次のメダルの価値が倍に（最大１２８００）。落とすと最初に戻ります。",
      "・ボムゲージ：青い結晶とグレイズで満タンになるとボム＋１。ストック満タンならボーナス。",
      "・OPはオプション（最大４機）。各面の最後のボスを倒すと面クリア。全６面を目指せ！",
  };
  for (const char* r : english ? rules_en : rules_ja) {
    draw_text(c.ctx, cr, r, 36, y, 13.5, {0.92, 0.96, 1, 1}, kInk, 1.4);
    y += 24;
  }
  draw_text(c.ctx, cr, english ? "Press any button for the next page" : "何かボタンを押すと次のページへ",
            W / 2 - 100, c.height - 14, 13, hex("#a0c8ff"), kInk, 1.3);
}

}  // namespace

void register_picture_generators() {
  register_generator("title_bg", title_bg);
  register_generator("logo", logo);
  register_generator("menu_bg", menu_bg);
  register_generator("clear_bg", clear_bg);
  register_generator("portrait", portrait);
  register_generator("intro", intro);
  register_generator("difficulty", difficulty);
  register_generator("manual", manual);
}

}  // namespace q4::assets
