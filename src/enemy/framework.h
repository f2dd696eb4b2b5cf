// The enemy update: the map spawn step, one behaviour step for every enemy slot, and the
// bodies of solid enemies meeting the ship. Also the building blocks the behaviours share.
#pragma once

#include "player/bullet_kinds.h"
#include "world/pools.h"

namespace q4 {

// One type's step for one slot: initialisation in state 1, behaviour in 2, dying in 3.
using Behaviour = void (*)(const WorldPools& w, int slot);
// The behaviour of a type number; nullptr for a type that has none.
Behaviour behaviour_for(int kind);

// The enemy pool's updater (stage_hooks.update_enemies).
void update_enemies(ObjectPool& enemies, const WorldPools& all);
// Puts update_enemies, update_messages, reset_messages and draw_messages into the frame loop
// and the stage picture.
void install_enemy_hooks();

constexpr int ENEMY_SLOTS = 512;
constexpr int PX = 1024;  // one pixel in position units

// ---- Building blocks -------------------------------------------------------------------

// Every field zero but position, state, kind, group and map parameter; then the fixed
// defaults (32 x 32, layer 4, hit class 1, 100 points, full scale and opacity).
void write_common_defaults(ObjectPool& e, int s);
// Layers (drawing order and what a shot over a wall can hit) and hit classes.
constexpr int LAYER_WRECK = 1, LAYER_GROUND = 3, LAYER_AIR = 4;
constexpr int HIT_NONE = 1;       // shots pass through, touching is harmless
constexpr int HIT_SHOOTABLE = 2;  // shots hit, touching is harmless
constexpr int HIT_SOLID = 10;     // shots hit, touching is a miss

// Starting values of a type, written with designated initialisers
// ({.hp = 10, .points = 500, ...}); a value left out keeps the common default.
struct EnemyStart {
  int hp = 0, points = 100, half_w = 32, half_h = 32, layer = LAYER_AIR, hit_class = HIT_NONE,
      drop_small = 0, drop_big = 0, death_sound = 0;
};
// Defaults, state 2, then the given values (hp_max = hp, sprite = kind).
void start_enemy(ObjectPool& e, int s, const EnemyStart& v);
// The same with the slot's own type's starting values from the type table.
void start_enemy(ObjectPool& e, int s);
// The values alone (hp_max = hp), over whatever the slot holds.
void give_values(ObjectPool& e, int s, const EnemyStart& v);

// The ship's position.
int ship_x(const WorldPools& w);
int ship_y(const WorldPools& w);
// Squared whole-pixel distance from the slot to the ship below `pixels` squared.
bool ship_within(const WorldPools& w, int s, int pixels);
// |dx| and |dy| both below `pixels`.
bool ship_within_box(const WorldPools& w, int s, int pixels);
// Angle from the slot (or a point) to the ship.
int aim_at_ship(const WorldPools& w, int x, int y);

// A shootable projectile: enemy type 480 + variant from slot 128 upward. The wall and bottom
// refusals of fire_bullet apply, and x must be within 200 pixels of the (clamped) ship x.
// Returns the slot or -1.
int launch_missile(int x, int y, int speed, int angle, int variant, int age, int hp,
                   int skip_wall_test);

constexpr int MISSILE_KIND_BASE = 480;
constexpr int MISSILE_FIRST_SLOT = 128;
// fire_bullet with the angle wrapped into the tables first.
int enemy_fire(int x, int y, int speed, int angle, BulletKind kind, int delay, int skip_wall_test);
// n bullets from (x, y) in a fan `spread` apart, centred on the ship; no delay, no wall test.
void aimed_fan(const WorldPools& w, int x, int y, int n, int spread, int speed, BulletKind kind);
// A muzzle point: `dist` table units (8 per pixel) along `angle` from (x, y).
inline int muzzle_x(int x, int dist, int angle);
inline int muzzle_y(int y, int dist, int angle);

// Adds the scroll of the ground layer's map slot.
void move_with_map(const WorldPools& w, ObjectPool& e, int s);
// Position += velocity.
void move_by_velocity(ObjectPool& e, int s);
// The common off-screen test on the map bounds (extra margins in position units).
bool off_map(const ObjectPool& e, int s, int side = 262144, int below = 131072, int above = 131072);
// anim_timer counts to `period`, then anim_frame steps and wraps at `frames`.
void animate(ObjectPool& e, int s, int period, int frames);
// v moves by a * step and is kept within +-limit; a becomes the sign toward the target.
void home(int& v, int& a, int pos, int target, int step, int limit);
// The weave: v += a * step, a negated once |v| passes the limit.
void weave(int& v, int& a, int step, int limit);

// A part its carrier makes itself rather than through the child creation: the first free slot
// from `first`, the common defaults, kind, sprite and the type's own starting values (state 0
// until the carrier sets it); -1 when the pool is full from there on.
int make_part(ObjectPool& e, int first, int kind);
// The place in its parent's children list a child was made for (the child creation's index).
inline int32_t& child_index(ObjectPool& e, int s) { return e.reg83[s]; }
inline const int32_t& child_index(const ObjectPool& e, int s) { return e.reg83[s]; }

// Trains: the slot's record copied into the first free slot from slot 0 (children lists
// aside); -1 when the pool is full (the copy is skipped).
int copy_enemy(ObjectPool& e, int s);
// The start delay: age counts down while the enemy waits; true once it has started (then age
// counts up from 0). `started` is the type's start flag (reg19 or phase).
bool start_delay(ObjectPool& e, int s, int32_t& started);
// Turns `angle` by `step` toward the ship.
void turn_toward(int& angle, int target, int step);

// Starting a group: a fresh number from the pool's counter.
int new_group(ObjectPool& e, int s);

// A child whose parent is no longer active dies with it, worth nothing. For boss parts only a
// dying parent that still shares the group counts, and the kill's spin and timer are drawn.
// Returns true when the child was set dying.
bool follow_parent(ObjectPool& e, int s, bool boss_part);
// Frees the slot and its whole group (only the slot when it has no group).
void leave_with_group(ObjectPool& e, int s);
// Starts the dying state without reward (as a group kill does).
void die_without_reward(ObjectPool& e, int s);

// Two fragments at a random point of the hit box, with the 1 in 3 crackle.
void spark_burst(ObjectPool& e, int s);

// ---- Dying sequences (each one frame; death_timer is raised first) ---------------------
// What every dying sequence does each frame, wrecks on the ground too: shrink (scale - 128),
// turn by `spin`, gravity (vy + 32) and move by the velocity.
void tumble(ObjectPool& e, int s);
void dying_small(const WorldPools& w, int s, bool fade = true);
void dying_small_blast(const WorldPools& w, int s);
void dying_short(const WorldPools& w, int s);
// Large: freed at `end` (91), with the final burst when `final_burst`.
void dying_large(const WorldPools& w, int s, int end = 91, bool final_burst = true);
void dying_turret_wreck(const WorldPools& w, int s);
// Ground wreck: sparks below `spark_until` every `spark_period` frames; the wreck frame
// alternates 2/3 unless `fixed_frame` is 0 or more.
void dying_ground_wreck(const WorldPools& w, int s, int fixed_frame = -1);
// The smoke of a wreck, only with the effects option on.
void wreck_smoke(ObjectPool& e, int s);

// Frame lengths of the dying sequences: the frame on which each frees its slot.
constexpr int SMALL_END = 41;
constexpr int SMALL_BLAST_END = 61;
constexpr int SHORT_END = 9;
constexpr int LARGE_END = 91;
constexpr int LARGE_CUT_END = 31;
constexpr int TURRET_WRECK_END = 31;

// Sound slots used by many types.
constexpr int SLOT_POP = 11;        // small enemy death
constexpr int SLOT_CRACKLE = 12;
constexpr int SLOT_BOOM = 13;       // mid-size enemy death
constexpr int SLOT_BOSS_DOWN = 14;
constexpr int SLOT_BIG_BOOM = 15;
constexpr int SLOT_BLAST = 17;
constexpr int SLOT_DOCK = 21;       // a part clanks onto its carrier
constexpr int SLOT_SERVO = 22;      // machinery moving
constexpr int SLOT_LATCH = 23;      // a heavy latch or hatch
// Enemy fire, quietest to loudest.
constexpr int SLOT_SHOT_1 = 27, SLOT_SHOT_2 = 28, SLOT_SHOT_3 = 29, SLOT_SHOT_4 = 30, SLOT_SHOT_5 = 31,
              SLOT_SHOT_6 = 32;

// Directions (1024ths of a turn).
constexpr int ANGLE_RIGHT = 0, ANGLE_DOWN = 256, ANGLE_LEFT = 512, ANGLE_UP = 768, FULL_TURN = 1024;

}  // namespace q4

#include "base/mathutil.h"
namespace q4 {
inline int muzzle_x(int x, int dist, int angle) { return x + dist * cos_of(angle); }
inline int muzzle_y(int y, int dist, int angle) { return y + dist * sin_of(angle); }
}  // namespace q4
