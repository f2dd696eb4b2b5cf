/*
 * Turns a speaker id into a face description and paints that face with cairo. face_look picks the
 * colours, hair style and visor or machine flags for an id, and draw_face paints any FaceLook back
 * to front in a local frame centred on the head: back hair, the optional bust, neck and head, eyes
 * or visor, brows, mouth and extras, then the front fringe and its shine. The local ellipse helper
 * only builds a path for the caller to fill or stroke. draw_face wraps all its drawing in
 * cairo_save and cairo_restore, so the caller's transform and line settings come back unchanged.
 */
#include "art_faces.h"

#include <cmath>

namespace q4::assets::art {

// The brace order is skin, hair, eyes, suit, hair_style, visor, machine. Id 10, and any id without
// its own case (negative or above 12), takes the default look, which sets both visor and machine.
FaceLook face_look(int who) {
  const Col skin = hex("#f6d2b8");
  switch (who) {
    case 0: return {skin, hex("#c8304a"), hex("#e04050"), hex("#e8eef8"), 0, false, false};
    case 1: return {skin, hex("#2c4c9c"), hex("#3a8cf0"), hex("#30489a"), 1, false, false};
    case 2: return {skin, hex("#1e8a5e"), hex("#30c080"), hex("#d9f2e6"), 3, false, false};
    case 3: return {hex("#e0b494"), hex("#5a3418"), hex("#e08a1e"), hex("#8a5420"), 4, false, false};
    case 4: return {skin, hex("#8a5ad8"), hex("#b070ff"), hex("#5e2cb0"), 2, false, false};
    case 5: return {hex("#f8e0d0"), hex("#c8e8f4"), hex("#40b0e0"), hex("#2c8fb8"), 0, false, false};
    case 6: return {skin, hex("#303038"), hex("#ff3040"), hex("#3a3a46"), 4, true, false};   // masked commander
    case 7: return {hex("#b8c4d8"), hex("#6a7890"), hex("#40ffd0"), hex("#404c60"), 1, false, true};  // android
    case 8: return {skin, hex("#e8e8f0"), hex("#d02060"), hex("#601830"), 0, false, false};  // rival ace
    case 9: return {hex("#dab08c"), hex("#9a9a9a"), hex("#5a7040"), hex("#4a5a30"), 4, false, false};  // old general
    case 11: return {hex("#ecd0bc"), hex("#23202e"), hex("#e0a830"), hex("#1c1a26"), 0, false, false};  // fleet leader
    case 12: return {hex("#e8c4a8"), hex("#4a4650"), hex("#3a6aa0"), hex("#22345e"), 4, false, false};  // air defence commander
    default: return {hex("#c8b8e0"), hex("#402060"), hex("#ff60ff"), hex("#281838"), 2, true, true};  // the core
  }
}

namespace {
// Scales a unit circle into an ellipse. The path is fixed in device space when it is built, so it
// survives the restore, and the restore also keeps the scale from distorting any later stroke
// width.
void ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}
}  // namespace

