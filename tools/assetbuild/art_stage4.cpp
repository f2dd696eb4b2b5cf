// Stage 4's enemies, its mid-stage boss and its end boss (data\teki_stage_04.bmp,
// data\boss_04.bmp) and the boss cut-in plates (data\mes_bos_04.bmp).
//
// Dr ロウ's proving ground: prototypes in khaki bronze with the black-and-yellow quadrant marks
// of test articles, copper coils and ceramic insulators, cyan eyes and blue-white drive glow;
// seen from above, nose down. The heavy gunship 124 alone is drawn nose up (the game turns it
// by its angle + 256), and the parts that spin (the spinner 3, the coils) are round. Boss parts
// are drawn in their machine's coordinates around their own mount point, so placed at the
// offsets of the shared mount table (src/enemy/bosses/stage4_parts.h) they assemble into one
// machine, and every hull shows a dark socket where a part sits.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "art_stage_kit.h"
#include "enemy/bosses/stage4_parts.h"

namespace q4::assets {
using namespace art;

void register_stage4_tile_generators();

namespace {

struct At {
  double x, y;
};
template <int N>
At mount(const stage4::PartMount (&table)[N], int type, int child_index = -1) {
  const stage4::PartMount* m = stage4::find_mount(table, type, child_index);
  return m ? At{double(m->dx), double(m->dy)} : At{0, 0};
}
At plus(At a, At b) { return {a.x + b.x, a.y + b.y}; }

const Col kHull = hex("#a89a70"), kHullDark = hex("#5a5038"), kHullLight = hex("#d8cca4");
const Col kMark = hex("#f0c020"), kEye = hex("#50f0ff"), kDrive = hex("#80c8ff");
const Col kMetal = hex("#6c6a64"), kCopper = hex("#c8743c"), kCeramic = hex("#ece6d6");
const Col kSocket = hex("#14161c"), kSpark = hex("#bfe8ff");
constexpr double kLine = 1.6;

void hull(cairo_t* cr, const std::vector<double>& half, double sx, double sy, double cx, double cy,
          Col c = kHull) {
  plate(cr, half, sx, sy, cx, cy, c, kLine);
}
// The test article's mark: a square in black and yellow quadrants.
void test_mark(cairo_t* cr, double x, double y, double r) {
  for (int k = 0; k < 4; ++k) {
    cairo_rectangle(cr, x + (k % 2 ? 0 : -r), y + (k / 2 ? 0 : -r), r, r);
    set(cr, (k == 0 || k == 3) ? kMark : hex("#16161a"));
    cairo_fill(cr);
  }
  cairo_rectangle(cr, x - r, y - r, 2 * r, 2 * r);
  outline(cr, 0.8);
}
// A painted band in test stripes.
void band(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  rounded_rect(cr, x, y, w, h, std::min(w, h) / 4);
  cairo_clip_preserve(cr);
  set(cr, kMark);
  cairo_fill(cr);
  const double step = std::max(4.0, h * 1.2);
  for (double t = x - h; t < x + w + h; t += step * 2) {
    cairo_move_to(cr, t, y + h);
    cairo_line_to(cr, t + step, y + h);
    cairo_line_to(cr, t + step + h, y);
    cairo_line_to(cr, t + h, y);
    cairo_close_path(cr);
    set(cr, hex("#18181c"));
    cairo_fill(cr);
  }
  cairo_restore(cr);
  rounded_rect(cr, x, y, w, h, std::min(w, h) / 4);
  outline(cr, 1);
}
void drive(cairo_t* cr, double x, double y, double w, double len, int frame) {
  art::flame_up(cr, x, y, w, len, frame, kDrive);
}
void disc(cairo_t* cr, double x, double y, double r, Col c) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  fill_ball(cr, c, x, y, r, x - r * 0.4, y - r * 0.4);
  outline(cr, std::max(1.0, r / 12));
}
void socket(cairo_t* cr, double x, double y, double r) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  set(cr, kSocket);
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
  cairo_arc(cr, x, y, r * 0.6, 0, 2 * M_PI);
  cairo_set_line_width(cr, 1);
  set(cr, with_alpha(kMetal, 0.7));
  cairo_stroke(cr);
}
void socket_rect(cairo_t* cr, double x, double y, double w, double h) {
  rounded_rect(cr, x - w / 2, y - h / 2, w, h, std::min(w, h) / 5);
  set(cr, kSocket);
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
}
// Ceramic insulator discs stacked on a copper collar: the look of every coil of the works.
void coil_stack(cairo_t* cr, double x, double y, double r, int rings) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  fill_shaded(cr, kCopper, x - r, y - r, x + r, y + r, 0.35, 0.5);
  outline(cr, 1.3);
  for (int k = 0; k < rings; ++k) {
    const double rr = r * (0.8 - 0.55 * k / std::max(1, rings));
    cairo_arc(cr, x, y, rr, 0, 2 * M_PI);
    fill_ball(cr, kCeramic, x, y, rr, x - rr * 0.4, y - rr * 0.4);
    outline(cr, 1);
  }
}
// Sparks crackling round a point, fixed by the seed.
void sparks(cairo_t* cr, double x, double y, double r, int n, uint32_t seed, double width = 1.3) {
  Rng rng(seed);
  for (int k = 0; k < n; ++k) {
    const double a = rng.range(0, 2 * M_PI);
    double px = x + std::cos(a) * r * 0.3, py = y + std::sin(a) * r * 0.3;
    cairo_move_to(cr, px, py);
    for (int j = 1; j <= 3; ++j) {
      px = x + std::cos(a) * r * (0.3 + 0.24 * j) + rng.range(-r * 0.12, r * 0.12);
      py = y + std::sin(a) * r * (0.3 + 0.24 * j) + rng.range(-r * 0.12, r * 0.12);
      cairo_line_to(cr, px, py);
    }
    cairo_set_line_width(cr, width * 2.4);
    set(cr, with_alpha(hex("#5aa0ff"), 0.45));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width);
    set(cr, kSpark);
    cairo_stroke(cr);
  }
}
// Black smoke trailing upward from a wreck.
void smoke(cairo_t* cr, double x, double y, double r, uint32_t seed) {
  Rng rng(seed);
  for (int k = 0; k < 7; ++k) {
    const double px = x + rng.range(-r * 0.6, r * 0.6), py = y - k * r * 0.35;
    glow(cr, px, py, r * rng.range(0.45, 0.7), with_alpha(hex("#101014"), 0.55));
  }
}
void fire(cairo_t* cr, double x, double y, double r) {
  glow(cr, x, y, r, with_alpha(hex("#ff6a20"), 0.75));
  glow(cr, x, y, r * 0.45, with_alpha(hex("#ffd080"), 0.9));
}

