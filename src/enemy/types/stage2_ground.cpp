// Stage 2's harbour units: the mortar pit, the sea battery, the gunboat and the submarine (and
// the rocket battery stage 1's art draws). All of them ride on the ground layer of the map;
// the multi-part ones are armoured until the part on top of them is gone. The gunboat sails
// only on open water. Mounts: bosses/stage2_parts.h.
#include <initializer_list>

#include "base/mathutil.h"
#include "base/sound.h"
#include "player/aim.h"
#include "enemy/bosses/stage2_parts.h"
#include "enemy/boss.h"
#include "enemy/framework.h"
#include "enemy/types/type_helpers.h"
#include "player/primitives.h"
#include "enemy/spawn.h"
#include "enemy/stage2.h"
#include "world/map.h"
#include "world/stage_loop.h"

namespace q4 {

namespace {


// A carrier is armoured until the part it carries (its child 0, of `kind`) is gone.
void open_when_part_gone(ObjectPool& e, int s, int kind) {
  if (!part_active(e, s, child_slot(e, s, 0), kind)) e.hit_class[s] = 2;
}
// A part sits on its carrier at (tx, ty) and dies with it, worth nothing.
bool ride_carrier(ObjectPool& e, int s) {
  if (follow_parent(e, s, false)) return true;
  const int p = e.parent[s];
  e.x[s] = e.x[p] + e.tx[s];
  e.y[s] = e.y[p] + e.ty[s];
  return false;
}
void place_on(ObjectPool& e, int s, int dx, int dy) {
  e.tx[s] = dx * PX;
  e.ty[s] = dy * PX;
  const int p = e.parent[s];
  e.x[s] = e.x[p] + e.tx[s];
  e.y[s] = e.y[p] + e.ty[s];
}
// Seats a part on its carrier at its mount in the harbour craft's table.
void seat_on(ObjectPool& e, int s, int carrier) {
  const stage2::PartMount* m = stage2::find_mount(stage2::small_craft, e.kind[s], e.reg83[s]);
  if (m && m->carrier == carrier) place_on(e, s, m->dx, m->dy);
}
}  // namespace

// ---- Type 16: a mortar pit on the quay. Its armoured lid slides open for 72 of every 192
// frames; only then can it be hit, and only then does it fire. -----------------------------
namespace {
constexpr int HATCH_CYCLE = 192, HATCH_OPENS = 120;
}

void type_16_mortar_pit(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& cycle = e.fire_timer[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] += TILE_ABOVE;
      // Neighbouring bunkers open in turn: the parameter delays the cycle in 16-frame steps.
      cycle = e.param[s] == 255 ? 0 : (e.param[s] % 12) * 16;
      break;
    case STATE_ACTIVE: {
      move_with_map(w, e, s);
      cycle = (cycle + 1) % HATCH_CYCLE;
      const bool open = cycle >= HATCH_OPENS;
      e.hit_class[s] = open ? 2 : 1;
      e.anim_frame[s] = !open ? 0 : (cycle < HATCH_OPENS + 6 || cycle >= HATCH_CYCLE - 6 ? 1 : 2);
      if (cycle == HATCH_OPENS) play_effect(SLOT_LATCH);
      if (open && cycle >= HATCH_OPENS + 6 && cycle % 12 == 6 && !ship_within(w, s, 96)) {
        const int a = ship_aim(w, s);
        for (int k = -1; k <= 1; ++k) enemy_fire(e.x[s], e.y[s], 28, a + 24 * k, RED_ARROW, 0, 0);
      }
      if (below_bottom(e, s, 64 * PX)) e.state[s] = STATE_FREE;
      break;
    }
    case STATE_DYING: dying_ground_wreck(w, s, 3); break;
  }
}

// ---- Type 25 with head 26: a rocket battery. The head turns after the ship and fires salvoes
// of rockets that back off and then rush the ship; without its head the battery throws rings.
namespace {
constexpr int HEAD_DY = -24;  // the head's pivot on the battery
}

