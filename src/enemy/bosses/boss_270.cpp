// End boss 270 of stage 4, Dr ロウ's storm engine, with its parts 271..275 and 279..286, and its
// closing form 276 with the jaw 277 and the prong 278.
//
// The fight: the engine waits above the screen, comes down while ロウ talks and fights behind
// its first wave: the core plate 271 over its lower hull, two wing pods 272 and a ring of
// eight vanes 273 that turns about it, each vane carrying a coil 274 or a vent 275 that
// launches missiles. The core plate's fall sets the wing pods loose to sweep the field; once
// both are gone the engine climbs out of reach, clears the screen and calls its three units
// one after another: the starboard unit 284 (which cannot be destroyed, only damaged), the
// port unit 281 and the final unit 279, each with the pods or cells hanging below it. Once
// the final unit goes to full power the engine starts its own streams; when that unit falls
// the engine itself opens. Shot down, it sinks and its closing form 276 grows out of the
// wreck; behind its prong 278 and jaw 277 it fights on, and its death ends the stage.
//
// Every unit the engine waits for also counts once it has been shot down, so that a unit
// destroyed before its time cannot leave the engine waiting for ever.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "enemy/bosses/boss_script.h"
#include "enemy/bosses/stage4_parts.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy/stage4.h"
#include "enemy/types/type_helpers.h"
#include "player/primitives.h"
#include "world/map.h"
#include "world/stage_loop.h"