// ---------------------------------------------------------------- the stage's craft

// 3: the spinner, a rotor hub with four blades and an emitter at each diagonal (the game spins
// it; its crosses leave from the diagonals).
void spinner(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, 32, 32);
  for (int k = 0; k < 4; ++k) {
    cairo_save(cr);
    cairo_rotate(cr, k * M_PI / 2);
    cairo_move_to(cr, 6, -4);
    cairo_curve_to(cr, 14, -10, 24, -9, 28, -3);
    cairo_line_to(cr, 27, 4);
    cairo_curve_to(cr, 20, 2, 12, 5, 6, 5);
    cairo_close_path(cr);
    fill_shaded(cr, kHullLight, 6, -10, 28, 5, 0.4, 0.45);
    outline(cr, 1.2);
    cairo_restore(cr);
  }
  for (int k = 0; k < 4; ++k) {
    const double a = M_PI / 4 + k * M_PI / 2;
    const double x = 17 * std::cos(a), y = 17 * std::sin(a);
    disc(cr, x, y, 5, kCopper);
    glow(cr, x, y, 4 + (c.frame % 2), with_alpha(kEye, 0.8));
  }
  disc(cr, 0, 0, 12, kHull);
  test_mark(cr, 0, 0, 5);
  eye(cr, 0, 0, 3.2, kEye, c.frame);
}

// 122: the storm gunship, a long hull nose down with stub wings, the socket of its lightning
// coil on its back; 17 its burning wreck.
void storm_gunship_body(cairo_t* cr, int f, bool wreck) {
  const Col base = wreck ? hex("#4a4438") : kHull;
  if (!wreck)
    for (double s : {-1.0, 1.0}) drive(cr, s * 10, -58, 7, 10, f);
  hull(cr, {0, 62, 10, 48, 14, 20, 30, 6, 30, -10, 16, -18, 14, -52, 8, -60}, 1, 1, 0, 0, base);
  hull(cr, {0, 50, 7, 38, 9, 4, 7, -30, 0, -36}, 1, 1, 0, 0, wreck ? hex("#5e5648") : kHullLight);
  for (double s : {-1.0, 1.0}) {
    barrel(cr, s * 22, 8, 0, 1, 14, 4, 1.2);
    if (!wreck) test_mark(cr, s * 22, -4, 4);
  }
  const At coil = mount(stage4::small_craft, 123);
  socket(cr, coil.x, coil.y, 11);
  if (!wreck) {
    band(cr, -9, 18, 18, 5);
    eye(cr, 0, 36, 5, kEye, f);
  } else {
    cairo_move_to(cr, -10, -40);
    cairo_line_to(cr, 4, -6);
    cairo_line_to(cr, -4, 22);
    cairo_line_to(cr, 8, 50);
    cairo_set_line_width(cr, 2.5);
    set(cr, hex("#0e0c0a"));
    cairo_stroke(cr);
    fire(cr, -6, 10, 12);
    fire(cr, 20, -2, 8);
    smoke(cr, 0, -20, 22, 17);
  }
}
void storm_gunship(const GeneratorCell& c) {
  cairo_translate(c.cr, c.width / 2.0, c.height / 2.0);
  storm_gunship_body(c.cr, c.frame, word(c, "look", "") == "wreck");
}
// 123: its lightning coil (the game spins it); 125 charged, about to discharge.
void gunship_coil(cairo_t* cr, int f, bool charged) {
  if (charged) glow(cr, 0, 0, 16, with_alpha(hex("#60a8ff"), 0.7));
  coil_stack(cr, 0, 0, 11, 3);
  for (int k = 0; k < 4; ++k) {
    const double a = k * M_PI / 2;
    cairo_arc(cr, 11 * std::cos(a), 11 * std::sin(a), 2.5, 0, 2 * M_PI);
    set(cr, kMetal);
    cairo_fill_preserve(cr);
    outline(cr, 0.8);
  }
  if (charged) {
    sparks(cr, 0, 0, 15, 5, 125 + f, 1);
    glow(cr, 0, 0, 5, hex("#ffffff"));
  } else {
    glow(cr, 0, 0, 3, with_alpha(kEye, 0.9));
  }
}

