// The tables a boss keeps at the top of its file: what ends each of its phases, the story
// beats of its fight, and where its parts are mounted.
#pragma once

#include <cstddef>

#include "enemy/boss.h"
#include "enemy/bosses/part_mount.h"
#include "enemy/dialogue.h"
#include "enemy/framework.h"
#include "world/pools.h"

namespace q4 {

// What ends a phase. AGE: `value` frames of the phase; PART: every parts_seen bit in `value`
// is set (the boss's watched parts, boss.h), or with `value` 0 the caller's event; PLACE: the
// boss has reached a height; HIT_POINTS: hp fell below `value`; LEAVES: the boss leaves the
// screen; NEVER: the last phase, until it is shot down.
enum class PhaseEnd : int { AGE, PART, PLACE, HIT_POINTS, LEAVES, NEVER };

// Entering a phase: its age starts again from 0, or runs on (its thresholds count from the
// start of an earlier phase).
enum class PhaseAge : int { RESETS, RUNS_ON };
// What a boss takes on as it enters a phase (bits): hit points back to full, hit class 10.
enum PhaseEntry : int { ENTRY_NONE = 0, ENTRY_REFILL = 1, ENTRY_SOLID = 2 };

struct PhaseRow {
  int phase;
  PhaseEnd ends;
  int value;  // frames for AGE, hit points for HIT_POINTS, seen bits for PART, otherwise unused
  int next;
  // On entering this phase: the age, what the boss takes on, then its own entry step (the
  // phase's beats keyed ON_ENTRY are played after it).
  PhaseAge age = PhaseAge::RESETS;
  int entry = ENTRY_NONE;
  void (*on_entry)(const WorldPools& w, int boss) = nullptr;
};

// A phase's row; the table must hold every phase the boss enters.
template <size_t N>
constexpr const PhaseRow& phase_row(const PhaseRow (&rows)[N], int phase) {
  for (const PhaseRow& r : rows)
    if (r.phase == phase) return r;
  return rows[N - 1];
}

// True when the phase has run its frames (for an AGE row) or the caller's event happened
// (for the other rows).
template <size_t N>
bool phase_over(const PhaseRow (&rows)[N], int phase, int age, bool event) {
  const PhaseRow& r = phase_row(rows, phase);
  return r.ends == PhaseEnd::AGE ? age >= r.value : (r.ends != PhaseEnd::NEVER && event);
}

// Story beats: a dialogue line from above or below, or a cut-in (with or without the warning
// strip) with the two boss pictures and the set-0 picture.
enum class Cue : int { LINE_ABOVE, LINE_BELOW, CUT_IN, PICTURES };
constexpr int DYING = -1;  // phase column of beats keyed on the dying frame

struct StoryBeat {
  int phase;   // the phase whose age counts, or DYING (dying frame)
  int frame;   // age, or dying frame
  Cue cue;
  int number;  // line number, or the upper picture (the lower one is number + 1)
};

constexpr int ON_ENTRY = -2;  // frame column of beats played as their phase begins

template <size_t N>
void play_beats(const StoryBeat (&beats)[N], int phase, int frame) {
  for (const StoryBeat& b : beats) {
    if (b.phase != phase || b.frame != frame) continue;
    switch (b.cue) {
      case Cue::LINE_ABOVE: show_line(LINE_FROM_ABOVE, b.number); break;
      case Cue::LINE_BELOW: show_line(LINE_FROM_BELOW, b.number); break;
      case Cue::CUT_IN: boss_cut_in(b.number, b.number + 1, true); break;
      case Cue::PICTURES: boss_cut_in(b.number, b.number + 1, false); break;
    }
  }
}

// One frame of the boss's phase clock. When its phase is over by its row (PART rows with seen
// bits by the boss's parts_seen, the others as phase_over), the boss enters the next phase as
// that phase's row says and plays its ON_ENTRY beats; otherwise age counts on. True when the
// phase changed.
template <size_t N, size_t B>
bool run_phase_clock(const PhaseRow (&rows)[N], const StoryBeat (&beats)[B], const WorldPools& w, int s,
                     bool event = false) {
  ObjectPool& e = w.enemies;
  const PhaseRow& now = phase_row(rows, e.phase[s]);
  if (now.ends == PhaseEnd::PART && now.value != 0) event = (parts_seen(e, s) & now.value) == now.value;
  if (!phase_over(rows, e.phase[s], e.age[s], event)) {
    e.age[s] += 1;
    return false;
  }
  const PhaseRow& next = phase_row(rows, now.next);
  e.phase[s] = now.next;
  e.age[s] = next.age == PhaseAge::RESETS ? 0 : e.age[s] + 1;
  if (next.entry & ENTRY_REFILL) e.hp[s] = e.hp_max[s];
  if (next.entry & ENTRY_SOLID) e.hit_class[s] = HIT_SOLID;
  if (next.on_entry) next.on_entry(w, s);
  play_beats(beats, now.next, ON_ENTRY);
  return true;
}
constexpr StoryBeat NO_BEATS[] = {{DYING, DYING, Cue::LINE_ABOVE, 0}};  // never played
template <size_t N>
bool run_phase_clock(const PhaseRow (&rows)[N], const WorldPools& w, int s, bool event = false) {
  return run_phase_clock(rows, NO_BEATS, w, s, event);
}

// Where a part sits on its carrier: the stages' shared mount tables (stage2_parts.h,
// stage3_parts.h).
using Mount = parts::PartMount;

// The carrier's own child index, for mounts that depend on it (-1 without a carrier).
inline int carrier_index_of(const ObjectPool& e, int s) {
  const int p = e.parent[s];
  return p >= 0 && p < POOL_SLOTS ? e.reg83[p] : -1;
}

// Puts a freshly created part on its mount (tx, ty) and there at once.
template <int N>
void seat_part(ObjectPool& e, int s, const Mount (&mounts)[N]) {
  const Mount* m = parts::find_mount(mounts, e.kind[s], e.reg83[s], carrier_index_of(e, s));
  if (!m) return;
  e.tx[s] = m->dx * 1024;
  e.ty[s] = m->dy * 1024;
  const int p = e.parent[s];
  if (p >= 0 && p < POOL_SLOTS) {
    e.x[s] = e.x[p] + e.tx[s];
    e.y[s] = e.y[p] + e.ty[s];
  }
}

}  // namespace q4
