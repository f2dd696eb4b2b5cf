// The speakers' faces, shared by the dialogue faces and the pilot portraits.
#pragma once
#include <cairo.h>

#include "art.h"

namespace q4::assets::art {

struct FaceLook {
  Col skin, hair, eyes, suit;
  int hair_style;  // 0 long, 1 short spiky, 2 bob, 3 ponytail, 4 cropped
  bool visor;      // a helmet visor over the eyes (masked opponents)
  bool machine;    // a synthetic face: panel lines, glowing eyes
};

// 0..5 the pilots (character ids); 6 masked commander, 7 android, 8 rival ace, 9 old general,
// 10 the core, 11 the fleet's leader, 12 the air-defence commander.
FaceLook face_look(int who);
// Expression 0 calm, 1 smile, 2 angry, 3 shaken. Head centred at (cx, cy), scale 1 = 128 px
// face cell; with `bust` the neck, shoulders and flight suit are drawn below.
void draw_face(cairo_t* cr, const FaceLook& f, int expression, double cx, double cy, double scale,
               bool bust);

}  // namespace q4::assets::art