// 124: the heavy gunship, drawn NOSE UP (the game turns it by its angle + 256): a broad hull
// with a gun pod on each shoulder, the fans' muzzles forward.
void heavy_gunship(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  cairo_rotate(cr, M_PI);  // drawn nose down below, shown nose up in the sheet
  for (double s : {-1.0, 1.0}) drive(cr, s * 12, -56, 8, 12, c.frame);
  hull(cr, {0, 60, 12, 50, 18, 26, 30, 14, 30, -24, 20, -40, 16, -56, 0, -60}, 1, 1, 0, 0);
  hull(cr, {0, 44, 9, 34, 11, 0, 9, -30, 0, -36}, 1, 1, 0, 0, kHullLight);
  for (double s : {-1.0, 1.0}) {
    cairo_save(cr);
    cairo_translate(cr, s * 22, 22);
    disc(cr, 0, 0, 8, kMetal);
    for (double o : {-3.0, 3.0}) barrel(cr, o, 4, 0, 1, 14, 3, 1);
    cairo_restore(cr);
    test_mark(cr, s * 22, -14, 5);
  }
  band(cr, -11, -4, 22, 6);
  vents(cr, -8, -34, 16, 12, 3, c.frame, kDrive);
  eye(cr, 0, 30, 5.5, kEye, c.frame);
}

// 129: the condenser, a tank-bellied craft nose down whose wings carry the rain pods at their
// tips; it lets a drizzle fall from its belly.
void condenser(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const int f = c.frame;
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  for (double s : {-1.0, 1.0}) drive(cr, s * 8, -58, 7, 10, f);
  // the wings reach out to the pods' pylons
  for (double s : {-1.0, 1.0}) {
    const At pod = mount(stage4::small_craft, 130, s < 0 ? stage4::CONDENSER_POD_LEFT : stage4::CONDENSER_POD_RIGHT);
    cairo_move_to(cr, s * 12, -10);
    cairo_line_to(cr, s * 31, pod.y - 14);
    cairo_line_to(cr, s * 31, pod.y - 4);
    cairo_line_to(cr, s * 12, 14);
    cairo_close_path(cr);
    fill_shaded(cr, kHullDark, 0, -10, s * 31, 14, 0.4, 0.4);
    outline(cr, 1.2);
    socket_rect(cr, s * 29, pod.y - 9, 5, 12);
  }
  hull(cr, {0, 60, 12, 52, 18, 30, 20, -20, 14, -48, 6, -60}, 1, 1, 0, 0);
  // the tank belly with its sight glass of rain
  rounded_rect(cr, -13, -26, 26, 46, 9);
  fill_shaded(cr, hex("#7c8aa0"), -13, -26, 13, 20, 0.4, 0.45);
  outline(cr, 1.3);
  rounded_rect(cr, -6, -18, 12, 30, 5);
  set(cr, hex("#0e1a2c"));
  cairo_fill_preserve(cr);
  outline(cr, 1);
  cairo_rectangle(cr, -5, -4, 10, 15);
  set(cr, with_alpha(hex("#48b0ff"), 0.8));
  cairo_fill(cr);
  glow(cr, 0, 0, 10, with_alpha(hex("#48b0ff"), 0.4));
  band(cr, -12, 26, 24, 5);
  for (int k = 0; k < 3; ++k) glow(cr, -6 + k * 6, 52, 2.4, with_alpha(hex("#8fd8ff"), 0.9), 0.4);
  eye(cr, 0, 40, 5, kEye, f);
}
// 130: a rain pod hung from the condenser's wing; 126 open, spraying.
void rain_pod(cairo_t* cr, int f, bool open) {
  cairo_rectangle(cr, -2, -24, 4, 10);
  set(cr, kMetal);
  cairo_fill_preserve(cr);
  outline(cr, 0.8);
  rounded_rect(cr, -10, -16, 20, 30, 8);
  fill_shaded(cr, kHull, -10, -16, 10, 14, 0.4, 0.45);
  outline(cr, 1.3);
  band(cr, -9, -8, 18, 4);
  if (open) {
    for (int k = -1; k <= 1; ++k) {
      cairo_move_to(cr, k * 5, 14);
      cairo_line_to(cr, k * 9 - 3, 23);
      cairo_line_to(cr, k * 9 + 3, 23);
      cairo_close_path(cr);
      set(cr, with_alpha(hex("#8fd8ff"), 0.8));
      cairo_fill(cr);
    }
    glow(cr, 0, 14, 9, with_alpha(hex("#8fd8ff"), 0.8));
    cairo_arc(cr, 0, 12, 4, 0, 2 * M_PI);
    set(cr, hex("#e8ffff"));
    cairo_fill(cr);
  } else {
    cairo_arc(cr, 0, 12, 4, 0, 2 * M_PI);
    set(cr, kSocket);
    cairo_fill_preserve(cr);
    outline(cr, 1);
  }
  eye(cr, 0, 2, 2.6, kEye, f);
}

// ---------------------------------------------------------------- mid-stage boss 131