// ex selects the expression: 1 smile, 2 angry, 3 shaken, and any other value is calm. Coordinates
// are in head units multiplied by s.
void draw_face(cairo_t* cr, const FaceLook& f, int ex, double cx, double cy, double s, bool bust) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  const double lw = 2.0;
  const Col hair_d = darker(f.hair, 0.35);
  // Hair behind the head.
  if (f.hair_style == 0) {
    poly(cr, {-38, -20, -44, 40, -30, 62, 30, 62, 44, 40, 38, -20}, 1, 1, 0, 0);
    fill_shaded(cr, f.hair, -40, -30, 40, 60, 0.2, 0.4);
    outline(cr, lw);
  } else if (f.hair_style == 3) {
    poly(cr, {30, -20, 58, 10, 54, 50, 40, 30, 28, 0}, 1, 1, 0, 0);
    fill_shaded(cr, f.hair, 20, -20, 60, 50, 0.2, 0.4);
    outline(cr, lw);
  }
  if (bust) {
    // Flight suit: shoulders, collar, a harness strap.
    poly(cr, {-14, 30, -60, 52, -78, 90, -80, 140, 80, 140, 78, 90, 60, 52, 14, 30}, 1, 1, 0, 0);
    fill_shaded(cr, f.suit, -80, 30, 80, 140, 0.3, 0.45);
    outline(cr, lw);
    poly(cr, {-16, 30, 0, 58, 16, 30, 22, 44, 0, 70, -22, 44}, 1, 1, 0, 0);
    fill_shaded(cr, lighter(f.suit, 0.3), -20, 30, 20, 70, 0.3, 0.3);
    outline(cr, lw * 0.8);
    // The harness strap is filled without an outline, so it reads as a shadowed band on the suit.
    poly(cr, {-50, 60, -38, 56, 10, 140, -4, 140}, 1, 1, 0, 0);
    set(cr, with_alpha(darker(f.suit, 0.5), 0.9));
    cairo_fill(cr);
    cairo_arc(cr, 46, 84, 9, 0, 2 * M_PI);
    fill_ball(cr, f.eyes, 46, 84, 9, 43, 81);
    outline(cr, lw * 0.8);
  }
  // Neck and head.
  cairo_rectangle(cr, -9, 20, 18, 16);
  fill_shaded(cr, darker(f.skin, 0.1), -9, 20, 9, 36, 0.1, 0.3);
  outline(cr, lw * 0.8);
  cairo_new_path(cr);
  cairo_move_to(cr, -29, -10);
  cairo_curve_to(cr, -30, 14, -16, 32, 0, 34);
  cairo_curve_to(cr, 16, 32, 30, 14, 29, -10);
  cairo_curve_to(cr, 28, -36, -28, -36, -29, -10);
  cairo_close_path(cr);
  fill_shaded(cr, f.skin, -30, -30, 30, 34, 0.25, 0.2);
  outline(cr, lw);
  // The machine panel lines go on after the skin fill and before the eyes, so the eyes cover their
  // inner ends.
  if (f.machine) {
    cairo_move_to(cr, -29, 6);
    cairo_line_to(cr, -12, 10);
    cairo_move_to(cr, 29, 6);
    cairo_line_to(cr, 12, 10);
    cairo_move_to(cr, 0, 22);
    cairo_line_to(cr, 0, 33);
    set(cr, with_alpha(kInk, 0.5));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }
  // Eyes.
  const double ey = -2;
  for (double side : {-1.0, 1.0}) {
    double x = side * 13;
    // With a visor the loop stops on its first pass and no eyes are drawn; the visor block below
    // draws a glowing band instead.
    if (f.visor) break;
    if (ex == 1) {  // smiling: closed arcs
      cairo_new_path(cr);
      // Cairo's y axis points down, so running negatively from -0.3 to pi+0.3 sweeps over the top
      // of the circle and gives the upturned arc of a closed, smiling eye.
      cairo_arc_negative(cr, x, ey + 3, 7, -0.3, M_PI + 0.3);
      set(cr, kInk);
      cairo_set_line_width(cr, 2.6);
      cairo_stroke(cr);
      continue;
    }
    // The shaken face gets a taller white (11 instead of 9) and a smaller iris (3.5 instead of
    // 5.5), which gives a wide-eyed stare.
    double h = ex == 3 ? 11 : 9;
    ellipse(cr, x, ey, 7.5, h);
    set(cr, {1, 1, 1, 1});
    cairo_fill_preserve(cr);
    outline(cr, 1.6);
    double ir = ex == 3 ? 3.5 : 5.5;
    ellipse(cr, x + side * 0.5, ey + 1, ir, ir * 1.25);
    fill_ball(cr, f.eyes, x, ey + 1, ir * 1.3, x - 1.5, ey - 2);
    cairo_new_path(cr);
    if (f.machine) glow(cr, x, ey + 1, ir * 1.8, with_alpha(f.eyes, 0.7));
    ellipse(cr, x + 0.5, ey + 1.5, ir * 0.45, ir * 0.6);
    set(cr, kInk);
    cairo_fill(cr);
    cairo_arc(cr, x - 2, ey - 2.5, 1.8, 0, 2 * M_PI);
    set(cr, {1, 1, 1, 1});
    cairo_fill(cr);
    // Upper lid line.
    cairo_new_path(cr);
    // The arc from 1.15 pi to 1.85 pi lies above the eye centre, so the lid line caps the top of
    // the eye.
    cairo_arc(cr, x, ey + 1, 8.5, M_PI * 1.15, M_PI * 1.85);
    set(cr, kInk);
    cairo_set_line_width(cr, 2.8);
    cairo_stroke(cr);
  }
  if (f.visor) {
    poly(cr, {-31, -12, 31, -12, 28, 6, -28, 6}, 1, 1, 0, 0);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -12, 0, 6);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.2, 0.2, 0.28);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.05, 0.05, 0.08);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    outline(cr, lw);
    // Band brightness: angry 1.0, shaken 0.4, otherwise 0.7. The halo uses 0.35 times that value,
    // for example 0.245 when calm.
    double glow_w = ex == 2 ? 1.0 : ex == 3 ? 0.4 : 0.7;
    cairo_rectangle(cr, -24, -5, 48, 3);
    set(cr, with_alpha(f.eyes, glow_w));
    cairo_fill(cr);
    glow(cr, 0, -3.5, 26, with_alpha(f.eyes, 0.35 * glow_w));
  }
  // Brows.
  for (double side : {-1.0, 1.0}) {
    // Angry (tilt 5) gives an outer end at y -15 and an inner end at -9, so the brows slant down
    // toward the nose. Shaken gives an outer end at -16.4 and an inner end at -20, so the inner
    // ends rise.
    double tilt = ex == 2 ? 5 : ex == 3 ? -3 : 0;
    cairo_move_to(cr, side * 21, -14 - tilt * 0.2 - (ex == 3 ? 3 : 0));
    cairo_line_to(cr, side * 6, -14 + tilt - (ex == 3 ? 3 : 0));
    set(cr, hair_d);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  // Mouth.
  cairo_new_path(cr);
  // The smile arc from 0.2 to pi-0.2 bows downward into a U. The angry curve has control points
  // above its ends, which makes a frown. Shaken builds an oval that is filled below before it is
  // stroked.
  switch (ex) {
    case 1: cairo_arc(cr, 0, 14, 7, 0.2, M_PI - 0.2); break;
    case 2:
      cairo_move_to(cr, -7, 20);
      cairo_curve_to(cr, -3, 17, 3, 17, 7, 20);
      break;
    case 3: ellipse(cr, 0, 20, 4, 5); break;
    default:
      cairo_move_to(cr, -5, 19);
      cairo_line_to(cr, 5, 19);
  }
  if (ex == 3) {
    set(cr, hex("#7a2030"));
    cairo_fill_preserve(cr);
  }
  set(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  if (ex == 1) {  // blush
    for (double side : {-1.0, 1.0}) glow(cr, side * 19, 10, 6, {1, 0.4, 0.45, 0.45});
  }
  if (ex == 3) {  // a bead of sweat
    poly(cr, {26, -16, 30, -6, 26, -3, 22, -6}, 1, 1, 0, 0);
    set(cr, {0.7, 0.9, 1, 0.95});
    cairo_fill_preserve(cr);
    outline(cr, 1.2);
  }
  // Hair in front: fringe by style.
  cairo_new_path(cr);
  // Styles 0, 3 and any unknown style share the default parted fringe.
  switch (f.hair_style) {
    case 1:  // spiky
      poly(cr, {-33, -6, -36, -30, -26, -46, -10, -52, 8, -50, 26, -44, 36, -28, 33, -6, 28, -18, 20, -10,
                14, -24, 4, -12, -6, -26, -14, -12, -22, -24, -28, -10}, 1, 1, 0, 0);
      break;
    case 4:  // cropped
      poly(cr, {-31, -8, -32, -30, -20, -42, 0, -45, 20, -42, 32, -30, 31, -8, 26, -22, 0, -28, -26, -22}, 1, 1, 0, 0);
      break;
    case 2:  // bob with straight fringe
      poly(cr, {-36, 24, -38, -20, -26, -44, 0, -48, 26, -44, 38, -20, 36, 24, 28, 22, 28, -12, -28, -12, -28, 22}, 1, 1, 0, 0);
      break;
    default:  // long (0) and ponytail (3): parted fringe
      poly(cr, {-34, 20, -36, -22, -22, -44, 0, -48, 22, -44, 36, -22, 34, 20, 28, 0, 26, -14, 12, -22, 4, -10,
                -2, -24, -14, -16, -24, -6, -28, 6}, 1, 1, 0, 0);
  }
  fill_shaded(cr, f.hair, -36, -48, 36, 20, 0.35, 0.45);
  outline(cr, lw);
  // Hair shine.
  cairo_new_path(cr);
  // The short arc runs across the upper left of the hair, between 1.2 pi and 1.45 pi around (0,
  // -20).
  cairo_arc(cr, 0, -20, 24, M_PI * 1.2, M_PI * 1.45);
  set(cr, {1, 1, 1, 0.45});
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The restore also undoes the round line cap set for the brows, so callers keep their own cap.
  cairo_restore(cr);
}

}  // namespace q4::assets::art
