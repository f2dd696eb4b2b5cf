// quorvan4-readability [--every N] [--shots DIR] REPLAY_FILE
// Plays a replay headless with the real pictures and measures, on every Nth frame of a stage,
// how well the enemy bullets read against what is drawn beneath them, and how much of the
// play field the effect clouds (explosions, smoke) cover.
//
// A bullet's contrast is the largest WCAG ratio between one of its 2-px rings as drawn (the
// core, then rings 1 px further out up to 8 px: body, halo, glow) and its footprint (the 8-px
// disc around its hit point, times its scale) in the frame just before the bullets were drawn,
// both as mean relative luminance. The eye finds a bullet by its strongest edge. The field is hidden where an effect pass moved a pixel by
// more than a third of the range in some channel.
//
// Prints one line per stage played:
//   stage S frames F bullets B readable R crowded C sets <set:failed,...> hidden_mean M
//   hidden_p99 P hidden_run_frames L
// Bullets whose bodies overlap another's (a crowd) are counted as crowded and not measured.
// and at the end the playback's verdict. --shots writes, per stage, the sampled frame with the
// most unreadable bullets (PPM, unreadable bullets ringed in green).
// Exit status: 0 played and verified, 1 the playback differs, 2 not played.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/game.h"
#include "base/globals.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "player/draw_stage.h"
#include "records/replay.h"
#include "world/game_setup.h"
#include "world/pools.h"
#include "world/stage_loop.h"
#include "world/state_hash.h"
#include "world/stats.h"

using namespace q4;
namespace fs = std::filesystem;

