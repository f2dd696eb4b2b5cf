// How enemies come into being: the map's spawn list taken as the screen scrolls, the children
// a running enemy creates, and the operations on whole groups, with the end of an end boss.
#pragma once

#include "world/pools.h"

namespace q4 {

struct SpawnCode {
  int type;
  int first_slot;
};
// The type and first slot of a map spawn code; any code not in the table places type 0.
SpawnCode spawn_code(int code);

// One map entry at most per frame, once the ground layer has scrolled up to it; a full pool
// (from the entry's first slot on) keeps it waiting.
void map_spawn_step(ObjectPool& enemies);

// The mark a parent gets in reg19 when a child found no free slot.
constexpr int CHILD_FAILED = 999;

// Creates at most one enemy of child_type, searching from parent + offset in `direction`
// (+1 or -1; anything else counts as +1). Returns the slot, or -1 when nothing was created.
int spawn_child_enemy(ObjectPool& pool, int child_type, int parent, int direction,
                      int child_index, int offset);

// Frees every slot of the given slot's group.
void remove_group(ObjectPool& pool, int slot);
// Every active member of the given slot's group starts dying without reward.
void kill_group(ObjectPool& pool, int slot);

// One frame of an end boss's death: trembling and bursts for 240 frames, the full blast,
// the fade, and on frame 481 the slot and its group freed and stage_phase 99.
void boss_death_step(ObjectPool& enemies, int slot, ObjectPool& bullets);
constexpr int BOSS_DEATH_BLAST = 240;
constexpr int BOSS_DEATH_END = 481;

}  // namespace q4
