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
    {.kind = 55, .name = "fortress 55", .code = 165, .first_slot = 64},
    {.kind = 122, .name = "gunship 122", .code = 34, .first_slot = 128},
    {.kind = 129, .name = "gunship 129", .code = 23, .first_slot = 128},
    {.kind = 131, .name = "encounter 131", .code = 35, .first_slot = 128},
    {.kind = 270, .name = "end boss 270", .code = 115, .first_slot = 64},
    {.kind = 300, .name = "end boss 300", .code = 117, .first_slot = 64},
    // Parts whose starting values are fixed from their creation.
    {.kind = 61, .name = "part of 55", .child = part(3500, 20000, 144, 192, 4, 1, 8, 1, 13)},
    {.kind = 132, .name = "part of 131", .child = part(4000, 70000, 28, 28, 4, 10, 10, 1, 12)},
    {.kind = 284, .name = "part of 270", .child = part(100000, 0, 32, 32, 4, 1, 0, 0, 13)},
    {.kind = 285, .name = "part of 270", .child = part(100000, 0, 32, 32, 4, 1, 0, 0, 13)},
    {.kind = 286, .name = "part of 270", .child = part(100000, 0, 32, 32, 4, 1, 0, 0, 13)},
    {.kind = 301, .name = "part of 300", .child = part(18000, 100000, 96, 128, 4, 1, 8, 1, 13)},
    {.kind = 302, .name = "part of 300", .child = part(18000, 100000, 96, 128, 4, 1, 8, 1, 13)},
    {.kind = 305, .name = "part of 300", .child = part(30, 100, 32, 32, 4, 1, 0, 0, 12)},
};
}  // namespace

constexpr StageTypes unbuilt_types = stage_types(0, types);

}  // namespace q4
