/*
 * Gives bosses their shared steps on the enemy pool: arrival, steering, child-part lookup, part
 * watching, phase entry and the cut-in. Parts are reached through each boss's children table.
 * Before a slot is read, child_slot and part_belongs check it against the pool's used range and
 * the boss's group, since a part's slot can be freed or reused. watch_parts folds what it sees
 * into the boss's parts_seen bits, so later frames can act on events whose part is already gone.
 */
#include "enemy/boss.h"

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "enemy/dialogue.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "world/map.h"

namespace q4 {

void boss_arrive(int phase, bool end_boss) {
  stage_phase = phase;
  if (end_boss) switch_music(sound_slots[SLOT_BOSS_MUSIC]);
}

void steer(ObjectPool& e, int s, int tx, int ty, int step_x, int step_y, int limit_x, int limit_y) {
  e.ax[s] = sign(tx - e.x[s]);
  e.ay[s] = sign(ty - e.y[s]);
  // Within 160 pixels of either map edge, the pull is forced inward, overriding the target's
  // direction.
  if (e.x[s] < (map_left + 160) * PX) e.ax[s] = 1;
  if (e.x[s] > (map_right - 160) * PX) e.ax[s] = -1;
  // Velocity changes by one step each frame toward the target and is clamped to plus or minus the
  // limit.
  e.vx[s] = clamp(-limit_x, e.vx[s] + e.ax[s] * step_x, limit_x);
  e.vy[s] = clamp(-limit_y, e.vy[s] + e.ay[s] * step_y, limit_y);
  move_by_velocity(e, s);
}

int child_slot(const ObjectPool& e, int s, int index) {
  if (index < 0 || index >= CHILD_SLOTS) return -1;
  const int c = e.children[s][index];
  const int n = e.slot_count < POOL_SLOTS ? e.slot_count : POOL_SLOTS;
  // Entries outside the used slots, and any entry pointing at the boss itself, count as unfilled.
  return c >= 0 && c < n && c != s ? c : -1;
}

void clear_children(ObjectPool& e, int s) {
  for (int i = 0; i < CHILD_SLOTS; ++i) e.children[s][i] = -1;
}

int awaited_part(ObjectPool& e, int s, int kind, int direction, int child, int offset) {
  const int made = child_slot(e, s, child);
  return made >= 0 ? made : spawn_child_enemy(e, kind, s, direction, child, offset);
}

bool part_belongs(const ObjectPool& e, int boss, int slot, int kind) {
  const int n = e.slot_count < POOL_SLOTS ? e.slot_count : POOL_SLOTS;
  return slot >= 0 && slot < n && e.state[slot] != STATE_FREE && e.group[slot] == e.group[boss] &&
         e.kind[slot] == kind;
}
bool part_active(const ObjectPool& e, int boss, int slot, int kind) {
  return part_belongs(e, boss, slot, kind) && e.state[slot] != STATE_DYING;
}
bool part_dying(const ObjectPool& e, int boss, int slot, int kind) {
  return part_belongs(e, boss, slot, kind) && e.state[slot] == STATE_DYING;
}

void watch_parts(ObjectPool& e, int boss, const PartWatch* watches, size_t count) {
  int32_t& seen = parts_seen(e, boss);
  for (size_t i = 0; i < count; ++i) {
    const PartWatch& w = watches[i];
    int part = boss;
    for (const PartStep& step : w.path) {
      if (step.kind == 0) break;
      const int c = child_slot(e, part, step.child);
      // A step whose slot is no longer the boss's, or holds another type, ends the walk with -1.
      part = part_belongs(e, boss, c, step.kind) ? c : -1;
      if (part < 0) break;
    }
    // An empty path leaves part at the boss, which is never watched.
    if (part < 0 || part == boss) continue;
    const bool dying = e.state[part] == STATE_DYING, reached = e.phase[part] >= w.phase;
    bool shows = false;
    switch (w.sign) {
      case PartSign::DYING: shows = dying; break;
      case PartSign::PHASE_REACHED: shows = reached; break;
      case PartSign::PHASE_OR_DYING: shows = reached || dying; break;
    }
    if (shows) seen |= w.bit;
  }
}

void enter_phase(ObjectPool& e, int s, int phase) {
  e.phase[s] = phase;
  e.age[s] = 0;  // the pattern clock (fire_timer) runs on across the change
}

bool part_follow(ObjectPool& e, int s) {
  if (follow_parent(e, s, true)) return true;
  const int p = e.parent[s];
  if (p >= 0 && p < ENEMY_SLOTS && e.group[p] == e.group[s] && e.state[p] != STATE_FREE) {
    e.x[s] = e.x[p] + e.tx[s];
    e.y[s] = e.y[p] + e.ty[s];
  }
  return false;
}

void boss_cut_in(int picture_high, int picture_low, bool strip) {
  if (strip) announce(0, 0);
  announce(1, picture_high);
  announce(2, picture_low);
  announce(3, 0);
}

}  // namespace q4
