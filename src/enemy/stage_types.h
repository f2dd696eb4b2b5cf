// The type table: one row per enemy type with its number, name, behaviour, map spawn code and
// starting values. Each stage keeps its own table (types/stageN_table.cpp); the engine looks a
// type up in all of them, so a new stage only adds its table to the list in stage_types.cpp.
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

extern const StageTypes stage1_types;
extern const StageTypes stage2_types;
extern const StageTypes stage3_types;
extern const StageTypes stage4_types;
extern const StageTypes stage5_types;
extern const StageTypes stage6_types;

// The row of a type number, or nullptr.
const TypeRow* type_row(int kind);
// The row of a map spawn code, or nullptr.
const TypeRow* code_row(int code);
// "12 crawler"; "type 12" for a number without a row.
const char* type_name(int kind);

// Every table in lookup order (for tests and tools).
struct StageList {
  const StageTypes* const* tables;
  size_t count;
};
StageList all_stage_types();

}  // namespace q4