namespace {

constexpr int W = 640, H = 480;
constexpr int FIELD_X0 = 120, FIELD_X1 = 520;  // the play column between the side panels
constexpr double GOAL_RATIO = 3.0;              // WCAG's least contrast for graphics
constexpr double FOOTPRINT = 8.0;  // px around the hit point: the body and halo of most sets
// Body radius of each bullet set, px (the table of tools/assetbuild/art_sprites.cpp): two
// bullets whose bodies overlap form a crowd.
constexpr double SET_RADIUS[16] = {5, 7, 6, 5, 5, 5, 11, 7, 6, 8, 4, 7, 7, 8, 8, 7};
double body_radius(int set) { return set >= 0 && set < 16 ? SET_RADIUS[set] : FOOTPRINT; }
constexpr double RING = 2.0;       // px: the halo's width, the finest feature the art promises
constexpr int HIDDEN_STEP = 86;                 // a third of the channel range
constexpr double HIDDEN_SHARE = 0.15;           // "much of the field" for the runs

double linear(int c8) {
  const double c = c8 / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance_table[256];
double luminance(unsigned rgb) {
  return 0.2126 * luminance_table[(rgb >> 16) & 255] + 0.7152 * luminance_table[(rgb >> 8) & 255] +
         0.0722 * luminance_table[rgb & 255];
}

struct StageFigures {
  long frames = 0, bullets = 0, readable = 0, crowded = 0;
  std::map<int, long> failed_by_set;
  std::vector<double> hidden;  // share per sampled frame
  int run = 0, longest_run = 0;
  int worst_failed = 0;
  std::vector<unsigned> worst_picture;
};

struct Study {
  int every = 4;
  std::string shots;
  bool sampling = false;
  std::vector<unsigned> before, after, beneath, drawn;
  std::vector<unsigned char> hidden;
  std::map<int, StageFigures> stages;
} study;

void mark_hidden(const std::vector<unsigned>& a, const std::vector<unsigned>& b) {
  for (int y = 0; y < H; ++y)
    for (int x = FIELD_X0; x < FIELD_X1; ++x) {
      const size_t i = (size_t)y * W + x;
      const unsigned p = a[i], q = b[i];
      for (int sh : {16, 8, 0})
        if (std::abs((int)((p >> sh) & 255) - (int)((q >> sh) & 255)) > HIDDEN_STEP) {
          study.hidden[i] = 1;
          break;
        }
    }
}

// Mean luminance of the ring r0 < distance <= r1 (a disc for r0 < 0); -1 when it is off the field.
double disc_luminance(const std::vector<unsigned>& pic, int cx, int cy, double r0, double r1) {
  double sum = 0;
  int n = 0;
  const int ri = (int)std::ceil(r1);
  for (int dy = -ri; dy <= ri; ++dy)
    for (int dx = -ri; dx <= ri; ++dx) {
      const int x = cx + dx, y = cy + dy, d2 = dx * dx + dy * dy;
      if (d2 > r1 * r1 || (r0 >= 0 && d2 <= r0 * r0) || x < FIELD_X0 || x >= FIELD_X1 || y < 0 ||
          y >= H)
        continue;
      sum += luminance(pic[(size_t)y * W + x]);
      ++n;
    }
  return n ? sum / n : -1;
}

bool changed(int cx, int cy, double r) {
  const int ri = (int)std::ceil(r);
  for (int dy = -ri; dy <= ri; ++dy)
    for (int dx = -ri; dx <= ri; ++dx) {
      const int x = cx + dx, y = cy + dy;
      if (dx * dx + dy * dy > r * r || x < 0 || x >= W || y < 0 || y >= H) continue;
      const size_t i = (size_t)y * W + x;
      if (study.drawn[i] != study.beneath[i]) return true;
    }
  return false;
}

void ring(std::vector<unsigned>& pic, int cx, int cy, int r) {
  for (int a = 0; a < 64; ++a) {
    const int x = cx + (int)std::lround(r * std::cos(a * M_PI / 32));
    const int y = cy + (int)std::lround(r * std::sin(a * M_PI / 32));
    if (x >= 0 && x < W && y >= 0 && y < H) pic[(size_t)y * W + x] = 0x00ff00;
  }
}

void measure_bullets(StageFigures& st) {
  ObjectPool& b = bullet_pool;
  const int n = std::min<int>(b.slot_count, POOL_SLOTS);
  int failed = 0;
  std::vector<std::pair<int, int>> marks;
  // Live bullets only: one still waiting at its gun or vanishing cannot hit the ship.
  std::vector<std::pair<int, int>> live;
  std::vector<int> slots;
  std::vector<double> radius;
  for (int s = 0; s < n; ++s) {
    if (b.state[s] != STATE_ACTIVE) continue;
    const int x = object_screen_x(b.x[s]), y = object_screen_y(b.y[s]);
    if (x < FIELD_X0 || x >= FIELD_X1 || y < 0 || y >= H) continue;
    live.push_back({x, y});
    slots.push_back(s);
    radius.push_back(body_radius(b.sprite[s]) * std::max(0.25, b.scale[s] / 65536.0));
  }
  for (size_t i = 0; i < live.size(); ++i) {
    const int s = slots[i];
    const auto [x, y] = live[i];
    // A bullet in a crowd is read with the crowd: over its neighbours it has no ground of
    // its own to stand out from. Counted, not measured.
    bool crowded = false;
    for (size_t j = 0; j < live.size() && !crowded; ++j) {
      const int dx = live[j].first - x, dy = live[j].second - y;
      const double reach = radius[i] + radius[j];
      crowded = j != i && dx * dx + dy * dy < reach * reach;
    }
    if (crowded) {
      ++st.crowded;
      continue;
    }
    const double k = std::max(0.5, b.scale[s] / 65536.0);
    const double under = disc_luminance(study.beneath, x, y, -1, FOOTPRINT * k);
    if (under < 0) continue;
    // Carriers and emitters that draw nothing are no bullets to read.
    if (!changed(x, y, FOOTPRINT * k)) continue;
    auto wcag = [](double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); };
    double ratio = 1;
    for (double d = 0; d + RING <= FOOTPRINT * k; d += 1) {
      const double l = disc_luminance(study.drawn, x, y, d == 0 ? -1 : d, d + RING);
      if (l >= 0) ratio = std::max(ratio, wcag(l, under));
    }
    ++st.bullets;
    if (ratio >= GOAL_RATIO) {
      ++st.readable;
    } else {
      ++failed;
      ++st.failed_by_set[b.sprite[s]];
      marks.push_back({x, y});
    }
  }
  if (!study.shots.empty() && failed > st.worst_failed) {
    st.worst_failed = failed;
    st.worst_picture = study.drawn;
    for (auto [x, y] : marks) ring(st.worst_picture, x, y, 9);
  }
}

void probe(int step) {
  if (!study.sampling) return;
  switch (step) {
    case PROBE_BEFORE_EFFECTS:
    case PROBE_BEFORE_TOP_EFFECTS:
      headless::copy_pixels(study.before);
      if (step == PROBE_BEFORE_EFFECTS) study.hidden.assign((size_t)W * H, 0);
      break;
    case PROBE_AFTER_EFFECTS:
      headless::copy_pixels(study.after);
      mark_hidden(study.before, study.after);
      break;
    case PROBE_BEFORE_BULLETS:
      headless::copy_pixels(study.beneath);
      mark_hidden(study.before, study.beneath);
      break;
    case PROBE_AFTER_BULLETS: {
      headless::copy_pixels(study.drawn);
      StageFigures& st = study.stages[stage_id];
      ++st.frames;
      long hidden = 0;
      for (unsigned char h : study.hidden) hidden += h;
      const double share = hidden / double((FIELD_X1 - FIELD_X0) * H);
      st.hidden.push_back(share);
      st.run = share > HIDDEN_SHARE ? st.run + 1 : 0;
      st.longest_run = std::max(st.longest_run, st.run);
      measure_bullets(st);
      break;
    }
  }
}

void write_ppm(const std::string& path, const std::vector<unsigned>& pic) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%d %d\n255\n", W, H);
  for (unsigned p : pic) {
    const unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
    std::fwrite(rgb, 1, 3, f);
  }
  std::fclose(f);
}

