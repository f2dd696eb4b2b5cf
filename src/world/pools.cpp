/*
 * Owns the seven object pools as one global array, built at static initialisation, and the slot
 * search they share. A slot is claimed by writing a start state into the first free state word. On
 * x86-64 with AVX2 the search first skips whole 64-slot blocks that hold no free state, then looks
 * 16 states at a time with SSE2, then one by one.
 */
#include "world/pools.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace q4 {

ObjectPool pools[POOL_COUNT];

namespace {
// The pools exist before the game's own code runs, as the whole game expects.
struct PoolConstruction {
  PoolConstruction() {
    for (ObjectPool& p : pools) construct_pool(p);
  }
} pool_construction;
}  // namespace

int32_t* ObjectPool::field(int n) {
  // Field numbers index these tables: field(85) is high[85 - 83] = high[2], the speed array, and
  // field(60) falls in neither range and gives nullptr.
  SlotWords* low[FIELD_LOW_COUNT] = {
      &x, &vx, &ax, &tx, &reg4, &reg5, &reg6, &half_w, &y, &vy, &ay, &ty, &reg12, &reg13,
      &reg14, &half_h, &layer, &hit_class, &state, &reg19, &reg20, &reg21, &reg22, &reg23,
      &reg24, &reg25, &spin, &fire_timer, &hp, &hp_max, &reg30, &drop_small, &drop_big,
      &damage, &points, &reg35, &kind, &angle, &reg38, &scale, &alpha, &additive, &draw_angle,
      &reg43, &reg44, &anim_frame, &anim_timer, &reg47, &sprite, &reg49, &parent};
  SlotWords* high[FIELD_HIGH_COUNT] = {&reg83, &group, &speed, &age, &flash, &param,
                                        &death_timer, &mirror, &phase, &reg92, &death_sound,
                                        &reg94};
  if (n >= 0 && n < FIELD_LOW_COUNT) return *low[n];
  if (n >= FIELD_HIGH_FIRST && n < FIELD_HIGH_FIRST + FIELD_HIGH_COUNT)
    return *high[n - FIELD_HIGH_FIRST];
  return nullptr;
}

// Shares the lookup of the writable version; that version only reads the pool, so the cast writes
// nothing.
const int32_t* ObjectPool::field(int n) const { return const_cast<ObjectPool*>(this)->field(n); }

const char* pool_label(PoolId id) {
  switch (id) {
    case POOL_ENEMIES: return "teki";
    case POOL_SHOTS: return "J_Tama";
    case POOL_BULLETS: return "Tama";
    case POOL_EXPLOSIONS: return "Baku";
    case POOL_ITEMS: return "Item";
    default: return "";
  }
}

// The references are bound by position in WorldPools' member order (player, shots, bullets, map,
// items, enemies, explosions), not in PoolId order, so both lists must change together.
WorldPools world_pools() {
  return WorldPools{player_pool, shot_pool, bullet_pool, map_pool,
                    item_pool,   enemy_pool, explosion_pool};
}

void construct_pool(ObjectPool& pool) {
  std::memset(&pool, 0, sizeof pool);
  pool.slot_count = POOL_SLOTS;
  // An empty graphic entry is "no image", never a handle some other image may own.
  for (auto& row : pool.sprite_table)
    for (int32_t& h : row) h = -1;
}

void reset_pool(ObjectPool& pool) {
  // Fields 0..50 are contiguous, and so are 83..94 (gaps included, which stay zero).
  std::memset(&pool.x, 0, sizeof(SlotWords) * FIELD_LOW_COUNT);
  std::memset(&pool.reg83, 0, sizeof(SlotWords) * FIELD_HIGH_COUNT);
  std::memset(pool.x_history, 0, sizeof pool.x_history);
  std::memset(pool.y_history, 0, sizeof pool.y_history);
  std::memset(&pool.extra, 0, sizeof pool.extra);
  pool.group_counter = 0;
  pool.history_index = 0;
}

void set_pool_slot_counts() {
  player_pool.slot_count = 1024;
  enemy_pool.slot_count = 512;
  shot_pool.slot_count = 128;
  bullet_pool.slot_count = 1024;
  explosion_pool.slot_count = 768;
  item_pool.slot_count = 256;
  map_pool.slot_count = 8;
}

// The range is clipped to the smaller of the slot count and POOL_SLOTS: with a count of 128 and
// end -1, end becomes 128, and a full 0..127 gives 128, so the call gives -1.
int allocate_slot(ObjectPool& pool, int start_state, int first, int end) {
  const int n = pool.slot_count < POOL_SLOTS ? pool.slot_count : POOL_SLOTS;
  if (end < 0 || end > n) end = n;
  if (first < 0) first = 0;
  const int s = find_free_state(pool.state, first, end);
  if (s >= end) return -1;
  pool.state[s] = start_state;
  return s;
}

namespace {
#if defined(__x86_64__)
// Where a long search may stop looking 64 states at a time: the first block of 64 holding a
// free state, or the last whole block's end. A full pool (every refused bullet or effect looks
// at every slot) is the common worst case.
__attribute__((target("avx2"))) int skip_full_blocks(const int32_t* state, int s, int end) {
  const __m256i free_word = _mm256_set1_epi32(STATE_FREE);
  for (; s + 64 <= end; s += 64) {
    const __m256i* w = reinterpret_cast<const __m256i*>(state + s);
    __m256i any = _mm256_cmpeq_epi32(_mm256_loadu_si256(w), free_word);
    for (int k = 1; k < 8; ++k)
      any = _mm256_or_si256(any, _mm256_cmpeq_epi32(_mm256_loadu_si256(w + k), free_word));
    // A lane left set means a free state somewhere in this block, so the search stops at the
    // block's start, not at the state; the caller's narrower loops then find the exact index.
    if (!_mm256_testz_si256(any, any)) break;
  }
  return s;
}
bool wide_search() {
  // The CPU check runs once, on the first call, and its answer is kept for every later search.
  static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return avx2;
}
#endif
}  // namespace

int find_free_state(const int32_t* state, int first, int end) {
  int s = first;
#if defined(__x86_64__)
  // With a free state only at 200 in 0..1024, the blocks at 0, 64 and 128 are skipped, this gives
  // 192, and the 16-wide loop returns 192 + 8.
  if (end - s >= 128 && wide_search()) s = skip_full_blocks(state, s, end);
#endif
#if defined(__SSE2__)
  for (; s + 16 <= end; s += 16) {
    const unsigned mask = free_mask16(state + s);
    if (mask != 0) return s + __builtin_ctz(mask);
  }
#endif
  // The tail of fewer than 16 states, or the whole range without SSE2; a first at or past end
  // returns end.
  for (; s < end; ++s)
    if (state[s] == STATE_FREE) return s;
  return end;
}

int count_live(const ObjectPool& pool) {
  const int n = pool.slot_count < POOL_SLOTS ? pool.slot_count : POOL_SLOTS;
  int live = 0;
  for (int s = 0; s < n; ++s) live += pool.state[s] != STATE_FREE;
  return live;
}

int slot_graphic(const ObjectPool& pool, int slot) {
  const int set = pool.sprite[slot], frame = pool.anim_frame[slot];
  // Only the two table indices are checked; the slot number must already be in range.
  if (set < 0 || set >= SPRITE_SETS || frame < 0 || frame >= SPRITE_FRAMES) return -1;
  return pool.sprite_table[set][frame];
}

}  // namespace q4
