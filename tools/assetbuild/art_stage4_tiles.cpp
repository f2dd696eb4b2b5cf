// Stage 4's background tiles (data\hai_04.bmp): the weather works, the ring of storm engines
// around the tower high above the cloud sea, at night in a thunderstorm. Below (layer 0) the
// storm: slate thunderheads, rain, lightning inside the clouds, and through gaps the pale cloud
// sea far beneath; every variant keeps the storm's own texture at its edges, so tiles meet
// without seams. The ring (layer 1) is rain-wet gunmetal decking with amber hazard paint and
// cyan deck lights, open to the storm at its edges, with turbine fans, cloud vents and grated
// catwalks set in it. Lightning coils, rain condensers, turbine housings and pipe runs
// (layer 2) stop shots.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art_stage_kit.h"

namespace q4::assets {
using namespace art;

namespace {

constexpr int T = kTile;

const Col kStormDark = hex("#10142a"), kStorm = hex("#2a3152"), kStormLit = hex("#59648c");
const Col kSeaBelow = hex("#b4c4dc"), kSeaShade = hex("#4c6088");
const Col kBolt = hex("#d8e8ff"), kBoltGlow = hex("#7aa8ff");
const Col kSteel = hex("#5a6272"), kSteelLight = hex("#8a94a6"), kSteelDark = hex("#2a303c");
const Col kSeam = hex("#1c212c"), kAmber = hex("#f0a020"), kLamp = hex("#5ce8ff");
const Col kCopper = hex("#c8743c"), kCeramic = hex("#e8e2d4");

double smooth(double t) { return t * t * (3 - 2 * t); }

// The thunderheads: billows of slate lit faintly from above, with light rain over them; one
// function of the position, so every storm tile meets every other without a seam.
Col storm_clouds(double x, double y) {
  const double n = tiled_fbm(x, y, 401), m = tiled_fbm(x * 2 + 7, y * 2, 403);
  const double billow = std::clamp(n * 1.6 - 0.3 + 0.15 * m, 0.0, 1.0);
  return mix(kStormDark, mix(kStorm, kStormLit, smooth(billow)), 0.35 + 0.65 * billow);
}
double rain_at(double x, double y);
Col storm_at(double x, double y) { return mix(storm_clouds(x, y), hex("#9cb0d0"), 0.16 * rain_at(x, y)); }
// Rain: thin streaks falling away below the ring, the same in every tile (the noise wraps with
// the tile), so rain runs across tile edges unbroken.
double rain_at(double x, double y) {
  const double s = tiled_noise(x / 2, y / 16, 32, 409) * tiled_noise(x / 4, y / 8, 16, 410);
  return std::clamp((s - 0.42) * 4.0, 0.0, 1.0);
}
// The cloud sea far below, seen through a gap: paler, softer.
Col sea_below_at(double x, double y) {
  const double n = tiled_fbm(x * 1.5, y * 1.5, 411);
  return mix(kSeaShade, kSeaBelow, smooth(std::clamp(n * 1.4 - 0.15, 0.0, 1.0)));
}
// A blob centred in the tile, ragged by noise, 0 outside and 1 inside; it fades to nothing
// 6 pixels inside the tile's edges, so the storm meets its neighbours unchanged.
double blob(double x, double y, double rx, double ry, uint32_t seed) {
  const double dx = (x - 32) / rx, dy = (y - 32) / ry;
  const double d = std::sqrt(dx * dx + dy * dy) + 0.7 * (tiled_fbm(x * 0.7, y * 0.7, seed) - 0.5);
  const double edge = std::min(std::min(x, T - x), std::min(y, T - y));
  return smooth(std::clamp((1.0 - d) * 3.0, 0.0, 1.0)) * smooth(std::clamp((edge - 2) / 8, 0.0, 1.0));
}

void bolt(cairo_t* cr, uint32_t seed) {
  Rng rng(seed);
  std::vector<std::pair<double, double>> pts{{rng.range(20, 44), 8}};
  while (pts.back().second < 54) pts.push_back({std::clamp(pts.back().first + rng.range(-9, 9), 12.0, 52.0), pts.back().second + rng.range(6, 11)});
  for (int pass = 0; pass < 3; ++pass) {
    cairo_move_to(cr, pts[0].first, pts[0].second);
    for (auto& p : pts) cairo_line_to(cr, p.first, std::min(p.second, 56.0));
    cairo_set_line_width(cr, pass == 0 ? 7 : pass == 1 ? 3 : 1.2);
    set(cr, pass == 0 ? with_alpha(kBoltGlow, 0.35) : pass == 1 ? with_alpha(kBolt, 0.8) : hex("#ffffff"));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  // a fork
  const auto& a = pts[pts.size() / 2];
  cairo_move_to(cr, a.first, a.second);
  cairo_line_to(cr, a.first + 9, a.second + 7);
  cairo_line_to(cr, a.first + 7, a.second + 14);
  cairo_set_line_width(cr, 1.4);
  set(cr, with_alpha(kBolt, 0.8));
  cairo_stroke(cr);
}

// ---------------------------------------------------------------- the ring's decks

// Rain-wet steel: plates with seams every 32 pixels, grime, and a cold sheen along the rain.
Col steel_at(double x, double y, uint32_t seed) {
  const double n = tiled_fbm(x, y, seed);
  Col c = mix(kSteelDark, kSteel, 0.45 + 0.5 * n);
  const double wet = tiled_noise(x / 4, y / 24, 16, seed + 3);
  c = mix(c, hex("#9ab0c8"), std::clamp((wet - 0.62) * 1.2, 0.0, 0.3));
  const double sx = std::fmod(x, 32.0), sy = std::fmod(y, 32.0);
  if (sx < 1.2 || sy < 1.2) c = mix(c, kSeam, 0.7);
  else if (sx < 2.4 || sy < 2.4) c = lighter(c, 0.18);
  return c;
}

void deck(cairo_t* cr, int open, uint32_t seed) {
  const double x0 = (open & 8) ? 8 : 0, x1 = (open & 2) ? T - 8 : T;
  const double y0 = (open & 1) ? 8 : 0, y1 = (open & 4) ? T - 8 : T;
  cairo_save(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_clip(cr);
  paint_tile(cr, [&](double x, double y) { return steel_at(x, y, seed); });
  for (double rx = 4; rx < T; rx += 32)
    for (double ry = 4; ry < T; ry += 32) {
      cairo_arc(cr, rx, ry, 1.3, 0, 2 * M_PI);
      set(cr, kSteelLight);
      cairo_fill(cr);
    }
  cairo_restore(cr);
  auto edge = [&](double ax, double ay, double bx, double by, double nx, double ny) {
    // the deck's girder seen past its edge, the amber-striped lip and its lamps
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    cairo_line_to(cr, bx + nx * 6, by + ny * 6);
    cairo_line_to(cr, ax + nx * 6, ay + ny * 6);
    cairo_close_path(cr);
    set(cr, kSteelDark);
    cairo_fill_preserve(cr);
    outline(cr, 1);
    // the amber lip just inside the edge, striped black
    const double lx = nx > 0 ? std::max(ax, bx) - 4 : std::min(ax, bx);
    const double ly = ny > 0 ? std::max(ay, by) - 4 : std::min(ay, by);
    const double lw = nx != 0 ? 4 : std::fabs(bx - ax), lh = ny != 0 ? 4 : std::fabs(by - ay);
    cairo_save(cr);
    cairo_rectangle(cr, lx, ly, lw, lh);
    cairo_clip(cr);
    set(cr, kAmber);
    cairo_paint(cr);
    for (int k = -2; k < 12; ++k) {
      const double t = k * 8;
      if (ny != 0) {
        cairo_move_to(cr, t, ly);
        cairo_line_to(cr, t + 4, ly);
        cairo_line_to(cr, t + 8, ly + 4);
        cairo_line_to(cr, t + 4, ly + 4);
      } else {
        cairo_move_to(cr, lx, t);
        cairo_line_to(cr, lx, t + 4);
        cairo_line_to(cr, lx + 4, t + 8);
        cairo_line_to(cr, lx + 4, t + 4);
      }
      cairo_close_path(cr);
      set(cr, hex("#1a1a20"));
      cairo_fill(cr);
    }
    cairo_restore(cr);
    for (int k = 0; k < 2; ++k) {
      const double t = (k + 0.5) / 2;
      glow(cr, ax + (bx - ax) * t + nx * 3, ay + (by - ay) * t + ny * 3, 4.5, with_alpha(kLamp, 0.9), 0.3);
    }
  };
  if (open & 1) edge(x0, y0, x1, y0, 0, -1);
  if (open & 4) edge(x0, y1, x1, y1, 0, 1);
  if (open & 8) edge(x0, y0, x0, y1, -1, 0);
  if (open & 2) edge(x1, y0, x1, y1, 1, 0);
}

void deck_mark(cairo_t* cr, const std::string& mark, int frame) {
  if (mark == "tread") {  // diamond tread plate
    cairo_save(cr);
    rounded_rect(cr, 8, 8, 48, 48, 3);
    cairo_clip_preserve(cr);
    set(cr, hex("#4a5262"));
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j) {
        const double x = 10 + i * 6 + (j % 2) * 3, y = 11 + j * 6;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, (i + j) % 2 ? 0.8 : -0.8);
        cairo_rectangle(cr, -2.2, -0.8, 4.4, 1.6);
        cairo_restore(cr);
        set(cr, hex("#8e9aac"));
        cairo_fill(cr);
      }
    cairo_restore(cr);
    rounded_rect(cr, 8, 8, 48, 48, 3);
    outline(cr, 1.2);
  } else if (mark == "drain") {  // a rain drain with water running in it
    rounded_rect(cr, 12, 12, 40, 40, 4);
    set(cr, hex("#0c1018"));
    cairo_fill_preserve(cr);
    outline(cr, 1.5);
    glow(cr, 32, 32, 18, with_alpha(hex("#3a78c8"), 0.35));
    for (int k = 0; k < 7; ++k) {
      cairo_rectangle(cr, 14 + k * 5.5, 14, 2.5, 36);
      set(cr, hex("#6c7688"));
      cairo_fill(cr);
    }
  } else if (mark == "hazard") {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 22, T, 20);
    cairo_clip(cr);
    set(cr, kAmber);
    cairo_paint(cr);
    for (int k = -2; k < 10; ++k) {
      cairo_move_to(cr, k * 12, 42);
      cairo_line_to(cr, k * 12 + 6, 42);
      cairo_line_to(cr, k * 12 + 26, 22);
      cairo_line_to(cr, k * 12 + 20, 22);
      cairo_close_path(cr);
      set(cr, hex("#16161c"));
      cairo_fill(cr);
    }
    cairo_restore(cr);
    for (double y : {22.0, 42.0}) {
      cairo_move_to(cr, 0, y);
      cairo_line_to(cr, T, y);
      cairo_set_line_width(cr, 1.2);
      set(cr, kSeam);
      cairo_stroke(cr);
    }
  } else if (mark == "fan") {  // a turbine fan sunk in the deck, seen from above
    cairo_arc(cr, 32, 32, 28, 0, 2 * M_PI);
    fill_shaded(cr, kSteelLight, 4, 4, 60, 60, 0.3, 0.5);
    outline(cr, 1.6);
    cairo_arc(cr, 32, 32, 24, 0, 2 * M_PI);
    set(cr, hex("#0a0e18"));
    cairo_fill(cr);
    glow(cr, 32, 32, 22, with_alpha(hex("#3c6cb0"), 0.35));
    for (int k = 0; k < 7; ++k) {
      const double a = k * 2 * M_PI / 7 + frame * 0.22;
      cairo_save(cr);
      cairo_translate(cr, 32, 32);
      cairo_rotate(cr, a);
      cairo_move_to(cr, 5, -2);
      cairo_curve_to(cr, 12, -7, 20, -6, 23, -1);
      cairo_line_to(cr, 22, 4);
      cairo_curve_to(cr, 16, 2, 10, 3, 5, 3);
      cairo_close_path(cr);
      fill_shaded(cr, hex("#9aa6ba"), 5, -6, 23, 4, 0.4, 0.4);
      outline(cr, 0.9);
      cairo_restore(cr);
    }
    cairo_arc(cr, 32, 32, 7, 0, 2 * M_PI);
    fill_ball(cr, kSteelLight, 32, 32, 7, 30, 30);
    outline(cr, 1.2);
    cairo_arc(cr, 32, 32, 2.5, 0, 2 * M_PI);
    set(cr, kAmber);
    cairo_fill(cr);
  } else if (mark == "vent") {  // a cloud vent breathing mist out of the works
    cairo_arc(cr, 32, 32, 22, 0, 2 * M_PI);
    fill_shaded(cr, kSteelDark, 10, 10, 54, 54, 0.4, 0.4);
    outline(cr, 1.5);
    for (int k = 0; k < 3; ++k) {
      cairo_arc(cr, 32, 32, 18 - k * 5, 0, 2 * M_PI);
      cairo_set_line_width(cr, 2.2);
      set(cr, hex("#7c8698"));
      cairo_stroke(cr);
    }
    glow(cr, 32, 32, 26, with_alpha(hex("#d8e4f4"), 0.55));
    glow(cr, 36, 28, 14, with_alpha(hex("#ffffff"), 0.35));
    for (int k = 0; k < 4; ++k) {
      const double a = k * M_PI / 2 + M_PI / 4;
      glow(cr, 32 + 25 * std::cos(a), 32 + 25 * std::sin(a), 3.5, with_alpha(kLamp, 0.9), 0.3);
    }
  }
}

// A grated catwalk across the gap, the storm showing through it.
void catwalk(cairo_t* cr, bool vertical) {
  cairo_save(cr);
  if (!vertical) {
    cairo_translate(cr, T, 0);
    cairo_rotate(cr, M_PI / 2);
  }
  cairo_rectangle(cr, 18, 0, 28, T);
  set(cr, with_alpha(hex("#1a1e28"), 0.55));
  cairo_fill(cr);
  for (int k = 0; k < 16; ++k) {
    cairo_rectangle(cr, 18, k * 4 + 0.5, 28, 1.6);
    set(cr, hex("#6c7688"));
    cairo_fill(cr);
  }
  for (double x : {16.0, 48.0}) {
    cairo_rectangle(cr, x - 2, 0, 4, T);
    fill_shaded(cr, kSteelLight, x - 2, 0, x + 2, 0, 0.4, 0.5);
    outline(cr, 1);
  }
  for (int k = 0; k < 2; ++k) {
    glow(cr, 16, 16 + k * 32, 3, with_alpha(kAmber, 0.9), 0.3);
    glow(cr, 48, 16 + k * 32, 3, with_alpha(kAmber, 0.9), 0.3);
  }
  cairo_restore(cr);
}

// ---------------------------------------------------------------- walls: the storm engines

// Amber and black hazard stripes in a box.
void band_stripes(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  set(cr, kAmber);
  cairo_paint(cr);
  for (double t = x - h; t < x + w; t += 2 * h) {
    cairo_move_to(cr, t, y + h);
    cairo_line_to(cr, t + h, y + h);
    cairo_line_to(cr, t + 2 * h, y);
    cairo_line_to(cr, t + h, y);
    cairo_close_path(cr);
    set(cr, hex("#16161c"));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// A lightning coil: a stack of ceramic discs on a copper pedestal, a crown sparking at its top.
void coil(cairo_t* cr, int frame) {
  cairo_arc(cr, 34, 38, 22, 0, 2 * M_PI);
  set(cr, with_alpha(kInk, 0.4));
  cairo_fill(cr);
  cairo_arc(cr, 32, 36, 22, 0, 2 * M_PI);
  fill_shaded(cr, kCopper, 10, 14, 54, 58, 0.35, 0.5);
  outline(cr, 1.6);
  for (int k = 0; k < 4; ++k) {
    const double r = 17 - k * 3.6;
    cairo_arc(cr, 32, 36 - k * 5, r, 0, 2 * M_PI);
    fill_ball(cr, kCeramic, 32, 36 - k * 5, r, 28, 30 - k * 5);
    outline(cr, 1.2);
  }
  cairo_arc(cr, 32, 14, 6, 0, 2 * M_PI);
  fill_ball(cr, hex("#c0ccdc"), 32, 14, 6, 30, 12);
  outline(cr, 1.2);
  glow(cr, 32, 14, 16, with_alpha(kBoltGlow, 0.55));
  Rng rng(77 + frame);
  for (int k = 0; k < 3; ++k) {
    double x = 32, y = 14;
    const double a = rng.range(0, 2 * M_PI);
    cairo_move_to(cr, x, y);
    for (int j = 1; j <= 3; ++j) {
      x = 32 + std::cos(a) * 5 * j + rng.range(-2, 2);
      y = 14 + std::sin(a) * 4 * j + rng.range(-2, 2);
      cairo_line_to(cr, x, y);
    }
    cairo_set_line_width(cr, 1.2);
    set(cr, kBolt);
    cairo_stroke(cr);
  }
  glow(cr, 32, 14, 4, hex("#ffffff"));
}

// A rain condenser: a domed tank with cooling rings and a pipe stub, water glinting in its sight glass.
void condenser(cairo_t* cr) {
  cairo_arc(cr, 35, 35, 26, 0, 2 * M_PI);
  set(cr, with_alpha(kInk, 0.4));
  cairo_fill(cr);
  cairo_arc(cr, 32, 32, 26, 0, 2 * M_PI);
  fill_ball(cr, hex("#7c8aa0"), 32, 32, 26, 22, 22);
  outline(cr, 1.6);
  for (double r : {20.0, 13.0}) {
    cairo_arc(cr, 32, 32, r, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1.4);
    set(cr, with_alpha(kInk, 0.6));
    cairo_stroke(cr);
  }
  rounded_rect(cr, 24, 24, 16, 16, 4);
  set(cr, hex("#0e1a2c"));
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
  glow(cr, 32, 32, 10, with_alpha(hex("#48b0ff"), 0.7));
  cairo_rectangle(cr, 26, 33, 12, 5);
  set(cr, with_alpha(hex("#70d0ff"), 0.8));
  cairo_fill(cr);
  rivets(cr, 12, 32, 52, 32, 2, kSteelLight);
  glow(cr, 32, 8, 3, with_alpha(hex("#ff4040"), 0.9), 0.3);
}

// A turbine housing: the raised shroud of a storm engine, its fan blurred with speed.
void turbine(cairo_t* cr, int frame) {
  rounded_rect(cr, 4, 4, 56, 56, 10);
  fill_shaded(cr, kSteel, 4, 4, 60, 60, 0.4, 0.5);
  outline(cr, 1.6);
  cairo_arc(cr, 32, 32, 24, 0, 2 * M_PI);
  fill_shaded(cr, kSteelDark, 8, 8, 56, 56, 0.2, 0.3);
  outline(cr, 1.4);
  cairo_arc(cr, 32, 32, 20, 0, 2 * M_PI);
  set(cr, hex("#0a0e18"));
  cairo_fill(cr);
  for (int k = 0; k < 5; ++k) {
    const double a = k * 2 * M_PI / 5 + frame * 0.4;
    cairo_move_to(cr, 32, 32);
    cairo_arc(cr, 32, 32, 19, a, a + 0.55);
    cairo_close_path(cr);
    set(cr, with_alpha(hex("#a8b4c8"), 0.55));
    cairo_fill(cr);
  }
  cairo_arc(cr, 32, 32, 6, 0, 2 * M_PI);
  fill_ball(cr, kAmber, 32, 32, 6, 30, 30);
  outline(cr, 1.2);
  for (double s : {8.0, 56.0})
    for (double t : {8.0, 56.0}) glow(cr, s, t, 2.5, with_alpha(kLamp, 0.9), 0.3);
}

// A pipe run, two insulated mains with a coupling.
void pipes(cairo_t* cr, bool vertical) {
  cairo_save(cr);
  if (!vertical) {
    cairo_translate(cr, T, 0);
    cairo_rotate(cr, M_PI / 2);
  }
  for (double x : {22.0, 42.0}) {
    cairo_rectangle(cr, x - 7 + 3, 0, 14, T);
    set(cr, with_alpha(kInk, 0.35));
    cairo_fill(cr);
    cairo_rectangle(cr, x - 7, 0, 14, T);
    fill_shaded(cr, x < 30 ? kCopper : hex("#8a96aa"), x - 7, 0, x + 7, 0, 0.45, 0.5);
    cairo_move_to(cr, x - 7, 0);
    cairo_line_to(cr, x - 7, T);
    cairo_move_to(cr, x + 7, 0);
    cairo_line_to(cr, x + 7, T);
    outline(cr, 1.3);
    rounded_rect(cr, x - 9, 26, 18, 12, 2);
    fill_shaded(cr, kSteelDark, x - 9, 26, x + 9, 38, 0.4, 0.4);
    outline(cr, 1.1);
  }
  cairo_restore(cr);
}

// A lightning-rod mast on its footing plate, with its guy lines and a warning light.
void mast(cairo_t* cr, int frame) {
  rounded_rect(cr, 9, 9, 46, 46, 6);
  fill_shaded(cr, kSteelDark, 9, 9, 55, 55, 0.3, 0.4);
  outline(cr, 1.4);
  rivets(cr, 13, 13, 51, 13, 2, kSteelLight);
  rivets(cr, 13, 51, 51, 51, 2, kSteelLight);
  band_stripes(cr, 9, 47, 46, 6);
  for (double a : {0.6, 2.5, 4.2}) {
    cairo_move_to(cr, 32, 32);
    cairo_line_to(cr, 32 + 22 * std::cos(a), 32 + 22 * std::sin(a));
    cairo_set_line_width(cr, 1.4);
    set(cr, hex("#a8b2c4"));
    cairo_stroke(cr);
  }
  cairo_arc(cr, 32, 32, 12, 0, 2 * M_PI);
  fill_shaded(cr, kSteel, 20, 20, 44, 44, 0.4, 0.5);
  outline(cr, 1.4);
  cairo_arc(cr, 32, 32, 7, 0, 2 * M_PI);
  fill_ball(cr, kCopper, 32, 32, 7, 30, 30);
  outline(cr, 1.2);
  glow(cr, 32, 32, 10 + 2 * (frame % 2), with_alpha(hex("#ff3838"), 0.7), 0.2);
}

void stage4_tile(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const std::string kind = word(c, "kind", "storm");
  const uint32_t seed = static_cast<uint32_t>(c.params.number("seed", 1));
  if (kind == "storm") {
    paint_tile(cr, [&](double x, double y) { return storm_at(x, y); });
  } else if (kind == "rain") {
    // a squall: heavier rain in a ragged patch, light rain at the edges
    paint_tile(cr, [&](double x, double y) {
      const double b = blob(x, y, 30, 30, 413 + seed);
      return mix(storm_clouds(x, y), hex("#9cb0d0"), (0.16 + 0.34 * b) * rain_at(x, y));
    });
  } else if (kind == "flash") {  // the thunderheads lit from inside by lightning
    paint_tile(cr, [&](double x, double y) {
      const double b = blob(x, y, 27, 24, 421);
      const double n = tiled_fbm(x, y, 401);
      const Col lit = mix(hex("#6a70b0"), hex("#d8dcff"), smooth(std::clamp(n * 1.6 - 0.3, 0.0, 1.0)));
      return mix(storm_at(x, y), lit, 0.75 * b);
    });
  } else if (kind == "gap") {  // a rift in the storm, wider than high: the cloud sea far below
    paint_tile(cr, [&](double x, double y) {
      const double b = blob(x, y, seed > 1 ? 27 : 24, seed > 1 ? 17 : 14, 431 + seed);
      const double deep = smooth(std::clamp(b * 1.5 - 0.35, 0.0, 1.0));
      const Col below = mix(hex("#1c2848"), sea_below_at(x, y), 0.35 + 0.65 * deep);
      return mix(mix(storm_at(x, y), kStormDark, 0.45 * b * (1 - deep)), below, deep);
    });
  } else if (kind == "bolt") {
    paint_tile(cr, [&](double x, double y) {
      const double b = blob(x, y, 22, 27, 441);
      return mix(storm_at(x, y), hex("#7080b0"), 0.6 * b);
    });
    bolt(cr, seed);
  } else if (kind == "deck") {
    deck(cr, static_cast<int>(c.params.number("open", 0)), 451 + seed % 3);
    deck_mark(cr, word(c, "mark", ""), c.frame);
  } else if (kind == "catwalk") {
    catwalk(cr, word(c, "run", "ns") == "ns");
  } else if (kind == "coil") {
    coil(cr, static_cast<int>(seed));
  } else if (kind == "condenser") {
    condenser(cr);
  } else if (kind == "turbine") {
    turbine(cr, static_cast<int>(seed));
  } else if (kind == "pipes") {
    pipes(cr, word(c, "run", "ns") == "ns");
  } else if (kind == "mast") {
    mast(cr, 0);
  } else if (c.params.errors) {
    c.params.errors->push_back("stage4_tile: unknown kind '" + kind + "'");
  }
}

}  // namespace

void register_stage4_tile_generators() { register_generator("stage4_tile", stage4_tile); }

}  // namespace q4::assets
