// The types built for stage 3, by type number, and the starting values their parts get from
// the child creation. The cargo 111's values are among the fixed ones of the child creation.
#include "enemy/stage3.h"
#include "enemy/stage_types.h"

namespace q4 {

namespace {
constexpr TypeRow types[] = {
    {103, type_103_orbit_frigate}, {104, type_104_orbit_pod},   {105, type_105_lance},
    {110, type_110_freight_lift},  {111, type_111_cargo},       {112, type_112_flak_tower},
    {113, type_113_flak_shell},    {114, type_114_roof_gun},    {115, type_115_mid_boss},
    {116, type_116_wing_cannon},   {117, type_117_prow},        {118, type_118_dart},
    {119, type_119_tail_link},     {120, type_120_escape_craft}, {250, type_250_end_boss},
    {251, type_251_arm},           {252, type_252_arm_cannon},  {253, type_253_chain_link},
    {254, type_254_flail},         {255, type_255_spark_drone}, {256, type_256_pylon},
    {257, type_257_rocket_cell},   {259, type_259_side_gun},    {260, type_260_gun_barrel},
    {261, type_261_second_form},   {262, type_262_shell},       {263, type_263_crown},
};

constexpr ChildRow children[] = {
    // The orbit frigate's parts.
    {.type = 104, .state = 1, .hp = 300, .points = 3000, .half_w = 16, .half_h = 16, .layer = 4,
     .hit_class = 10, .drop_small = 1, .drop_big = 0, .death_sound = 12},  // orbit pods
    {.type = 105, .state = 1, .hp = 400, .points = 4000, .half_w = 16, .half_h = 24, .layer = 4,
     .hit_class = 10, .drop_small = 2, .drop_big = 0, .death_sound = 12},  // lance
    // The freight lift's parts (the roof gun 114 is made directly by the lift).
    {.type = 112, .state = 1, .hp = 400, .points = 4000, .half_w = 24, .half_h = 32, .layer = 3,
     .hit_class = 2, .drop_small = 2, .drop_big = 0, .death_sound = 12},  // flak towers
    {.type = 113, .state = 1, .hp = 60, .points = 1000, .half_w = 16, .half_h = 16, .layer = 4,
     .hit_class = 10, .drop_small = 1, .drop_big = 0, .death_sound = 11},  // flak shells
    // Mid-stage boss 115's parts and ミラ's escape craft (also from 261).
    {.type = 116, .state = 1, .hp = 900, .points = 8000, .half_w = 32, .half_h = 32, .layer = 4,
     .hit_class = 1, .drop_small = 3, .drop_big = 0, .death_sound = 13},  // wing cannons
    {.type = 117, .state = 1, .hp = 1500, .points = 15000, .half_w = 32, .half_h = 24, .layer = 4,
     .hit_class = 1, .drop_small = 4, .drop_big = 1, .death_sound = 13},  // prow, the lock
    {.type = 118, .state = 1, .hp = 40, .points = 300, .half_w = 12, .half_h = 12, .layer = 4,
     .hit_class = 10, .drop_small = 0, .drop_big = 0, .death_sound = 11},  // darts
    {.type = 119, .state = 1, .hp = 400, .points = 3000, .half_w = 16, .half_h = 16, .layer = 4,
     .hit_class = 1, .drop_small = 1, .drop_big = 0, .death_sound = 12},  // tail links
    {.type = 120, .state = 1, .hp = 1000, .points = 0, .half_w = 32, .half_h = 32, .layer = 4,
     .hit_class = 1, .drop_small = 0, .drop_big = 0, .death_sound = 13},  // escape craft, kept full
    // End boss 250's parts (the links' hit points come from the link that makes them).
    {.type = 251, .state = 1, .hp = 2000, .points = 50000, .half_w = 64, .half_h = 64, .layer = 4,
     .hit_class = 1, .drop_small = 5, .drop_big = 1, .death_sound = 13},  // arms
    {.type = 252, .state = 1, .hp = 1500, .points = 50000, .half_w = 64, .half_h = 64, .layer = 4,
     .hit_class = 1, .drop_small = 5, .drop_big = 1, .death_sound = 13},  // arm cannons
    {.type = 253, .state = 1, .hp = 0, .points = 2000, .half_w = 16, .half_h = 16, .layer = 4,
     .hit_class = 10, .drop_small = 3, .drop_big = 0, .death_sound = 13},  // chain links
    {.type = 254, .state = 1, .hp = 2000, .points = 10000, .half_w = 16, .half_h = 16, .layer = 4,
     .hit_class = 10, .drop_small = 3, .drop_big = 1, .death_sound = 13},  // flail
    {.type = 255, .state = 1, .hp = 60, .points = 500, .half_w = 16, .half_h = 16, .layer = 4,
     .hit_class = 10, .drop_small = 0, .drop_big = 0, .death_sound = 11},  // spark drones
    {.type = 256, .state = 1, .hp = 1500, .points = 50000, .half_w = 32, .half_h = 64, .layer = 4,
     .hit_class = 1, .drop_small = 5, .drop_big = 1, .death_sound = 13},  // pylons
    {.type = 257, .state = 1, .hp = 600, .points = 6000, .half_w = 16, .half_h = 16, .layer = 4,
     .hit_class = 10, .drop_small = 2, .drop_big = 0, .death_sound = 12},  // rocket cells
    {.type = 259, .state = 1, .hp = 1000, .points = 5000, .half_w = 32, .half_h = 32, .layer = 4,
     .hit_class = 10, .drop_small = 4, .drop_big = 1, .death_sound = 13},  // side guns
    {.type = 260, .state = 1, .hp = 800, .points = 5000, .half_w = 16, .half_h = 16, .layer = 4,
     .hit_class = 10, .drop_small = 4, .drop_big = 1, .death_sound = 13},  // barrels
    // Its second form 261 and that one's parts.
    {.type = 261, .state = 1, .hp = 4500, .points = 100000, .half_w = 64, .half_h = 64, .layer = 4,
     .hit_class = 1, .drop_small = 5, .drop_big = 1, .death_sound = 14},  // second form
    {.type = 262, .state = 1, .hp = 2800, .points = 10000, .half_w = 64, .half_h = 48, .layer = 4,
     .hit_class = 1, .drop_small = 16, .drop_big = 1, .death_sound = 14},  // shell
    {.type = 263, .state = 1, .hp = 3000, .points = 10000, .half_w = 64, .half_h = 48, .layer = 4,
     .hit_class = 1, .drop_small = 16, .drop_big = 1, .death_sound = 14},  // crown
};
}  // namespace

constexpr StageTypes stage3_types = stage_types(3, types, children);

}  // namespace q4