namespace q4 {

namespace {

// ---- The engine (270) ---------------------------------------------------------------------
enum EngineChild : int {
  CORE = stage4::ENGINE_CORE,
  WING_LEFT = stage4::ENGINE_WING_LEFT,
  WING_RIGHT = stage4::ENGINE_WING_RIGHT,
  VANE_FIRST = stage4::ENGINE_VANE_FIRST,
  VANES = stage4::ENGINE_VANES,
  FINAL_UNIT = stage4::ENGINE_FINAL_UNIT,
  PORT_UNIT = stage4::ENGINE_PORT_UNIT,
  STARBOARD_UNIT = stage4::ENGINE_STARBOARD_UNIT,
  CLOSING_FORM = 0,  // made as child 0 once the first wave is long gone
};
enum EnginePhase : int {
  ARRIVAL = 0,
  DESCENT = 1,
  HOLD = 2,
  SWEEP = 3,
  CORE_DOWN = 4,
  CLEAR = 5,
  STARBOARD_FIGHT = 6,
  PORT_FIGHT = 7,
  FINAL_FIGHT = 8,
  FULL_POWER = 9,
  STREAMS = 10,
  OPEN = 11,
};
// What the engine has seen of its parts (parts_seen bits).
enum Seen : int {
  SEEN_CORE_DOWN = 1,
  SEEN_STARBOARD_DAMAGED = 2,
  SEEN_PORT_SPENT = 4,
  SEEN_FINAL_POWERED = 8,
  SEEN_FINAL_DOWN = 16,
};

void begin_clear(const WorldPools& w, int s);
void open_up(const WorldPools& w, int s);
constexpr PhaseRow engine_phases[] = {
    {ARRIVAL, PhaseEnd::AGE, 61, DESCENT},
    {DESCENT, PhaseEnd::AGE, 301, HOLD},
    {HOLD, PhaseEnd::AGE, 61, SWEEP, PhaseAge::RESETS, ENTRY_REFILL},
    {SWEEP, PhaseEnd::PART, SEEN_CORE_DOWN, CORE_DOWN, PhaseAge::RESETS, ENTRY_REFILL},  // the core plate 271 started dying
    // Neither wing pod 272 is active (judged afresh: a wing pod that flies off is not an event).
    {CORE_DOWN, PhaseEnd::PART, 0, CLEAR, PhaseAge::RESETS, ENTRY_REFILL},
    // On entry the first wave and the field are cleared and the three units called.
    {CLEAR, PhaseEnd::AGE, 481, STARBOARD_FIGHT, PhaseAge::RESETS, ENTRY_REFILL, begin_clear},
    // The starboard unit 284 is damaged (its phase 4).
    {STARBOARD_FIGHT, PhaseEnd::PART, SEEN_STARBOARD_DAMAGED, PORT_FIGHT},
    {PORT_FIGHT, PhaseEnd::PART, SEEN_PORT_SPENT, FINAL_FIGHT},         // the port unit 281 is spent (phase 5)
    {FINAL_FIGHT, PhaseEnd::PART, SEEN_FINAL_POWERED, FULL_POWER},      // the final unit 279 at full power (phase 5)
    {FULL_POWER, PhaseEnd::AGE, 181, STREAMS},
    {STREAMS, PhaseEnd::PART, SEEN_FINAL_DOWN, OPEN},  // the final unit has started dying
    // On entry the starboard unit goes; shot down: the closing form.
    {OPEN, PhaseEnd::NEVER, 0, OPEN, PhaseAge::RESETS, ENTRY_SOLID, open_up},
};
constexpr StoryBeat engine_beats[] = {
    {DESCENT, 60, Cue::LINE_ABOVE, 32},
    {DESCENT, 120, Cue::LINE_ABOVE, 33},
    {DESCENT, 180, Cue::LINE_ABOVE, 34},
    {DESCENT, 240, Cue::CUT_IN, 7},
    {CLEAR, 20, Cue::LINE_ABOVE, 35},
    {STARBOARD_FIGHT, ON_ENTRY, Cue::LINE_ABOVE, 39},
    {FULL_POWER, ON_ENTRY, Cue::CUT_IN, 9},
};
constexpr int START_Y = -256 * PX;
constexpr int START_SPIN = 6;
constexpr int MAP_MARGIN = 192 * PX;
constexpr int CLOSING_FORM_FRAME = 2, CLOSING_FORM_SCALE = 20000;
constexpr int DEATH_SPARKS_UNTIL = 90, DEATH_END = 91;
constexpr int STREAMS_FROM = 1801, OPEN_STREAMS_FROM = 301, AIMED_FROM = 3601;


// ---- Its parts ----------------------------------------------------------------------------
constexpr const auto& mounts = stage4::engine;
constexpr int RING_X = stage4::ENGINE_RING_X, RING_Y = stage4::ENGINE_RING_Y;
constexpr int VANE_TIP = 8 * stage4::ENGINE_VANE_TIP;  // table units
constexpr int MISSILE_VARIANT = 5;                     // the vents' missiles: type 485
constexpr int WING_LOOSE_FRAMES = 360;                 // a loose wing pod gives up after this
enum UnitPhase : int { UNIT_ENTER = 1, UNIT_WAIT = 2, UNIT_FIGHT = 3, UNIT_HURT = 4, UNIT_SPENT = 5 };
constexpr int UNIT_FIGHT_FRAMES = 420, UNIT_HURT_FRAMES = 60;
constexpr int STARBOARD_HURT_DAMAGE = 2000;  // it cannot be destroyed, only damaged
constexpr int PORT_HURT_HP = 1000, FINAL_POWER_HP = 1200;
constexpr int CORE_HOLD_FRAMES = 600;   // the core plate burns out after this

// ---- The closing form (276) ---------------------------------------------------------------
enum FormPhase : int { GROWING = 0, WEAVE = 1, JAW_FIGHT = 2, BARE = 3 };
enum FormSeen : int { SEEN_PRONG_DOWN = 1, SEEN_JAW_DOWN = 2 };
constexpr PhaseRow form_phases[] = {
    {GROWING, PhaseEnd::AGE, 301, WEAVE},
    {WEAVE, PhaseEnd::PART, SEEN_PRONG_DOWN, JAW_FIGHT},  // the prong 278 has started dying
    {JAW_FIGHT, PhaseEnd::PART, SEEN_JAW_DOWN, BARE},     // the jaw 277 has started dying
    {BARE, PhaseEnd::NEVER, 0, BARE, PhaseAge::RESETS, ENTRY_SOLID},  // shot down: boss death sequence
};
constexpr int FORM_PART_FRAMES = 480;  // the prong, then the jaw, burn out after this
constexpr int FORM_REFILL_FRAMES = 60, FORM_MARGIN = 160 * PX;
constexpr PartWatch form_watches[] = {
    {SEEN_PRONG_DOWN, PartSign::DYING, 0, {{0, 277}, {0, 278}}},
    {SEEN_JAW_DOWN | SEEN_PRONG_DOWN, PartSign::DYING, 0, {{0, 277}}},  // the prong never outlives its jaw
};

int valid_parent(const ObjectPool& e, int s) {
  const int p = e.parent[s];
  return p >= 0 && p < ENEMY_SLOTS && e.group[p] == e.group[s] && e.state[p] != STATE_FREE ? p : -1;
}
// The boss a part belongs to: the first 270 or 276 up its parent chain, or -1.
int boss_above(const ObjectPool& e, int s) {
  int b = s;
  for (int hops = 0; hops < 4; ++hops) {
    b = valid_parent(e, b);
    if (b < 0) return -1;
    if (e.kind[b] == 270 || e.kind[b] == 276) return b;
  }
  return -1;
}
bool boss_in(const ObjectPool& e, int s, int kind, int first_phase, int last_phase) {
  const int b = boss_above(e, s);
  return b >= 0 && e.kind[b] == kind && e.state[b] == STATE_ACTIVE && e.phase[b] >= first_phase &&
         e.phase[b] <= last_phase;
}

// Steering toward (tx, ty) with a margin kept inside the map; within 16 pixels of the target on
// an axis, the velocity on that axis halves (when `settle`).
void glide(ObjectPool& e, int s, int tx, int ty, int step_x, int step_y, int limit_x, int limit_y,
           int margin = -(1 << 28), bool settle = false) {
  e.ax[s] = sign(tx - e.x[s]);
  e.ay[s] = sign(ty - e.y[s]);
  if (e.x[s] < (long long)map_left * PX + margin) e.ax[s] = 1;
  if (e.x[s] > (long long)map_right * PX - margin) e.ax[s] = -1;
  e.vx[s] = clamp(-limit_x, e.vx[s] + e.ax[s] * step_x, limit_x);
  e.vy[s] = clamp(-limit_y, e.vy[s] + e.ay[s] * step_y, limit_y);
  if (settle && std::abs(tx - e.x[s]) < 16 * PX) e.vx[s] /= 2;
  if (settle && std::abs(ty - e.y[s]) < 16 * PX) e.vy[s] /= 2;
  move_by_velocity(e, s);
}

constexpr PartWatch engine_watches[] = {
    {SEEN_CORE_DOWN, PartSign::DYING, 0, {{CORE, 271}}},
    {SEEN_STARBOARD_DAMAGED, PartSign::PHASE_OR_DYING, UNIT_HURT, {{STARBOARD_UNIT, 284}}},
    {SEEN_PORT_SPENT, PartSign::PHASE_OR_DYING, UNIT_SPENT, {{PORT_UNIT, 281}}},
    {SEEN_FINAL_POWERED, PartSign::PHASE_OR_DYING, UNIT_SPENT, {{FINAL_UNIT, 279}}},
    {SEEN_FINAL_DOWN, PartSign::DYING, 0, {{FINAL_UNIT, 279}}},
};

// The three units the engine waits for, called as phase 5 begins (and again on the following
// frames for any the full pool kept back).
void call_units(ObjectPool& e, int s) {
  awaited_part(e, s, 279, 1, FINAL_UNIT, 16);
  awaited_part(e, s, 281, 1, PORT_UNIT, 32);
  awaited_part(e, s, 284, 1, STARBOARD_UNIT, 0);
}

// Phase 5 begins: the three units are called, the screen is cleared of bullets and of the
// vents' missiles, and whatever is left of the first wave goes.
void begin_clear(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  call_units(e, s);
  ObjectPool& b = w.bullets;
  const int nb = b.slot_count < POOL_SLOTS ? b.slot_count : POOL_SLOTS;
  for (int i = 0; i < nb; ++i)
    if (b.state[i] != STATE_FREE && b.state[i] != STATE_DYING) {
      b.state[i] = STATE_DYING;
      b.anim_frame[i] = b.anim_timer[i] = 0;
    }
  const int ne = e.slot_count < POOL_SLOTS ? e.slot_count : POOL_SLOTS;
  for (int i = 0; i < ne; ++i)
    if (e.kind[i] == MISSILE_KIND_BASE + MISSILE_VARIANT &&
        (e.state[i] == STATE_STARTING || e.state[i] == STATE_ACTIVE)) {
      e.state[i] = STATE_DYING;
      e.anim_frame[i] = e.anim_timer[i] = e.death_timer[i] = 0;
    }
  for (int i = CORE; i < VANE_FIRST + VANES; ++i) {
    const int c = child_slot(e, s, i);
    if (c >= 0 && e.group[c] == e.group[s] && e.state[c] == STATE_ACTIVE) die_without_reward(e, c);
  }
}

void open_up(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int unit = child_slot(e, s, STARBOARD_UNIT);
  if (part_active(e, s, unit, 284)) die_without_reward(e, unit);
}

// The two mirrored streams of phases 10 and 11: `reach` is 6 (up to 96 pixels out) or 4.
void engine_streams(ObjectPool& e, int s, int reach, int arms, int speed, BulletKind kind, int spread) {
  const int ft = e.fire_timer[s];
  const int c2 = cos_of((2 * ft) % 1024), s2 = sin_of((2 * ft) % 1024), c6 = cos_of((6 * ft) % 1024);
  for (int sigma : {-1, 1}) {
    const int x = e.x[s] + sigma * reach * c2 * c6, y = e.y[s] + reach * s2 * c6;
    for (int k = 0; k < arms; ++k)
      enemy_fire(x, y, speed + k, 256 + sigma * (8 * (ft % 128) + spread * k), kind, kind == RED_ARROW ? 32 : 0, 1);
  }
}
}  // namespace

void type_270_end_boss(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] = START_Y;
      e.spin[s] = START_SPIN;
      e.angle[s] = ANGLE_DOWN;
      new_group(e, s);
      clear_children(e, s);
      awaited_part(e, s, 271, 1, CORE, 0);
      spawn_child_enemy(e, 272, s, 1, WING_LEFT, 0);
      spawn_child_enemy(e, 272, s, 1, WING_RIGHT, 0);
      for (int i = 0; i < VANES; ++i) spawn_child_enemy(e, 273, s, 1, VANE_FIRST + i, 0);
      // The boss music now; the stage is held only from the cut-in on (stage_phase untouched).
      boss_arrive(stage_phase, true);
      return;
    case STATE_DYING: {
      e.anim_frame[s] = 1;
      const int t = e.death_timer[s] += 1;
      if (t == 1) {
        play_effect(e.death_sound[s]);
        e.vx[s] = e.vy[s] = 0;  // it sinks where it was shot down
      }
      if (t == CLOSING_FORM_FRAME) {
        const int form = spawn_child_enemy(e, 276, s, 1, CLOSING_FORM, 0);
        if (form < 0) {
          e.death_timer[s] -= 1;  // the wreck holds until its closing form has room
          return;
        }
        e.scale[form] = CLOSING_FORM_SCALE;
      }
      tumble(e, s);
      // It sinks trailing smoke into the cloud sea.
      if (t % 4 == 0) particle(e.x[s], e.y[s] - 32 * PX, 3, 752 + t % 32, EFFECT_SMOKE);
      if (t % 8 == 1 && t < DEATH_SPARKS_UNTIL) spark_burst(e, s);
      if (t >= DEATH_END) {
        explode(e.x[s], e.y[s], 48, 48, 0, 0, 0);
        play_effect(e.death_sound[s]);
        e.hp[s] = 0;
        e.state[s] = STATE_FREE;
        e.group[s] = 0;
      }
      return;
    }
    case STATE_ACTIVE: break;
    default: return;
  }

  if (e.phase[s] <= SWEEP) awaited_part(e, s, 271, 1, CORE, 0);
  if (e.phase[s] >= CLEAR) call_units(e, s);
  watch_parts(e, s, engine_watches);
  e.reg21[s] = wrap_angle(e.reg21[s] + stage4::ENGINE_RING_TURN);  // the ring of vanes turns
  const int phase = e.phase[s], a = e.age[s];
  if (a > 0) play_beats(engine_beats, phase, a);
  if (phase == DESCENT && a == 240) stage_phase = 1;
  const int sx = ship_x(w);
  switch (phase) {
    case ARRIVAL: e.hp[s] = e.hp_max[s]; break;
    case DESCENT: glide(e, s, sx, 160 * PX, 8, 256, 1024, 4096, MAP_MARGIN); break;
    case HOLD: glide(e, s, sx, 128 * PX, 32, 32, 2048, 2048, MAP_MARGIN); break;
    case SWEEP:
    case CORE_DOWN:
      if (a % 32 == 0) {
        e.tx[s] = sx;
        e.ty[s] = ((phase == SWEEP ? 128 + 8 * shuffle(a / 13) : 160 + 4 * shuffle(a / 13))) * PX;
      }
      glide(e, s, e.tx[s], e.ty[s], 64, 64, 1600, 1600, MAP_MARGIN);
      break;
    case CLEAR:
    case STARBOARD_FIGHT:
    case PORT_FIGHT:
    case FINAL_FIGHT:
    case FULL_POWER: {
      const int ty[] = {-160, 128, 256, 320, 128};
      glide(e, s, 0, ty[phase - CLEAR] * PX, 64, 64, 2048, 2048, MAP_MARGIN, true);
      break;
    }
    case STREAMS: {
      const int tx = sx + ((a / 128) % 2 == 0 ? 128 : -128) * PX, ty = ((a / 160) % 2 == 0 ? 160 : 192) * PX;
      glide(e, s, tx, ty, 128, 64, 1024, 1024, MAP_MARGIN);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 512;
      if (a >= STREAMS_FROM && e.fire_timer[s] % 4 == 0) engine_streams(e, s, 6, 3, 24, RED_ARROW, 0);
      if (a >= AIMED_FROM && e.fire_timer[s] % 64 == 0) aimed_fan(w, e.x[s], e.y[s], 3, 32, 96, BURSTING_ORB);
      break;
    }
    default: {
      const int tx = sx + ((a / 128) % 2 == 0 ? 64 : -64) * PX, ty = ((a / 160) % 2 == 0 ? 64 : 128) * PX;
      glide(e, s, tx, ty, 128, 64, 3072, 3072, MAP_MARGIN);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 512;
      if (a >= OPEN_STREAMS_FROM && e.fire_timer[s] % 4 == 0) {
        play_effect(SLOT_SHOT_1);
        engine_streams(e, s, 4, 4, 64, RECOILING_BALL, 16);
      }
      if (a >= AIMED_FROM && e.fire_timer[s] % 48 == 0) aimed_fan(w, e.x[s], e.y[s], 3, 32, 32, SHEDDING_ORB);
      break;
    }
  }
  const bool wings_gone = !part_active(e, s, child_slot(e, s, WING_LEFT), 272) &&
                          !part_active(e, s, child_slot(e, s, WING_RIGHT), 272);
  run_phase_clock(engine_phases, engine_beats, w, s, phase == CORE_DOWN && wings_gone);
}

