// The seven object pools: every moving or drawn thing in a stage lives in one of them.
// Each pool is a fixed table of slots stored field by field; nothing is allocated while a
// stage runs.
#pragma once
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace q4 {

constexpr int POOL_SLOTS = 1024;
constexpr int CHILD_SLOTS = 32;
constexpr int SPRITE_SETS = 512;
constexpr int SPRITE_FRAMES = 16;
constexpr int HISTORY_LENGTH = 128;

// Object states every pool shares.
enum ObjectState : int32_t { STATE_FREE = 0, STATE_STARTING = 1, STATE_ACTIVE = 2, STATE_DYING = 3,
                             STATE_HIDDEN = 4 };

// One field of every slot. A cache line of gap follows each field: without it a slot's
// fields lie exactly 4 KiB apart, all fall in the same set of the first-level cache, and a
// step that touches a dozen fields of a slot evicts its own lines.
struct SlotWords {
  int32_t at[POOL_SLOTS];
  int32_t gap[64 / sizeof(int32_t)];

  template <typename I>
  int32_t& operator[](I s) { return at[s]; }
  template <typename I>
  const int32_t& operator[](I s) const { return at[s]; }
  operator int32_t*() { return at; }
  operator const int32_t*() const { return at; }
};
constexpr int FIELD_BYTES = (int)sizeof(int32_t) * POOL_SLOTS;  // what a field holds, gap left out

struct ObjectPool {
  // Fields 0..50.
  SlotWords x, vx, ax, tx, reg4, reg5, reg6, half_w;
  SlotWords y, vy, ay, ty, reg12, reg13, reg14, half_h;
  SlotWords layer, hit_class, state, reg19, reg20, reg21, reg22, reg23, reg24, reg25;
  union { SlotWords spin; SlotWords slow_speed; };        // 26; the ship's charged speed
  union { SlotWords fire_timer; SlotWords bomb_timer; };  // 27
  union { SlotWords hp; SlotWords lives; };               // 28
  SlotWords hp_max, reg30, drop_small, drop_big, damage, points, reg35, kind, angle, reg38;
  SlotWords scale, alpha, additive, draw_angle, reg43, reg44, anim_frame, anim_timer, reg47;
  SlotWords sprite, reg49, parent;
  int32_t children[POOL_SLOTS][CHILD_SLOTS];
  // Fields 83..94.
  SlotWords reg83, group, speed, age, flash, param, death_timer, mirror;
  union { SlotWords phase; SlotWords bomb_active; };      // 91
  SlotWords reg92, death_sound, reg94;
  int32_t sprite_table[SPRITE_SETS][SPRITE_FRAMES];
  int32_t slot_count;
  int32_t group_counter;
  int32_t history_index;
  int32_t x_history[POOL_SLOTS][HISTORY_LENGTH];
  int32_t y_history[POOL_SLOTS][HISTORY_LENGTH];
  union { SlotWords extra; SlotWords grazed; };           // enemy bullets: grazed once

  // The array of a record field by its number (0..50, 83..94); nullptr for any other number.
  int32_t* field(int number);
  const int32_t* field(int number) const;
};

// Field numbers of the record, for code that walks fields generically.
constexpr int FIELD_LOW_COUNT = 51;       // 0..50
constexpr int FIELD_HIGH_FIRST = 83;      // 83..94
constexpr int FIELD_HIGH_COUNT = 12;

// Layout order.
enum PoolId : int {
  POOL_PLAYER = 0, POOL_ENEMIES, POOL_SHOTS, POOL_BULLETS, POOL_EXPLOSIONS, POOL_ITEMS,
  POOL_MAP, POOL_COUNT
};
extern ObjectPool pools[POOL_COUNT];
inline ObjectPool& player_pool = pools[POOL_PLAYER];
inline ObjectPool& enemy_pool = pools[POOL_ENEMIES];
inline ObjectPool& shot_pool = pools[POOL_SHOTS];
inline ObjectPool& bullet_pool = pools[POOL_BULLETS];
inline ObjectPool& explosion_pool = pools[POOL_EXPLOSIONS];
inline ObjectPool& item_pool = pools[POOL_ITEMS];
inline ObjectPool& map_pool = pools[POOL_MAP];

// Debug labels of the counted pools ("" for the player and map pools).
const char* pool_label(PoolId id);

// The order in which every pool updater receives all seven pools.
struct WorldPools {
  ObjectPool& player;
  ObjectPool& shots;
  ObjectPool& bullets;
  ObjectPool& map;
  ObjectPool& items;
  ObjectPool& enemies;
  ObjectPool& explosions;
};
WorldPools world_pools();

// Once per pool before the game starts: every slot visited, every handle 0.
void construct_pool(ObjectPool& pool);
// Clears every slot's record, history and extra word, the group counter and history index;
// keeps the slot count, the children lists and the graphic handles.
void reset_pool(ObjectPool& pool);
// Start-up: enemies 512, shots 128, bullets 1024, explosions 768, items 256, map layers 8.
void set_pool_slot_counts();

// First free slot in first .. end - 1 (end clipped to the slot count), marked with
// start_state; -1 when the range is full (nothing changes then).
int allocate_slot(ObjectPool& pool, int start_state = STATE_STARTING, int first = 0, int end = -1);
// First index in first .. end - 1 whose state word is free; end when there is none. Exact:
// states are written directly all over the game, so nothing about them is remembered.
int find_free_state(const int32_t* state, int first, int end);
// First index in first .. end - 1 whose state word is not free; end when there is none. The
// per-frame walks step with it: a walk that reads the state of each slot as it reaches it
// meets the same slots, and mostly empty pools are crossed sixteen slots at a time.
#if defined(__SSE2__)
// One bit per slot of state[0..15], in slot order, set where the state is free.
inline unsigned free_mask16(const int32_t* state) {
  const __m128i free_word = _mm_set1_epi32(STATE_FREE);
  const __m128i* w = reinterpret_cast<const __m128i*>(state);
  const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(w), free_word);
  const __m128i b = _mm_cmpeq_epi32(_mm_loadu_si128(w + 1), free_word);
  const __m128i c = _mm_cmpeq_epi32(_mm_loadu_si128(w + 2), free_word);
  const __m128i d = _mm_cmpeq_epi32(_mm_loadu_si128(w + 3), free_word);
  return (unsigned)_mm_movemask_epi8(
      _mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
}
#endif
inline int find_live_state(const int32_t* state, int first, int end) {
  int s = first;
  if (s < end && state[s] != STATE_FREE) return s;  // a crowded pool: the very next slot
#if defined(__SSE2__)
  for (; s + 16 <= end; s += 16) {
    const unsigned free_mask = free_mask16(state + s);
    if (free_mask != 0xFFFF) return s + __builtin_ctz(~free_mask);
  }
#endif
  for (; s < end; ++s)
    if (state[s] != STATE_FREE) return s;
  return end;
}
inline int allocate_slot_from(ObjectPool& pool, int first, int start_state = STATE_STARTING) {
  return allocate_slot(pool, start_state, first, -1);
}
inline void free_slot(ObjectPool& pool, int slot) { pool.state[slot] = STATE_FREE; }
// Slots not free among the visited ones.
int count_live(const ObjectPool& pool);

// The per-frame walk: fn(slot) for every visited slot that is not free.
template <typename Fn>
inline void for_each_live(ObjectPool& pool, Fn&& fn) {
  const int n = pool.slot_count < POOL_SLOTS ? pool.slot_count : POOL_SLOTS;
  for (int s = 0; s < n; ++s)
    if (pool.state[s] != STATE_FREE) fn(s);
}

// Graphic of a slot: sprite_table[sprite][anim_frame], -1 when either index is out of range.
int slot_graphic(const ObjectPool& pool, int slot);

}  // namespace q4
