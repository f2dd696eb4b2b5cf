// Mid-stage boss 35 of stage 2, ミラ's armoured cruiser TRIDENT, with its parts 36..40 and her
// escape craft 41.
//
// The cruiser comes up the channel from below the screen, overtakes the ship and heaves to;
// then it besieges the screen for 3000 frames with rings, aimed threes and at last the great
// converging bursts, and sails off astern. Its armoured bridge 37 (with the fire-control
// radar 38) is the lock: the cruiser can be hurt only once the bridge has started dying. The
// two main turrets 36 each have a mine mortar 39 beside them that lobs sea mines 40, which
// burst into rings unless shot; a turret's armour opens once its mortar is gone. Shot down,
// the cruiser burns on the water and ミラ escapes in 41. Mounts: stage2_parts.h.
#include <cstdlib>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "player/aim.h"
#include "enemy/bosses/boss_script.h"
#include "enemy/bosses/stage2_parts.h"
#include "enemy/framework.h"
#include "player/primitives.h"
#include "enemy/spawn.h"
#include "enemy/stage2.h"
#include "world/map.h"

namespace q4 {

namespace {

enum CrawlerChild : int {
  FORE_TURRET = stage2::TRIDENT_FORE_TURRET,
  AFT_TURRET = stage2::TRIDENT_AFT_TURRET,
  BRIDGE = stage2::TRIDENT_BRIDGE,
};
enum CrawlerPhase : int { BURIED = 0, RISING = 1, SETTLING = 2, BRACING = 3, SIEGE = 4, SINKING = 5 };

constexpr int START_Y = 608 * PX;       // below the bottom of the screen
constexpr int SURFACED_Y = 64 * PX;     // rising ends above this
constexpr int STATION_Y = 128 * PX;     // where it settles
constexpr int STATION_MARGIN = 16 * PX;

constexpr PhaseRow crawler_phases[] = {
    {BURIED, PhaseEnd::AGE, 181, RISING},
    {RISING, PhaseEnd::PLACE, 0, SETTLING},    // y above SURFACED_Y; stage_phase 1 from here
    {SETTLING, PhaseEnd::PLACE, 0, BRACING},   // y within 16 pixels of STATION_Y
    {BRACING, PhaseEnd::AGE, 181, SIEGE},
    {SIEGE, PhaseEnd::AGE, 3001, SINKING},
    {SINKING, PhaseEnd::LEAVES, 0, SINKING},   // freed with its group 128 pixels below the map
};
// Opens (hit class 2) once the bridge 37, still in its group, has started dying.
constexpr StoryBeat crawler_beats[] = {
    {BURIED, 0, Cue::CUT_IN, 5},
    {RISING, 120, Cue::LINE_ABOVE, 8},
    {DYING, 121, Cue::LINE_ABOVE, 9},
};
constexpr int ESCAPE_FRAME = 2;    // dying frame on which 41 takes off
constexpr int WRECK_BLAST = 90;    // dying frame of the full blast
// The siege's patterns, by frames of the phase.
constexpr int RINGS_FROM = 301, THREES_FROM = 1201, BURSTS_FROM = 2101;

constexpr const auto& mounts = stage2::trident;
// The main turrets' salvo: three shells along the barrel every 180 frames, the two turrets
// half a cycle apart.
constexpr int SALVO_PERIOD = 180, SALVO_GAP = 8;

enum Seen : int { SEEN_TURRET_DOWN = 1 };

// The crawler of a part (up to two parents up), or -1.
int crawler_of(const ObjectPool& e, int s) {
  int b = s;
  for (int hops = 0; hops < 3; ++hops) {
    const int p = e.parent[b];
    if (p < 0 || p >= ENEMY_SLOTS || e.group[p] != e.group[s]) return -1;
    b = p;
    if (e.kind[b] == 35) return b;
  }
  return -1;
}
// Parts fire once the crawler has surfaced and until it sinks.
bool crawler_fighting(const ObjectPool& e, int s) {
  const int b = crawler_of(e, s);
  return b >= 0 && e.state[b] == STATE_ACTIVE && e.phase[b] >= BRACING && e.phase[b] <= SIEGE;
}

void siege_fire(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int a = e.age[s], ft = e.fire_timer[s], x = e.x[s], y = e.y[s];
  if (a >= RINGS_FROM && ft % 160 == 0) {
    play_effect(SLOT_SHOT_1);
    for (int k = 0; k < 32; ++k) enemy_fire(x, y, 16, 32 * k, GREEN_BALL, 0, 0);
  }
  if (a >= THREES_FROM && ft % 32 == 0) {
    play_effect(SLOT_SHOT_3);
    const int aim = aim_at_ship(w, x, y);
    for (int k = -1; k <= 1; ++k) enemy_fire(x, y, 24, aim + 64 * k, PINK_STAR, 0, 0);
  }
  if (a >= BURSTS_FROM && ft % 128 == 0) {
    play_effect(SLOT_SHOT_6);
    for (int j = 0; j < 32; ++j) {
      const int px = muzzle_x(x, 640, 64 * j), py = muzzle_y(y, 640, 64 * j);
      const int aim = aim_at_ship(w, px, py);
      for (int k = 0; k < 5; ++k) enemy_fire(px, py, 24 + 2 * (j % 16), aim + 80 * k + j - 160, RED_BALL, j % 16, 0);
    }
  }
}
}  // namespace

void type_35_cruiser(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& seen = e.reg20[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] = START_Y;
      e.angle[s] = e.draw_angle[s] = ANGLE_RIGHT;
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 36, s, 1, FORE_TURRET, 0);
      spawn_child_enemy(e, 36, s, 1, AFT_TURRET, 0);
      spawn_child_enemy(e, 37, s, 1, BRIDGE, 16);
      play_beats(crawler_beats, BURIED, 0);
      return;
    case STATE_DYING: {
      // A burning wreck: it drifts with the map, smoking, while ミラ gets away.
      const int t = e.death_timer[s] += 1;
      // The stage is given back; only its own hold (1) is cleared, so a wreck still lying
      // when the end boss arrives does not undo that boss's phase.
      if (stage_phase == 1) stage_phase = 0;
      e.layer[s] = 1;
      e.anim_frame[s] = 1;
      e.age[s] += 1;
      move_with_map(w, e, s);
      wreck_smoke(e, s);
      if (t == 1) play_effect(e.death_sound[s]);
      if (t == ESCAPE_FRAME) spawn_child_enemy(e, 41, s, 1, 0, 0);
      if (t % 4 == 1 && t < WRECK_BLAST) spark_burst(e, s);
      if (t == WRECK_BLAST) {
        explode(e.x[s], e.y[s], 48, 48, 0, 0, 0);
        play_effect(e.death_sound[s]);
      }
      play_beats(crawler_beats, DYING, t);
      if (e.y[s] > (long long)(map_bottom + 128) * PX) e.state[s] = STATE_FREE;
      return;
    }
    case STATE_ACTIVE: break;
    default: return;
  }

  if (part_dying(e, s, child_slot(e, s, BRIDGE), 37)) seen |= SEEN_TURRET_DOWN;
  if (seen & SEEN_TURRET_DOWN) e.hit_class[s] = 2;
  move_with_map(w, e, s);
  const int phase = e.phase[s], a = e.age[s];
  if (a > 0) play_beats(crawler_beats, phase, a);
  bool event = false;
  switch (phase) {
    case BURIED: break;
    case RISING:
      steer(e, s, e.x[s], -128 * PX, 8, 256, 16, 6144);
      event = e.y[s] < SURFACED_Y;
      if (event) stage_phase = 1;
      break;
    case SETTLING:
      steer(e, s, e.x[s], STATION_Y, 8, 16, 16, 2048);
      event = std::abs(e.y[s] - STATION_Y) < STATION_MARGIN;
      break;
    case BRACING:
      e.vx[s] = e.vy[s] = 0;
      break;
    case SIEGE:
      e.vx[s] = e.vy[s] = 0;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 65535;
      siege_fire(w, s);
      break;
    default:
      steer(e, s, e.x[s], 1024 * PX, 8, 16, 16, 4096);
      if (e.y[s] > (long long)(map_bottom + 128) * PX) {
        remove_group(e, s);
        stage_phase = 0;
        return;
      }
      break;
  }
  if (phase_over(crawler_phases, phase, a, event)) {
    // The line of the rise is not lost when the crawler surfaces before it is due.
    if (phase == RISING && a < 120) play_beats(crawler_beats, RISING, 120);
    enter_phase(e, s, phase_row(crawler_phases, phase).next);
    return;
  }
  e.age[s] += 1;
}

