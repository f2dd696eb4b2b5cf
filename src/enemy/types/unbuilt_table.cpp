// Types whose stages are not built yet: the map codes that place them and the starting values
// the child creation gives their fixed parts, so their stages only add behaviours. A stage's
// own table takes over a row by listing the type (and this row then goes).
#include "enemy/stage_types.h"

namespace q4 {

namespace {
constexpr ChildStart part(int hp, int points, int half_w, int half_h, int layer, int hit_class, int drop_small,
                          int drop_big, int death_sound) {
  return {.state = STATE_STARTING,
          .values = {.hp = hp, .points = points, .half_w = half_w, .half_h = half_h, .layer = layer,
                     .hit_class = hit_class, .drop_small = drop_small, .drop_big = drop_big,
                     .death_sound = death_sound}};
}

constexpr TypeRow types[] = {
    // Placed by the map.
    {.kind = 43, .name = "mid-stage boss 43", .code = 164, .first_slot = 64},
    {.kind = 52, .name = "gunship 52", .code = 37},
    {.kind = 290, .name = "end boss 290", .code = 116, .first_slot = 64},
    {.kind = 488, .name = "flier 488", .code = 240},
    {.kind = 489, .name = "flier 489", .code = 241},
    {.kind = 490, .name = "flier 490", .code = 242, .first_slot = 64},
    {.kind = 493, .name = "mid-stage boss 493", .code = 243},
    {.kind = 494, .name = "end boss 494", .code = 244, .first_slot = 64},
    // Parts whose starting values are fixed from their creation.
    {.kind = 50, .name = "part of 43", .child = part(120, 20000, 8, 8, 3, 1, 0, 0, 11)},
    {.kind = 496, .name = "part of 494", .child = part(2500, 300000, 16, 16, 4, 1, 8, 1, 12)},
    {.kind = 497, .name = "part of 494", .child = part(2500, 300000, 16, 16, 4, 1, 8, 1, 12)},
};
}  // namespace

constexpr StageTypes unbuilt_types = stage_types(0, types);

}  // namespace q4
