// Mid-stage boss 493 of stage 5, the dock gate: a great gate across the hangar deck that scrolls
// in with the map. It sits shut (no damage counts) for 660 frames, then takes the stage and
// for 3000 frames fires aimed fours and the double rings of its two gate towers, letting out a
// light vehicle (type 14) to the left or right every 128 frames while the ship keeps its
// distance. Then it gives the stage back and scrolls away; shot down, it lies burning on the
// deck. Its towers and doors: stage5_parts.h.
#include <cstdlib>
#include <initializer_list>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "player/aim.h"
#include "enemy/bosses/boss_script.h"
#include "enemy/bosses/stage5_parts.h"
#include "enemy/framework.h"
#include "enemy/types/type_helpers.h"
#include "player/primitives.h"
#include "enemy/spawn.h"
#include "enemy/stage5.h"
#include "world/map.h"

namespace q4 {

namespace {
enum GatePhase : int { SHUT = 0, OPEN = 1, CLOSED = 2 };
constexpr PhaseRow gate_phases[] = {
    {SHUT, PhaseEnd::AGE, 661, OPEN},       // hp kept full; stage_phase 1 at its end
    {OPEN, PhaseEnd::AGE, 3001, CLOSED},    // stage_phase 0 at its end
    {CLOSED, PhaseEnd::LEAVES, 0, CLOSED},  // freed without dying once off the map
};
constexpr int WRECK_BLAST = 60;
constexpr int VEHICLE = 14;
constexpr int TOWER_DX = stage5::GATE_TOWER_DX * PX, TOWER_DY = stage5::GATE_TOWER_DY * PX;
constexpr int MUZZLE_DY = stage5::GATE_MUZZLE_DY * PX;
constexpr int VEHICLE_DX = stage5::GATE_VEHICLE_DX * PX, VEHICLE_DY = stage5::GATE_VEHICLE_DY * PX;

void gate_fire(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int ft = e.fire_timer[s], x = e.x[s], y = e.y[s];
  if (ft % 128 == 0) {
    const int my = y + MUZZLE_DY, aim = aim_at_ship(w, x, my);
    for (int k = 0; k < 4; ++k) {
      const int off = std::abs(k - 2);
      enemy_fire(x, my, 16 + 8 * off, aim + 16 * k - 32, WEAVE_TRAIL_ORB, 8 * off, 0);
    }
    if (!ship_within(w, s, 128)) {
      const int door = (ft / 128) % 2;
      const int v = spawn_child_enemy(e, VEHICLE, s, 1, door, 0);
      if (v >= 0) {
        play_effect(SLOT_LATCH);
        e.x[v] = x + (door == 0 ? -VEHICLE_DX : VEHICLE_DX);
        e.y[v] = y + VEHICLE_DY;
      }
    }
  }
  if (ft % 128 == 64) {
    play_effect(SLOT_SHOT_3);
    for (int side : {1, -1})
      for (int j = 0; j < 128; ++j)
        enemy_fire(x + side * TOWER_DX, y + TOWER_DY, 16 + 3 * std::abs(j % 8 - 4), 8 * j, RED_ARROW,
                   4 * std::abs(j % 16 - 8), 0);
  }
}
}  // namespace

void type_493_mid_boss(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] += TILE_ABOVE;
      e.angle[s] = e.draw_angle[s] = 0;
      new_group(e, s);
      clear_children(e, s);
      return;
    case STATE_DYING: {
      // A burning wreck on the deck.
      const int t = e.death_timer[s] += 1;
      e.layer[s] = LAYER_WRECK;
      e.anim_frame[s] = 1;
      if (stage_phase == 1) stage_phase = 0;  // only its own hold is given back
      move_with_map(w, e, s);
      if (t == 1) play_effect(e.death_sound[s]);
      if (t % 4 == 1 && t < WRECK_BLAST) spark_burst(e, s);
      if (t == WRECK_BLAST) {
        explode(e.x[s], e.y[s], 48, 48, 0, 0, 0);
        play_effect(e.death_sound[s]);
      }
      if (below_bottom(e, s, 128 * PX)) e.state[s] = STATE_FREE;
      return;
    }
    case STATE_ACTIVE: break;
    default: return;
  }
  e.hit_class[s] = HIT_SHOOTABLE;
  move_with_map(w, e, s);
  const int phase = e.phase[s], a = e.age[s];
  switch (phase) {
    case SHUT: e.hp[s] = e.hp_max[s]; break;
    case OPEN:
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 512;
      gate_fire(w, s);
      break;
    default:
      if (off_map(e, s, 256 * PX, 128 * PX, 128 * PX)) {
        if (stage_phase == 1) stage_phase = 0;
        e.state[s] = STATE_FREE;
        return;
      }
      break;
  }
  if (phase_over(gate_phases, phase, a, false)) {
    const int next = phase_row(gate_phases, phase).next;
    enter_phase(e, s, next);
    if (next == OPEN) stage_phase = 1;
    if (next == CLOSED && stage_phase == 1) stage_phase = 0;
    return;
  }
  e.age[s] += 1;
}

}  // namespace q4