// 131: Dr ロウ's own craft leading the escort: a round command pod with a bubble canopy, which
// cannot be hit.
void leader(cairo_t* cr, int f) {
  for (double s : {-1.0, 1.0}) drive(cr, s * 14, -20, 6, 8, f);
  for (double s : {-1.0, 1.0}) {
    cairo_save(cr);
    cairo_scale(cr, s, 1);
    cairo_move_to(cr, 14, -8);
    cairo_line_to(cr, 30, -2);
    cairo_line_to(cr, 30, 8);
    cairo_line_to(cr, 14, 10);
    cairo_close_path(cr);
    fill_shaded(cr, kHullDark, 14, -8, 30, 10);
    outline(cr, 1.2);
    cairo_restore(cr);
    glow(cr, s * 29, 3, 3, with_alpha(hex("#ff5040"), 0.9), 0.4);
  }
  disc(cr, 0, 0, 20, kHull);
  band(cr, -19, -3, 38, 6);
  // the canopy, Dr ロウ visible inside it
  cairo_arc(cr, 0, 6, 11, 0, 2 * M_PI);
  cairo_pattern_t* p = cairo_pattern_create_radial(-3, 2, 1, 0, 6, 11);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.85, 1, 1, 0.95);
  cairo_pattern_add_color_stop_rgba(p, 0.35, 0.3, 0.75, 0.85, 0.85);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.05, 0.2, 0.3, 0.9);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  outline(cr, 1.2);
  cairo_arc(cr, 0, 7, 4, 0, 2 * M_PI);
  set(cr, with_alpha(hex("#e8e8e8"), 0.8));  // his white hair
  cairo_fill(cr);
  eye(cr, 0, -12, 3, kEye, f);
}
// 132: an escort, a delta wing with a test mark and twin guns; 127 wings swept back, on its run.
void escort(cairo_t* cr, int f, bool swept) {
  drive(cr, 0, -22, 7, 10 + 2 * (f % 2), f);
  if (swept)
    hull(cr, {0, 26, 6, 14, 16, -4, 22, -22, 10, -16, 6, -22}, 1, 1, 0, 0);
  else
    hull(cr, {0, 26, 8, 12, 28, 2, 28, -8, 10, -14, 6, -22}, 1, 1, 0, 0);
  hull(cr, {0, 20, 5, 8, 6, -10, 0, -16}, 1, 1, 0, 0, kHullLight);
  for (double s : {-1.0, 1.0}) barrel(cr, s * 7, 12, 0, 1, 10, 3, 1);
  test_mark(cr, swept ? -13 : -18, -3, 3.5);
  test_mark(cr, swept ? 13 : 18, -3, 3.5);
  eye(cr, 0, 6, 4, kEye, f);
  if (swept) glow(cr, 0, -20, 10, with_alpha(kDrive, 0.5));
}
// 133: the combat craft Dr ロウ turns out to fly, a broad storm-engine hull with a vent on either
// flank; 128 with the vents glowing, once it can be shot.
void combat_craft(cairo_t* cr, int f, bool open) {
  for (double s : {-1.0, 1.0}) drive(cr, s * 22, -50, 10, 14, f);
  hull(cr, {0, 56, 22, 46, 44, 22, 56, 8, 58, -12, 46, -26, 30, -46, 0, -54}, 1, 1, 0, 0);
  hull(cr, {0, 40, 16, 30, 22, 0, 16, -30, 0, -38}, 1, 1, 0, 0, kHullLight);
  for (int k : {stage4::CRAFT_VENT_LEFT, stage4::CRAFT_VENT_RIGHT}) {
    const At v = mount(stage4::escort, 134, k);
    socket(cr, v.x, v.y, 11);
    if (open) glow(cr, v.x, v.y, 14, with_alpha(hex("#ff9a40"), 0.55));
  }
  band(cr, -20, 20, 40, 6);
  test_mark(cr, -30, -18, 6);
  test_mark(cr, 30, -18, 6);
  coil_stack(cr, 0, -8, 15, 3);
  if (open) {
    sparks(cr, 0, -8, 22, 6, 133 + f);
    glow(cr, 0, -8, 8, hex("#ffffff"));
  }
  eye(cr, 0, 32, 6, kEye, f);
}
// 134: a vent of the combat craft, its louvres hot.
void craft_vent(cairo_t* cr, int f) {
  disc(cr, 0, 0, 18, kHullDark);
  cairo_arc(cr, 0, 0, 13, 0, 2 * M_PI);
  set(cr, hex("#1a1410"));
  cairo_fill(cr);
  for (int k = 0; k < 5; ++k) {
    cairo_rectangle(cr, -11, -9 + k * 4.2, 22, 2);
    set(cr, mix(hex("#ff7a30"), hex("#ffd080"), k / 5.0));
    cairo_fill(cr);
  }
  glow(cr, 0, 0, 14, with_alpha(hex("#ff8040"), 0.3 + 0.1 * (f % 2)));
}

template <void (*Draw)(cairo_t*, int)>
void centred(const GeneratorCell& c) {
  cairo_save(c.cr);
  cairo_translate(c.cr, c.width / 2.0, c.height / 2.0);
  Draw(c.cr, c.frame);
  cairo_restore(c.cr);
}
template <void (*Draw)(cairo_t*, int, bool)>
void centred_look(const GeneratorCell& c) {
  cairo_save(c.cr);
  cairo_translate(c.cr, c.width / 2.0, c.height / 2.0);
  Draw(c.cr, c.frame, c.params.number("alt", 0) != 0);
  cairo_restore(c.cr);
}

void escort_assembled(cairo_t* cr, int f) {
  for (int k : {stage4::ESCORT_LEFT, stage4::ESCORT_RIGHT, stage4::ESCORT_REAR}) {
    const At m = mount(stage4::escort, 132, k);
    cairo_save(cr);
    cairo_translate(cr, m.x, m.y);
    escort(cr, f, false);
    cairo_restore(cr);
  }
  leader(cr, f);
}
void craft_assembled(cairo_t* cr, int f) {
  combat_craft(cr, f, true);
  for (int k : {stage4::CRAFT_VENT_LEFT, stage4::CRAFT_VENT_RIGHT}) {
    const At v = mount(stage4::escort, 134, k);
    cairo_save(cr);
    cairo_translate(cr, v.x, v.y);
    craft_vent(cr, f);
    cairo_restore(cr);
  }
}

// ---------------------------------------------------------------- end boss 270, the storm engine

At e(int type, int child = -1) { return mount(stage4::engine, type, child); }

