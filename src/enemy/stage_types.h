// The type table: one row per enemy type with its number, name, behaviour, map spawn code and
// starting values. Each stage keeps its own table (types/stageN_table.h); the engine looks a
// type up in all of them, so a new stage only adds its table to the list in type_tables.h.
#pragma once

#include <cstddef>

#include "enemy/framework.h"

namespace q4 {

constexpr int NO_CODE = -1;

// What the child creation (spawn_child_enemy) gives a type.
struct ChildStart {
  int state = STATE_FREE;  // STATE_FREE: nothing of its own, only the common defaults
  EnemyStart values = {};
  int dx = 0, dy = 0;      // pixels from the parent
};

struct TypeRow {
  int kind;
  const char* name;                  // in tests' messages and the docs
  Behaviour behaviour = nullptr;     // nullptr: the type's stage is not built yet
  int code = NO_CODE;                // map spawn code that places it
  int first_slot = 0;                // where the search for a free slot starts when placed
  EnemyStart start = {};             // what its own start gives it (start_enemy), placed by the
                                     // map or made directly by its carrier
  ChildStart child = {};             // what spawn_child_enemy gives it
  bool made_directly = false;        // made by its carrier (make_part) or a launcher (launch_missile)
};

struct StageTypes {
  int stage;
  const TypeRow* types;
  size_t type_count;
};

template <size_t T>
constexpr StageTypes stage_types(int stage, const TypeRow (&types)[T]) {
  return {stage, types, T};
}

// The first type with a behaviour that nothing brings into being: no map code, no child start
// and not made directly (a map-placed type whose row lost its code); -1 when there is none.
constexpr int first_type_without_a_maker(const StageTypes* tables, size_t count) {
  for (size_t t = 0; t < count; ++t)
    for (size_t i = 0; i < tables[t].type_count; ++i) {
      const TypeRow& r = tables[t].types[i];
      if (r.behaviour && r.code == NO_CODE && r.child.state == STATE_FREE && !r.made_directly) return r.kind;
    }
  return -1;
}

// The first map code that two rows give, or one that no map cell can hold; NO_CODE when none.
constexpr int first_bad_code(const StageTypes* tables, size_t count) {
  for (size_t t = 0; t < count; ++t)
    for (size_t i = 0; i < tables[t].type_count; ++i) {
      const int code = tables[t].types[i].code;
      if (code == NO_CODE) continue;
      if (code < 0 || code > 254) return code;  // 255 is a map's empty cell
      for (size_t u = t; u < count; ++u)
        for (size_t j = u == t ? i + 1 : 0; j < tables[u].type_count; ++j)
          if (tables[u].types[j].code == code) return code;
    }
  return NO_CODE;
}

// The row of a type number, or nullptr.
const TypeRow* type_row(int kind);
// The row of a map spawn code, or nullptr.
const TypeRow* code_row(int code);
// "12 crawler"; "type 12" for a number without a row.
const char* type_name(int kind);

// Every table in lookup order (for tests and tools).
struct StageList {
  const StageTypes* tables;
  size_t count;
};
StageList all_stage_types();

}  // namespace q4
