// Items: gauge items, gold, option items and medals; their creation, motion, homing and
// pick-up, and the bomb gauge and medal level they move.
#pragma once

#include "world/pools.h"

namespace q4 {

enum ItemKind : int { ITEM_GAUGE = 0, ITEM_GOLD = 1, ITEM_OPTION = 2, ITEM_MEDAL = 3 };

// Gold never takes the last slots of the item pool, so option items and medals still find room.
constexpr int GOLD_RESERVED_SLOTS = 16;
constexpr int MEDAL_LEVEL_MAX = 7;
constexpr int BOMB_GAUGE_MAX = 127;
constexpr int POD_COUNT = 4;

// Sound slots of the item pick-ups and the bomb gauge.
enum : int {
  SLOT_ITEM_PICKUP = 3, SLOT_POWER_UP = 4, SLOT_BOMB_FULL = 5, SLOT_MEDAL = 6, SLOT_GOLD = 16,
  SLOT_BOMB_UP = 24,
};

// Value of the next medal: 100 * 2^level.
int medal_value(int level);

// An enemy shot down: its drop_small gauge items, then one medal or option item if drop_big > 0.
void drop_items(ObjectPool& items, const ObjectPool& enemies, int enemy_slot);
// One gold item for the cancelled bullet in `bullet_slot` at (x, y): worth chain_count +
// graze_gauge as they stand now. Returns the item slot or -1.
int spawn_gold(ObjectPool& items, int x, int y, int bullet_slot);
// One option item thrown out of the ship when pod `pod` (1..4) is lost. Returns the slot or -1.
int throw_option_item(ObjectPool& items, int x, int y, int pod);

// Adds to the bomb gauge; each time it passes 127: a bomb (or, with the stock full, the bomb
// bonus with its pop-up) and 60 invulnerable frames. Used by gauge items and grazes.
void raise_bomb_gauge(int amount);

// The per-frame update of the item pool (runs last among the pool updaters).
void update_items(ObjectPool& items, const WorldPools& all);

}  // namespace q4
