// The behaviours of the types built for stage 2, by type number.
#include "enemy/stage2.h"

namespace q4 {

namespace {
struct Row {
  int kind;
  Behaviour behaviour;
};
constexpr Row rows[] = {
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
}  // namespace

Behaviour stage2_behaviour(int kind) {
  for (const Row& r : rows)
    if (r.kind == kind) return r.behaviour;
  return nullptr;
}

}  // namespace q4
