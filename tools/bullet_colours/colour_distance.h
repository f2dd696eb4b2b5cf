// Colour distance as a person with a given colour vision sees it: sRGB through the Machado,
// Oliveira and Fernandes (2009) dichromacy matrices at severity 1.0 (applied to linear RGB),
// then CIELAB (D65) and CIEDE2000.
#pragma once
#include <string>
#include <vector>

namespace q4::colours {

enum Vision : int { NORMAL = 0, PROTANOPIA = 1, DEUTERANOPIA = 2, TRITANOPIA = 3, VISIONS = 4 };
const char* vision_name(int vision);

struct Lab {
  double L, a, b;
};
struct Rgb {
  int r, g, b;
};

Rgb parse_hex(const char* hex);  // "#rrggbb"
// The colour as `vision` sees it, in sRGB (for pictures of the simulation).
Rgb simulate(Rgb c, int vision);
Lab to_lab(Rgb c);
double ciede2000(const Lab& x, const Lab& y);

// The closest pair within `set`, and the closest pair of one of `set` with one of `others`,
// under `vision`: the distance and the two indexes.
struct Closest {
  double distance = 1e9;
  int a = -1, b = -1;
};
Closest closest_within(const std::vector<std::string>& set, int vision);
Closest closest_between(const std::vector<std::string>& set, const std::vector<std::string>& others,
                        int vision);

}  // namespace q4::colours
