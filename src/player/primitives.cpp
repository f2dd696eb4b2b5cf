#include "player/primitives.h"

#include "base/mathutil.h"
#include "base/options.h"
#include "world/pools.h"
#include "world/stage_loop.h"

namespace q4 {

const int shuffle16[16] = {4, 13, 1, 10, 6, 3, 14, 11, 9, 2, 0, 8, 5, 12, 15, 7};

int shuffle(int n) {
  int r = n % 16;
  return shuffle16[r < 0 ? r + 16 : r];
}

namespace {

bool flashy() { return config_options[OPT_EFFECTS] == 1; }

// A fragment slot: anything but the last few slots, which stay for notices.
int fragment_slot(int start_state) {
  ObjectPool& p = explosion_pool;
  const int end = (p.slot_count < POOL_SLOTS ? p.slot_count : POOL_SLOTS) - EFFECT_RESERVED_SLOTS;
  if (end <= 0) return -1;
  return allocate_slot(p, start_state, 0, end);
}

// Every word an effect reads, so a reused slot carries nothing over from its last life.
void clear_effect(int s) {
  ObjectPool& p = explosion_pool;
  p.vx[s] = p.vy[s] = 0;
  p.angle[s] = p.draw_angle[s] = p.speed[s] = 0;
  p.scale[s] = 65536;
  p.alpha[s] = 255;
  p.additive[s] = 0;
  p.anim_frame[s] = p.anim_timer[s] = 0;
  p.age[s] = 0;
  p.reg19[s] = p.reg20[s] = 0;
  p.reg43[s] = p.reg47[s] = p.reg49[s] = p.reg94[s] = 0;
  p.spin[s] = p.mirror[s] = 0;
}

void set_motion(int s, int angle, int speed) {
  ObjectPool& p = explosion_pool;
  const int a = wrap_angle(angle);
  p.angle[s] = p.draw_angle[s] = a;
  p.speed[s] = speed;
  p.vx[s] = speed * cos_table[a];
  p.vy[s] = speed * sin_table[a];
}

// One fragment, waiting one update (age 0) before it plays, as every fragment does: smoke
// takes its starting size (scale 40000) in that update. -1 when the pool is full.
int single_fragment(int x, int y, int kind, int angle, int speed) {
  const int s = fragment_slot(STATE_STARTING);
  if (s < 0) return -1;
  ObjectPool& p = explosion_pool;
  clear_effect(s);
  p.x[s] = x;
  p.y[s] = y;
  p.kind[s] = p.sprite[s] = kind;
  set_motion(s, angle, speed);
  p.reg43[s] = shuffle(s + replay_frame) * 4 - 32;
  return s;
}

}  // namespace

void explode(int x, int y, int count, int radius, int kind_step, int kind, int debris) {
  ObjectPool& p = explosion_pool;
  const int step = count > 0 ? 1024 / count : 0;
  for (int i = 0; i < count; ++i) {
    const int s = fragment_slot(STATE_STARTING);
    if (s < 0) break;
    const int o = step * i;
    clear_effect(s);
    p.x[s] = x + radius * cos_table[(o + 384) % 1024] * 4;
    p.y[s] = y + radius * sin_table[(o + 384) % 1024] * 4;
    p.kind[s] = p.sprite[s] = kind;
    p.age[s] = kind_step * i + 4;
    // A zero radius would divide by zero; such a burst simply has no spread in speed.
    const int spread = radius > 0 ? (random() % radius) / 8 : 0;
    set_motion(s, (o + 256) % 1024, radius + spread);
    p.reg43[s] = shuffle(s + replay_frame) * 4 - 32;
    p.spin[s] = i % 2;
    p.mirror[s] = random() % 2;
  }
  for (int i = 0; i < debris; ++i) {
    const int s = fragment_slot(STATE_STARTING);
    if (s < 0) break;
    clear_effect(s);
    p.x[s] = x;
    p.y[s] = y;
    p.anim_frame[s] = random() % 4;
    p.kind[s] = p.sprite[s] = random() % 8 + 2;
    const int angle = random() % 1024;
    set_motion(s, angle, 32 + random() % 8);
    p.reg43[s] = shuffle(s + replay_frame) * 4 - 32;
    p.age[s] = 4;  // flies out with the first ring fragment
  }
}

void spark(int x, int y, int speed) {
  const int r = random() % 16;
  const int kind = r == 0 ? 8 : (r == 1 ? 9 : 7);
  const int angle = random() % 1024;
  single_fragment(x, y, kind, angle, speed + random() % 32);
}

void hit_spark(int x, int y, int speed) {
  const int r = random() % 16;
  const int kind = r == 0 ? 3 : (r == 1 ? 4 : (r == 2 ? 2 : 7));
  const int angle = 128 + random() % 256;
  single_fragment(x, y, kind, angle, speed + random() % 32);
}

void particle(int x, int y, int speed, int angle, int kind) {
  single_fragment(x, y, kind, angle, speed);
}

void puff4(int x, int y) {
  for (int k = 0; k < 4; ++k) {
    const int s = single_fragment(x, y, EFFECT_GRAZE_PUFF, 128 + 256 * k, 6);
    if (s < 0) return;
    explosion_pool.scale[s] = 131072;
  }
}

void notice(int x, int y, int which) {
  if (!flashy()) return;
  ObjectPool& p = explosion_pool;
  const int s = allocate_slot(p, STATE_ACTIVE, NOTICE_FIRST_SLOT);
  if (s < 0) return;
  clear_effect(s);
  p.kind[s] = p.sprite[s] = which + EFFECT_NOTICE;
  p.x[s] = x + 64 * 1024;
  p.y[s] = y;
  p.scale[s] = 0;  // grows to full size as it plays
}

void score_popup(int x, int y, int value, int look, int scale_add, int extra) {
  if (!flashy()) return;
  const int s = fragment_slot(STATE_ACTIVE);
  if (s < 0) return;
  ObjectPool& p = explosion_pool;
  clear_effect(s);
  p.kind[s] = EFFECT_POPUP;
  p.sprite[s] = look;
  p.x[s] = x;
  p.y[s] = y;
  p.scale[s] = 65536 + scale_add;
  p.reg19[s] = value;
  p.reg20[s] = extra;
}

}  // namespace q4
