// Every stage's type table in lookup order, and what follows from the tables alone: the map
// spawn codes. Only data (behaviours are named, never called), worked out when compiling, so
// the asset builder reads the codes from here too and a map can place exactly the codes that
// some row gives.
#pragma once

#include "enemy/stage_types.h"
#include "enemy/types/stage1_table.h"
#include "enemy/types/stage2_table.h"
#include "enemy/types/stage3_table.h"
#include "enemy/types/stage4_table.h"
#include "enemy/types/stage5_table.h"
#include "enemy/types/stage6_table.h"

namespace q4 {

// The first table that lists a type or a code wins.
inline constexpr StageTypes type_tables[] = {
    stage_types(1, stage1_table::rows), stage_types(2, stage2_table::rows), stage_types(3, stage3_table::rows),
    stage_types(4, stage4_table::rows), stage_types(5, stage5_table::rows), stage_types(6, stage6_table::rows),
};

constexpr size_t TYPE_TABLE_COUNT = sizeof type_tables / sizeof type_tables[0];
static_assert(first_type_without_a_maker(type_tables, TYPE_TABLE_COUNT) == -1,
              "a type with a behaviour that nothing makes: a map-placed type needs its .code");
static_assert(first_bad_code(type_tables, TYPE_TABLE_COUNT) == NO_CODE,
              "a map code given by two rows, or one a map cell cannot hold (0..254)");

constexpr int MAP_CODES = 256;  // a map cell holds one byte; 255 is an empty cell

struct MapCodeSet {
  bool placed[MAP_CODES] = {};
};

constexpr MapCodeSet map_code_set() {
  MapCodeSet set;
  for (const StageTypes& st : type_tables)
    for (size_t i = 0; i < st.type_count; ++i)
      if (st.types[i].code >= 0 && st.types[i].code < MAP_CODES) set.placed[st.types[i].code] = true;
  return set;
}

// The codes that place a type.
inline constexpr MapCodeSet map_codes = map_code_set();

}  // namespace q4
