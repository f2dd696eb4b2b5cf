/*
 * Works out aim directions on a 1024-step circle and creates enemy bullets. angle_to and
 * angle_diff are the basic direction tools, and arc_aim builds on angle_to. fire_bullet checks a
 * requested bullet against the chain quiet time, walls, the screen bottom and the visible width,
 * then claims a free bullet slot and fills it in. While a BulletRun object lives, fire_bullet's
 * slot search starts above the last slot it took, using two file-level variables that the
 * constructor resets.
 */
#include "player/aim.h"

#include <cmath>
#include <cstdlib>

#include "base/mathutil.h"
#include "world/map.h"
#include "world/stats.h"

namespace q4 {

int angle_to(int x1, int y1, int x2, int y2) {
  double dx = (double)x2 - (double)x1;
  const double dy = (double)y2 - (double)y1;
  if (dx == 0) dx = 1;
  // atan gives -256..256 steps here; the two adjustments below move left-pointing results into
  // 256..768 and up-right ones into 768..1023. Example: dx -1000, dy 0 gives 0 + 512 = 512.
  int a = (int)(std::atan(dy / dx) * 162.974661726101);
  if (dx < 0) a += 512;
  if (dx > 0 && dy < 0) a += 1024;
  return a % 1024;
}

int angle_diff(int from, int to) {
  int d = to - from;
  // Example: from 1000 to 10 gives -990, which is raised by 1024 to 34, the short way round.
  if (d > 512) d -= 1024;
  if (d < -512) d += 1024;
  return d;
}

int arc_aim(int x, int y, int tx, int ty, int radius, int side) {
  const double dx = (double)tx - (double)x, dy = (double)ty - (double)y;
  // Half the distance between the points, in pixels; coincident points are taken as 1 so the
  // radius test below still has a value to compare.
  double h = std::sqrt(dx * dx + dy * dy) * 0.5 / 1024;
  if (h == 0) h = 1;
  const int a = angle_to(x, y, tx, ty);
  if (radius <= h) return a;
  const double t = std::sqrt(std::fabs((double)(long long)((double)radius * radius - h * h)));
  // b is the line's direction turned by side quarter turns, so sides 1 and 3 give the two
  // perpendiculars.
  const int b = wrap_angle(a + (side % 16777216) * 256 + 1024);
  // The centre lies h along direction a, at the chord's midpoint, and then t along b; the result
  // is the direction from (x, y) to that point.
  const double mx = std::trunc(std::trunc(x + h * cos_table[a] * 75 * 0.1) + t * cos_table[b] * 75 * 0.1);
  const double my = std::trunc(std::trunc(y + h * sin_table[a] * 75 * 0.1) + t * sin_table[b] * 75 * 0.1);
  return angle_to(x, y, (int)mx, (int)my);
}

int first_free_slot(const ObjectPool& pool, int from) {
  // The count is capped at POOL_SLOTS, and a negative start is searched from 0.
  const int n = pool.slot_count < POOL_SLOTS ? pool.slot_count : POOL_SLOTS;
  return find_free_state(pool.state, from < 0 ? 0 : from, n);
}

namespace {
bool bullet_run = false;
int bullet_run_first = 0;  // every bullet slot below it was taken when it was last searched
}  // namespace

BulletRun::BulletRun() {
  bullet_run = true;
  bullet_run_first = 0;
}
BulletRun::~BulletRun() { bullet_run = false; }

int wall_at(int x, int y) {
  const int layer = ground_layer + 1;
  return tile_at(layer, layer, x, y) != TILE_NONE ? 1 : 0;
}

int camera_offset_for(int ship_x) {
  const int span = std::abs(map_right + 128) + std::abs(map_left - 128);
  if (span == 0) return 0;
  return -((ship_x / 1024) * view_width) / span;
}

int fire_bullet(int x, int y, int speed, int angle, int kind, int delay, int skip_wall_test) {
  if (GameStats[CHAIN_TIMER] >= CANCEL_QUIET_FRAMES && GameStats[DIFFICULTY] != 2) return -1;
  if (!skip_wall_test && wall_at(x, y)) return -1;
  // Anything at y 480 px or lower is refused.
  if (y / 1024 >= 480) return -1;
  const long long px = player_pool.x[0];
  const long long k = camera_offset_for(player_pool.x[0]);
  const long long left = px + (k - view_width / 2) * 1024, right = px + (k + view_width / 2) * 1024;
  if (!(x > left && x < right)) return -1;

  ObjectPool& b = bullet_pool;
  const int s = first_free_slot(b, bullet_run ? bullet_run_first : 0);
  // After a failed search the start stays at the slot count, so later searches in the same run
  // begin there too.
  if (bullet_run) bullet_run_first = s < b.slot_count ? s + 1 : s;
  if (s >= b.slot_count) return -1;
  const int a = wrap_angle(angle);
  b.state[s] = STATE_STARTING;
  b.x[s] = x;
  b.y[s] = y;
  b.vx[s] = speed * cos_table[a];
  b.vy[s] = speed * sin_table[a];
  b.half_w[s] = b.half_h[s] = 2;
  b.kind[s] = b.sprite[s] = kind;
  b.angle[s] = b.draw_angle[s] = angle;
  b.speed[s] = speed;
  b.age[s] = delay;
  b.scale[s] = 65536;
  b.alpha[s] = 255;
  b.reg19[s] = b.reg20[s] = b.reg21[s] = b.reg22[s] = b.reg23[s] = b.reg24[s] = b.reg25[s] = 0;
  b.spin[s] = b.additive[s] = b.anim_frame[s] = b.anim_timer[s] = b.phase[s] = b.reg94[s] = 0;
  b.extra[s] = 0;
  return s;
}

}  // namespace q4