// The engine's hull, nose down: a turbine hub with the core under its lower armour, pylons out
// to the wing pods; frame 1 is the broken hull it shows as it falls. The ring of vanes turns
// round it on its own.
void engine_hull(cairo_t* cr, int f, bool broken) {
  const Col base = broken ? hex("#4a4438") : kHull;
  for (double s : {-1.0, 1.0}) drive(cr, s * 26, -100, 12, broken ? 6 : 18, f);
  // pylons out to the wing pods
  for (int k : {stage4::ENGINE_WING_LEFT, stage4::ENGINE_WING_RIGHT}) {
    const At w = e(272, k);
    const double s = w.x < 0 ? -1 : 1;
    cairo_move_to(cr, s * 40, w.y - 14);
    cairo_line_to(cr, s * 78, w.y - 10);
    cairo_line_to(cr, s * 78, w.y + 10);
    cairo_line_to(cr, s * 40, w.y + 18);
    cairo_close_path(cr);
    fill_shaded(cr, broken ? hex("#3a362c") : kHullDark, 0, w.y - 14, s * 78, w.y + 18, 0.4, 0.4);
    outline(cr, 1.3);
    socket_rect(cr, s * 74, w.y, 10, 22);
  }
  hull(cr, {0, 108, 24, 98, 44, 70, 58, 30, 60, -30, 50, -70, 30, -100, 0, -108}, 1, 1, 0, 0, base);
  // the turbine: the intake fan at the hull's heart
  cairo_arc(cr, 0, -30, 40, 0, 2 * M_PI);
  fill_shaded(cr, broken ? hex("#3a362c") : kHullDark, -40, -70, 40, 10, 0.3, 0.4);
  outline(cr, 1.5);
  cairo_arc(cr, 0, -30, 34, 0, 2 * M_PI);
  set(cr, hex("#0a0c12"));
  cairo_fill(cr);
  if (!broken) glow(cr, 0, -30, 32, with_alpha(hex("#3c7cd0"), 0.4));
  for (int k = 0; k < 9; ++k) {
    const double a = k * 2 * M_PI / 9 + f * 0.2;
    cairo_save(cr);
    cairo_translate(cr, 0, -30);
    cairo_rotate(cr, a);
    cairo_move_to(cr, 8, -3);
    cairo_curve_to(cr, 18, -10, 28, -8, 33, -2);
    cairo_line_to(cr, 32, 4);
    cairo_curve_to(cr, 24, 2, 14, 4, 8, 4);
    cairo_close_path(cr);
    fill_shaded(cr, broken ? hex("#5a5448") : hex("#a8b0bc"), 8, -8, 33, 4, 0.4, 0.4);
    outline(cr, 0.9);
    cairo_restore(cr);
  }
  coil_stack(cr, 0, -30, 10, 2);
  if (!broken) glow(cr, 0, -30, 4, hex("#ffffff"));
  // the core under the armour plate: a dark cradle with the core's glow
  const At core = e(271);
  rounded_rect(cr, core.x - 36, core.y - 26, 72, 52, 10);
  set(cr, kSocket);
  cairo_fill_preserve(cr);
  outline(cr, 1.4);
  if (!broken) {
    glow(cr, core.x, core.y, 28, with_alpha(kEye, 0.55));
    eye(cr, core.x, core.y, 10, kEye, f);
  }
  for (double s : {-1.0, 1.0}) {
    test_mark(cr, s * 46, -66, 6);
    band(cr, s > 0 ? 38 : -54, 10, 16, 30);
  }
  vents(cr, -20, 82, 40, 12, 4, f, kDrive);
  if (broken) {
    cairo_move_to(cr, -48, -80);
    cairo_line_to(cr, -16, -30);
    cairo_line_to(cr, -34, 20);
    cairo_line_to(cr, 4, 96);
    cairo_move_to(cr, 44, -60);
    cairo_line_to(cr, 18, -10);
    cairo_line_to(cr, 46, 40);
    cairo_set_line_width(cr, 3.5);
    set(cr, hex("#0c0a08"));
    cairo_stroke(cr);
    for (int k = 0; k < 6; ++k) fire(cr, -40 + k * 16, (k % 3) * 34 - 50, 13);
    smoke(cr, -20, -60, 40, 270);
    smoke(cr, 24, -40, 34, 271);
  }
}
// 271: the core plate, heavy armour over the core, with its own gun ports.
void core_plate(cairo_t* cr, int f) {
  hull(cr, {0, 44, 34, 40, 56, 24, 60, -4, 50, -30, 26, -42, 0, -44}, 1, 1, 0, 0, kHullLight);
  hull(cr, {0, 30, 24, 26, 36, 10, 34, -16, 18, -28, 0, -30}, 1, 1, 0, 0);
  band(cr, -50, -6, 100, 8);
  for (double s : {-1.0, 1.0}) {
    barrel(cr, s * 20, 26, 0, 1, 14, 5, 1.2);
    barrel(cr, s * 42, 18, 0, 1, 10, 4, 1.1);
  }
  rivets(cr, -44, 26, 44, 26, 7, kHullDark);
  eye(cr, 0, 12, 6, kEye, f);
}
// 272: a wing pod, a turbine nacelle nose down with its gun under the intake.
void wing_pod(cairo_t* cr, int f) {
  drive(cr, 0, -44, 10, 12, f);
  rounded_rect(cr, -22, -44, 44, 86, 18);
  fill_shaded(cr, kHull, -22, -44, 22, 42, 0.4, 0.45);
  outline(cr, 1.5);
  cairo_arc(cr, 0, -16, 16, 0, 2 * M_PI);
  set(cr, hex("#0a0c12"));
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
  for (int k = 0; k < 6; ++k) {
    const double a = k * M_PI / 3 + f * 0.3;
    cairo_move_to(cr, 0, -16);
    cairo_arc(cr, 0, -16, 14, a, a + 0.5);
    cairo_close_path(cr);
    set(cr, with_alpha(hex("#a8b0bc"), 0.7));
    cairo_fill(cr);
  }
  disc(cr, 0, -16, 4, kCopper);
  band(cr, -21, 6, 42, 6);
  barrel(cr, 0, 24, 0, 1, 20, 6, 1.3);
  eye(cr, 0, 18, 4, kEye, f);
}
// 273: a vane of the ring, a round storm cell (the ring turns it every way, so it is round).
void vane(cairo_t* cr, int f) {
  for (int k = 0; k < 6; ++k) {
    const double a = k * M_PI / 3;
    cairo_save(cr);
    cairo_rotate(cr, a);
    cairo_move_to(cr, 20, -7);
    cairo_line_to(cr, 29, -4);
    cairo_line_to(cr, 29, 4);
    cairo_line_to(cr, 20, 7);
    cairo_close_path(cr);
    fill_shaded(cr, kHullDark, 20, -7, 29, 7);
    outline(cr, 1);
    cairo_restore(cr);
  }
  disc(cr, 0, 0, 22, kHull);
  cairo_arc(cr, 0, 0, 15, 0, 2 * M_PI);
  set(cr, hex("#101820"));
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
  glow(cr, 0, 0, 14, with_alpha(hex("#3c7cd0"), 0.6));
  for (int k = 0; k < 4; ++k) {
    const double a = k * M_PI / 2 + M_PI / 4;
    glow(cr, 18 * std::cos(a), 18 * std::sin(a), 2.5, with_alpha(kMark, 0.9), 0.4);
  }
  eye(cr, 0, 0, 5, kEye, f);
}
// 274: a vane's coil; 275 a vane's vent.
void vane_coil(cairo_t* cr, int f) {
  glow(cr, 0, 0, 15, with_alpha(hex("#60a8ff"), 0.45));
  coil_stack(cr, 0, 0, 11, 3);
  sparks(cr, 0, 0, 15, 3, 274 + f, 1);
  glow(cr, 0, 0, 3, hex("#ffffff"));
}
void vane_vent(cairo_t* cr, int f) {
  disc(cr, 0, 0, 12, kHullDark);
  for (int k = 0; k < 3; ++k) {
    cairo_arc(cr, 0, 0, 9 - k * 3, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1.6);
    set(cr, mix(hex("#ff7a30"), hex("#ffd080"), k / 3.0));
    cairo_stroke(cr);
  }
  glow(cr, 0, 0, 10, with_alpha(hex("#ff8040"), 0.35 + 0.1 * (f % 2)));
}

