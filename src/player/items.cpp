/*
 * Creates, moves and collects the items in the item pool. drop_items, spawn_gold and
 * throw_option_item fill slots through place_item, and update_items then runs each live slot once
 * per frame. In that update, play_item applies the kind's own motion and the pick-up test, and
 * pick_up turns a touched item to STATE_DYING and pays its reward through GameStats, scoring and
 * effects. The shared code then moves the item, frees it below the map and plays its dying frames.
 * In the player pool, slot 0 is the ship and slots 1..POD_COUNT are the pods that option items
 * restore.
 */
#include "player/items.h"

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "player/aim.h"
#include "player/primitives.h"
#include "player/scoring.h"
#include "world/map.h"
#include "world/stage_loop.h"

namespace q4 {

namespace {

// Positions and velocities are map units times 1024, as map_bottom * UNIT shows.
constexpr int UNIT = 1024;
constexpr int ONE = 65536;  // scale 1.0
// Cap on each velocity component while an item is pulled toward the ship.
constexpr int HOMING_LIMIT = 10240;
constexpr int FALL_LIMIT = 8192;
constexpr int PICKUP_MIN_AGE = 30;  // option items and medals: not before their 31st frame

// The pool's slot count capped at POOL_SLOTS, used as the end of every slot loop here.
int end_slot(const ObjectPool& p) { return p.slot_count < POOL_SLOTS ? p.slot_count : POOL_SLOTS; }

// Resets the fields a reused slot could carry over; place_item sets kind, sprite, position and
// size after it.
void clear_item(ObjectPool& p, int s) {
  p.vx[s] = p.vy[s] = 0;
  p.angle[s] = p.draw_angle[s] = 0;
  p.speed[s] = p.age[s] = 0;
  p.points[s] = 0;
  p.anim_frame[s] = p.anim_timer[s] = 0;
  p.scale[s] = ONE;
  p.alpha[s] = 255;
  p.additive[s] = 0;
}

// Box overlap on both axes, with half sizes in map units and positions in 1024ths; long keeps the
// difference from overflowing. The comparisons are strict, so an item that only meets the ship's
// edge is not taken: half widths 32 and 8 need |dx| < 40960.
bool touches_ship(const ObjectPool& items, int s, const ObjectPool& player) {
  const long dx = (long)items.x[s] - player.x[0];
  const long dy = (long)items.y[s] - player.y[0];
  return (dx < 0 ? -dx : dx) < (long)(items.half_w[s] + player.half_w[0]) * UNIT &&
         (dy < 0 ? -dy : dy) < (long)(items.half_h[s] + player.half_h[0]) * UNIT;
}

void pull_toward_ship(ObjectPool& items, int s, const ObjectPool& player, int strength) {
  // The angle is wrapped into table range before indexing. Strength scales the unit step, so gold
  // (48) turns faster than the general homing pull (16), and each component is clamped to plus or
  // minus HOMING_LIMIT.
  const int a = wrap_angle(angle_to(items.x[s], items.y[s], player.x[0], player.y[0]));
  items.vx[s] = clamp(-HOMING_LIMIT, items.vx[s] + cos_table[a] * strength, HOMING_LIMIT);
  items.vy[s] = clamp(-HOMING_LIMIT, items.vy[s] + sin_table[a] * strength, HOMING_LIMIT);
}

// The spinning frames 0..7 of gauge items and gold.
void spin_frames(ObjectPool& p, int s) {
  // Short-circuit: the frame only advances on calls where the incremented timer exceeds 4. The
  // timer keeps running, so from the fifth call on the frame moves every call, wrapping from 7 to
  // 0.
  if (++p.anim_timer[s] > 4 && ++p.anim_frame[s] > 7) p.anim_frame[s] = 0;
}

// Option items and medals: they fall, shrink to normal size and turn a full turn once.
void drift_large(ObjectPool& p, int s) {
  // Falls faster by 64 a frame up to FALL_LIMIT. The scale clamp caps it at 2 * ONE first, so a
  // medal dropped at 3 * ONE is at 2 * ONE after its first update. From there, 2048 a frame
  // reaches ONE in 32 frames, the same 32 frames the 1024-step turn takes at 32 a frame.
  p.vy[s] = clamp(-FALL_LIMIT, p.vy[s] + 64, FALL_LIMIT);
  p.scale[s] = clamp(ONE, p.scale[s] - 2048, 2 * ONE);
  p.draw_angle[s] = p.draw_angle[s] + 32 < 1024 ? p.draw_angle[s] + 32 : 1024;
  ++p.age[s];
}

// Starts the dying animation at `frame`; update_items advances it and frees the slot.
void collect(ObjectPool& p, int s, int frame) {
  p.state[s] = STATE_DYING;
  p.anim_frame[s] = frame;
  p.anim_timer[s] = 0;
}

void give_pod(ObjectPool& player) {
  // Four pods at most; a full count gives nothing.
  if (GameStats[OPTION_COUNT] >= POD_COUNT) return;
  // Reuses the first pod slot that is free or falling away; if none qualifies, OPTION_COUNT is
  // left unchanged.
  for (int pod = 1; pod <= POD_COUNT; ++pod) {
    const int st = player.state[pod];
    if (st != STATE_FREE && st != STATE_DYING) continue;
    player.state[pod] = STATE_STARTING;
    player.x[pod] = player.x[0];
    player.y[pod] = (map_bottom + 64) * UNIT;  // flies in from below
    player.vx[pod] = player.vy[pod] = 0;
    GameStats[OPTION_COUNT] += 1;
    return;
  }
}

void pick_up(ObjectPool& items, int s, ObjectPool& player) {
  // The ship position is read before the switch so notices appear at the ship, not at the item.
  const int sx = player.x[0], sy = player.y[0];
  switch (items.kind[s]) {
    case ITEM_GAUGE:
      collect(items, s, 8);
      play_effect(SLOT_ITEM_PICKUP);
      raise_bomb_gauge(3);
      break;
    case ITEM_GOLD:
      collect(items, s, 8);
      play_effect(SLOT_GOLD);
      explode(items.x[s], items.y[s], 3, 8, 0, 9, 0);
      add_score(score_with_factors(items.points[s] + 100), SCORE_GOLD);
      break;
    case ITEM_OPTION:
      collect(items, s, 4);
      play_effect(SLOT_POWER_UP);
      notice(sx, sy, NOTICE_OPTION);
      give_pod(player);
      break;
    case ITEM_MEDAL: {
      // Medals skip collect: update_items frees a dying medal in the same update, so no pick-up
      // frames play.
      items.state[s] = STATE_DYING;
      items.vy[s] = 0;
      play_effect(SLOT_MEDAL);
      int& level = GameStats[MEDAL_LEVEL];
      // Raised by one up to MEDAL_LEVEL_MAX. Every pick-up that leaves the level at the maximum,
      // including one that finds it already there, adds one to CRABS.
      level = level + 1 < MEDAL_LEVEL_MAX ? level + 1 : MEDAL_LEVEL_MAX;
      if (level == MEDAL_LEVEL_MAX) GameStats[CRABS] += 1;
      add_score(score_with_factors(items.points[s]), SCORE_MEDALS);
      // anim_frame holds the medal level at drop time, so a pick-up never leaves the level below
      // it. For example, a medal dropped at level 5, then a miss resetting the level to 0, leaves
      // 5 rather than 1.
      if (items.anim_frame[s] > level) level = items.anim_frame[s];
      items.anim_frame[s] = 8;
      items.anim_timer[s] = 0;
      notice(sx, sy, NOTICE_BONUS);
      break;
    }
    default:
      break;
  }
}

// Step 1 for one item in play: its own motion and the pick-up test.
void play_item(ObjectPool& items, int s, ObjectPool& player) {
  // Tested before this frame's motion, against the positions the last update left.
  const bool near = touches_ship(items, s, player);
  switch (items.kind[s]) {
    case ITEM_GAUGE:
      spin_frames(items, s);
      items.vy[s] = clamp(-FALL_LIMIT, items.vy[s] + 32, FALL_LIMIT);
      items.draw_angle[s] = (items.draw_angle[s] + 8) % 1024;
      ++items.age[s];
      if (near) pick_up(items, s, player);
      break;
    case ITEM_GOLD:
      items.sprite[s] = ITEM_GOLD;
      spin_frames(items, s);
      items.speed[s] = items.speed[s] + 2 < 4096 ? items.speed[s] + 2 : 4096;
      ++items.age[s];
      if (items.age[s] < 40) items.vy[s] += 128;  // rises from -4096 and falls back
      // Homing starts after age 40, so the gold first rises and falls on its own; at age 40
      // exactly, neither branch runs.
      if (items.age[s] > 40) pull_toward_ship(items, s, player, 48);
      if (near) pick_up(items, s, player);
      break;
    case ITEM_OPTION:
      // Option items cycle frames 0..3 on their own timer, which resets at each wrap.
      if (++items.anim_timer[s] > 4 && ++items.anim_frame[s] > 3) {
        items.anim_frame[s] = 0;
        items.anim_timer[s] = 0;
      }
      drift_large(items, s);
      // drift_large has just counted age up, so the test sees this frame's age. A thrown item (age
      // 0) can be taken from its 31st update, and a dropped one (age 6) from its 25th.
      if (near && items.age[s] > PICKUP_MIN_AGE) pick_up(items, s, player);
      break;
    case ITEM_MEDAL:
      drift_large(items, s);
      if (near && items.age[s] > PICKUP_MIN_AGE) pick_up(items, s, player);
      break;
    default:
      break;
  }
}

// Common fields of an item in play.
void place_item(ObjectPool& p, int s, int kind, int x, int y, int half) {
  // Cleared first, so kind, sprite, position and size are the only fields set from the arguments;
  // callers then set velocity, scale and points.
  clear_item(p, s);
  p.kind[s] = p.sprite[s] = kind;
  p.x[s] = x;
  p.y[s] = y;
  p.half_w[s] = p.half_h[s] = half;
}

}  // namespace

// Clamping keeps the shift within int's width; level 3 gives 100 << 3 = 800.
int medal_value(int level) { return 100 << clamp(0, level, 30); }

void raise_bomb_gauge(int amount) {
  // Any excess over BOMB_GAUGE_MAX is lost: 126 + 3 gives 129, one bomb, and the gauge restarts at
  // 0.
  GameStats[BOMB_GAUGE] += amount;
  if (GameStats[BOMB_GAUGE] <= BOMB_GAUGE_MAX) return;
  const ObjectPool& ship = player_pool;
  GameStats[INVULN_TIMER] = 60;
  GameStats[BOMB_GAUGE] = 0;
  GameStats[BOMBS] += 1;
  // With the stock full, the new bomb is taken back and 20000 points with the factors are paid
  // instead, shown as a pop-up in font 2 at double scale.
  if (GameStats[BOMBS] > GameStats[BOMB_MAX]) {
    play_effect(SLOT_BOMB_FULL);
    GameStats[BOMB_BONUS_COUNT] += 1;
    GameStats[BOMBS] = GameStats[BOMB_MAX];
    const int bonus = score_with_factors(20000);
    add_score(bonus, SCORE_BOMB_BONUS);
    score_popup(ship.x[0], ship.y[0], bonus, 2, ONE, POPUP_PLAIN);
    notice(ship.x[0], ship.y[0], NOTICE_BONUS);
  } else {
    play_effect(SLOT_BOMB_UP);
    notice(ship.x[0], ship.y[0], NOTICE_BOMB);
  }
}

void drop_items(ObjectPool& items, const ObjectPool& enemies, int e) {
  // The shuffle offsets come from replay_frame and slot or loop numbers, so the spread depends
  // only on those.
  const int n = replay_frame;
  const int ex = enemies.x[e], ey = enemies.y[e];
  for (int k = 0; k < enemies.drop_small[e]; ++k) {
    const int s = allocate_slot(items, STATE_ACTIVE);
    if (s < 0) break;
    place_item(items, s, ITEM_GAUGE, ex, ey, 32);
    items.draw_angle[s] = (shuffle(s + n) * 57) % 1024;
    // shuffle gives 0..15, so vx spans -512..448 and vy spans -1216..-256. Negative vy is upward,
    // since items past fall_line are dropped.
    items.vx[s] = shuffle(k + n + 1) * 64 - 512;
    items.vy[s] = -shuffle(k + n + 2) * 64 - 256;
  }
  if (enemies.drop_big[e] <= 0) return;
  const int s = allocate_slot(items, STATE_ACTIVE);
  if (s < 0) return;
  // With four pods already, or with character 5, the big drop is a medal. It is worth the current
  // level's value and stores that level in anim_frame for pick_up.
  const bool medal = GameStats[OPTION_COUNT] > 3 || GameStats[CHARACTER] == 5;
  place_item(items, s, medal ? ITEM_MEDAL : ITEM_OPTION, ex, ey, 32);
  if (medal) {
    items.points[s] = medal_value(GameStats[MEDAL_LEVEL]);
    items.anim_frame[s] = GameStats[MEDAL_LEVEL];
  }
  // Starting at age 6 shortens the wait before pick-up. The 3 * ONE scale is clamped to 2 * ONE by
  // drift_large on the first update.
  items.age[s] = 6;
  items.scale[s] = 3 * ONE;
  items.vx[s] = shuffle(n + 1) * 64 - 512;
  items.vy[s] = -shuffle(n + 2) * 64 - 384;
}

int spawn_gold(ObjectPool& items, int x, int y, int bullet_slot) {
  // The search stops GOLD_RESERVED_SLOTS short of the end, so a burst of cancelled bullets cannot
  // take every slot.
  const int s = allocate_slot(items, STATE_ACTIVE, 0, end_slot(items) - GOLD_RESERVED_SLOTS);
  if (s < 0) return -1;
  const int chain = GameStats[CHAIN_COUNT], graze = GameStats[GRAZE_GAUGE];
  place_item(items, s, ITEM_GOLD, x, y, 16);
  items.vy[s] = -4096;
  items.points[s] = chain + graze;
  // Size grows with chain and graze: graze 80 and chain 2 give 12 * 1024 + 0x8000 = 45056, about
  // 0.69 of ONE. The clamp caps the size at 1024 * 1024 + 0x8000.
  items.scale[s] = clamp(0, graze / 8 + chain, 1024) * 1024 + 0x8000;
  items.draw_angle[s] = (shuffle(bullet_slot + replay_frame) * 57) % 1024;
  return s;
}

int throw_option_item(ObjectPool& items, int x, int y, int pod) {
  const int j = allocate_slot(items, STATE_ACTIVE);
  if (j < 0) return -1;
  place_item(items, j, ITEM_OPTION, x, y, 32);
  items.scale[j] = 2 * ONE;
  // Scale 2 * ONE makes drift_large shrink the item over 32 frames, and age 0 makes pick-up wait
  // 31 updates. vx spans -2048..1792 and vy spans -4864..-1024.
  items.vx[j] = shuffle(pod + j + 1) * 256 - 2048;
  items.vy[j] = -shuffle(pod + j + 2) * 256 - 1024;
  return j;
}

void update_items(ObjectPool& items, const WorldPools& all) {
  ObjectPool& player = all.player;
  // update_player sets the ship's reg20 to 1 on frames with neither fire button held, so items
  // home in only then.
  const bool homing = player.reg20[0] == 1;
  const int fall_line = (map_bottom + 32) * UNIT;
  const int n = end_slot(items);
  for (int s = find_live_state(items.state, 0, n); s < n; s = find_live_state(items.state, s + 1, n)) {
    if (items.state[s] == STATE_FREE) continue;
    if (items.state[s] == STATE_ACTIVE) {
      play_item(items, s, player);
      // Rechecked after play_item, which may have picked the item up. Gold is skipped because it
      // pulls itself in after age 40.
      if (homing && items.state[s] == STATE_ACTIVE && items.kind[s] != ITEM_GOLD)
        pull_toward_ship(items, s, player, 16);
    }
    const int x = items.x[s] + items.vx[s], y = items.y[s] + items.vy[s];  // reads first
    items.x[s] = x;
    items.y[s] = y;
    // Any item, dying ones included, is freed once it passes 32 units below the map. An
    // uncollected medal lost this way resets the medal level.
    if (y > fall_line) {
      if (items.kind[s] == ITEM_MEDAL && items.state[s] == STATE_ACTIVE) GameStats[MEDAL_LEVEL] = 0;
      free_slot(items, s);
      continue;
    }
    if (items.state[s] != STATE_DYING) continue;
    // Gauge and gold start dying at frame 8 and option items at frame 4, with the timer left
    // running. Gauge and gold are freed on the twelfth dying update, counting the pick-up one, and
    // option items on the eighth. Medals and other kinds are freed at once.
    switch (items.kind[s]) {
      case ITEM_GAUGE:
      case ITEM_GOLD:
        if (++items.anim_timer[s] > 4) ++items.anim_frame[s];
        if (items.anim_frame[s] > 15) free_slot(items, s);
        break;
      case ITEM_OPTION:
        if (++items.anim_timer[s] > 4) ++items.anim_frame[s];
        if (items.anim_frame[s] > 7) free_slot(items, s);
        break;
      default:
        free_slot(items, s);
        break;
    }
  }
}

}  // namespace q4
