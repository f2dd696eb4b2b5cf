// The types built for stage 2, by type number, and the starting values their parts get from
// the child creation.
#include "enemy/stage2.h"
#include "enemy/stage_types.h"

namespace q4 {

namespace {
// Pairs each stage 2 type number with the function that runs it every frame. Rows go up by type
// number: the harbour units (16 to 34), boss 35's parts, the air convoy (90 to 101), then end boss
// 232 and its parts. Each type in the children table below has a row here. So does 26, the rocket
// head, which type 25 makes itself with make_part rather than through child creation. The array
// sits in an unnamed namespace, so only this file can name it, and stage2_types takes it in below.
constexpr TypeRow types[] = {
    {16, type_16_mortar_pit},        {25, type_25_rocket_battery},   {26, type_26_rocket_head},
    {27, type_27_sea_battery},        {28, type_28_twin_gun},      {29, type_29_gunboat},
    {30, type_30_deck_gun},      {31, type_31_radar_mast},          {32, type_32_submarine},
    {33, type_33_missile_hatches},        {34, type_34_missile_tube},     {35, type_35_cruiser},
    {36, type_36_main_turret},       {37, type_37_bridge},      {38, type_38_radar},
    {39, type_39_mine_mortar},        {40, type_40_sea_mine},      {41, type_41_escape_craft},
    {90, type_90_drone},             {97, type_97_convoy_flagship},  {98, type_98_cargo_barge},
    {99, type_99_escort_gunship},    {100, type_100_drone_tender},   {101, type_101_bomber},
    {232, type_232_sea_fortress},        {233, type_233_nacelle},   {234, type_234_bow_armour},
    {235, type_235_nacelle_turret},        {236, type_236_drone},    {237, type_237_rocket_pod},
    {238, type_238_bow_cannon},  {239, type_239_plasma_lens},     {240, type_240_warhead_rack},
    {241, type_241_bridge_tower},        {242, type_242_core_craft},    {243, type_243_gun_jaw},
    {244, type_244_emitter},
};

// Starting values that child creation gives each part, by type. Every row starts in state 1, the
// starting state whose case in the part's behaviour seats it on its carrier, as seat_on does for
// 28, 30, 33 and 34. The hit class uses the values the ground behaviours write: 2 can be hit and 1
// is armoured. So the missile hatches (33) and tubes (34) begin at 1, and their own code sets 2
// only while the hatch cycle is from 90 to 179. For example, the class is 2 at cycle 100 and back
// to 1 at cycle 200.
constexpr ChildRow children[] = {
    // Parts of the ground units (their carriers seat them).
    {.type = 28, .state = 1, .hp = 300, .points = 2000, .half_w = 24, .half_h = 24, .layer = 3,
     .hit_class = 2, .drop_small = 1, .drop_big = 0, .death_sound = 12},  // sea battery's twin gun
    {.type = 30, .state = 1, .hp = 500, .points = 3000, .half_w = 32, .half_h = 32, .layer = 3,
     .hit_class = 2, .drop_small = 2, .drop_big = 0, .death_sound = 12},  // gunboat's deck gun
    {.type = 31, .state = 1, .hp = 150, .points = 1000, .half_w = 16, .half_h = 16, .layer = 3,
     .hit_class = 2, .drop_small = 1, .drop_big = 0, .death_sound = 11},  // gunboat's radar mast
    {.type = 33, .state = 1, .hp = 400, .points = 3000, .half_w = 48, .half_h = 32, .layer = 3,
     .hit_class = 1, .drop_small = 2, .drop_big = 0, .death_sound = 12},  // submarine's missile hatches
    {.type = 34, .state = 1, .hp = 120, .points = 1000, .half_w = 16, .half_h = 24, .layer = 3,
     .hit_class = 1, .drop_small = 1, .drop_big = 0, .death_sound = 11},  // missiles in their tubes
    // Mid-stage boss 35's parts and ミラ's escape craft (also from 242).
    {.type = 36, .state = 1, .hp = 800, .points = 5000, .half_w = 32, .half_h = 32, .layer = 3,
     .hit_class = 1, .drop_small = 3, .drop_big = 0, .death_sound = 13},  // main turrets
    {.type = 37, .state = 1, .hp = 1200, .points = 10000, .half_w = 44, .half_h = 56, .layer = 3,
     .hit_class = 2, .drop_small = 4, .drop_big = 1, .death_sound = 13},  // armoured bridge
    {.type = 38, .state = 1, .hp = 300, .points = 2000, .half_w = 16, .half_h = 16, .layer = 3,
     .hit_class = 2, .drop_small = 1, .drop_big = 0, .death_sound = 12},  // fire-control radar
    {.type = 39, .state = 1, .hp = 300, .points = 2000, .half_w = 20, .half_h = 20, .layer = 3,
     .hit_class = 2, .drop_small = 1, .drop_big = 0, .death_sound = 12},  // mine mortars
    {.type = 40, .state = 1, .hp = 30, .points = 100, .half_w = 12, .half_h = 12, .layer = 3,
     .hit_class = 2, .drop_small = 0, .drop_big = 0, .death_sound = 11},  // sea mines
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
    {.type = 234, .state = 1, .hp = 2000, .points = 30000, .half_w = 64, .half_h = 64, .layer = 4,
     .hit_class = 1, .drop_small = 6, .drop_big = 1, .death_sound = 14},  // bow armour
    {.type = 235, .state = 1, .hp = 500, .points = 5000, .half_w = 24, .half_h = 24, .layer = 4,
     .hit_class = 10, .drop_small = 2, .drop_big = 0, .death_sound = 13},  // nacelle turrets
    {.type = 236, .state = 1, .hp = 240, .points = 3000, .half_w = 24, .half_h = 24, .layer = 4,
     .hit_class = 10, .drop_small = 1, .drop_big = 0, .death_sound = 12},  // escort drones
    {.type = 237, .state = 1, .hp = 120, .points = 1000, .half_w = 16, .half_h = 16, .layer = 4,
     .hit_class = 10, .drop_small = 1, .drop_big = 0, .death_sound = 11},  // rocket pods
    {.type = 238, .state = 1, .hp = 800, .points = 8000, .half_w = 24, .half_h = 24, .layer = 4,
     .hit_class = 10, .drop_small = 2, .drop_big = 0, .death_sound = 13},  // bow cannon
    {.type = 239, .state = 1, .hp = 400, .points = 4000, .half_w = 16, .half_h = 16, .layer = 4,
     .hit_class = 10, .drop_small = 1, .drop_big = 0, .death_sound = 12},  // plasma lens
    {.type = 240, .state = 1, .hp = 600, .points = 5000, .half_w = 24, .half_h = 32, .layer = 4,
     .hit_class = 10, .drop_small = 2, .drop_big = 0, .death_sound = 13},  // warhead racks
    {.type = 241, .state = 1, .hp = 2000, .points = 20000, .half_w = 64, .half_h = 40, .layer = 4,
     .hit_class = 1, .drop_small = 5, .drop_big = 1, .death_sound = 13},  // bridge tower
    {.type = 242, .state = 1, .hp = 5000, .points = 100000, .half_w = 64, .half_h = 64, .layer = 4,
     .hit_class = 1, .drop_small = 5, .drop_big = 1, .death_sound = 14},  // core craft, the second form
    {.type = 243, .state = 1, .hp = 4000, .points = 10000, .half_w = 64, .half_h = 48, .layer = 4,
     .hit_class = 1, .drop_small = 16, .drop_big = 1, .death_sound = 14},  // gun jaw
    {.type = 244, .state = 1, .hp = 900, .points = 20000, .half_w = 32, .half_h = 32, .layer = 4,
     .hit_class = 10, .drop_small = 4, .drop_big = 0, .death_sound = 13},  // emitters
};
}  // namespace

// Built at compile time from the stage number and both tables. As a constexpr variable it must be
// constantly initialised, so the build fails if stage_types cannot evaluate these rows as a
// constant expression. It is a const variable at namespace scope that is neither inline nor
// extern, so it has internal linkage and the name stage2_types refers to this file's object only.
constexpr StageTypes stage2_types = stage_types(2, types, children);

}  // namespace q4