// The second half's three units, which fly on their own: 279 the final unit (with its emitter
// 280 below), 281 the port unit (condenser cells 282, 283 below), 284 the starboard unit (pods
// 285, 286 below).
void final_unit(cairo_t* cr, int f) {
  for (double s : {-1.0, 1.0}) drive(cr, s * 16, -40, 8, 12, f);
  hull(cr, {0, 42, 20, 36, 40, 12, 44, -12, 30, -32, 12, -42, 0, -44}, 1, 1, 0, 0);
  hull(cr, {0, 26, 12, 20, 18, 0, 12, -22, 0, -28}, 1, 1, 0, 0, kHullLight);
  const At em = e(280);
  socket(cr, em.x, em.y - 6, 12);
  band(cr, -36, -6, 72, 6);
  coil_stack(cr, 0, -14, 9, 2);
  eye(cr, 0, 10, 5, kEye, f);
}
void unit_emitter(cairo_t* cr, int f) {
  glow(cr, 0, 6, 18, with_alpha(hex("#60a8ff"), 0.5));
  hull(cr, {0, 18, 12, 10, 16, -6, 10, -16, 0, -18}, 1, 1, 0, 0, kHullLight);
  cairo_arc(cr, 0, 6, 7, 0, 2 * M_PI);
  set(cr, kSocket);
  cairo_fill_preserve(cr);
  outline(cr, 1);
  sparks(cr, 0, 6, 16, 3, 280 + f, 1);
  glow(cr, 0, 6, 4, hex("#ffffff"));
}
void port_unit(cairo_t* cr, int f) {
  for (double s : {-1.0, 1.0}) drive(cr, s * 30, -34, 8, 10, f);
  hull(cr, {0, 34, 30, 30, 58, 12, 62, -10, 44, -28, 0, -36}, 1, 1, 0, 0);
  for (double s : {-1.0, 1.0}) {
    rounded_rect(cr, s * 34 - 12, -18, 24, 34, 8);
    fill_shaded(cr, hex("#7c8aa0"), s * 34 - 12, -18, s * 34 + 12, 16, 0.4, 0.45);
    outline(cr, 1.2);
    cairo_rectangle(cr, s * 34 - 5, -4, 10, 14);
    set(cr, with_alpha(hex("#48b0ff"), 0.8));
    cairo_fill(cr);
  }
  const At cell = e(282);
  socket_rect(cr, cell.x, cell.y - 16, 30, 14);
  band(cr, -18, -26, 36, 6);
  eye(cr, 0, 8, 5, kEye, f);
}
void condenser_cell(cairo_t* cr, int f) {
  rounded_rect(cr, -22, -14, 44, 28, 9);
  fill_shaded(cr, hex("#7c8aa0"), -22, -14, 22, 14, 0.4, 0.45);
  outline(cr, 1.3);
  rounded_rect(cr, -14, -6, 28, 12, 5);
  set(cr, hex("#0e1a2c"));
  cairo_fill_preserve(cr);
  outline(cr, 1);
  cairo_rectangle(cr, -12, -1, 24, 6);
  set(cr, with_alpha(hex("#48b0ff"), 0.75 + 0.1 * (f % 2)));
  cairo_fill(cr);
  for (double s : {-1.0, 1.0}) {
    cairo_rectangle(cr, s * 18 - 2, -20, 4, 8);
    set(cr, kMetal);
    cairo_fill_preserve(cr);
    outline(cr, 0.8);
  }
  glow(cr, 0, 16, 4, with_alpha(hex("#8fd8ff"), 0.9), 0.3);
}
void starboard_unit(cairo_t* cr, int f) {
  for (double s : {-1.0, 1.0}) drive(cr, s * 14, -40, 8, 12, f);
  hull(cr, {0, 40, 26, 30, 42, 4, 40, -18, 24, -36, 0, -42}, 1, 1, 0, 0);
  cairo_arc(cr, 0, -4, 20, 0, 2 * M_PI);
  fill_shaded(cr, kHullDark, -20, -24, 20, 16, 0.3, 0.4);
  outline(cr, 1.3);
  vane(cr, f);  // its own storm cell at the heart
  const At pod = e(285);
  socket(cr, pod.x, pod.y - 14, 9);
  test_mark(cr, -30, -6, 5);
  test_mark(cr, 30, -6, 5);
}
void unit_pod(cairo_t* cr, int f) {
  cairo_rectangle(cr, -3, -30, 6, 14);
  set(cr, kMetal);
  cairo_fill_preserve(cr);
  outline(cr, 0.8);
  hull(cr, {0, 24, 14, 16, 20, 0, 16, -14, 6, -20}, 1, 1, 0, 0);
  band(cr, -18, -4, 36, 5);
  barrel(cr, 0, 14, 0, 1, 12, 5, 1.2);
  eye(cr, 0, 6, 4, kEye, f);
}