// ---- Parts --------------------------------------------------------------------------------

// Main turret: armoured while its mine mortar stands; turns slowly after the ship and, while
// the cruiser fights, fires three shells along its barrel. Shot off, it bursts and burns out.
void type_36_main_turret(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
      e.fire_timer[s] = e.reg83[s] * (SALVO_PERIOD / 2);
      clear_children(e, s);
      spawn_child_enemy(e, 39, s, 1, 0, 0);
      break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      if (!part_active(e, s, child_slot(e, s, 0), 39)) e.hit_class[s] = 2;
      turn_toward(e.angle[s], aim_at_ship(w, e.x[s], e.y[s]), 1);
      e.draw_angle[s] = e.angle[s];
      e.fire_timer[s] = (e.fire_timer[s] + 1) % SALVO_PERIOD;
      const int ft = e.fire_timer[s];
      const bool firing = crawler_fighting(e, s) && ft < SALVO_GAP * 3;
      e.anim_frame[s] = firing && ft % SALVO_GAP < 4 ? 1 : 0;  // the muzzle flash
      if (firing && ft % SALVO_GAP == 0 && !ship_within(w, s, 96)) {
        if (ft == 0) play_effect(SLOT_SHOT_2);
        enemy_fire(muzzle_x(e.x[s], 480, e.angle[s]), muzzle_y(e.y[s], 480, e.angle[s]), 26, e.angle[s], YELLOW_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: {
      const int t = e.death_timer[s] += 1;
      e.layer[s] = 1;
      move_with_map(w, e, s);
      if (t == 1) {
        play_effect(SLOT_BLAST);
        explode(e.x[s], e.y[s], 16, 8, 0, 0, 2);
      }
      if (t % 4 == 1 && t < 45) spark_burst(e, s);
      if (t >= 45) e.alpha[s] = clamp(0, e.alpha[s] - 16, 255);
      if (t >= 61) {
        explode(e.x[s], e.y[s], 32, 32, 0, 0, 0);
        play_effect(e.death_sound[s]);
        e.state[s] = STATE_FREE;
      }
      break;
    }
  }
}

// Mine mortar: turns after the ship and lobs a sea mine toward it every 200 frames (the two
// mortars half a cycle apart), two of its mines afloat at most.
void type_39_mine_mortar(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
      e.fire_timer[s] = e.reg83[e.parent[s]] * 100;
      clear_children(e, s);
      break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      int32_t& sown = e.reg21[s];
      turn_toward(e.angle[s], aim_at_ship(w, e.x[s], e.y[s]), 2);
      e.draw_angle[s] = e.angle[s];
      e.fire_timer[s] += 1;
      if (!crawler_fighting(e, s) || e.fire_timer[s] % 200 != 0) break;
      const int slot = 1 + sown % 2;  // mines are children 1 and 2
      if (part_active(e, s, child_slot(e, s, slot), 40)) break;
      play_effect(SLOT_LATCH);
      spawn_child_enemy(e, 40, s, 1, slot, 0);
      sown += 1;
      break;
    }
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

// Sea mine: skims out along its mortar's aim, settles on the water and drifts with it and,
// unless shot, bursts into a ring when its fuse runs out; it blinks faster as the fuse burns.
void type_40_sea_mine(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  constexpr int SLIDE = 40, FUSE = 160;
  switch (e.state[s]) {
    case STATE_STARTING: {
      e.state[s] = STATE_ACTIVE;
      const int p = e.parent[s];
      e.angle[s] = e.angle[p];
      e.speed[s] = 40;
      break;
    }
    case STATE_ACTIVE: {
      // A mine goes out, worth nothing, with its cruiser.
      const int b = crawler_of(e, s);
      if (b >= 0 && e.state[b] == STATE_DYING) {
        die_without_reward(e, s);
        break;
      }
      const int a = e.age[s] += 1;
      move_with_map(w, e, s);
      if (a <= SLIDE) {
        e.speed[s] = e.speed[s] - 1;
        e.vx[s] = e.speed[s] * cos_of(e.angle[s]);
        e.vy[s] = e.speed[s] * sin_of(e.angle[s]);
        move_by_velocity(e, s);
      }
      const int left = FUSE - a;
      e.anim_frame[s] = (left < 40 ? a / 3 : a / 12) % 2;
      if (left <= 0) {
        play_effect(SLOT_SHOT_4);
        for (int k = 0; k < 12; ++k) enemy_fire(e.x[s], e.y[s], 16, 1024 * k / 12 + a, GREEN_BALL, 0, 0);
        e.state[s] = STATE_FREE;
        break;
      }
      if (e.y[s] > (long long)(map_bottom + 64) * PX) e.state[s] = STATE_FREE;
      break;
    }
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

// Armoured bridge: the lock of the cruiser. Its forward battery turns slowly after the ship
// (the bridge itself stands fast) and fires a fan of five every 100 frames.
void type_37_bridge(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.angle[s] = ANGLE_DOWN;
      e.draw_angle[s] = 0;
      clear_children(e, s);
      spawn_child_enemy(e, 38, s, 1, 0, 0);
      break;
    case STATE_ACTIVE:
      if (part_follow(e, s)) break;
      turn_toward(e.angle[s], aim_at_ship(w, e.x[s], e.y[s]), 1);
      e.fire_timer[s] += 1;
      if (crawler_fighting(e, s) && e.fire_timer[s] % 100 == 0) {
        play_effect(SLOT_SHOT_2);
        const int mx = muzzle_x(e.x[s], 320, e.angle[s]), my = muzzle_y(e.y[s], 320, e.angle[s]);
        for (int k = -2; k <= 2; ++k) enemy_fire(mx, my, 28, e.angle[s] + 24 * k, YELLOW_BALL, 0, 0);
      }
      break;
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

// Fire-control radar on the bridge: its sweep turns, and its mount fires a string of four at
// the ship every 64 frames.
void type_38_radar(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.fire_timer[s] = 32;
      break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      animate(e, s, 6, 4);
      int32_t& aim = e.reg38[s];  // the string's direction, taken at its first shot
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 64;
      const int ft = e.fire_timer[s];
      if (ft == 0) aim = aim_at_ship(w, e.x[s], e.y[s]);
      if (crawler_fighting(e, s) && ft < 16 && ft % 4 == 0 && !ship_within(w, s, 96))
        enemy_fire(e.x[s], e.y[s], 32, aim, RED_BALL, 0, 0);
      break;
    }
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

// ミラ's escape craft (from the crawler's wreck and from the cruiser's core): it cannot be
// shot, waits a second and climbs away to the right.
void type_41_escape_craft(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  constexpr int WAIT = 60;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.hit_class[s] = 1;
      e.layer[s] = 4;
      break;
    case STATE_ACTIVE:
      e.hp[s] = e.hp_max[s];
      animate(e, s, 3, 4);
      e.age[s] += 1;
      if (e.age[s] > WAIT) {
        e.vy[s] -= 28;
        e.vx[s] += 12;
        move_by_velocity(e, s);
      }
      if (e.y[s] < (map_top - 128) * PX) e.state[s] = STATE_FREE;
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

}  // namespace q4
