/*
 * Checks the object pools: slot counts and labels, the numbered record fields, allocation and
 * freeing, walks over live slots, reset, construction, and the free and live slot searches.
 * Several tests write past a pool's slot_count to show that those slots are never taken, walked or
 * kept. A slot is free only when its state equals STATE_FREE. Any other value, even −1 or 1 << 30,
 * counts as in use. The fixture sets the slot counts and resets every pool before each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "world/pools.h"

using namespace q4;

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Slot counts come first, since reset keeps slot_count as it finds it.
    set_pool_slot_counts();
    for (ObjectPool& p : pools) reset_pool(p);
  }
};

TEST_F(PoolTest, SlotCountsAndLabels) {
  struct Case {
    PoolId id;
    int slots;
    const char* label;
  } cases[] = {{POOL_PLAYER, 1024, ""},   {POOL_ENEMIES, 512, "teki"}, {POOL_SHOTS, 128, "J_Tama"},
               {POOL_BULLETS, 1024, "Tama"}, {POOL_EXPLOSIONS, 768, "Baku"},
               {POOL_ITEMS, 256, "Item"}, {POOL_MAP, 8, ""}};
  for (auto& c : cases) {
    EXPECT_EQ(pools[c.id].slot_count, c.slots) << c.id;
    EXPECT_STREQ(pool_label(c.id), c.label);
  }
}

TEST_F(PoolTest, FieldNumbersNameTheRecordFields) {
  ObjectPool& p = enemy_pool;
  struct Case {
    int number;
    int32_t* array;
  } cases[] = {{0, p.x},          {7, p.half_w},     {8, p.y},       {15, p.half_h},
               {18, p.state},     {26, p.spin},      {27, p.fire_timer}, {28, p.hp},
               {36, p.kind},      {39, p.scale},     {45, p.anim_frame}, {48, p.sprite},
               {50, p.parent},    {83, p.reg83},     {84, p.group},  {86, p.age},
               {91, p.phase},     {93, p.death_sound}, {94, p.reg94}};
  // field(n) maps a record number to its array. Numbers such as 51 and 82 fall in gaps, and
  // nothing lies past 94, so these give nullptr.
  for (auto& c : cases) EXPECT_EQ(p.field(c.number), c.array) << "field " << c.number;
  for (int n : {-1, 51, 82, 95}) EXPECT_EQ(p.field(n), nullptr) << n;
  // The ship's aliases share their words.
  EXPECT_EQ(p.lives, p.hp);
  EXPECT_EQ(p.slow_speed, p.spin);
  EXPECT_EQ(p.bomb_timer, p.fire_timer);
  EXPECT_EQ(p.bomb_active, p.phase);
  EXPECT_EQ(p.grazed, p.extra);
}

TEST_F(PoolTest, FullPoolRefusesWithoutDisturbingLiveObjects) {
  ObjectPool& p = item_pool;  // 256 visited slots
  for (int s = 0; s < 256; ++s) {
    // By default allocation hands out the lowest free slot in the starting state.
    ASSERT_EQ(allocate_slot(p), s);
    p.x[s] = s * 7;
  }
  // With all 256 slots taken, -1 comes back and no state or field changes.
  EXPECT_EQ(allocate_slot(p), -1);
  EXPECT_EQ(allocate_slot(p, STATE_ACTIVE), -1);
  for (int s = 0; s < 256; ++s) {
    ASSERT_EQ(p.state[s], STATE_STARTING);
    ASSERT_EQ(p.x[s], s * 7);
  }
  EXPECT_EQ(p.state[256], STATE_FREE);  // beyond the slot count: never taken
  free_slot(p, 100);
  // The freed slot is the only free one, so it comes back, and in the state asked for.
  EXPECT_EQ(allocate_slot(p, STATE_ACTIVE), 100);
  EXPECT_EQ(p.state[100], STATE_ACTIVE);
}

TEST_F(PoolTest, AllocationRanges) {
  ObjectPool& p = enemy_pool;
  // allocate_slot_from searches from slot 128 of an empty pool.
  EXPECT_EQ(allocate_slot_from(p, 128), 128);
  // The range runs from first inclusive to end exclusive, so [0, 2) yields 0, then 1, then -1.
  EXPECT_EQ(allocate_slot(p, STATE_STARTING, 0, 2), 0);
  EXPECT_EQ(allocate_slot(p, STATE_STARTING, 0, 2), 1);
  EXPECT_EQ(allocate_slot(p, STATE_STARTING, 0, 2), -1);
  EXPECT_EQ(allocate_slot(p, STATE_STARTING, 500, 4000), 500);  // end clipped to 512
  for (int s = 501; s < 512; ++s) p.state[s] = STATE_ACTIVE;
  // Slot 500 was taken above and 501 to 511 are busy, so nothing is free from 501 to the clipped
  // end.
  EXPECT_EQ(allocate_slot(p, STATE_STARTING, 501), -1);
}

TEST_F(PoolTest, WalkVisitsLiveSlotsWithinTheSlotCount) {
  ObjectPool& p = shot_pool;
  // Slots 128 and 600 are live but lie beyond the shot pool's 128 slots, so no walk reaches them.
  for (int s : {0, 5, 127, 128, 600}) p.state[s] = STATE_ACTIVE;
  p.state[9] = STATE_HIDDEN;
  std::vector<int> seen;
  for_each_live(p, [&](int s) { seen.push_back(s); });
  // A hidden slot still counts as live.
  EXPECT_EQ(seen, (std::vector<int>{0, 5, 9, 127}));
  EXPECT_EQ(count_live(p), 4);
}

TEST_F(PoolTest, ResetKeepsSlotCountGraphicsAndChildren) {
  ObjectPool& p = explosion_pool;
  p.sprite_table[24][0] = 77;
  p.children[3][5] = 42;
  for (int n = 0; n < 95; ++n)
    if (int32_t* f = p.field(n)) f[1023] = n + 1;  // the last slot too, whatever slot_count is
  p.x_history[0][127] = 5;
  p.y_history[1023][0] = 6;
  p.extra[10] = 1;
  p.group_counter = 9;
  p.history_index = 17;
  // Reset clears every numbered field through slot 1023, both histories, extra and the counters,
  // but keeps slot_count, sprite_table and children.
  reset_pool(p);
  for (int n = 0; n < 95; ++n)
    if (int32_t* f = p.field(n)) EXPECT_EQ(f[1023], 0) << "field " << n;
  EXPECT_EQ(p.x_history[0][127], 0);
  EXPECT_EQ(p.y_history[1023][0], 0);
  EXPECT_EQ(p.extra[10], 0);
  EXPECT_EQ(p.group_counter, 0);
  EXPECT_EQ(p.history_index, 0);
  EXPECT_EQ(p.slot_count, 768);
  EXPECT_EQ(p.sprite_table[24][0], 77);
  EXPECT_EQ(p.children[3][5], 42);
  // Puts back the two globals this test set.
  p.sprite_table[24][0] = -1;
  p.children[3][5] = 0;
}

TEST(PoolConstruction, EveryHandleEmptyAndEverySlotVisited) {
  static ObjectPool fresh;
  // construct_pool must clear a state set before it runs.
  fresh.state[3] = 2;
  construct_pool(fresh);
  EXPECT_EQ(fresh.slot_count, 1024);
  EXPECT_EQ(fresh.state[3], 0);
  for (auto& row : fresh.sprite_table)
    for (int h : row) ASSERT_EQ(h, -1);
  fresh.sprite[0] = 511;
  fresh.anim_frame[0] = 16;
  // slot_graphic reads sprite_table[sprite][anim_frame]: frame 16 is out of range and gives -1,
  // while frame 15 gives the stored 12.
  EXPECT_EQ(slot_graphic(fresh, 0), -1);
  fresh.anim_frame[0] = 15;
  fresh.sprite_table[511][15] = 12;
  EXPECT_EQ(slot_graphic(fresh, 0), 12);
}

// The free-slot search reads many states at a time; it must still find the first free one,
// wherever it lies relative to the start, the end and the blocks it reads.
TEST_F(PoolTest, FreeSlotSearchFindsTheFirstFreeStateInRange) {
  ObjectPool& p = bullet_pool;  // 1024 visited slots
  // Six kinds of in-use state repeat along the pool, so every slot starts busy.
  const int32_t busy[] = {STATE_STARTING, STATE_ACTIVE, STATE_DYING, STATE_HIDDEN, -1, 1 << 30};
  for (int s = 0; s < POOL_SLOTS; ++s) p.state[s] = busy[s % 6];
  // Reference answer: the first free slot in [first, end), or end when there is none.
  auto brute = [&](int first, int end) {
    for (int s = first; s < end; ++s)
      if (p.state[s] == STATE_FREE) return s;
    return end;
  };
  // Starts and ends on both sides of multiples of 16 and at the pool's ends. Pairs with first at
  // or past end must give end.
  const int firsts[] = {0, 1, 15, 16, 17, 500, 1023};
  const int ends[] = {0, 1, 16, 17, 511, 512, 1000, 1023, 1024};
  auto check_all = [&](const char* what) {
    for (int first : firsts)
      for (int end : ends)
        ASSERT_EQ(find_free_state(p.state, first, end), brute(first, end))
            << what << " first " << first << " end " << end;
  };
  check_all("full");
  // One slot freed at a time, everywhere, searched from around it.
  for (int hole = 0; hole < POOL_SLOTS; ++hole) {
    p.state[hole] = STATE_FREE;
    for (int first : {0, hole - 1, hole, hole + 1, hole - 16})
      for (int end : {hole, hole + 1, hole + 15, POOL_SLOTS}) {
        // Clamped to [0, POOL_SLOTS] so holes near either end still give valid ranges.
        const int f = first < 0 ? 0 : first, e = end > POOL_SLOTS ? POOL_SLOTS : end;
        ASSERT_EQ(find_free_state(p.state, f, e), brute(f, e)) << "hole " << hole;
      }
    // Over the whole pool, the single hole is the answer.
    ASSERT_EQ(find_free_state(p.state, 0, p.slot_count), hole);
    p.state[hole] = busy[hole % 6];
  }
  // Two holes: the lower one wins, even inside one block.
  p.state[37] = p.state[33] = STATE_FREE;
  check_all("two holes");
  // Allocation uses the same search: 33 first, then 37 when starting at 34, then nothing is left.
  EXPECT_EQ(allocate_slot(p, STATE_ACTIVE), 33);
  EXPECT_EQ(allocate_slot(p, STATE_ACTIVE, 34), 37);
  EXPECT_EQ(allocate_slot(p, STATE_ACTIVE), -1);
}

// The walks step from live slot to live slot; the step must land on the next slot that is not
// free, however far, whatever its state, and never beyond the end.
TEST_F(PoolTest, LiveSlotStepFindsTheNextSlotInUse) {
  ObjectPool& p = bullet_pool;
  auto brute = [&](int first, int end) {
    for (int s = first; s < end; ++s)
      if (p.state[s] != STATE_FREE) return s;
    return end;
  };
  const int32_t live[] = {STATE_STARTING, STATE_ACTIVE, STATE_DYING, STATE_HIDDEN, -7, 1 << 30};
  // On an all-free pool, the step runs to the end.
  EXPECT_EQ(find_live_state(p.state, 0, POOL_SLOTS), POOL_SLOTS);  // empty
  for (int one = 0; one < POOL_SLOTS; ++one) {
    // One live slot at a time, cycling through six in-use values.
    p.state[one] = live[one % 6];
    for (int first : {0, one - 17, one - 1, one, one + 1})
      for (int end : {one, one + 1, one + 16, POOL_SLOTS}) {
        const int f = first < 0 ? 0 : first, e = end > POOL_SLOTS ? POOL_SLOTS : end;
        ASSERT_EQ(find_live_state(p.state, f, e), brute(f, e)) << "slot " << one;
      }
    p.state[one] = STATE_FREE;
  }
  // A walk over a scattered pool visits exactly the slots in use, in order.
  std::vector<int> want, got;
  for (int s = 0; s < POOL_SLOTS; ++s)
    if (s % 37 == 5 || (s >= 600 && s < 640) || s == 1023) {
      p.state[s] = live[s % 6];
      want.push_back(s);
    }
  // Steps from each found slot to the next one after it, and stops when the search returns the
  // end.
  for (int s = find_live_state(p.state, 0, POOL_SLOTS); s < POOL_SLOTS;
       s = find_live_state(p.state, s + 1, POOL_SLOTS))
    got.push_back(s);
  EXPECT_EQ(got, want);
}
