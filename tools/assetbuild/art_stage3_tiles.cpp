// Stage 3's background tiles (data\hai_03.bmp): the sky tower, an orbital elevator climbed from
// the cloud sea into space. The sky far below (layer 0) runs in bands from sunlit cloud tops
// through the high blue into star-strewn black, each band the same texture in every tile and
// the blend tiles fading from one band at their top to the next at their foot, so they meet
// without seams. The tower (layer 1) is ivory hull plating around a dark lift shaft with the
// glowing tether, its decks edged with rails and lit trim, its trusses open to the sky between
// their girders. Girder bridges, radiator fins and antenna masts (layer 2) stop shots.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art_stage_kit.h"

namespace q4::assets {
using namespace art;

namespace {

constexpr int T = kTile;

const Col kCloud = hex("#e8eef6"), kCloudShade = hex("#9fb4cc"), kOcean = hex("#1d4f7c");
const Col kSkyHigh = hex("#3a78c0"), kSkyDeep = hex("#1b3d80"), kSpace = hex("#070a1c");
const Col kPlate = hex("#d4d8de"), kPlateShade = hex("#8e96a4"), kSeam = hex("#5a6272");
const Col kShaft = hex("#141a2a"), kTether = hex("#70f0ff"), kTrim = hex("#40d8ff");
const Col kGirder = hex("#9aa2b0"), kGirderDark = hex("#4c5464"), kHazard = hex("#f0b428");
const Col kRed = hex("#e0384a");

// The bands of the sky far below, as functions of the pixel so any two tiles of a band meet.
Col cloud_at(double x, double y) {
  const double n = tiled_fbm(x, y, 301), m = tiled_fbm(x * 2, y * 2, 303);
  return mix(kCloudShade, kCloud, std::clamp(n * 1.6 - 0.25 + 0.2 * m, 0.0, 1.0));
}
Col sky_at(double x, double y) {
  const double n = tiled_fbm(x, y, 311);
  return mix(kSkyDeep, kSkyHigh, 0.35 + 0.5 * n);
}
Col space_at(double x, double y) {
  const double n = tiled_fbm(x, y, 321);
  return mix(kSpace, hex("#141a3a"), n * 0.8);
}
double smooth(double t) { return t * t * (3 - 2 * t); }

void stars(cairo_t* cr, int n, uint32_t seed) {
  Rng rng(seed);
  for (int k = 0; k < n; ++k) {
    const double x = rng.range(4, 60), y = rng.range(4, 60), r = rng.range(0.5, 1.4);
    glow(cr, x, y, r * 3, with_alpha(hex("#a8c8ff"), 0.5));
    cairo_arc(cr, x, y, r * 0.6, 0, 2 * M_PI);
    set(cr, hex("#ffffff"));
    cairo_fill(cr);
  }
}

// ---------------------------------------------------------------- the tower

// Hull plating: panels with seams every 32 pixels and a faint grime texture.
Col plate_at(double x, double y, uint32_t seed) {
  const double n = tiled_fbm(x, y, seed);
  Col c = mix(kPlateShade, kPlate, 0.55 + 0.4 * n);
  const double sx = std::fmod(x, 32.0), sy = std::fmod(y, 32.0);
  if (sx < 1.2 || sy < 1.2) c = mix(c, kSeam, 0.6);
  else if (sx < 2.4 || sy < 2.4) c = lighter(c, 0.25);
  return c;
}

// Deck tile with its open sides (1 north, 2 east, 4 south, 8 west) cut away to the sky, a rail
// and a lit trim along each open edge.
void deck(cairo_t* cr, int open, uint32_t seed) {
  const double x0 = (open & 8) ? 8 : 0, x1 = (open & 2) ? T - 8 : T;
  const double y0 = (open & 1) ? 8 : 0, y1 = (open & 4) ? T - 8 : T;
  cairo_save(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_clip(cr);
  paint_tile(cr, [&](double x, double y) { return plate_at(x, y, seed); });
  cairo_restore(cr);
  auto edge = [&](double ax, double ay, double bx, double by, double nx, double ny) {
    // the deck's thickness seen past its edge, then the rail and its lights
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    cairo_line_to(cr, bx + nx * 6, by + ny * 6);
    cairo_line_to(cr, ax + nx * 6, ay + ny * 6);
    cairo_close_path(cr);
    set(cr, kGirderDark);
    cairo_fill(cr);
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    cairo_set_line_width(cr, 2);
    set(cr, kTrim);
    cairo_stroke(cr);
    for (int k = 0; k < 4; ++k) {
      const double t = (k + 0.5) / 4;
      glow(cr, ax + (bx - ax) * t + nx * 2, ay + (by - ay) * t + ny * 2, 3, with_alpha(kTrim, 0.8));
    }
  };
  if (open & 1) edge(x0, y0, x1, y0, 0, -1);
  if (open & 4) edge(x0, y1, x1, y1, 0, 1);
  if (open & 8) edge(x0, y0, x0, y1, -1, 0);
  if (open & 2) edge(x1, y0, x1, y1, 1, 0);
}

void deck_mark(cairo_t* cr, const std::string& mark) {
  if (mark == "grate") {
    rounded_rect(cr, 14, 14, 36, 36, 3);
    set(cr, hex("#2a303c"));
    cairo_fill_preserve(cr);
    outline(cr, 1.5);
    for (int k = 0; k < 6; ++k) {
      cairo_rectangle(cr, 17, 17 + k * 5.5, 30, 2.5);
      set(cr, hex("#6a7282"));
      cairo_fill(cr);
    }
    glow(cr, 32, 32, 14, with_alpha(hex("#ff9040"), 0.25));
  } else if (mark == "landing") {
    cairo_arc(cr, 32, 32, 20, 0, 2 * M_PI);
    cairo_set_line_width(cr, 3);
    set(cr, with_alpha(kTrim, 0.85));
    cairo_stroke(cr);
    for (int k = 0; k < 4; ++k) {
      const double a = k * M_PI / 2 + M_PI / 4;
      glow(cr, 32 + 20 * std::cos(a), 32 + 20 * std::sin(a), 4, kTrim);
    }
    cairo_move_to(cr, 32, 20);
    cairo_line_to(cr, 40, 34);
    cairo_line_to(cr, 24, 34);
    cairo_close_path(cr);
    set(cr, with_alpha(kTrim, 0.7));
    cairo_fill(cr);
  } else if (mark == "hazard") {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 24, T, 16);
    cairo_clip(cr);
    for (int k = -2; k < 10; ++k) {
      cairo_move_to(cr, k * 12, 40);
      cairo_line_to(cr, k * 12 + 6, 40);
      cairo_line_to(cr, k * 12 + 22, 24);
      cairo_line_to(cr, k * 12 + 16, 24);
      cairo_close_path(cr);
      set(cr, kHazard);
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
}

// The lift shaft: a dark well between guide rails, the tether glowing down its middle. It is
// the same at every row, so the shaft runs unbroken through the tower.
void shaft(cairo_t* cr) {
  cairo_rectangle(cr, 6, 0, T - 12, T);
  set(cr, kShaft);
  cairo_fill(cr);
  for (double x : {10.0, T - 10.0}) {
    cairo_rectangle(cr, x - 2.5, 0, 5, T);
    set(cr, kGirder);
    cairo_fill(cr);
    for (int k = 0; k < 4; ++k) {
      cairo_rectangle(cr, x - 2.5, k * 16 + 6, 5, 2);
      set(cr, kGirderDark);
      cairo_fill(cr);
    }
  }
  for (int y = 0; y < T; y += 4) glow(cr, 32, y + 2, 9, with_alpha(kTether, 0.18));
  cairo_rectangle(cr, 29.5, 0, 5, T);
  set(cr, kTether);
  cairo_fill(cr);
  cairo_rectangle(cr, 31, 0, 2, T);
  set(cr, hex("#e8ffff"));
  cairo_fill(cr);
  for (double x : {0.0, T - 6.0}) {  // the shaft's walls
    cairo_rectangle(cr, x, 0, 6, T);
    set(cr, kPlateShade);
    cairo_fill(cr);
    cairo_rectangle(cr, x, 0, 6, T);
    outline(cr, 1);
  }
}

// A lattice girder: two chords and diagonal bracing, open between.
void truss(cairo_t* cr, bool vertical) {
  cairo_save(cr);
  if (!vertical) {
    cairo_translate(cr, T, 0);
    cairo_rotate(cr, M_PI / 2);
  }
  for (double x : {14.0, 50.0}) {
    cairo_rectangle(cr, x - 4, 0, 8, T);
    fill_shaded(cr, kGirder, x - 4, 0, x + 4, 0, 0.4, 0.5);
    outline(cr, 1.2);
  }
  for (int k = 0; k < 2; ++k) {
    const double y = k * 32;
    cairo_move_to(cr, 14, y + 2);
    cairo_line_to(cr, 50, y + 30);
    cairo_move_to(cr, 50, y + 2);
    cairo_line_to(cr, 14, y + 30);
    cairo_set_line_width(cr, 3.5);
    set(cr, kGirderDark);
    cairo_stroke(cr);
    cairo_rectangle(cr, 12, y, 40, 4);
    set(cr, kGirder);
    cairo_fill(cr);
  }
  for (int k = 0; k < 4; ++k) glow(cr, 14, 8 + k * 16, 2.5, with_alpha(kRed, 0.9));
  cairo_restore(cr);
}

// ---------------------------------------------------------------- walls

void girder_bridge(cairo_t* cr) {
  cairo_rectangle(cr, 0, 14, T, 36);
  fill_shaded(cr, kGirder, 0, 14, 0, 50, 0.45, 0.5);
  outline(cr, 1.5);
  for (int k = 0; k < 4; ++k) {
    cairo_rectangle(cr, k * 16 + 3, 20, 10, 24);
    set(cr, kGirderDark);
    cairo_fill(cr);
  }
  rivets(cr, 4, 17, 60, 17, 8, hex("#e8ecf2"));
  rivets(cr, 4, 47, 60, 47, 8, hex("#e8ecf2"));
}

void radiator(cairo_t* cr) {
  rounded_rect(cr, 10, 2, 44, 60, 4);
  fill_shaded(cr, hex("#3c4456"), 10, 2, 54, 62, 0.3, 0.4);
  outline(cr, 1.5);
  for (int k = 0; k < 7; ++k) {
    cairo_rectangle(cr, 14, 6 + k * 8, 36, 4);
    set(cr, mix(hex("#ff7a30"), hex("#ffd080"), k / 7.0));
    cairo_fill(cr);
  }
  glow(cr, 32, 32, 24, with_alpha(hex("#ff8040"), 0.25));
}

void antenna(cairo_t* cr) {
  cairo_arc(cr, 32, 40, 18, 0, 2 * M_PI);
  fill_ball(cr, kGirder, 32, 40, 18, 26, 34);
  outline(cr, 1.5);
  cairo_arc(cr, 32, 40, 12, M_PI, 2 * M_PI);
  set(cr, kPlate);
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
  cairo_rectangle(cr, 30, 4, 4, 36);
  set(cr, kGirderDark);
  cairo_fill(cr);
  glow(cr, 32, 6, 6, kRed);
}

void stage3_tile(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const std::string kind = word(c, "kind", "cloud");
  const uint32_t seed = static_cast<uint32_t>(c.params.number("seed", 1));
  if (kind == "cloud") {
    paint_tile(cr, [&](double x, double y) { return cloud_at(x, y); });
  } else if (kind == "ocean") {  // a gap in the clouds: the sea far below
    paint_tile(cr, [&](double x, double y) {
      const double dx = (x - 32) / 22, dy = (y - 32) / 18;
      const double d = std::sqrt(dx * dx + dy * dy) + 0.25 * (tiled_fbm(x, y, 331) - 0.5);
      return mix(mix(kOcean, hex("#2f6f9c"), tiled_fbm(x * 2, y * 2, 333)), cloud_at(x, y), smooth(std::clamp((d - 0.6) * 2.5, 0.0, 1.0)));
    });
  } else if (kind == "cloud_to_sky") {
    paint_tile(cr, [&](double x, double y) { return mix(sky_at(x, y), cloud_at(x, y), smooth(y / T) * (0.6 + 0.4 * tiled_fbm(x, 0, 341))); });
  } else if (kind == "sky" || kind == "streaks") {
    paint_tile(cr, [&](double x, double y) {
      Col c = sky_at(x, y);
      if (kind == "streaks") {
        const double s = tiled_noise(x / 16, y / 2, 4, seed) * tiled_noise(x / 8, y / 4, 8, seed + 7);
        c = mix(c, kCloud, std::clamp((s - 0.35) * 2.0, 0.0, 0.7));
      }
      return c;
    });
  } else if (kind == "sky_to_space") {
    paint_tile(cr, [&](double x, double y) { return mix(space_at(x, y), sky_at(x, y), smooth(y / T)); });
    stars(cr, 3, seed);
  } else if (kind == "space" || kind == "stars") {
    paint_tile(cr, [&](double x, double y) { return space_at(x, y); });
    stars(cr, kind == "stars" ? 9 : 3, seed);
  } else if (kind == "deck") {
    deck(cr, static_cast<int>(c.params.number("open", 0)), 351 + seed % 3);
    deck_mark(cr, word(c, "mark", ""));
  } else if (kind == "shaft") {
    shaft(cr);
  } else if (kind == "truss") {
    truss(cr, word(c, "run", "ns") == "ns");
  } else if (kind == "bridge") {
    girder_bridge(cr);
  } else if (kind == "radiator") {
    radiator(cr);
  } else if (kind == "antenna") {
    antenna(cr);
  } else if (c.params.errors) {
    c.params.errors->push_back("stage3_tile: unknown kind '" + kind + "'");
  }
}

}  // namespace

void register_stage3_tile_generators() { register_generator("stage3_tile", stage3_tile); }

}  // namespace q4::assets
