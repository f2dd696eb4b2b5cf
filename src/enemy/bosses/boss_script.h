// The tables a boss keeps at the top of its file: what ends each of its phases, the story
// beats of its fight, and where its parts are mounted.
#pragma once

#include <cstddef>

#include "enemy/boss.h"
#include "enemy/bosses/part_mount.h"
#include "enemy/dialogue.h"
#include "world/pools.h"

namespace q4 {

// What ends a phase. AGE: `value` frames of the phase; PART: a watched part has started
// dying (or reached a phase); PLACE: the boss has reached a height; HIT_POINTS: hp fell below
// `value`; LEAVES: the boss leaves the screen; NEVER: the last phase, until it is shot down.
enum class PhaseEnd : int { AGE, PART, PLACE, HIT_POINTS, LEAVES, NEVER };

struct PhaseRow {
  int phase;
  PhaseEnd ends;
  int value;  // frames for AGE, hit points for HIT_POINTS, otherwise unused
  int next;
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