void type_25_rocket_battery(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING: {
      start_enemy(e, s);
      e.y[s] += TILE_ABOVE;
      new_group(e, s);
      clear_children(e, s);
      // The head, made directly just above the battery so that it steps after it.
      const int h = make_part(e, s + 1, 26);
      if (h < 0) {
        e.reg19[s] = CHILD_FAILED;
        break;
      }
      e.state[h] = STATE_STARTING;
      e.parent[h] = s;
      e.children[s][0] = h;
      e.group[h] = e.group[s];
      place_on(e, h, 0, HEAD_DY);
      break;
    }
    case STATE_ACTIVE:
      move_with_map(w, e, s);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 96;
      if (!part_active(e, s, child_slot(e, s, 0), 26) && e.fire_timer[s] == 0 && !ship_within(w, s, 128)) {
        play_effect(SLOT_SHOT_1);
        for (int k = 0; k < 16; ++k) enemy_fire(e.x[s], e.y[s], 16, 64 * k + 32, RED_ARROW, 0, 0);
      }
      if (below_bottom(e, s, 128 * PX)) leave_with_group(e, s);
      break;
    case STATE_DYING: dying_ground_wreck(w, s, 1); break;
  }
}

void type_26_rocket_head(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
      e.fire_timer[s] = 96;
      break;
    case STATE_ACTIVE: {
      if (ride_carrier(e, s)) break;
      turn_toward(e.angle[s], ship_aim(w, s), 4);
      e.draw_angle[s] = e.angle[s];
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 192;
      const int ft = e.fire_timer[s];
      e.anim_frame[s] = ft < 16 ? 1 : 0;  // recoil
      if (ft == 0 && !ship_within(w, s, 128)) {
        play_effect(SLOT_SHOT_4);
        const int mx = muzzle_x(e.x[s], 192, e.angle[s]), my = muzzle_y(e.y[s], 192, e.angle[s]);
        for (int k = 0; k < 4; ++k) enemy_fire(mx, my, 24, e.angle[s] + 32 * k - 48, HOMING_ARROW, 4 * k, 1);
      }
      break;
    }
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

// ---- Type 27 with twin gun 28: a sea battery on its caisson. The twin gun turns slowly (2
// per frame) and fires four rounds from each barrel along its aim, not at the ship, so a ship that
// crosses fast is not hit. The battery opens once the gun is gone. -------------------------
namespace {
constexpr int TURRET_TURN = 2;
constexpr int BURST_PERIOD = 72, BURST_GAP = 6, BURST_ROUNDS = 4;
}

void type_27_sea_battery(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] += TILE_ABOVE;
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 28, s, 1, 0, 0);
      break;
    case STATE_ACTIVE:
      move_with_map(w, e, s);
      open_when_part_gone(e, s, 28);
      animate(e, s, 8, 2);  // its beacons blink
      if (below_bottom(e, s, 128 * PX)) leave_with_group(e, s);
      break;
    case STATE_DYING: dying_ground_wreck(w, s); break;
  }
}

