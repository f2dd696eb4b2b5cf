// Prints, for every bullet palette and every colour vision, the closest two bullet kinds and
// the closest bullet to a shot or pickup, in CIEDE2000 (a markdown table).
#include <cstdio>
#include <string>
#include <vector>

#include "bullet_colours.h"
#include "colour_distance.h"

using namespace q4::colours;
using namespace q4::assets;

int main() {
  static const char* const palettes[BULLET_COLOUR_PALETTES] = {"design", "protan", "deutan",
                                                               "tritan", "high contrast"};
  std::vector<std::string> others;
  for (const char* c : kShotColours) others.push_back(c);
  for (const char* c : kPickupColours) others.push_back(c);
  std::printf("CIEDE2000 between the closest colours (Machado 2009 simulation, severity 1.0)\n\n");
  std::printf("| palette | vision | bullet vs bullet (kinds) | bullet vs shot/pickup (kind, colour) |\n");
  std::printf("|---|---|---|---|\n");
  for (int p = 0; p < BULLET_COLOUR_PALETTES; ++p) {
    const std::vector<std::string> bullets(kBulletColours[p], kBulletColours[p] + BULLET_KINDS);
    for (int v = 0; v < VISIONS; ++v) {
      const Closest in = closest_within(bullets, v), out = closest_between(bullets, others, v);
      std::printf("| %s | %s | %.1f (%d, %d) | %.1f (%d, %s) |\n", palettes[p], vision_name(v),
                  in.distance, in.a, in.b, out.distance, out.a, others[out.b].c_str());
    }
  }
  return 0;
}
