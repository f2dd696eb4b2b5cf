/*
 * Checks stage set-up and teardown: what setup_stage resets and loads, when the title card and
 * music come, the cutting tables that slice stage sheets into sprites, the common graphics, and
 * run_stage from start to finish. The tests write their own art, maps and cut files under the test
 * root. They judge the results by sprite sizes, graphics counts, free video memory, heap use and
 * state hashes. StageSetupTest starts each test from a fresh stage-1 world with zeroed
 * config_options and tears the stage down afterwards. StageRepeatTest does the same with pixel
 * rendering on, so textures take real video memory.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include <SDL.h>

#include <set>
#include <tuple>

#include "base/mathutil.h"
#include "base/sound.h"
#include "records/save_files.h"
#include "test_support.h"
#include "world/assets.h"
#include "world/stage.h"
#include "world/state_hash.h"
#include "world_test_support.h"

using namespace q4;
using q4test::MapFixture;

class StageSetupTest : public q4test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    q4test::fresh_world(1);
    // Cleared so that no option left by an earlier test changes set-up.
    std::memset(config_options, 0, sizeof config_options);
  }
  void TearDown() override {
    // TearDown runs even after a failed assertion, so the stage's graphics are released either
    // way.
    teardown_stage(stage_id);
    headless::set_frame_hook(nullptr);
    HeadlessTest::TearDown();
  }
  // One sheet big enough for every rectangle the cutting tables name.
  void write_sheet(const std::string& rel, int w = 512, int h = 1024) {
    // A plain one-colour sheet; the tests judge the cuts only by their sizes.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 40, 80, 120));
    ASSERT_EQ(SDL_SaveBMP(s, (root / rel).string().c_str()), 0);
    SDL_FreeSurface(s);
  }
  // Writes the five stage-1 sheets and copies the stage-1 cut table from the source tree.
  void write_stage_one_art() {
    for (const char* f : {"data/hai_01.bmp", "data/teki_stage_01.bmp", "data/boss_01.bmp",
                          "data/mes_bos_01.bmp", "data/bakuhatu1.bmp"})
      write_sheet(f);
    std::filesystem::copy_file(std::string(Q4_SOURCE_DIR) + "/assets/cuts/cuts_01.txt",
                               root / "data/cuts_01.txt");
  }
  static void dirty_world() {
    // Writes 99 to slot 5 of every numbered field in every pool and 7 to GameStats words from 16
    // up. It also moves the flags, timers and generator away from their start values, so a test
    // can see what setup_stage puts back.
    for (ObjectPool& p : pools)
      for (int n = 0; n < 95; ++n)
        if (int32_t* f = p.field(n)) f[5] = 99;
    for (int w = 16; w < GAME_STATS_WORDS; ++w) GameStats[w] = 7;
    GameStats[DIFFICULTY] = 2;
    GameStats[OPTION_COUNT] = 2;
    user_paused = pause_debounce = screenshot_latch = fast_forward = fast_phase = 1;
    stage_phase = 99;
    stage_loop_done = 1;
    shake_timer = shake_x = 5;
    anim_ticks[2] = anim_frames[3] = 4;
    enemy_pool.group_counter = 12;
    seed_random(777);
  }
};

TEST_F(StageSetupTest, TitleCardShowsSixtyFramesBeforeTheMusic) {
  sound_slots[SLOT_MUSIC] = 12345;
  // Static so the captureless hook can reach it, and reset here because a static keeps its value
  // across runs.
  static int music_during_card = 0;
  music_during_card = 0;
  headless::set_frame_hook([](long) {
    if (sound_slots[SLOT_MUSIC] != 12345) ++music_during_card;
  });
  const long f0 = headless::counters().flips;
  setup_stage();
  // Set-up shows exactly TITLE_CARD_FRAMES flips with the music slot unchanged on each of them,
  // and the music changes only after the card.
  EXPECT_EQ(headless::counters().flips - f0, TITLE_CARD_FRAMES);
  EXPECT_EQ(music_during_card, 0);
  EXPECT_NE(sound_slots[SLOT_MUSIC], 12345);
}

TEST_F(StageSetupTest, MusicOfEachStage) {
  struct Case {
    int stage, music;
  } cases[] = {{1, 16}, {2, 17}, {3, 18}, {4, 19}, {5, 20}, {6, 21}, {0, 16}, {7, 16}};
  for (auto& c : cases) EXPECT_EQ(stage_music_index(c.stage), c.music) << c.stage;
}

TEST_F(StageSetupTest, EverythingIsResetAndTheShipPlaced) {
  // Stage 3 is set up over a dirty world.
  dirty_world();
  stage_id = 3;
  setup_stage();
  EXPECT_EQ(user_paused, 0);
  EXPECT_EQ(pause_debounce, 0);
  EXPECT_EQ(screenshot_latch, 0);
  EXPECT_EQ(fast_forward, 0);
  EXPECT_EQ(fast_phase, 0);
  EXPECT_EQ(stage_phase, 0);
  EXPECT_EQ(stage_loop_done, 0);
  EXPECT_EQ(shake_timer | shake_x | anim_ticks[2] | anim_frames[3], 0);
  EXPECT_EQ(enemy_pool.group_counter, 0);
  // These GameStats words belong to the stage and go back to 0.
  for (int w : {16, 17, 18, 19, 21, 23, 28, 29, 32, 33, 34}) EXPECT_EQ(GameStats[w], 0) << w;
  for (int w : {20, 25, 26, 35, 42, 45}) EXPECT_EQ(GameStats[w], 7) << w;  // not stage words
  // Slot 5 of every field in these pools was 99, and set-up clears it.
  for (ObjectPool* p : {&enemy_pool, &shot_pool, &bullet_pool, &explosion_pool, &item_pool})
    EXPECT_EQ(p->x[5], 0);
  EXPECT_EQ(player_pool.hp[5], 99);  // the player pool is the main loop's to reset
  EXPECT_EQ(difficulty_rate, 15);
  // Map layers of stage 3.
  EXPECT_EQ(map_pool.speed[0], 256);
  EXPECT_EQ(map_pool.speed[1], 512);
  EXPECT_EQ(map_pool.speed[2], 384);
  EXPECT_EQ(map_pool.x[5], 0);
  // Ship and options.
  ObjectPool& p = player_pool;
  EXPECT_EQ(p.x[0], 0);
  // 409600 is 400 pixels at 1024 units a pixel.
  EXPECT_EQ(p.y[0], 409600);
  EXPECT_EQ(p.anim_frame[0], 9);
  EXPECT_EQ(p.scale[0], 65536);
  EXPECT_EQ(p.alpha[0], 255);
  EXPECT_EQ(p.bomb_active[0], 0);
  // Slots 1 to 4 are numbered 1 to 4 in reg19 and drawn with sprite 4; only slots 1 and 2 are
  // live.
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(p.reg19[i], i);
    EXPECT_EQ(p.sprite[i], 4);
    EXPECT_EQ(p.y[i], 409600);
    EXPECT_EQ(p.state[i], i <= 2 ? 1 : 0) << i;
  }
  EXPECT_EQ(p.history_index, 0);
  // The whole position history starts at the ship's start position.
  for (int k : {0, 64, 127}) {
    EXPECT_EQ(p.x_history[0][k], 0);
    EXPECT_EQ(p.y_history[0][k], 409600);
  }
  // Random generator as seeded with 1.
  const uint32_t after_setup = random_state();
  // Equal states mean set-up left the generator exactly as a seed of 1 does, with no trace of the
  // 777 from dirty_world.
  seed_random(1);
  EXPECT_EQ(after_setup, random_state());
}

TEST_F(StageSetupTest, MissingArtAndMapGiveEmptyHandlesAndEmptyTiles) {
  load_common_graphics();  // the side panels, missing too
  setup_stage();
  // With no sheets, cut file or map, nothing is loaded, every handle stays -1 and every tile reads
  // 255.
  EXPECT_EQ(stage_graphics_count(), 0);
  EXPECT_EQ(enemy_pool.sprite_table[12][0], -1);
  for (int c = 0; c < 256; ++c) ASSERT_EQ(tile_images[c], -1);
  for (auto& col : map_tiles)
    for (auto& row : col)
      for (uint8_t b : row) ASSERT_EQ(b, 255);
  EXPECT_EQ(spawn_list.spawn_count, 0);
  headless::set_recording(true);
  headless::draw_log().clear();
  draw_stage_basic();
  for (auto& d : headless::draw_log())
    EXPECT_EQ(d.handle, -1);  // only the side panels, which are missing too
}

TEST_F(StageSetupTest, ContinuingRepeatsTheStageStartExactly) {
  MapFixture m;
  // One tile on layer 0 and one spawn code 16, with parameter 2 from layer 4.
  m.set(0, 6, 56, 3);
  m.set(3, 4, 60, 16);
  m.set(4, 4, 60, 2);
  write_file("data/map_01.fmf", m.bytes());
  setup_stage();
  EXPECT_EQ(map_tiles[6][56][0], 3);
  ASSERT_EQ(spawn_list.spawn_count, 1);
  EXPECT_EQ(spawn_list.param[0], 2);
  const uint64_t start = state_hash();
  // A hundred frames and one extra random draw move the state away from the start.
  for (int i = 0; i < 100; ++i) stage_frame();
  q4::random();
  EXPECT_NE(state_hash(), start);
  teardown_stage(stage_id);
  replay_frame = 32;  // the continue screen's run reset puts the frame counter back
  setup_stage();
  // A second set-up after teardown must give back the starting state exactly, so a continued stage
  // starts the same way.
  EXPECT_EQ(state_hash(), start);
}

TEST_F(StageSetupTest, StageOneArtIsCutAtItsRectangles) {
  write_stage_one_art();
  setup_stage();
  struct Case {
    // Each handle must report the size of its cut rectangle. picture_table holds 8 frames a set,
    // so 5 × 8 is set 5, frame 0.
    int handle, w, h;
  } cases[] = {
      {enemy_pool.sprite_table[12][3], 64, 64},   {enemy_pool.sprite_table[24][2], 128, 224},
      {enemy_pool.sprite_table[26][1], 96, 96},   {enemy_pool.sprite_table[93][0], 128, 320},
      {enemy_pool.sprite_table[200][0], 192, 384}, {enemy_pool.sprite_table[206][1], 256, 192},
      {enemy_pool.sprite_table[211][0], 128, 64}, {picture_table[5 * 8], 320, 64},
      {picture_table[12 * 8], 320, 128},          {explosion_pool.sprite_table[0][15], 64, 64},
      {explosion_pool.sprite_table[3][5], 16, 16}, {explosion_pool.sprite_table[13][15], 64, 64},
      {bullet_pool.sprite_table[128][7], 64, 64}, {tile_images[0], 64, 64},
      {tile_images[247], 64, 64},
  };
  for (auto& c : cases) {
    int w = 0, h = 0;
    ASSERT_EQ(GetSpriteSize(c.handle, &w, &h), 0);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
  // Codes 8 and 255 have no cut, and set 12 has only frames 0 to 3.
  EXPECT_EQ(tile_images[8], -1);
  EXPECT_EQ(tile_images[255], -1);
  EXPECT_EQ(enemy_pool.sprite_table[12][4], -1);
  // 43 enemy, boss and message cuts, 122 explosion cuts, 128 tiles, 5 sheets.
  EXPECT_EQ(stage_graphics_count(), 298);
  // Teardown releases all 298: the count drops to 0, the old handles no longer answer, and the
  // tables go back to -1.
  teardown_stage(1);
  EXPECT_EQ(stage_graphics_count(), 0);
  for (auto& c : cases) EXPECT_NE(GetSpriteSize(c.handle, nullptr, nullptr), 0);
  EXPECT_EQ(enemy_pool.sprite_table[12][3], -1);
  EXPECT_EQ(tile_images[0], -1);
}

class StageRepeatTest : public StageSetupTest {
 protected:
  void SetUp() override {
    render_pixels = true;  // textures are made, so video memory is really used
    StageSetupTest::SetUp();
  }
};

TEST_F(StageRepeatTest, HundredSetUpsAndTeardownsDoNotGrow) {
  write_stage_one_art();
  // Free video memory from GetVideoMemory, and bytes in use on the malloc heap from glibc's
  // mallinfo2.
  auto measure = [](int& free_video, size_t& heap) {
    int total = 0;
    GetVideoMemory(&total, &free_video);
    heap = mallinfo2().uordblks;
  };
  setup_stage();
  int free_loaded = 0;
  size_t heap_loaded = 0;
  // Measured once with the stage loaded and again after its first teardown, which serves as the
  // baseline.
  measure(free_loaded, heap_loaded);
  teardown_stage(1);
  int free_first = 0;
  size_t heap_first = 0;
  measure(free_first, heap_first);
  EXPECT_LT(free_loaded, free_first);  // the stage's art really occupied video memory
  for (int i = 0; i < 99; ++i) {
    setup_stage();
    teardown_stage(1);
  }
  int free_last = 0;
  size_t heap_last = 0;
  measure(free_last, heap_last);
  // After 99 more cycles video memory is exactly back at the baseline, and the heap has grown by
  // no more than 64 KiB.
  EXPECT_EQ(free_last, free_first);
  EXPECT_LE(heap_last, heap_first + 64 * 1024);
  RecordProperty("heap_growth_bytes", (int)(heap_last - heap_first));
  std::printf("video free after 1 cycle %d, after 100 %d; heap in use %zu -> %zu\n", free_first,
              free_last, heap_first, heap_last);
}

// ---- cutting tables ----

namespace {
using Rect = std::tuple<int, int, int, int, int, int, int>;  // sheet, set, frame, x, y, w, h
// Unrolls each entry into one rectangle per frame. Frame f sits at (x + dx × f, y + dy × f) with
// the entry's size, so a count of 4 at x 0 with dx 64 gives x 0, 64, 128 and 192. The set drops
// duplicates.
std::set<Rect> expand(const StageCuts& cuts) {
  std::set<Rect> out;
  for (int i = 0; i < cuts.count; ++i) {
    const CutEntry& c = cuts.entries[i];
    for (int f = 0; f < c.count; ++f)
      out.insert({c.sheet, c.set, c.frame + f, c.x + c.dx * f, c.y + c.dy * f, c.w, c.h});
  }
  return out;
}
// Path of a stage's cut table in the source tree; the name pads with a single 0, so it fits stages
// 1 to 9.
std::string source_cuts(int stage) {
  return std::string(Q4_SOURCE_DIR) + "/assets/cuts/cuts_0" + std::to_string(stage) + ".txt";
}
}  // namespace

class CutTableTest : public q4test::HeadlessTest {};

TEST_F(CutTableTest, StageOneTableIsTheDesignedOne) {
  static StageCuts cuts;
  // Reading must succeed with a count above 0 and refuse no line.
  ASSERT_GT(read_stage_cuts(source_cuts(1).c_str(), cuts), 0);
  EXPECT_EQ(cuts.bad_lines, 0);
  std::set<Rect> want;
  // Mirrors expand's unrolling for one run of n frames starting at frame f0.
  auto run = [&](int sheet, int set, int f0, int n, int x, int y, int w, int h, int dx, int dy) {
    for (int f = 0; f < n; ++f) want.insert({sheet, set, f0 + f, x + dx * f, y + dy * f, w, h});
  };
  const int E = CUT_ENEMY_SHEET, B = CUT_BOSS_SHEET, M = CUT_MESSAGE_SHEET;
  run(E, 12, 0, 4, 0, 0, 64, 64, 64, 0);
  run(E, 24, 0, 2, 256, 0, 128, 224, 128, 0);
  run(E, 24, 2, 2, 256, 224, 128, 224, 128, 0);
  run(E, 25, 0, 2, 256, 576, 128, 192, 128, 0);
  run(E, 26, 0, 2, 256, 480, 96, 96, 96, 0);
  run(E, 91, 0, 1, 0, 256, 128, 192, 0, 0);
  run(E, 92, 0, 1, 0, 448, 128, 128, 0, 0);
  run(E, 93, 0, 1, 128, 256, 128, 320, 0, 0);
  run(E, 94, 0, 1, 0, 576, 64, 128, 0, 0);
  run(E, 95, 0, 1, 64, 576, 64, 128, 0, 0);
  run(E, 96, 0, 1, 128, 576, 64, 64, 0, 0);
  run(E, 212, 0, 4, 0, 64, 64, 64, 64, 0);
  run(B, 200, 0, 1, 0, 448, 192, 384, 0, 0);
  run(B, 201, 0, 1, 448, 256, 64, 128, 0, 0);
  run(B, 202, 0, 1, 0, 0, 384, 256, 0, 0);
  run(B, 203, 0, 1, 64, 256, 256, 192, 0, 0);
  run(B, 204, 0, 1, 0, 832, 192, 192, 0, 0);
  run(B, 205, 0, 1, 384, 0, 128, 128, 0, 0);
  run(B, 206, 0, 1, 192, 448, 256, 192, 0, 0);
  run(B, 206, 1, 1, 192, 640, 256, 192, 0, 0);
  run(B, 207, 0, 1, 384, 256, 64, 128, 0, 0);
  run(B, 209, 0, 1, 384, 256, 64, 128, 0, 0);
  run(B, 208, 0, 1, 384, 128, 128, 128, 0, 0);
  run(B, 210, 0, 1, 192, 832, 192, 192, 0, 0);
  run(B, 211, 0, 1, 384, 384, 128, 64, 0, 0);
  // Message pictures come in four pairs 192 pixels apart: a 64-pixel strip in an odd set above a
  // 128-pixel one in the next even set.
  for (int k = 0; k < 4; ++k) {
    run(M, 5 + 2 * k, 0, 1, 0, 192 * k, 320, 64, 0, 0);
    run(M, 6 + 2 * k, 0, 1, 0, 192 * k + 64, 320, 128, 0, 0);
  }
  // Set equality: no rectangle is missing and none is extra.
  EXPECT_EQ(expand(cuts), want);
}

TEST_F(CutTableTest, EveryStageFillsOnlyItsOwnSets) {
  // True when s lies in one of the inclusive ranges.
  auto in = [](int s, std::initializer_list<std::pair<int, int>> ranges) {
    for (auto [lo, hi] : ranges)
      if (s >= lo && s <= hi) return true;
    return false;
  };
  struct Case {
    int stage;
    std::initializer_list<std::pair<int, int>> sets;
  } cases[] = {
      {1, {{12, 12}, {24, 26}, {91, 96}, {200, 212}}},
      // Stage 2 also draws set 16, the mortar pit no other stage has a picture for.
      {2, {{13, 13}, {16, 16}, {27, 42}, {232, 244}}},
      // Stage 3 also draws set 2, the snake leaders' escorts; no type takes 106..109 or 258.
      {3, {{1, 2}, {102, 105}, {110, 120}, {250, 257}, {259, 263}}},
      {4, {{3, 3}, {17, 17}, {122, 134}, {270, 286}}},
      // Stage 5 also draws set 14, the light vehicles its dock gate lets out, and the whole
      // further group 488..498 (the warden 494 drawn, though no map places it yet).
      {5, {{14, 14}, {43, 54}, {290, 292}, {488, 498}}},
      // Stage 6 also draws set 305, the flagship's pods: without a picture they would fly unseen.
      {6, {{54, 66}, {300, 305}}},
  };
  static StageCuts cuts;
  for (auto& c : cases) {
    ASSERT_GT(read_stage_cuts(source_cuts(c.stage).c_str(), cuts), 0) << c.stage;
    EXPECT_EQ(cuts.bad_lines, 0) << c.stage;
    std::set<int> filled;
    for (auto& r : expand(cuts)) {
      const int sheet = std::get<0>(r), set = std::get<1>(r);
      // Message-sheet sets are the shared picture sets and must lie in 5 to 12 on every stage.
      if (sheet == CUT_MESSAGE_SHEET) {
        EXPECT_TRUE(set >= 5 && set <= 12) << c.stage << " picture set " << set;
      } else {
        EXPECT_TRUE(in(set, c.sets)) << "stage " << c.stage << " set " << set;
        filled.insert(set);
      }
    }
    // Every set in a stage's ranges must get at least one cut. Stage 1 is skipped here, since the
    // previous test pins its whole table.
    for (auto [lo, hi] : c.sets)
      for (int s = lo; s <= hi; ++s)
        if (c.stage != 1) EXPECT_TRUE(filled.count(s)) << "stage " << c.stage << " set " << s;
  }
}

TEST(CutLine, MalformedAndOutOfRangeLinesAreRefused) {
  struct Case {
    const char* line;
    // 0 for a blank or comment line, 1 for a valid entry, -1 for a refused one.
    int result;
  } cases[] = {
      {"", 0},
      {"   # a comment", 0},
      {"enemy 12 0 0 0 64 64", 1},
      {"boss 200 0 0 448 192 384 1 0 0", 1},
      {"message 63 7 0 0 8 8", 1},
      {"message 64 0 0 0 8 8", -1},
      {"message 5 6 0 0 8 8 3 8 0", -1},   // frames 6..8 pass the picture frames
      {"enemy 512 0 0 0 8 8", -1},
      {"enemy 12 14 0 0 8 8 3 8 0", -1},   // frames 14..16
      {"enemy 12 0 0 0 0 8", -1},
      {"enemy 12 0 -1 0 8 8", -1},
      {"enemy 12 0 0 0 8", -1},
      {"enemy 12 0 0 0 8 8 2 8", -1},
      {"tiles 1 0 0 0 8 8", -1},
      {"enemy twelve 0 0 0 8 8", -1},
  };
  // A line is sheet, set, frame, x, y, w, h, then optionally count, dx and dy, all three together.
  // The refused lines have a message set from 64 or an enemy set from 512, frames running past the
  // sheet's frame limit, a zero size, a negative coordinate, too few fields, part of the count
  // triple, an unknown sheet, or a word where a number belongs.
  for (auto& c : cases) {
    CutEntry e{};
    EXPECT_EQ(parse_cut_line(c.line, e), c.result) << c.line;
  }
  CutEntry e{};
  // Boss set 206 in two frames 192 pixels apart vertically, the same two rectangles stage 1's
  // table cuts for that set.
  ASSERT_EQ(parse_cut_line("boss 206 0 192 448 256 192 2 0 192", e), 1);
  EXPECT_EQ(e.sheet, CUT_BOSS_SHEET);
  EXPECT_EQ(e.count, 2);
  EXPECT_EQ(e.dy, 192);
}

TEST_F(StageRepeatTest, RepeatedOrForeignCutsNeitherLeakNorReplaceOtherGraphics) {
  write_stage_one_art();
  write_sheet("data/other.bmp", 64, 64);
  // Replaces the copied table: set 12 frame 1 is cut a second time at 32 × 32, and set 0 names a
  // slot that already holds a graphic from outside the stage.
  write_file("data/cuts_01.txt",
             "enemy 12 0 0 0 64 64 4 64 0\n"
             "enemy 12 1 64 64 32 32\n"       // cuts frame 1 again
             "enemy 0 0 0 0 64 64\n");        // a set start-up already filled
  // A graphic the stage does not own, placed where the stage table also cuts.
  const int common = LoadSprite("data\\other.bmp");
  ASSERT_GE(common, 0);
  enemy_pool.sprite_table[0][0] = common;
  int total = 0, free_before = 0, free_after = 0;
  GetVideoMemory(&total, &free_before);
  setup_stage();
  int w = 0, h = 0;
  ASSERT_EQ(GetSpriteSize(enemy_pool.sprite_table[12][1], &w, &h), 0);
  // The later cut of frame 1 is the one kept.
  EXPECT_EQ(w, 32);
  EXPECT_EQ(enemy_pool.sprite_table[0][0], common);
  teardown_stage(1);
  GetVideoMemory(&total, &free_after);
  EXPECT_EQ(free_after, free_before);  // every stage sheet's texture was released
  // Teardown leaves the outside graphic in place, and it still answers.
  EXPECT_EQ(enemy_pool.sprite_table[0][0], common);
  EXPECT_EQ(GetSpriteSize(common, &w, &h), 0);
  // The test frees its own sprite and empties the slot.
  DeleteSprite(common);
  enemy_pool.sprite_table[0][0] = -1;
}

TEST_F(StageRepeatTest, CommonGraphicsCutAndReloadWithoutLeaking) {
  // Three common sheets, each big enough for the rectangles cut from it; bonus.bmp is not written.
  write_sheet("data/jiki.bmp", 512, 672);
  write_sheet("data/geji.bmp", 128, 204);
  write_sheet("data/waku.bmp", 240, 480);
  int total = 0, free_none = 0, free_once = 0, free_twice = 0, free_gone = 0;
  GetVideoMemory(&total, &free_none);
  load_common_graphics();
  GetVideoMemory(&total, &free_once);
  // Loading takes video memory. Loading again must take no more, and freeing must give all of it
  // back.
  EXPECT_LT(free_once, free_none);
  struct Case {
    int handle, w, h;
  } cases[] = {
      {player_pool.sprite_table[1][3], 64, 64},   {player_pool.sprite_table[3][3], 128, 160},
      {player_pool.sprite_table[5][0], 32, 64},   {side_panels.panels[1], 120, 480},
      {side_panels.gauge_frame[1], 114, 32},      {side_panels.gauge_strip, 114, 16},
      {side_panels.hearts[7], 16, 16},            {side_panels.health_frame, 68, 8},
  };
  for (auto& c : cases) {
    int w = 0, h = 0;
    ASSERT_EQ(GetSpriteSize(c.handle, &w, &h), 0);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
  EXPECT_EQ(item_pool.sprite_table[0][0], -1);  // bonus.bmp is missing
  load_common_graphics();
  GetVideoMemory(&total, &free_twice);
  EXPECT_EQ(free_twice, free_once);
  free_common_graphics();
  GetVideoMemory(&total, &free_gone);
  EXPECT_EQ(free_gone, free_none);
  EXPECT_EQ(player_pool.sprite_table[1][3], -1);
}

TEST_F(StageSetupTest, RunStageGoesFromSetUpToTeardown) {
  write_stage_one_art();
  write_file("data/map_01.fmf", MapFixture().bytes());  // an empty map, but a whole one
  // Space is pressed on the 10th flip after the title card; the stage then ends with replay_frame
  // 11 past 32.
  headless::set_frame_hook([](long flip) {
    if (flip == TITLE_CARD_FRAMES + 10) headless::set_key(KEY_SPACE, true);
  });
  const int before = run_milliseconds;
  run_stage();
  EXPECT_EQ(replay_frame, 32 + 11);
  EXPECT_EQ(stage_graphics_count(), 0);
  // At least 17 ms for each of the 11 played frames.
  EXPECT_GE(run_milliseconds - before, 11 * 17);
  // The run is marked over, and every stage graphic is released on the way out.
  EXPECT_EQ(run_over, 1);
  headless::set_key(KEY_SPACE, false);
}

// A stage whose map is missing or cut off is not played at all: no title card, no frame, no
// graphics loaded; the stage is marked for the game loop to end the run.
TEST_F(StageSetupTest, RunStageRefusesAStageWithoutAWholeMap) {
  write_stage_one_art();
  struct Case {
    const char* name;
    size_t bytes;  // of the map file; SIZE_MAX: no file
  } cases[] = {{"missing", SIZE_MAX}, {"empty", 0}, {"cut off in layer 4", 19 + 4 * 1024 + 100},
               {"whole", 19 + 5 * 1024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(root / "data" / "map_01.fmf");
    if (c.bytes != SIZE_MAX) write_file("data/map_01.fmf", MapFixture().bytes(c.bytes));
    long flips = 0;
    headless::set_frame_hook([&](long flip) {
      // Keeps the last flip number, so 0 afterwards means no frame was shown.
      flips = flip;
      if (flip == TITLE_CARD_FRAMES + 10) headless::set_key(KEY_SPACE, true);
    });
    // Start values that a refused stage must leave as they are.
    replay_frame = 32;
    run_over = 0;
    run_stage();
    headless::set_key(KEY_SPACE, false);
    headless::set_frame_hook(nullptr);
    // Only the file of exactly 19 + 5 × 1024 = 5139 bytes is whole; the cut-off one ends 100 bytes
    // into layer 4.
    const bool whole = c.bytes == 19 + 5 * 1024;
    EXPECT_EQ(stage_unplayable, whole ? 0 : 1);
    EXPECT_EQ(flips > 0, whole) << "frames shown";
    EXPECT_EQ(replay_frame, whole ? 32 + 11 : 32);
    EXPECT_EQ(stage_graphics_count(), 0);
  }
}