void type_28_twin_gun(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
      seat_on(e, s, 27);
      break;
    case STATE_ACTIVE: {
      if (ride_carrier(e, s)) break;
      turn_toward(e.angle[s], ship_aim(w, s), TURRET_TURN);
      e.draw_angle[s] = e.angle[s];
      e.fire_timer[s] = (e.fire_timer[s] + 1) % BURST_PERIOD;
      const int ft = e.fire_timer[s];
      e.anim_frame[s] = ft < BURST_GAP * BURST_ROUNDS && ft % BURST_GAP < 3 ? 1 : 0;  // muzzle flash
      if (ft % BURST_GAP == 0 && ft < BURST_GAP * BURST_ROUNDS && !ship_within(w, s, 96)) {
        if (ft == 0) play_effect(SLOT_SHOT_2);
        // Both barrels, 8 pixels either side of the gun's axis.
        for (int side : {-1, 1}) {
          const int bx = muzzle_x(e.x[s], 64 * side, e.angle[s] + ANGLE_DOWN), by = muzzle_y(e.y[s], 64 * side, e.angle[s] + ANGLE_DOWN);
          enemy_fire(muzzle_x(bx, 320, e.angle[s]), muzzle_y(by, 320, e.angle[s]), 32, e.angle[s], YELLOW_BALL, 0, 0);
        }
      }
      break;
    }
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

// ---- Type 29 with deck gun 30 and radar mast 31: a gunboat. It sails along its map
// parameter's course (as type 13: low nibble the direction, high nibble a start delay in
// seconds) and only on open water: where the water ahead ends it turns toward the channel's
// middle, or heaves to. The deck gun throws crosses of four; while the radar mast stands,
// each volley starts aimed at the ship, and once the mast is shot away the cross only turns
// on blindly. The boat opens once its deck gun is gone. -----------------------------------
namespace {
constexpr int BOAT_SPEED = 6;
constexpr int BOAT_LOOKAHEAD = 112;  // pixels ahead of its centre: just past the bow
constexpr int CROSS_PERIOD = 128, CROSS_SHOTS = 6, CROSS_GAP = 8, CROSS_TURN = 8;

// Open water at a point: sea on layer 0, nothing built on the ground layer or walled.
bool open_water(int x, int y) {
  const int sea = tile_at(0, ground_layer, x, y);
  return sea != TILE_NONE && sea < 4 && tile_at(ground_layer, ground_layer, x, y) == TILE_NONE &&
         tile_at(ground_layer + 1, ground_layer, x, y) == TILE_NONE;
}
bool water_ahead(const ObjectPool& e, int s, int angle) {
  return open_water(muzzle_x(e.x[s], 8 * BOAT_LOOKAHEAD, angle), muzzle_y(e.y[s], 8 * BOAT_LOOKAHEAD, angle));
}
// A part riding the gunboat at its mount, turned with the boat's heading (the tables peak at
// 127, so a boat on a straight course puts its parts exactly on their mounts).
void ride_boat(ObjectPool& e, int s, int boat, int dx, int dy) {
  const int r = e.draw_angle[boat];
  e.x[s] = e.x[boat] + (dx * cos_of(r) - dy * sin_of(r)) * PX / 127;
  e.y[s] = e.y[boat] + (dx * sin_of(r) + dy * cos_of(r)) * PX / 127;
}
const stage2::PartMount& boat_mount(int type) { return *stage2::find_mount(stage2::small_craft, type, -1); }
}  // namespace

void type_29_gunboat(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& started = e.reg19[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] += TILE_ABOVE;
      e.speed[s] = BOAT_SPEED;
      e.angle[s] = param_direction(e.param[s]);
      e.draw_angle[s] = wrap_angle(e.angle[s] - ANGLE_DOWN);  // the picture runs nose down
      e.age[s] = param_delay(e.param[s]);
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 30, s, 1, 0, 0);
      break;
    case STATE_ACTIVE:
      move_with_map(w, e, s);
      open_when_part_gone(e, s, 30);
      if (start_delay(e, s, started) && e.speed[s] > 0) {
        animate(e, s, 4, 2);  // its wake
        if (!water_ahead(e, s, e.angle[s])) {
          const int toward_middle = e.x[s] > 0 ? 1 : -1;  // +1 turns a boat heading down to the west
          const int a = wrap_angle(e.angle[s] + 64 * toward_middle), b = wrap_angle(e.angle[s] - 64 * toward_middle);
          if (water_ahead(e, s, a)) e.angle[s] = a;
          else if (water_ahead(e, s, b)) e.angle[s] = b;
          else e.speed[s] = 0;  // hemmed in: it heaves to and fights where it lies
          e.draw_angle[s] = wrap_angle(e.angle[s] - ANGLE_DOWN);
        }
        e.vx[s] = e.speed[s] * cos_of(e.angle[s]);
        e.vy[s] = e.speed[s] * sin_of(e.angle[s]);
        move_by_velocity(e, s);
      }
      if (off_map(e, s, 64 * PX, 128 * PX, 128 * PX)) leave_with_group(e, s);
      break;
    case STATE_DYING: dying_ground_wreck(w, s, 2); break;
  }
}

