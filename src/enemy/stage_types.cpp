/*
 * Answers lookups by type number and by map spawn code from one table built on first use. ByKind
 * walks every stage table in type_tables order, keeps the first row seen for each number or code,
 * and precomputes each number's display name. type_row, code_row and type_name only read that
 * table, and give nullptr or a formatted name for numbers outside its range.
 */
#include "enemy/stage_types.h"

#include <cstdio>
#include <string>

#include "enemy/type_tables.h"

namespace q4 {

namespace {
// Types are looked up for every slot on every frame: a table by type number, built once.
constexpr int KINDS = 512;
constexpr int CODES = MAP_CODES;
struct ByKind {
  const TypeRow* row[KINDS] = {};
  const TypeRow* code[CODES] = {};
  std::string name[KINDS];
  ByKind() {
    for (const StageTypes& st : type_tables)
      for (size_t i = 0; i < st.type_count; ++i) {
        const TypeRow& r = st.types[i];
        // A later row with the same number or code never overwrites an earlier one, because the
        // slot is already filled.
        if (r.kind >= 0 && r.kind < KINDS && !row[r.kind]) row[r.kind] = &r;
        if (r.code >= 0 && r.code < CODES && !code[r.code]) code[r.code] = &r;
      }
    for (int k = 0; k < KINDS; ++k)
      name[k] = row[k] ? std::to_string(k) + " " + row[k]->name : "type " + std::to_string(k);
  }
};
const ByKind& by_kind() {
  static const ByKind table;
  return table;
}
}  // namespace

const TypeRow* type_row(int kind) { return kind >= 0 && kind < KINDS ? by_kind().row[kind] : nullptr; }

const TypeRow* code_row(int code) { return code >= 0 && code < CODES ? by_kind().code[code] : nullptr; }

const char* type_name(int kind) {
  if (kind >= 0 && kind < KINDS) return by_kind().name[kind].c_str();
  // Numbers outside 0..511 are formatted into a per-thread buffer, so the returned pointer holds
  // only until the same thread's next out-of-range call.
  static thread_local char other[32];
  std::snprintf(other, sizeof other, "type %d", kind);
  return other;
}

StageList all_stage_types() { return {type_tables, TYPE_TABLE_COUNT}; }

}  // namespace q4
