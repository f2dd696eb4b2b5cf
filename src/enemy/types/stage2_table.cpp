// The behaviours of the types built for stage 2, by type number.
#include "enemy/stage2.h"

namespace q4 {

namespace {
struct Row {
  int kind;
  Behaviour behaviour;
};
constexpr Row rows[] = {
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
}  // namespace

Behaviour stage2_behaviour(int kind) {
  for (const Row& r : rows)
    if (r.kind == kind) return r.behaviour;
  return nullptr;
}

}  // namespace q4
