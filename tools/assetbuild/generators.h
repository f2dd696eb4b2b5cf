// Procedural art drawn in C++: a generator fills one cell of a sheet.
#pragma once
#include <cairo.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace q4::assets {

struct GeneratorParams {
  std::map<std::string, std::string> values;
  std::vector<std::string>* errors = nullptr;  // bad values are reported here

  double number(const std::string& key, double fallback) const;
  // "#rrggbb" or "#rrggbbaa", components 0..1.
  void colour(const std::string& key, const char* fallback, double rgba[4]) const;
};

struct BuildContext;

struct GeneratorCell {
  cairo_t* cr;       // origin at the cell's top left, clipped to it
  int width, height;  // cell size in pixels
  int frame, frames;  // index in a grid of cells, and the grid's size
  const GeneratorParams& params;
  BuildContext* ctx = nullptr;  // for generators that read files (fonts): records them as inputs
};

using Generator = std::function<void(const GeneratorCell&)>;

// Generators are registered by name before any sheet is built; names are unique.
void register_generator(const std::string& name, Generator g);
const Generator* find_generator(const std::string& name);
std::vector<std::string> generator_names();

// Built-in generators, registered by register_builtin_generators():
//   radial_glow  colour=#rrggbb[aa] radius=0..1 (of the half-size) core=0..1 (solid centre) falloff=exponent
//   ring         colour=... width=px; the ring grows from the centre over the frames, fading out
void register_builtin_generators();

// The game's art, registered by register_builtin_generators() (docs/art.md lists them).
void register_sprite_generators();
void register_effect_generators();
void register_ui_generators();
void register_picture_generators();
// The CG rewards and the manual's page of pilots (art_rewards.cpp).
void register_reward_generators();
// Stage 1's tiles, enemies, bosses and cut-ins (art_stage1*.cpp).
void register_stage1_generators();
// The story scenes' screen and pictures, the staff roll's cards and strips (art_story.cpp).
void register_story_generators();
// Stage 2's (art_stage2*.cpp).
void register_stage2_generators();
// Stage 3's (art_stage3*.cpp).
void register_stage3_generators();
// Stage 4's (art_stage4*.cpp).
void register_stage4_generators();
// Stage 6's (art_stage6*.cpp).
void register_stage6_generators();
// Stage 5's (art_stage5*.cpp).
void register_stage5_generators();

}  // namespace q4::assets