void type_30_deck_gun(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& cross = e.reg38[s];  // the angle of the cross's first arm
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_on(e, s, 29);
      cross = ANGLE_DOWN;
      e.fire_timer[s] = CROSS_PERIOD / 2;
      clear_children(e, s);
      spawn_child_enemy(e, 31, s, 1, 0, 0);
      break;
    case STATE_ACTIVE: {
      if (follow_parent(e, s, false)) break;
      ride_boat(e, s, e.parent[s], e.tx[s] / PX, e.ty[s] / PX);
      const bool spotted = part_active(e, s, child_slot(e, s, 0), 31);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % CROSS_PERIOD;
      const int ft = e.fire_timer[s];
      if (ft == 0 && spotted) cross = ship_aim(w, s);
      if (ft % CROSS_GAP == 0 && ft < CROSS_GAP * CROSS_SHOTS) {
        if (!ship_within(w, s, 96)) {
          if (ft == 0) play_effect(SLOT_SHOT_3);
          for (int k = 0; k < 4; ++k) enemy_fire(e.x[s], e.y[s], 20, cross + ANGLE_DOWN * k, BLUE_BALL, 0, 0);
        }
        cross = wrap_angle(cross + CROSS_TURN);
      }
      e.draw_angle[s] = cross;
      break;
    }
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

// The radar mast stands on the gunboat itself (the deck gun's grandparent), not on the gun.
void type_31_radar_mast(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const stage2::PartMount& m = boat_mount(31);
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      ride_boat(e, s, e.parent[e.parent[s]], m.dx, m.dy);
      break;
    case STATE_ACTIVE:
      if (follow_parent(e, s, false)) break;
      ride_boat(e, s, e.parent[e.parent[s]], m.dx, m.dy);
      animate(e, s, 6, 4);  // the antenna turns
      break;
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

// ---- Type 32 with hatches 33 and tubes 34: a missile submarine. It lies in the channel and
// surfaces every 240 frames; its hatches open for 90 of them, and only then can the hatches
// and the missiles in their tubes be hit, and the tubes launch shootable missiles at the ship.
// The submarine opens (and stays up) once the hatches are gone. ---------------------------
namespace {
constexpr int SILO_CYCLE = 240, SILO_OPENS = 90, SILO_CLOSES = 180;
constexpr int SURFACES = 60, DIVES = 210;  // the hull comes up 30 frames before the hatches open
// The submarine's picture for a point of its hatches' cycle: 0 under water, 1 surfacing or
// diving, 2 surfaced.
int sub_frame(int cycle) {
  if (cycle < SURFACES) return 0;
  if (cycle < SILO_OPENS || cycle >= DIVES) return 1;
  return 2;
}
constexpr int MISSILE_HP = 20;
bool hatch_open(const ObjectPool& e, int hatch) {
  const int c = e.fire_timer[hatch];
  return c >= SILO_OPENS && c < SILO_CLOSES;
}
}  // namespace

void type_32_submarine(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] += TILE_ABOVE;
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 33, s, 1, 0, 0);
      break;
    case STATE_ACTIVE: {
      move_with_map(w, e, s);
      open_when_part_gone(e, s, 33);
      // Its hatches bring it up and down (they step after it); without them it stays up.
      if (!part_active(e, s, child_slot(e, s, 0), 33)) e.anim_frame[s] = 2;
      if (below_bottom(e, s, 128 * PX)) leave_with_group(e, s);
      break;
    }
    case STATE_DYING: dying_ground_wreck(w, s, 3); break;
  }
}

void type_33_missile_hatches(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& cycle = e.fire_timer[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_on(e, s, 32);
      clear_children(e, s);
      spawn_child_enemy(e, 34, s, 1, 0, 0);
      spawn_child_enemy(e, 34, s, 1, 1, 0);
      break;
    case STATE_ACTIVE:
      if (ride_carrier(e, s)) break;
      cycle = (cycle + 1) % SILO_CYCLE;
      if (cycle == SILO_OPENS || cycle == SILO_CLOSES) play_effect(SLOT_LATCH);
      e.hit_class[s] = hatch_open(e, s) ? 2 : 1;
      e.anim_frame[s] = hatch_open(e, s) ? 1 : 0;
      e.alpha[s] = 127 * sub_frame(cycle) + 1;  // under water it is not seen
      e.anim_frame[e.parent[s]] = sub_frame(cycle);
      break;
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

void type_34_missile_tube(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_on(e, s, 33);
      e.alpha[s] = 0;
      break;
    case STATE_ACTIVE: {
      if (ride_carrier(e, s)) break;
      const int hatch = e.parent[s];
      const bool open = hatch_open(e, hatch);
      e.hit_class[s] = open ? 2 : 1;
      e.alpha[s] = open ? 255 : 0;  // seen only in its open tube
      // The tubes launch in turn, twice per opening.
      const int c = e.fire_timer[hatch] - SILO_OPENS - 10 * e.reg83[s];
      if (open && (c == 10 || c == 50) && !ship_within(w, s, 128)) {
        play_effect(SLOT_SHOT_4);
        launch_missile(e.x[s], e.y[s], 1, ship_aim(w, s), 0, 0, MISSILE_HP, 1);
      }
      break;
    }
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

}  // namespace q4
