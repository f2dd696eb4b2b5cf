#include "enemy/stage_types.h"

namespace q4 {

namespace {
const StageTypes* const stages[] = {&stage2_types, &stage3_types};

// Types are looked up for every slot on every frame: a table by type number, built once.
constexpr int KINDS = 512;
struct ByKind {
  Behaviour behaviour[KINDS] = {};
  const ChildRow* child[KINDS] = {};
  ByKind() {
    for (const StageTypes* st : stages) {
      for (size_t i = 0; i < st->type_count; ++i) {
        const TypeRow& r = st->types[i];
        if (r.kind >= 0 && r.kind < KINDS && !behaviour[r.kind]) behaviour[r.kind] = r.behaviour;
      }
      for (size_t i = 0; i < st->child_count; ++i) {
        const ChildRow& r = st->children[i];
        if (r.type >= 0 && r.type < KINDS && !child[r.type]) child[r.type] = &r;
      }
    }
  }
};
const ByKind& by_kind() {
  static const ByKind table;
  return table;
}
}  // namespace

Behaviour stage_behaviour(int kind) { return kind >= 0 && kind < KINDS ? by_kind().behaviour[kind] : nullptr; }

const ChildRow* stage_child_row(int type) { return type >= 0 && type < KINDS ? by_kind().child[type] : nullptr; }

}  // namespace q4
