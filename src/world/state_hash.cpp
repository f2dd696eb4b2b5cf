/*
 * Hashes the simulated world into one 64-bit XXH3 digest. Hasher wraps a streaming XXH3 state that
 * takes raw bytes or 32-bit words. hash_pool feeds one object pool's fields in a fixed order, and
 * state_hash walks every pool, then the statistics, scores, points log, map, spawn list, random
 * state and loop values. Because the stream is order-sensitive, reordering, adding or dropping any
 * update call changes every digest, so hashes recorded before the change stop matching.
 */
#include "world/state_hash.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "base/globals.h"
#include "base/mathutil.h"
#include "world/map.h"
#include "world/pools.h"
#include "world/spawn_list.h"
#include "world/stage_loop.h"
#include "world/stats.h"

namespace q4 {

namespace {
struct Hasher {
  XXH3_state_t state;
  Hasher() { XXH3_64bits_reset(&state); }
  void bytes(const void* p, size_t n) { XXH3_64bits_update(&state, p, n); }
  // Hashes the value's raw bytes, so the digest follows the machine's byte order. words() casts
  // each argument to int32_t first, so a wider value loses its high bits.
  void word(int32_t v) { bytes(&v, sizeof v); }
  template <typename... T>
  void words(T... v) {
    (word((int32_t)v), ...);
  }
  uint64_t digest() { return XXH3_64bits_digest(&state); }
};

void hash_pool(Hasher& h, const ObjectPool& p) {
  // Field by field, the gaps between them left out: the digest is the one of the fields laid
  // end to end.
  for (int n = 0; n < FIELD_LOW_COUNT; ++n) h.bytes(p.field(n), FIELD_BYTES);
  h.bytes(p.children, sizeof p.children);
  for (int n = FIELD_HIGH_FIRST; n < FIELD_HIGH_FIRST + FIELD_HIGH_COUNT; ++n)
    h.bytes(p.field(n), FIELD_BYTES);
  // These three counters go in as 32-bit words, in this order, after the upper fields.
  h.words(p.slot_count, p.group_counter, p.history_index);
  h.bytes(p.x_history, sizeof p.x_history);
  h.bytes(p.y_history, sizeof p.y_history);
  h.bytes(p.extra, FIELD_BYTES);
}
}  // namespace

uint64_t state_hash(HashedStats stats) {
  // Ties the field counts to the record layout. If a field is added between x and children, or
  // between reg83 and sprite_table, without changing the count, compilation stops instead of the
  // hash silently skipping it.
  static_assert(sizeof(SlotWords) * FIELD_LOW_COUNT ==
                offsetof(ObjectPool, children) - offsetof(ObjectPool, x));
  static_assert(sizeof(SlotWords) * FIELD_HIGH_COUNT ==
                offsetof(ObjectPool, sprite_table) - offsetof(ObjectPool, reg83));
  // Pins the play-words range. It starts after the 16 unlock words and stops before RESULT_ROWS,
  // the last word. That gives words 16..45: 46 - 16 = 30 words, 120 bytes.
  static_assert(GRAZE_GAUGE == 16 && RESULT_ROWS == GAME_STATS_WORDS - 1);
  Hasher h;
  for (const ObjectPool& p : pools) hash_pool(h, p);
  // All 47 words, unlocks and row count included, as the header's first-layout replays need.
  if (stats == HashedStats::EVERY_STATS_WORD)
    h.bytes(GameStats, sizeof GameStats);
  else
    h.bytes(GameStats + GRAZE_GAUGE, sizeof(int32_t) * (RESULT_ROWS - GRAZE_GAUGE));
  h.bytes(StageScores, sizeof StageScores);
  h.bytes(PointsLog.entries, sizeof PointsLog.entries);
  h.word(PointsLog.index);
  h.bytes(map_tiles, sizeof map_tiles);
  h.words(map_width, map_left, map_right, map_top, map_bottom, view_width, ground_layer, view_x);
  h.word(spawn_list.spawn_count);
  h.bytes(spawn_list.x, sizeof spawn_list.x);
  h.bytes(spawn_list.code, sizeof spawn_list.code);
  h.bytes(spawn_list.y, sizeof spawn_list.y);
  h.bytes(spawn_list.param, sizeof spawn_list.param);
  // The generator's state is cut to 32 bits before hashing.
  h.words(next_spawn, (int32_t)random_state());
  h.words(replay_frame, debug_mode, shake_timer, shake_x, shake_y, shake_vx, shake_vy);
  h.bytes(anim_ticks, sizeof anim_ticks);
  h.bytes(anim_frames, sizeof anim_frames);
  h.words(stage_id, stage_phase, stage_loop_done, difficulty_rate, item_score_rate);
  return h.digest();
}

}  // namespace q4
