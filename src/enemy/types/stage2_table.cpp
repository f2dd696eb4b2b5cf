// The types built for stage 2, by type number, and the starting values their parts get from
// the child creation.
#include "enemy/stage2.h"
#include "enemy/stage_types.h"

namespace q4 {

namespace {
constexpr TypeRow types[] = {
    {16, type_16_bunker_gun},        {25, type_25_rocket_battery},   {26, type_26_rocket_head},
    {27, type_27_heavy_tank},        {28, type_28_tank_turret},      {29, type_29_spotter_battery},
    {30, type_30_rotary_mount},      {31, type_31_spotter},          {32, type_32_missile_silo},
    {33, type_33_silo_hatch},        {34, type_34_missile_rack},     {35, type_35_siege_crawler},
    {36, type_36_flank_track},       {37, type_37_main_turret},      {38, type_38_twin_gun},
    {39, type_39_mine_layer},        {40, type_40_ground_mine},      {41, type_41_escape_craft},
    {90, type_90_drone},             {97, type_97_convoy_flagship},  {98, type_98_cargo_barge},
    {99, type_99_escort_gunship},    {100, type_100_drone_tender},   {101, type_101_bomber},
    {232, type_232_end_boss},        {233, type_233_wing_battery},   {234, type_234_bridge},
    {235, type_235_wing_gun},        {236, type_236_interceptor},    {237, type_237_rocket_pod},
    {238, type_238_command_turret},  {239, type_239_needle_gun},     {240, type_240_flare_nacelle},
    {241, type_241_keel_bay},        {242, type_242_second_form},    {243, type_243_armour_shell},
    {244, type_244_claw_cannon},
};

constexpr ChildRow children[] = {
    // Parts of the ground units (their carriers seat them).
    {.type = 28, .state = 1, .hp = 300, .points = 2000, .half_w = 24, .half_h = 24, .layer = 3,
     .hit_class = 2, .drop_small = 1, .drop_big = 0, .death_sound = 12},  // heavy tank's turret
    {.type = 30, .state = 1, .hp = 500, .points = 3000, .half_w = 32, .half_h = 32, .layer = 3,
     .hit_class = 2, .drop_small = 2, .drop_big = 0, .death_sound = 12},  // spotter battery's rotary mount
    {.type = 31, .state = 1, .hp = 150, .points = 1000, .half_w = 16, .half_h = 16, .layer = 3,
     .hit_class = 2, .drop_small = 1, .drop_big = 0, .death_sound = 11},  // the mount's spotter
    {.type = 33, .state = 1, .hp = 400, .points = 3000, .half_w = 48, .half_h = 32, .layer = 3,
     .hit_class = 1, .drop_small = 2, .drop_big = 0, .death_sound = 12},  // missile silo's hatch
    {.type = 34, .state = 1, .hp = 120, .points = 1000, .half_w = 16, .half_h = 24, .layer = 3,
     .hit_class = 1, .drop_small = 1, .drop_big = 0, .death_sound = 11},  // the hatch's missile racks
    // Mid-stage boss 35's parts and ミラ's escape craft (also from 242).
    {.type = 36, .state = 1, .hp = 800, .points = 5000, .half_w = 32, .half_h = 48, .layer = 3,
     .hit_class = 1, .drop_small = 3, .drop_big = 0, .death_sound = 13},  // flank tracks
    {.type = 37, .state = 1, .hp = 1200, .points = 10000, .half_w = 32, .half_h = 32, .layer = 3,
     .hit_class = 2, .drop_small = 4, .drop_big = 1, .death_sound = 13},  // main turret
    {.type = 38, .state = 1, .hp = 300, .points = 2000, .half_w = 16, .half_h = 16, .layer = 3,
     .hit_class = 2, .drop_small = 1, .drop_big = 0, .death_sound = 12},  // twin gun
    {.type = 39, .state = 1, .hp = 300, .points = 2000, .half_w = 20, .half_h = 20, .layer = 3,
     .hit_class = 2, .drop_small = 1, .drop_big = 0, .death_sound = 12},  // mine layers
    {.type = 40, .state = 1, .hp = 30, .points = 100, .half_w = 12, .half_h = 12, .layer = 3,
     .hit_class = 2, .drop_small = 0, .drop_big = 0, .death_sound = 11},  // ground mines
    {.type = 41, .state = 1, .hp = 1000, .points = 0, .half_w = 32, .half_h = 32, .layer = 4,
     .hit_class = 1, .drop_small = 0, .drop_big = 0, .death_sound = 13},  // escape craft, kept full
    // The air convoy's craft.
    {.type = 90, .state = 1, .hp = 30, .points = 300, .half_w = 16, .half_h = 16, .layer = 4,
     .hit_class = 10, .drop_small = 0, .drop_big = 0, .death_sound = 11},  // drone
    {.type = 99, .state = 1, .hp = 120, .points = 2000, .half_w = 24, .half_h = 48, .layer = 4,
     .hit_class = 10, .drop_small = 1, .drop_big = 0, .death_sound = 12},  // escort gunship
    {.type = 100, .state = 1, .hp = 600, .points = 20000, .half_w = 48, .half_h = 64, .layer = 4,
     .hit_class = 10, .drop_small = 3, .drop_big = 1, .death_sound = 13},  // drone tender
    {.type = 101, .state = 1, .hp = 400, .points = 10000, .half_w = 48, .half_h = 48, .layer = 4,
     .hit_class = 10, .drop_small = 2, .drop_big = 1, .death_sound = 13},  // bomber
    // End boss 232's parts, its second form 242 and that one's parts.
    {.type = 234, .state = 1, .hp = 3000, .points = 30000, .half_w = 48, .half_h = 40, .layer = 4,
     .hit_class = 1, .drop_small = 6, .drop_big = 1, .death_sound = 14},  // bridge
    {.type = 235, .state = 1, .hp = 500, .points = 5000, .half_w = 24, .half_h = 24, .layer = 4,
     .hit_class = 10, .drop_small = 2, .drop_big = 0, .death_sound = 13},  // wing guns
    {.type = 236, .state = 1, .hp = 240, .points = 3000, .half_w = 24, .half_h = 24, .layer = 4,
     .hit_class = 10, .drop_small = 1, .drop_big = 0, .death_sound = 12},  // interceptors
    {.type = 237, .state = 1, .hp = 120, .points = 1000, .half_w = 16, .half_h = 16, .layer = 4,
     .hit_class = 10, .drop_small = 1, .drop_big = 0, .death_sound = 11},  // rocket pods
    {.type = 238, .state = 1, .hp = 800, .points = 8000, .half_w = 24, .half_h = 24, .layer = 4,
     .hit_class = 10, .drop_small = 2, .drop_big = 0, .death_sound = 13},  // command turret
    {.type = 239, .state = 1, .hp = 400, .points = 4000, .half_w = 16, .half_h = 16, .layer = 4,
     .hit_class = 10, .drop_small = 1, .drop_big = 0, .death_sound = 12},  // needle gun
    {.type = 240, .state = 1, .hp = 600, .points = 5000, .half_w = 24, .half_h = 32, .layer = 4,
     .hit_class = 10, .drop_small = 2, .drop_big = 0, .death_sound = 13},  // flare nacelles
    {.type = 241, .state = 1, .hp = 2000, .points = 20000, .half_w = 48, .half_h = 32, .layer = 4,
     .hit_class = 1, .drop_small = 5, .drop_big = 1, .death_sound = 13},  // keel bay
    {.type = 242, .state = 1, .hp = 5000, .points = 100000, .half_w = 64, .half_h = 64, .layer = 4,
     .hit_class = 1, .drop_small = 5, .drop_big = 1, .death_sound = 14},  // core craft, the second form
    {.type = 243, .state = 1, .hp = 4000, .points = 10000, .half_w = 64, .half_h = 48, .layer = 4,
     .hit_class = 1, .drop_small = 16, .drop_big = 1, .death_sound = 14},  // armour shell
    {.type = 244, .state = 1, .hp = 1500, .points = 20000, .half_w = 32, .half_h = 32, .layer = 4,
     .hit_class = 10, .drop_small = 4, .drop_big = 0, .death_sound = 13},  // claw cannons
};
}  // namespace

constexpr StageTypes stage2_types = stage_types(2, types, children);

}  // namespace q4
