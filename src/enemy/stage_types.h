// The types each stage after the first brings: their behaviours and the starting values their
// parts get from the child creation, one table per stage. The engine looks a type up in all of
// them, so a new stage only adds its table to the list in stage_types.cpp.
#pragma once

#include <cstddef>

#include "enemy/framework.h"

namespace q4 {

struct TypeRow {
  int kind;
  Behaviour behaviour;
};

// Starting values a child gets from its creation. dx, dy: pixels from the parent.
struct ChildRow {
  int type, state, hp, points, half_w, half_h, layer, hit_class, drop_small, drop_big,
      death_sound, dx = 0, dy = 0;  // rows that leave dx, dy out sit on the parent
};

struct StageTypes {
  int stage;
  const TypeRow* types;
  size_t type_count;
  const ChildRow* children;
  size_t child_count;
};

template <size_t T, size_t C>
constexpr StageTypes stage_types(int stage, const TypeRow (&types)[T], const ChildRow (&children)[C]) {
  return {stage, types, T, children, C};
}

extern const StageTypes stage2_types;
extern const StageTypes stage3_types;

// The behaviour of a type some stage's table lists; nullptr for any other type.
Behaviour stage_behaviour(int kind);
// The starting values of a child type some stage's table lists; nullptr for any other type.
const ChildRow* stage_child_row(int type);

}  // namespace q4