// 276: the closing form, what is left of the engine once its hull falls: the core in a
// cradle of broken armour, still flying; its jaw 277 below it and the prong 278 below the jaw.
void closing_form(cairo_t* cr, int f) {
  for (double s : {-1.0, 1.0}) drive(cr, s * 20, -54, 10, 16, f);
  hull(cr, {0, 50, 26, 46, 50, 24, 60, -6, 48, -38, 22, -56, 0, -60}, 1, 1, 0, 0, hex("#8c7e5a"));
  cairo_arc(cr, 0, -4, 30, 0, 2 * M_PI);
  set(cr, kSocket);
  cairo_fill_preserve(cr);
  outline(cr, 1.5);
  glow(cr, 0, -4, 30, with_alpha(kEye, 0.5));
  coil_stack(cr, 0, -4, 18, 3);
  sparks(cr, 0, -4, 34, 6, 276 + f, 1.4);
  glow(cr, 0, -4, 7, hex("#ffffff"));
  const At jaw = e(277);
  socket_rect(cr, jaw.x, jaw.y - 8, 60, 14);
  for (double s : {-1.0, 1.0}) test_mark(cr, s * 42, -20, 6);
}
void jaw(cairo_t* cr, int f) {
  for (double s : {-1.0, 1.0}) {
    cairo_save(cr);
    cairo_scale(cr, s, 1);
    cairo_move_to(cr, 8, -24);
    cairo_line_to(cr, 58, -16);
    cairo_line_to(cr, 62, 8);
    cairo_line_to(cr, 40, 40);
    cairo_line_to(cr, 30, 22);
    cairo_line_to(cr, 8, 14);
    cairo_close_path(cr);
    fill_shaded(cr, kHull, 8, -24, 62, 40, 0.4, 0.45);
    outline(cr, 1.5);
    barrel(cr, 40, 28, 0, 1, 14, 5, 1.2);
    cairo_restore(cr);
  }
  rounded_rect(cr, -14, -24, 28, 38, 6);
  fill_shaded(cr, kHullLight, -14, -24, 14, 14, 0.4, 0.4);
  outline(cr, 1.3);
  const At prong = e(278);
  socket_rect(cr, prong.x, prong.y - 36, 24, 10);
  band(cr, -56, -14, 112, 6);
  eye(cr, -26, 4, 4.5, kEye, f);
  eye(cr, 26, 4, 4.5, kEye, f);
}
void prong(cairo_t* cr, int f) {
  for (double s : {-1.0, 1.0}) {
    cairo_save(cr);
    cairo_scale(cr, s, 1);
    cairo_move_to(cr, 6, -30);
    cairo_line_to(cr, 30, -22);
    cairo_line_to(cr, 52, 10);
    cairo_line_to(cr, 44, 14);
    cairo_line_to(cr, 22, 0);
    cairo_line_to(cr, 10, 30);
    cairo_line_to(cr, 6, 44);
    cairo_close_path(cr);
    fill_shaded(cr, kHullDark, 6, -30, 52, 44, 0.45, 0.4);
    outline(cr, 1.4);
    coil_stack(cr, 46, 10, 7, 2);
    cairo_restore(cr);
  }
  coil_stack(cr, 0, 0, 12, 3);
  glow(cr, 0, 36, 14, with_alpha(hex("#60a8ff"), 0.6));
  sparks(cr, 0, 36, 16, 4, 278 + f, 1.1);
  eye(cr, 0, 0, 4, kEye, f);
}

