// What every boss shares: taking over the stage on arrival, steering toward a target point,
// watching its parts, the phase clock and the cut-ins.
#pragma once

#include <cstddef>

#include "world/pools.h"

namespace q4 {

// Sets stage_phase and, for an end boss, switches to the stage's boss music.
void boss_arrive(int phase, bool end_boss);

// Steering: ax, ay toward (tx, ty) (position units), velocity by step within the limits,
// kept 160 pixels inside the map, then the move.
void steer(ObjectPool& e, int s, int tx, int ty, int step_x, int step_y, int limit_x, int limit_y);

// The part in `slot` still belongs to the boss (same group, in use, of the expected type).
bool part_belongs(const ObjectPool& e, int boss, int slot, int kind);
// ... and is active (state 2).
bool part_active(const ObjectPool& e, int boss, int slot, int kind);
// ... and is dying.
bool part_dying(const ObjectPool& e, int boss, int slot, int kind);
// The slot of child `index`, or -1 when that entry was never filled.
int child_slot(const ObjectPool& e, int s, int index);
// Marks every child entry empty before the parts are made.
void clear_children(ObjectPool& e, int s);

// A part the fight cannot go on without. Made when the pool has room; while the pool is full
// the creator calls this again on every following frame until the part is there. The part
// counts as made once its child entry is filled, whatever has become of it since. Returns the
// part's slot, or -1 while it is not made.
int awaited_part(ObjectPool& e, int s, int kind, int direction, int child, int offset);

// What a boss has seen of its parts: bits kept in its reg20, so that an event is not lost once
// the part that made it has gone (its slot freed or reused).
inline int32_t& parts_seen(ObjectPool& e, int boss) { return e.reg20[boss]; }

// One thing to watch: the part found by following child indexes down from the boss, each step
// checked to be in use, in the boss's group and of the given type. It shows when it is dying,
// has reached a phase, or either.
enum class PartSign : int { DYING, PHASE_REACHED, PHASE_OR_DYING };
struct PartStep {
  int child, kind;  // kind 0 ends the path (type 0 is never a part)
};
struct PartWatch {
  int bit;        // set in parts_seen when the sign shows (one bit or several)
  PartSign sign;
  int phase;      // PHASE_REACHED, PHASE_OR_DYING: the part's phase is at least this
  PartStep path[3];
};
// Sets the bits of every watch whose sign shows this frame.
void watch_parts(ObjectPool& e, int boss, const PartWatch* watches, size_t count);
template <size_t N>
void watch_parts(ObjectPool& e, int boss, const PartWatch (&watches)[N]) {
  watch_parts(e, boss, watches, N);
}

// Phase clock: `age` counts frames of the phase; entering a phase resets it. The pattern clock
// `fire_timer` is not touched: a phase that wants a fresh clock sets its own start value.
void enter_phase(ObjectPool& e, int s, int phase);

// A boss part keeps to its parent's position plus (tx, ty); it dies, worth nothing, as soon as
// the parent is dying while they share a group. Returns true when it began dying.
bool part_follow(ObjectPool& e, int s);

// The warning strip (when `strip`), the two boss pictures and the set-0 picture.
void boss_cut_in(int picture_high, int picture_low, bool strip);

// show_line's entry edges.
constexpr int LINE_FROM_ABOVE = -128;
constexpr int LINE_FROM_BELOW = 608;

}  // namespace q4