int usage() {
  std::fputs("usage: quorvan4-readability [--every N] [--shots DIR] REPLAY_FILE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--every") == 0 && has_value)
      study.every = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--shots") == 0 && has_value)
      study.shots = argv[++i];
    else if (argv[i][0] == '-' || !file.empty())
      return usage();
    else
      file = argv[i];
  }
  if (file.empty() || study.every < 1) return usage();
  for (int c = 0; c < 256; ++c) luminance_table[c] = linear(c);

  std::vector<uint8_t> bytes(REPLAY_BYTES, 0);
  FILE* fp = std::fopen(file.c_str(), "rb");
  if (!fp) {
    std::fprintf(stderr, "%s: cannot open\n", file.c_str());
    return 2;
  }
  const size_t n = std::fread(bytes.data(), 1, bytes.size(), fp);
  std::fclose(fp);
  if (n < (size_t)REPLAY_FIRST_INPUT) {
    std::fprintf(stderr, "%s: too short to be a replay\n", file.c_str());
    return 2;
  }

  // The game folder is the program's; a scratch save folder gives the default options.
  const fs::path game = fs::canonical("/proc/self/exe").parent_path();
  const fs::path saves = fs::temp_directory_path() / ("q4readability_" + std::to_string(getpid()));
  fs::remove_all(saves);
  fs::create_directories(saves);
  if (start_up_headless(game.c_str(), saves.c_str(), true) != 0) {
    std::fprintf(stderr, "cannot start the game headless\n");
    fs::remove_all(saves);
    return 2;
  }
  // Only the sampled frames are drawn; the others cost what a replay check costs.
  headless::set_pictures_unwanted(true);
  headless::set_render_paused(true);
  headless::set_frame_hook([](long flip) {
    study.sampling = (flip + 1) % study.every == 0;
    headless::set_render_paused(!study.sampling);
  });
  draw_probe_hook = probe;

  std::memcpy(replay_buffer, bytes.data(), REPLAY_BYTES);
  reset_for_new_game();
  if (replay_apply_header(replay_buffer) != 0) {
    std::fprintf(stderr, "%s: the header names no pilot or category the game knows\n", file.c_str());
    ShutdownPlatform();
    fs::remove_all(saves);
    return 2;
  }
  start_playback();
  apply_character_attributes(GameStats[CHARACTER]);
  play_run();

  const uint32_t frames = replay_frame > 32 ? (uint32_t)(replay_frame - 32) : 0;
  ReplayCheck check;
  const bool has_check = replay_get_check(replay_buffer, &check);
  const bool same = has_check && check.frames == frames && check.state_hash == state_hash();
  ShutdownPlatform();
  fs::remove_all(saves);

  for (auto& [stage, st] : study.stages) {
    std::vector<double> h = st.hidden;
    std::sort(h.begin(), h.end());
    double mean = 0;
    for (double v : h) mean += v;
    mean = h.empty() ? 0 : mean / h.size();
    const double p99 = h.empty() ? 0 : h[std::min(h.size() - 1, (size_t)(h.size() * 0.99))];
    std::printf("stage %d frames %ld bullets %ld readable %ld crowded %ld sets ", stage, st.frames,
                st.bullets, st.readable, st.crowded);
    bool first = true;
    for (auto [set, count] : st.failed_by_set) {
      std::printf("%s%d:%ld", first ? "" : ",", set, count);
      first = false;
    }
    if (first) std::printf("-");
    std::printf(" hidden_mean %.4f hidden_p99 %.4f hidden_run_frames %d\n", mean, p99,
                st.longest_run * study.every);
    if (!study.shots.empty() && !st.worst_picture.empty())
      write_ppm(study.shots + "/" + fs::path(file).stem().string() + "_stage" +
                    std::to_string(stage) + ".ppm",
                st.worst_picture);
  }
  std::printf("%s\n", !has_check ? "no check" : same ? "verified" : "DIFFERS");
  return !has_check || same ? 0 : 1;
}
