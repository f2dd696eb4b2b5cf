// The colour-distance measure and the bullet palettes it chose: each palette keeps the bullets
// further apart, as its own colour vision sees them, than the design does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bullet_colours.h"
#include "colour_distance.h"

using namespace q4::colours;
using namespace q4::assets;

namespace {

TEST(ColourDistance, Ciede2000MatchesThePublishedPairs) {
  // Sharma, Wu and Dalal (2005), table 1: pairs 1, 7, 17 and 25.
  struct Case { Lab x, y; double want; };
  const Case cases[] = {
      {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
      {{50, 0, 0}, {50, -1, 2}, 2.3669},
      {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
  };
  for (const Case& c : cases) EXPECT_NEAR(ciede2000(c.x, c.y), c.want, 1e-4) << c.want;
}

TEST(ColourDistance, SimulationsKeepGreysAndLoseTheirOwnAxis) {
  for (int v = 0; v < VISIONS; ++v) {
    const Rgb g = simulate({128, 128, 128}, v);
    EXPECT_NEAR(g.r, 128, 1) << vision_name(v);
    EXPECT_NEAR(g.g, 128, 1) << vision_name(v);
    EXPECT_NEAR(g.b, 128, 1) << vision_name(v);
  }
  // A red and a green of the same lightness run together for protanopes and deuteranopes,
  // not for tritanopes.
  const Lab red = to_lab(simulate(parse_hex("#d05050"), NORMAL));
  const Lab green = to_lab(simulate(parse_hex("#708060"), NORMAL));
  EXPECT_GT(ciede2000(red, green), 30);
  for (int v : {PROTANOPIA, DEUTERANOPIA}) {
    const double d = ciede2000(to_lab(simulate(parse_hex("#d05050"), v)),
                               to_lab(simulate(parse_hex("#708060"), v)));
    EXPECT_LT(d, 10) << vision_name(v);
  }
}

std::vector<std::string> palette(int p) {
  return {kBulletColours[p], kBulletColours[p] + BULLET_KINDS};
}

TEST(BulletPalettes, EachKeepsItsBulletsFurtherApartThanTheDesignForItsVision) {
  std::vector<std::string> others;
  for (const char* c : kShotColours) others.push_back(c);
  for (const char* c : kPickupColours) others.push_back(c);
  struct Case { int palette, vision; };
  const Case cases[] = {{1, PROTANOPIA}, {2, DEUTERANOPIA}, {3, TRITANOPIA}, {4, NORMAL}};
  for (const Case& c : cases) {
    const double design = closest_within(palette(0), c.vision).distance;
    const double chosen = closest_within(palette(c.palette), c.vision).distance;
    EXPECT_GT(chosen, design + 1.5) << vision_name(c.vision);
    EXPECT_GT(chosen, 4.5) << vision_name(c.vision);
    EXPECT_GT(closest_between(palette(c.palette), others, c.vision).distance, 8)
        << vision_name(c.vision);
  }
}

}  // namespace