// ---- The first wave -----------------------------------------------------------------------

namespace {
// A part on its mount of the engine (or of its carrier), as long as that is there.
bool ride(ObjectPool& e, int s) {
  if (follow_parent(e, s, true)) return true;
  const int p = valid_parent(e, s);
  if (p >= 0) {
    e.x[s] = e.x[p] + e.tx[s];
    e.y[s] = e.y[p] + e.ty[s];
  }
  return false;
}
}  // namespace

// Core plate: over the lower hull. From the hold on, a ring of twenty every 90 frames and an
// aimed pair of needles every 30; after 600 frames of it, it burns out and falls unshot.
void type_271_core_plate(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      break;
    case STATE_ACTIVE: {
      if (ride(e, s)) break;
      if (!boss_in(e, s, 270, HOLD, CORE_DOWN)) break;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 90;
      const int ft = e.fire_timer[s];
      if (ft == 0) {
        play_effect(SLOT_SHOT_2);
        for (int k = 0; k < 20; ++k) enemy_fire(e.x[s], e.y[s], 18, 51 * k + e.age[s] % 51, GREEN_BALL, 0, 1);
      }
      if (ft % 30 == 15 && !ship_within(w, s, 96)) aimed_fan(w, e.x[s], e.y[s] + 32 * PX, 2, 24, 40, YELLOW_BALL);
      // Burnt out: it falls unshot, so the fight keeps its pace.
      if ((e.age[s] += 1) >= CORE_HOLD_FRAMES) die_without_reward(e, s);
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Wing pod: on its wing, an aimed three every 100 frames. Once the core plate has fallen it
// breaks loose and sweeps across the field above the ship, side to side, firing down at it,
// until shot down or, after 360 frames, it climbs away.
void type_272_wing_pod(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.mirror[s] = e.reg83[s] == WING_RIGHT ? 1 : 0;
      e.fire_timer[s] = e.mirror[s] * 50;
      seat_part(e, s, mounts);
      break;
    case STATE_ACTIVE: {
      if (follow_parent(e, s, true)) break;
      const int b = valid_parent(e, s);
      const int side = e.mirror[s] ? 1 : -1;
      if (e.phase[s] == 0) {
        if (b >= 0) {
          e.x[s] = e.x[b] + e.tx[s];
          e.y[s] = e.y[b] + e.ty[s];
        }
        if (b >= 0 && e.phase[b] >= CORE_DOWN) enter_phase(e, s, 1);
        if (!boss_in(e, s, 270, HOLD, SWEEP)) break;
        e.fire_timer[s] = (e.fire_timer[s] + 1) % 100;
        if (e.fire_timer[s] == 0 && !ship_within(w, s, 96)) {
          play_effect(SLOT_SHOT_1);
          aimed_fan(w, e.x[s], e.y[s], 3, 40, 24, RED_BALL);
        }
        break;
      }
      const int a = e.age[s] += 1;
      if (a < WING_LOOSE_FRAMES) {
        const int across = ((a / 150) % 2 == 0 ? -side : side) * 160 * PX;
        glide(e, s, across, (220 + 40 * side) * PX, 48, 48, 2048, 1024);
        e.fire_timer[s] = (e.fire_timer[s] + 1) % 24;
        if (e.fire_timer[s] == 0 && !ship_within(w, s, 80)) {
          play_effect(SLOT_SHOT_1);
          enemy_fire(e.x[s], e.y[s], 32, ship_aim(w, s), RED_BALL, 0, 1);
        }
      } else {
        e.vy[s] = clamp(-4096, e.vy[s] - 64, 4096);
        move_by_velocity(e, s);
        if (above_top(e, s, 64 * PX)) e.state[s] = STATE_FREE;
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Vane: one of eight on the ring that turns about the engine; it fires nothing itself but
// shields the hull and carries a coil (even vanes) or a vent (odd vanes) at its tip.
void type_273_vane(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING: {
      e.state[s] = STATE_ACTIVE;
      clear_children(e, s);
      const int k = e.reg83[s] - VANE_FIRST;
      spawn_child_enemy(e, k % 2 == 0 ? 274 : 275, s, 1, 0, 0);
      [[fallthrough]];
    }
    case STATE_ACTIVE: {
      if (follow_parent(e, s, true)) break;
      const int b = valid_parent(e, s);
      if (b < 0) break;
      const int k = e.reg83[s] - VANE_FIRST;
      const int at = wrap_angle(128 * k + 64 + e.reg21[b]);
      e.angle[s] = at;
      e.draw_angle[s] = wrap_angle(at + ANGLE_DOWN);
      e.x[s] = e.x[b] + RING_X * cos_of(at) * PX / 128;
      e.y[s] = e.y[b] + RING_Y * sin_of(at) * PX / 128;
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

namespace {
// A coil or vent at its vane's tip.
bool ride_vane(ObjectPool& e, int s) {
  if (follow_parent(e, s, true)) return true;
  const int v = valid_parent(e, s);
  if (v < 0) return false;
  e.x[s] = muzzle_x(e.x[v], VANE_TIP, e.angle[v]);
  e.y[s] = muzzle_y(e.y[v], VANE_TIP, e.angle[v]);
  e.draw_angle[s] = e.draw_angle[v];
  return false;
}
int vane_index(const ObjectPool& e, int s) {
  const int v = e.parent[s];
  return v >= 0 && v < ENEMY_SLOTS ? e.reg83[v] - VANE_FIRST : 0;
}
}  // namespace

// Coil: from the hold on, an aimed pair of needles every 150 frames, the coils in turn.
void type_274_vane_coil(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.fire_timer[s] = 37 * vane_index(e, s);
      ride_vane(e, s);
      break;
    case STATE_ACTIVE:
      if (ride_vane(e, s)) break;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 150;
      if (boss_in(e, s, 270, HOLD, CORE_DOWN) && e.fire_timer[s] == 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_1);
        aimed_fan(w, e.x[s], e.y[s], 2, 16, 36, YELLOW_BALL);
      }
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Vent: in the sweep and after, a missile (type 485) at the ship every 240 frames, the vents
// in turn.
void type_275_vane_vent(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.fire_timer[s] = 60 * (vane_index(e, s) / 2);
      ride_vane(e, s);
      break;
    case STATE_ACTIVE:
      if (ride_vane(e, s)) break;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 240;
      if (boss_in(e, s, 270, SWEEP, CORE_DOWN) && e.fire_timer[s] == 0 && !ship_within(w, s, 128)) {
        play_effect(SLOT_SHOT_3);
        launch_missile(e.x[s], e.y[s], 4, ship_aim(w, s), MISSILE_VARIANT, 0, 30, 1);
      }
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

// ---- The three units ----------------------------------------------------------------------

namespace {
// Holding a station, with a little sway.
void unit_station(ObjectPool& e, int s, int x, int y, int a) {
  glide(e, s, x + 24 * sin_of(a * 2) * PX / 128, y + 12 * cos_of(a * 3) * PX / 128, 64, 64, 2048, 2048, -(1 << 28),
        true);
}
// A unit's common course, before its own fight: made at (x, y) with the part that hangs below
// it, dying large, dying with the engine. True while it is active and flies on.
bool unit_flies(const WorldPools& w, int s, int x, int y, int hanging) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.x[s] = x;
      e.y[s] = y;
      e.phase[s] = UNIT_ENTER;
      clear_children(e, s);
      spawn_child_enemy(e, hanging, s, 1, 0, 0);
      return false;
    case STATE_ACTIVE: break;
    case STATE_DYING: dying_large(w, s); return false;
    default: return false;
  }
  return !follow_parent(e, s, true);
}
// Comes to its station and waits there until the engine reaches `turn`, its phase for this
// unit's fight, which opens the unit to shots as `hit_class`.
void unit_waits(ObjectPool& e, int s, int x, int y, int a, int engine_phase, int turn, int hit_class) {
  unit_station(e, s, x, y, a);
  if (e.phase[s] == UNIT_ENTER && a >= 120) e.phase[s] = UNIT_WAIT;
  if (e.phase[s] == UNIT_WAIT && engine_phase >= turn) {
    enter_phase(e, s, UNIT_FIGHT);
    e.hit_class[s] = hit_class;
  }
}
// Hurt: out of the fight, closed to shots, and the engine's pilot says so.
void unit_hurt(ObjectPool& e, int s, int line) {
  enter_phase(e, s, UNIT_HURT);
  e.hit_class[s] = HIT_NONE;
  show_line(LINE_FROM_ABOVE, line);
}
// Smoke from a hurt unit.
void unit_smoke(ObjectPool& e, int s, int a) {
  if (a % 6 == 0) particle(e.x[s], e.y[s], 3, 752 + a % 32, EFFECT_SMOKE);
  if (a % 16 == 1) spark_burst(e, s);
}
// Frees a unit that has sunk away, with the parts hanging below it.
void free_chain(ObjectPool& e, int s) {
  for (int c = s, hops = 0; c >= 0 && hops < 4; ++hops) {
    const int next = child_slot(e, c, 0);
    e.state[c] = STATE_FREE;
    c = next >= 0 && e.parent[next] == c && e.group[next] == e.group[s] ? next : -1;
  }
}
}  // namespace

// Final unit: comes down from above the screen to wait on the centre line, 64 pixels from the
// top; when the port unit is spent it fights, following the ship, with aimed fans; hurt below
// 1200 hit points (or after 420 frames) it powers up (line 38) and fights at full power, now
// a seven-fan and faster, until it is shot down, which opens the engine.
void type_279_final_unit(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  if (!unit_flies(w, s, 0, -128 * PX, 280)) return;
  const int b = valid_parent(e, s);
  const int a = e.age[s] += 1;
  const int bp = b >= 0 ? e.phase[b] : OPEN;
  switch (e.phase[s]) {
    case UNIT_ENTER:
    case UNIT_WAIT:
      unit_waits(e, s, 0, stage4::FINAL_STATION_Y * PX, a, bp, FINAL_FIGHT, HIT_SOLID);
      break;
    case UNIT_FIGHT:
    case UNIT_SPENT: {
      const bool full = e.phase[s] == UNIT_SPENT;
      glide(e, s, ship_x(w), (full ? 128 : 96) * PX, 48, 32, full ? 2048 : 1024, 1024);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 60;
      if (e.fire_timer[s] % (full ? 30 : 60) == 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_2);
        aimed_fan(w, e.x[s], e.y[s] + 24 * PX, full ? 7 : 5, 28, full ? 36 : 28, RED_BALL);
      }
      if (!full && (e.hp[s] < FINAL_POWER_HP || a >= UNIT_FIGHT_FRAMES)) {
        unit_hurt(e, s, 38);
      }
      break;
    }
    default:  // powering up
      e.vx[s] = e.vy[s] = 0;
      if (a % 4 == 0) spark_burst(e, s);
      if (a >= UNIT_HURT_FRAMES) {
        enter_phase(e, s, UNIT_SPENT);
        e.hit_class[s] = HIT_SOLID;
      }
      break;
  }
}

// Emitter under the final unit: while its unit fights, a turning pair of arms every 6 frames
// (twice as fast at full power).
void type_280_unit_emitter(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      break;
    case STATE_ACTIVE: {
      if (ride(e, s)) break;
      const int u = valid_parent(e, s);
      if (u < 0) break;
      const int up = e.phase[u];
      if (up != UNIT_FIGHT && up != UNIT_SPENT) break;
      e.hit_class[s] = e.hit_class[u];
      const int a = e.age[s] += 1;
      if (a % 6 == 0) {
        const int turn = (up == UNIT_SPENT ? 14 : 7) * a;
        for (int k = 0; k < 2; ++k) enemy_fire(e.x[s], e.y[s], 20, turn + 512 * k, RED_ARROW, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Port unit: rises from below the screen to its station right of the engine; when the
// starboard unit is damaged it fights, open, with its cells; hurt below 1000 hit points (or
// after 420 frames) it shows line 37, smokes, and is spent: it sinks away into the clouds
// (it can still be finished off on the way).
void type_281_port_unit(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  if (!unit_flies(w, s, 200 * PX, 640 * PX, 282)) return;
  const int b = valid_parent(e, s);
  const int a = e.age[s] += 1;
  const int bp = b >= 0 ? e.phase[b] : OPEN;
  const int x = stage4::PORT_STATION_X * PX, y = stage4::PORT_STATION_Y * PX;
  switch (e.phase[s]) {
    case UNIT_ENTER:
    case UNIT_WAIT:
      unit_waits(e, s, x, y, a, bp, PORT_FIGHT, HIT_SOLID);
      break;
    case UNIT_FIGHT:
      unit_station(e, s, x - 40 * PX + 40 * sin_of(a) * PX / 128, y - 40 * PX, a);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 80;
      if (e.fire_timer[s] == 0) {
        play_effect(SLOT_SHOT_2);
        for (int k = 0; k < 16; ++k) enemy_fire(e.x[s], e.y[s], 16, 64 * k + a % 64, GREEN_BALL, 0, 1);
      }
      if (e.hp[s] < PORT_HURT_HP || a >= UNIT_FIGHT_FRAMES) {
        unit_hurt(e, s, 37);
      }
      break;
    case UNIT_HURT:
      e.vx[s] = e.vy[s] = 0;
      unit_smoke(e, s, a);
      if (a >= UNIT_HURT_FRAMES) {
        enter_phase(e, s, UNIT_SPENT);
        e.hit_class[s] = HIT_SHOOTABLE;
      }
      break;
    default:
      unit_smoke(e, s, a);
      e.vy[s] = clamp(0, e.vy[s] + 8, 1024);
      move_by_velocity(e, s);
      if (below_bottom(e, s, 128 * PX)) free_chain(e, s);
      break;
  }
}

// Condenser cells under the port unit: while it fights, the first throws an aimed five every
// 64 frames, the second lets a drizzle fall, a drop every 6 frames.
void type_282_condenser_cell(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      clear_children(e, s);
      if (e.kind[s] == 282) spawn_child_enemy(e, 283, s, 1, 0, 0);
      seat_part(e, s, mounts);
      break;
    case STATE_ACTIVE: {
      if (ride(e, s)) break;
      int unit = valid_parent(e, s);
      if (unit >= 0 && e.kind[unit] == 282) unit = valid_parent(e, unit);
      if (unit < 0 || e.phase[unit] != UNIT_FIGHT) break;
      e.hit_class[s] = e.hit_class[unit];
      const int a = e.age[s] += 1;
      if (e.kind[s] == 282 && a % 64 == 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_1);
        aimed_fan(w, e.x[s], e.y[s], 5, 24, 26, RED_BALL);
      }
      if (e.kind[s] == 283 && a % 6 == 0) {
        const int n = replay_frame / 6 + s;
        enemy_fire(e.x[s] + (4 * shuffle(n) - 30) * PX, e.y[s], 20 + shuffle(n + 3) / 2, ANGLE_DOWN + shuffle(n + 7) - 8,
                   RED_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Starboard unit: rises from below the screen to its station left of the engine; when the
// engine calls the units it fights (it can be shot but not destroyed) with its two pods; once
// it has taken 2000 hit points of damage (or after 420 frames) it is damaged: line 36, smoke,
// and it hangs there, harmless, until the engine opens and it goes down.
void type_284_starboard_unit(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  if (!unit_flies(w, s, -200 * PX, 544 * PX, 285)) return;
  const int b = valid_parent(e, s);
  const int a = e.age[s] += 1;
  const int bp = b >= 0 ? e.phase[b] : OPEN;
  const int x = stage4::STARBOARD_STATION_X * PX, y = stage4::STARBOARD_STATION_Y * PX;
  switch (e.phase[s]) {
    case UNIT_ENTER:
    case UNIT_WAIT:
      unit_waits(e, s, x, y, a, bp, STARBOARD_FIGHT, HIT_SHOOTABLE);
      break;
    case UNIT_FIGHT:
      unit_station(e, s, x + 40 * PX - 40 * sin_of(a) * PX / 128, y - 40 * PX, a);
      if (e.hp_max[s] - e.hp[s] >= STARBOARD_HURT_DAMAGE || a >= UNIT_FIGHT_FRAMES) {
        unit_hurt(e, s, 36);
      }
      break;
    default:
      e.vx[s] = e.vy[s] = 0;
      unit_smoke(e, s, e.age[s]);
      break;
  }
}

// Pods under the starboard unit: while it fights, the first throws a ring of twelve every 60
// frames, the second a stream that swings across the lanes below, a bullet every 8 frames.
void type_285_unit_pod(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      clear_children(e, s);
      if (e.kind[s] == 285) spawn_child_enemy(e, 286, s, 1, 0, 0);
      seat_part(e, s, mounts);
      break;
    case STATE_ACTIVE: {
      if (ride(e, s)) break;
      int unit = valid_parent(e, s);
      if (unit >= 0 && e.kind[unit] == 285) unit = valid_parent(e, unit);
      if (unit < 0 || e.phase[unit] != UNIT_FIGHT) break;
      const int a = e.age[s] += 1;
      if (e.kind[s] == 285 && a % 60 == 0) {
        play_effect(SLOT_SHOT_2);
        for (int k = 0; k < 12; ++k) enemy_fire(e.x[s], e.y[s], 20, 85 * k + a % 85, GREEN_BALL, 0, 1);
      }
      if (e.kind[s] == 286 && a % 8 == 0) enemy_fire(e.x[s], e.y[s], 28, ANGLE_DOWN + 96 * sin_of(a * 3) / 128, BLUE_BALL, 0, 1);
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// ---- The closing form (276) ---------------------------------------------------------------

namespace {
// A part of the closing form: on its carrier's mount, scaled as the form grows.
bool ride_form(ObjectPool& e, int s) {
  if (follow_parent(e, s, true)) return true;
  const int p = valid_parent(e, s);
  const Mount* m = stage4::find_mount(mounts, e.kind[s], 0);
  if (p < 0 || !m) return false;
  const int form = boss_above(e, s);
  const int scale = form >= 0 ? e.scale[form] : 65536;
  e.scale[s] = scale;
  e.x[s] = e.x[p] + (int)((long long)m->dx * PX * scale / 65536);
  e.y[s] = e.y[p] + (int)((long long)m->dy * PX * scale / 65536);
  return false;
}

void form_fire(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int ft = e.fire_timer[s] += 1, a = e.age[s];
  if (a >= 1201 && ft % 4 == 0) {
    const int m = ft % 171, around = (4 * (ft % 256)) % 1024;
    for (int sigma : {-1, 1}) {
      const int x = e.x[s] + sigma * 480 * cos_of(around), y = e.y[s] + 480 * sin_of(around);
      enemy_fire(x, y, 32, sigma < 0 ? 96 - 6 * m : 416 + 6 * m, RED_ARROW, 8, 0);
    }
  }
  if (ft % 64 == 0) {
    play_effect(SLOT_SHOT_3);
    for (int sigma : {-1, 1}) {
      const int x = e.x[s] + sigma * 64 * PX, y = e.y[s];
      const int aim = aim_at_ship(w, x, y);
      for (int j = 0; j < 5; ++j)
        for (int k = 0; k < 5; ++k) enemy_fire(x, y, 64, aim + 32 * (k - 2), ORANGE_BALL, 4 * j, 0);
    }
  }
  if (ft % 256 == 0) {
    play_effect(SLOT_SHOT_5);
    for (int j = 0; j < 28; ++j)
      for (int k = 0; k < 16; ++k) enemy_fire(e.x[s], e.y[s], 64, 64 * k, ORANGE_BALL, 4 * j, 0);
  }
  if (a >= 241 && ft % 32 == 0)
    for (int k = 0; k < 32; ++k) enemy_fire(e.x[s], e.y[s], 10, 32 * k, GREEN_BALL, 4 * std::abs(k % 8 - 4), 0);
}
}  // namespace

void type_276_closing_form(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.angle[s] = ANGLE_DOWN;
      clear_children(e, s);
      awaited_part(e, s, 277, 1, 0, 0);
      return;
    case STATE_DYING: boss_death_step(e, s, w.bullets); return;
    case STATE_ACTIVE: break;
    default: return;
  }
  awaited_part(e, s, 277, 1, 0, 0);
  watch_parts(e, s, form_watches);

  const int phase = e.phase[s], a = e.age[s];
  if (phase == GROWING) {
    e.scale[s] = e.scale[s] + 256 < 65536 ? e.scale[s] + 256 : 65536;
    glide(e, s, 0, 180 * PX, 64, 256, 2048, 2048, FORM_MARGIN);
  } else {
    const int tx = ship_x(w) + ((a / 256) % 2 == 0 ? 128 : -128) * PX;
    const int ty = ((a / 160) % 2 == 0 ? 114 : 160) * PX;
    glide(e, s, tx, ty, 128, 64, 2048, 2048, FORM_MARGIN);
    if (phase == BARE) {
      if (a < FORM_REFILL_FRAMES) e.hp[s] = e.hp_max[s];
      form_fire(w, s);
    }
  }
  run_phase_clock(form_phases, w, s);
}

// Jaw: under the closing form, shut while the prong stands. From the weave on, two aimed fans
// of five every 96 frames from its corners; bare, it burns out after 480 frames unshot.
void type_277_jaw(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      clear_children(e, s);
      awaited_part(e, s, 278, 1, 0, 0);
      ride_form(e, s);
      break;
    case STATE_ACTIVE: {
      if (ride_form(e, s)) break;
      const bool prong = part_active(e, s, awaited_part(e, s, 278, 1, 0, 0), 278);
      if (!prong) e.hit_class[s] = HIT_SOLID;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 96;
      if (!prong && boss_in(e, s, 276, JAW_FIGHT, JAW_FIGHT) && (e.age[s] += 1) >= FORM_PART_FRAMES) {
        die_without_reward(e, s);  // burnt out, unshot
        break;
      }
      if (boss_in(e, s, 276, WEAVE, JAW_FIGHT) && e.fire_timer[s] == 0) {
        play_effect(SLOT_SHOT_2);
        for (int sigma : {-1, 1}) aimed_fan(w, e.x[s] + sigma * 48 * PX, e.y[s], 5, 24, prong ? 24 : 32, YELLOW_BALL);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Prong: the lowest part, the first in the ship's way; opens when the form starts to weave. A
// stream that swings across the lanes below, a bullet every 6 frames, 30 frames quiet in 120;
// it burns out after 480 frames unshot.
void type_278_prong(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      ride_form(e, s);
      break;
    case STATE_ACTIVE: {
      if (ride_form(e, s)) break;
      const bool fighting = boss_in(e, s, 276, WEAVE, WEAVE);
      if (fighting) e.hit_class[s] = HIT_SOLID;
      if (fighting && (e.age[s] += 1) >= FORM_PART_FRAMES) {
        die_without_reward(e, s);  // burnt out, unshot
        break;
      }
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 120;
      const int ft = e.fire_timer[s];
      if (fighting && ft < 90 && ft % 6 == 0) {
        if (ft == 0) play_effect(SLOT_SHOT_1);
        const int swing = ANGLE_DOWN + 112 * sin_of(ft * 6) / 128;
        for (int k = -1; k <= 1; ++k) enemy_fire(e.x[s], e.y[s], 26, swing + 48 * k, RED_ARROW, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

}  // namespace q4