void ring_vanes(cairo_t* cr, int f) {
  for (int k = 0; k < stage4::ENGINE_VANES; ++k) {
    const At v = e(273, stage4::ENGINE_VANE_FIRST + k);
    const double len = std::hypot(v.x, v.y);
    const At tip = {v.x + v.x / len * stage4::ENGINE_VANE_TIP, v.y + v.y / len * stage4::ENGINE_VANE_TIP};
    cairo_save(cr);
    cairo_translate(cr, tip.x, tip.y);
    if (k % 2 == 0) vane_coil(cr, f);
    else vane_vent(cr, f);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, v.x, v.y);
    vane(cr, f);
    cairo_restore(cr);
  }
}
void engine_assembled(cairo_t* cr, int f) {
  // the ring's track, faint
  cairo_save(cr);
  cairo_scale(cr, stage4::ENGINE_RING_X, stage4::ENGINE_RING_Y);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_line_width(cr, 3);
  set(cr, with_alpha(kDrive, 0.35));
  cairo_stroke(cr);
  engine_hull(cr, f, false);
  for (int k : {stage4::ENGINE_WING_LEFT, stage4::ENGINE_WING_RIGHT}) {
    const At w = e(272, k);
    cairo_save(cr);
    cairo_translate(cr, w.x, w.y);
    wing_pod(cr, f);
    cairo_restore(cr);
  }
  const At core = e(271);
  cairo_save(cr);
  cairo_translate(cr, core.x, core.y);
  core_plate(cr, f);
  cairo_restore(cr);
  ring_vanes(cr, f);
}
// The second half: the three units at their stations round the bare hull.
void units_assembled(cairo_t* cr, int f) {
  auto at = [&](double x, double y, void (*draw)(cairo_t*, int)) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    draw(cr, f);
    cairo_restore(cr);
  };
  const At em = e(280), c1 = e(282), c2 = plus(c1, e(283)), p1 = e(285), p2 = plus(p1, e(286));
  at(-150, 40 + p2.y, unit_pod);
  at(-150, 40 + p1.y, unit_pod);
  at(-150, 40, starboard_unit);
  at(150, 40 + c2.y, condenser_cell);
  at(150, 40 + c1.y, condenser_cell);
  at(150, 40, port_unit);
  at(0, -120 + em.y, unit_emitter);
  at(0, -120, final_unit);
}
void form_assembled(cairo_t* cr, int f) {
  const At j = e(277), p = plus(j, e(278));
  cairo_save(cr);
  cairo_translate(cr, p.x, p.y);
  prong(cr, f);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, j.x, j.y);
  jaw(cr, f);
  cairo_restore(cr);
  closing_form(cr, f);
}

void boss(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const std::string part = word(c, "part", "hull");
  const int f = c.frame;
  cairo_save(cr);
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  if (part == "hull") engine_hull(cr, 0, c.params.number("broken", 0) != 0);
  else if (part == "core_plate") core_plate(cr, f);
  else if (part == "wing_pod") wing_pod(cr, f);
  else if (part == "vane") vane(cr, f);
  else if (part == "vane_coil") vane_coil(cr, f);
  else if (part == "vane_vent") vane_vent(cr, f);
  else if (part == "form") closing_form(cr, f);
  else if (part == "jaw") jaw(cr, f);
  else if (part == "prong") prong(cr, f);
  else if (part == "final_unit") final_unit(cr, f);
  else if (part == "emitter") unit_emitter(cr, f);
  else if (part == "port_unit") port_unit(cr, f);
  else if (part == "condenser_cell") condenser_cell(cr, f);
  else if (part == "starboard_unit") starboard_unit(cr, f);
  else if (part == "unit_pod") unit_pod(cr, f);
  else if (c.params.errors) c.params.errors->push_back("stage4_boss: unknown part '" + part + "'");
  cairo_restore(cr);
}

// Review only: a machine put together from its parts at their mounts.
void assembled(const GeneratorCell& c) {
  assembled_view(c, [](cairo_t* cr, const std::string& who, int frame) {
    if (who == "boss") engine_assembled(cr, frame);
    else if (who == "units") units_assembled(cr, frame);
    else if (who == "form") form_assembled(cr, frame);
    else if (who == "craft") craft_assembled(cr, frame);
    else escort_assembled(cr, frame);
  });
}

// Plates over a storm-grey band with test-yellow rules; panels against the thunderstorm.
void cutin(const GeneratorCell& c) {
  const CutinStyle style{{0.16, 0.2, 0.3, 1}, {0.05, 0.06, 0.12, 1}, kMark,          hex("#ffffff"),
                         hex("#ffe080"),      {0.04, 0.05, 0.12, 1}, {0.2, 0.24, 0.38, 1}};
  if (word(c, "kind", "plate") == "plate") {
    cutin_plate(c, style);
    return;
  }
  const std::string who = word(c, "who", "boss");
  cutin_panel(c, style, [&](cairo_t* cr) {
    if (who == "midboss") escort_assembled(cr, 1);
    else if (who == "craft") craft_assembled(cr, 1);
    else if (who == "units") units_assembled(cr, 1);
    else if (who == "form") form_assembled(cr, 1);
    else engine_assembled(cr, 0);
  });
}

}  // namespace

void register_stage4_generators() {
  register_stage4_tile_generators();
  register_generator("stage4_spinner", spinner);
  register_generator("stage4_storm_gunship", storm_gunship);
  register_generator("stage4_gunship_coil", centred_look<gunship_coil>);
  register_generator("stage4_heavy_gunship", heavy_gunship);
  register_generator("stage4_condenser", condenser);
  register_generator("stage4_rain_pod", centred_look<rain_pod>);
  register_generator("stage4_leader", centred<leader>);
  register_generator("stage4_escort", centred_look<escort>);
  register_generator("stage4_combat_craft", centred_look<combat_craft>);
  register_generator("stage4_craft_vent", centred<craft_vent>);
  register_generator("stage4_boss", boss);
  register_generator("stage4_assembled", assembled);
  register_generator("stage4_cutin", cutin);
}

}  // namespace q4::assets
