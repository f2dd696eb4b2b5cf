// Stage drawing: the order of the passes, the side panels' texts and gauges, the options that
// switch elements on, the game-over and barrier rules, the enemy overlays.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <string>
#include <vector>

#include "base/globals.h"
#include "base/present.h"
#include "platform/headless.h"
#include "platform/sjis.h"
#include "player/draw_stage.h"
#include "player/primitives.h"
#include "records/save_files.h"
#include "world/stats.h"
#include "test_support.h"
#include "world/assets.h"
#include "world/map.h"
#include "world_test_support.h"

using namespace q4;

namespace {

// Tests draw_stage and its gauge and health-bar helpers on the headless platform, which records
// each draw as a handle, a position and a tint. SetUp gives every glyph, pool sprite, map tile and
// side-panel image its own handle, built from the bases here. read_log and token_of can then turn
// the recorded log back into named passes, and into texts and numbers with their positions. Each
// test sets globals such as GameStats, config_options and the pools, calls draw_stage, then checks
// the reading. TearDown restores the fonts, options and panels it replaced. Glyph handles are
// GLYPH_BASE + font * 256 + character code.
constexpr int GLYPH_BASE = 50000;
// Each pool gets a block of 100000, far more than its 32 by 16 sprite table needs, so h /
// POOL_BASE - 1 gives back the pool.
constexpr int POOL_BASE = 100000;  // pool p: POOL_BASE * (p + 1) + row * 16 + frame
// token_of tests these ranges from the highest base down, so each range only has to start above
// the ones tested after it.
constexpr int TILE_BASE = 900000;
constexpr int PANEL_BASE = 800000;
// Only draw_messages_hook in the first test draws this handle, and token_of checks for it before
// any range.
constexpr int MESSAGE_MARK = 777;

struct Glyphs {
  std::string text;  // bytes as drawn (Shift-JIS)
  int x, y, font;    // text: top-left of the first glyph; number: left edge of its last cell
  // True when the glyphs were read as a run with no terminator: right to left, or a single glyph.
  bool number;
};

// The log as a list of named draws; texts and numbers become one entry each.
struct Reading {
  std::vector<std::string> tokens;  // consecutive repeats collapsed
  // One entry per text or number, in draw order.
  std::vector<Glyphs> glyphs;
};

// Names one recorded draw by the range its handle falls in; every Line op is "shade" whatever its
// handle. Handles outside all ranges become "handle" plus the number, so an image of -1 reads
// "handle-1".
std::string token_of(const headless::DrawRecord& r) {
  if (r.op == headless::DrawRecord::Line) return "shade";
  const int h = r.handle;
  if (h == MESSAGE_MARK) return "messages";
  if (h >= TILE_BASE) return "map" + std::to_string(h - TILE_BASE);
  if (h >= PANEL_BASE) {
    const int k = h - PANEL_BASE;
    // Offsets mirror SetUp: 0 and 1 panels, 2 and 3 gauge frames, 10 to 17 hearts, 20 to 27 bombs,
    // 30 the health frame.
    if (k < 2) return k == 0 ? "panel_left" : "panel_right";
    if (k < 4) return "gauge_frame";
    if (k >= 10 && k < 18) return "heart";
    if (k >= 20 && k < 28) return "bomb";
    if (k == 30) return "health_frame";
    return "panel?";
  }
  if (h >= POOL_BASE) {
    // Example: pool 0, row 4, frame 0 is 100064; 100064 / 100000 - 1 = 0 and 64 / 16 = 4.
    const int p = h / POOL_BASE - 1, row = (h % POOL_BASE) / 16;
    switch (p) {
      case POOL_PLAYER: return row == 4 ? "pod" : "ship";
      // The row is the sprite passed to add, so tests name enemies by sprite; a green tint of 0
      // marks the flash tint.
      case POOL_ENEMIES: return "enemy" + std::to_string(row) + (r.tint_g == 0 ? "_red" : "");
      case POOL_SHOTS: return "shot";
      case POOL_BULLETS: return "bullet";
      case POOL_EXPLOSIONS: return row == 10 ? "barrier" : "effect";
      case POOL_ITEMS: return row == 3 ? "medal_icon" : "item";
      default: return "pool?";
    }
  }
  return "handle" + std::to_string(h);
}

// Walks the log once. A glyph run becomes one Glyphs entry and pushes a "glyphs" token; every
// other draw pushes its token_of name. push drops a repeat of the last token, so two texts in a
// row give a single "glyphs".
Reading read_log() {
  Reading out;
  const auto& log = headless::draw_log();
  auto push = [&](const std::string& t) {
    if (out.tokens.empty() || out.tokens.back() != t) out.tokens.push_back(t);
  };
  // The bound on k lets the loops below probe one past the end of the log.
  auto is_glyph = [&](size_t k) {
    return k < log.size() && log[k].handle >= GLYPH_BASE &&
           log[k].handle < GLYPH_BASE + FONT_COUNT * 256;
  };
  // The character code is the handle's offset within its font's 256 codes.
  auto code = [&](size_t k) { return (log[k].handle - GLYPH_BASE) % 256; };
  for (size_t i = 0; i < log.size();) {
    const auto& r = log[i];
    if (!is_glyph(i)) {
      push(token_of(r));
      ++i;
      continue;
    }
    push("glyphs");
    const int font = (r.handle - GLYPH_BASE) / 256;
    const FontMetrics m = font_metrics(font);
    // The recorded point is taken as the glyph's centre, so half a cell is subtracted to get the
    // top-left.
    Glyphs g{"", r.x - m.advance / 2, r.y - m.line_height / 2, font, false};
    // A text runs left to right and ends with its terminator glyph; a number runs right to
    // left, one cell at a time, with no terminator.
    size_t j = i + 1;
    // A number shows as its next glyph sitting one advance to the left on the same row. Example:
    // "345" is drawn 5 at x, 4 at x - a, 3 at x - 2a; rev collects "543" and is reversed. g.x
    // stays at the 5, the last cell.
    if (code(i) != 0 && is_glyph(j) && log[j].y == r.y && log[j].x == r.x - m.advance) {
      g.number = true;
      std::string rev(1, (char)code(i));
      for (; is_glyph(j) && log[j].y == r.y && log[j].x == log[j - 1].x - m.advance; ++j)
        rev += (char)code(j);
      g.text.assign(rev.rbegin(), rev.rend());
    } else if (code(i) == 0) {
      g.text = "";
    } else {
      g.text = std::string(1, (char)code(i));
      // Reads rightwards until a code-0 glyph; if the run breaks first, no terminator was seen.
      bool ended = false;
      for (; is_glyph(j) && log[j].y == r.y && log[j].x == log[j - 1].x + m.advance; ++j) {
        if (code(j) == 0) {
          ended = true;
          // Steps past the terminator so it is not read as the start of the next entry.
          ++j;
          break;
        }
        g.text += (char)code(j);
      }
      g.number = !ended;  // a one-digit number
    }
    out.glyphs.push_back(g);
    // Resumes after the last glyph this entry consumed.
    i = j;
  }
  return out;
}

// Returns the first text with exactly these bytes. The pointer is into r, so r must outlive it.
const Glyphs* find_text(const Reading& r, const std::string& text) {
  for (const Glyphs& g : r.glyphs)
    if (!g.number && g.text == text) return &g;
  return nullptr;
}
// Numbers are keyed by their last cell's x and their top y, where a right-to-left run is anchored.
const Glyphs* find_number_at(const Reading& r, int cell_x, int y) {
  for (const Glyphs& g : r.glyphs)
    if (g.number && g.x == cell_x && g.y == y) return &g;
  return nullptr;
}

// Overwrites the global fonts, options and side panels, and keeps copies to put back in TearDown.
class DrawStageTest : public q4test::HeadlessTest {
 protected:
  BitmapFonts saved_fonts{};
  int32_t saved_options[CONFIG_WORDS]{};
  SidePanelGraphics saved_panels{};

  void SetUp() override {
    HeadlessTest::SetUp();
    // Copied before being overwritten below.
    saved_fonts = fonts;
    std::memcpy(saved_options, config_options, sizeof saved_options);
    saved_panels = side_panels;
    // Clears the world, stage scores, points log and options so no test sees another's state; of
    // the options, only effects is switched on.
    q4test::fresh_world(1);
    std::memset(StageScores, 0, sizeof StageScores);
    std::memset(&PointsLog, 0, sizeof PointsLog);
    std::memset(config_options, 0, sizeof config_options);
    config_options[OPT_EFFECTS] = 1;
    // Every glyph gets its own handle: font f, code c gives 50000 + 256f + c.
    for (int f = 0; f < FONT_COUNT; ++f)
      for (int c = 0; c < 256; ++c) fonts.glyph[f][c] = GLYPH_BASE + f * 256 + c;
    for (int p = 0; p < POOL_COUNT; ++p)
      for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 16; ++c) pools[p].sprite_table[r][c] = POOL_BASE * (p + 1) + r * 16 + c;
    for (int t = 0; t < 256; ++t) tile_images[t] = TILE_BASE + t;
    side_panels.panels[0] = PANEL_BASE;
    side_panels.panels[1] = PANEL_BASE + 1;
    side_panels.gauge_frame[0] = PANEL_BASE + 2;
    side_panels.gauge_frame[1] = PANEL_BASE + 3;
    for (int k = 0; k < 8; ++k) {
      side_panels.hearts[k] = PANEL_BASE + 10 + k;
      side_panels.bombs[k] = PANEL_BASE + 20 + k;
    }
    side_panels.health_frame = PANEL_BASE + 30;
    // With no strips, each gauge frame is followed by a draw of handle -1 ("handle-1" in the first
    // test). A test that wants cut bars loads a strip first.
    side_panels.gauge_strip = side_panels.health_strip = -1;
    GameStats[STAGE_INDEX] = 1;
    GameStats[DIFFICULTY] = 1;
    score_attack_stage = 0;
    difficulty_rate = 10;
    item_score_rate = 10;
    draw_messages_hook = nullptr;
    // One active ship in slot 0 at y 400 px (positions are in 1/1024 px), with 2 lives and the
    // scale and alpha that add also uses.
    ObjectPool& ship = player_pool;
    ship.state[0] = STATE_ACTIVE;
    ship.sprite[0] = 0;
    ship.y[0] = 400 * 1024;
    ship.scale[0] = 65536;
    ship.alpha[0] = 255;
    ship.lives[0] = 2;
    // Recording starts after setup, so the log holds only what the test draws.
    headless::set_recording(true);
    headless::draw_log().clear();
  }
  void TearDown() override {
    // Frees any bar cuts left by the test, so they do not carry into the next one.
    release_gauge_cuts();
    draw_messages_hook = nullptr;
    fonts = saved_fonts;
    std::memcpy(config_options, saved_options, sizeof saved_options);
    side_panels = saved_panels;
    // Tables go back to -1 so no later test draws through these handles.
    for (ObjectPool& p : pools)
      for (auto& row : p.sprite_table)
        for (int& h : row) h = -1;
    for (int& t : tile_images) t = -1;
    headless::set_recording(false);
    HeadlessTest::TearDown();
  }
  // Takes a slot in the given state and places the sprite at whole pixels, stored times 1024.
  // Returns the slot.
  int add(ObjectPool& p, int sprite, int x_px, int y_px, int state = STATE_ACTIVE) {
    const int s = allocate_slot(p, state);
    p.sprite[s] = sprite;
    p.x[s] = x_px * 1024;
    p.y[s] = y_px * 1024;
    p.scale[s] = 65536;
    p.alpha[s] = 255;
    return s;
  }
  // A strip image in the game folder, loaded as the platform loads art.
  int strip(const char* name, int w, int h) {
    // Writes a uniform grey 24-bit BMP of the given size under root/data.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 200, 200));
    SDL_SaveBMP(s, (root / "data" / name).c_str());
    SDL_FreeSurface(s);
    // Loaded through the backslash relative path; callers assert the handle is not negative.
    return LoadSprite((std::string("data\\") + name).c_str());
  }
};

TEST_F(DrawStageTest, PassesInTheirFixedOrder) {
  // Each map layer is filled with the tile equal to its index, so map0, map1 and map2 name the
  // layer passes.
  for (int layer = 0; layer < 3; ++layer)
    for (int c = 0; c < MAP_COLUMNS; ++c)
      for (int r = 0; r < MAP_ROWS; ++r) map_tiles[c][r][layer] = (uint8_t)layer;
  ObjectPool& e = enemy_pool;
  // Enemy sprite rows name their slots; slot order differs from the layer order on purpose.
  e.layer[add(e, 0, 0, 100)] = 2;
  e.layer[add(e, 1, 0, 100)] = 1;
  e.layer[add(e, 2, 0, 100)] = 4;
  // Flash 62 draws this enemy with the zero-green tint, hence "enemy3_red".
  const int red = add(e, 3, 0, 100);
  e.layer[red] = 3;
  e.flash[red] = 62;
  e.layer[add(e, 5, 0, 100, STATE_HIDDEN)] = 2;  // state 4 is never drawn
  add(explosion_pool, 5, 0, 50);
  score_popup(0, 60 * 1024, 100, 1, 0, POPUP_PLUS);
  add(item_pool, 0, 0, 200);
  add(shot_pool, 0, 0, 300);
  add(player_pool, 4, 10, 400);  // a pod in slot 1
  add(bullet_pool, 0, 0, 150);
  // The invulnerability timer adds the barrier after the ship, and one bomb gives one bomb icon.
  GameStats[INVULN_TIMER] = 10;
  GameStats[BOMBS] = 1;
  // Marks the message pass in the order.
  draw_messages_hook = [] { DrawSprite(0, 0, MESSAGE_MARK, 1); };
  user_paused = 1;
  // The score table adds the medal icon and the table texts.
  config_options[OPT_SCORE_TABLE] = 1;

  draw_stage();
  const Reading r = read_log();
  // Map layers 0 and 1, then enemies of layers 1 to 3 sorted by layer, then map layer 2 and the
  // layer-4 enemy. The hidden enemy never appears. Each gauge frame is followed by a "handle-1"
  // bar, because SetUp sets no strips.
  const std::vector<std::string> expected = {
      "map0", "map1", "enemy1", "enemy0", "enemy3_red", "map2", "enemy2", "effect", "item",
      "shot", "pod", "ship", "barrier", "glyphs", "bullet", "messages", "panel_left",
      "panel_right", "heart", "bomb", "gauge_frame", "handle-1", "gauge_frame", "handle-1",
      "glyphs", "medal_icon", "glyphs", "shade", "glyphs"};
  EXPECT_EQ(r.tokens, expected);
}

// Drawing only: a paused game says so and how to go on, a playback says what it is and which
// key fast-forwards it; a live game running shows neither.
TEST_F(DrawStageTest, TheFieldSaysPausedAndMarksAPlayback) {
  // Each case sets the three flags. Every text in shown must be found, and none in hidden.
  struct Case {
    int paused, playback, demo;
    std::vector<const char*> shown, hidden;
  } cases[] = {
      {0, 0, 0, {}, {"PAUSE", "REPLAY  Q:ﾊﾔｵｸﾘ", "DEMO  Q:ﾊﾔｵｸﾘ"}},
      {1, 0, 0, {"PAUSE", "ENTER:ｻｲｶｲ"}, {"REPLAY  Q:ﾊﾔｵｸﾘ"}},
      {0, 1, 0, {"REPLAY  Q:ﾊﾔｵｸﾘ"}, {"PAUSE", "DEMO  Q:ﾊﾔｵｸﾘ"}},
      {0, 1, 1, {"DEMO  Q:ﾊﾔｵｸﾘ"}, {"REPLAY  Q:ﾊﾔｵｸﾘ"}},
  };
  for (const Case& c : cases) {
    headless::draw_log().clear();
    user_paused = c.paused;
    replay_playback = c.playback;
    attract_demo = c.demo;
    draw_stage();
    const Reading r = read_log();
    for (const char* t : c.shown) EXPECT_NE(find_text(r, SJ(t)), nullptr) << t << " " << c.paused << c.playback << c.demo;
    for (const char* t : c.hidden) EXPECT_EQ(find_text(r, SJ(t)), nullptr) << t << " " << c.paused << c.playback << c.demo;
  }
  // The fixture does not restore these flags, so they are reset here.
  user_paused = replay_playback = attract_demo = 0;
}

TEST_F(DrawStageTest, LeftPanelTextsAndScoreTable) {
  GameStats[SCORE] = 1234567;
  GameStats[CHAIN_COUNT] = 12;
  GameStats[CHAIN_MAX] = 345;
  GameStats[MEDAL_LEVEL] = 3;
  GameStats[DIFFICULTY] = 2;
  GameStats[BOMBS_USED] = 4;
  GameStats[DEATHS] = 5;
  GameStats[BOMB_BONUS_COUNT] = 6;
  GameStats[CRABS] = 7;
  GameStats[CONTINUED] = 1;
  // Row 1 is the current stage, as STAGE_INDEX is 1. The table shows its entries and their sum:
  // 100 + 200 + ... + 600 = 2100.
  for (int c = 0; c < 6; ++c) StageScores[1][c] = 100 * (c + 1);
  StageScores[2][0] = 99999;  // another stage's row is not shown
  // Shown below as "60". It reads one more than measured, as 41 reads "42" in a later test.
  frame_timer.measured_fps = 59;
  config_options[OPT_SCORE_TABLE] = 1;
  draw_stage();
  const Reading r = read_log();

  struct Label {
    const char* text;
    int x, y, font;
  };
  const Label labels[] = {
      {"ﾑｽﾞｶｼｲ", 8, 32, 1},     {"ﾕｳﾊﾞｸ", 8, 64, 1},     {"Maxﾕｳﾊﾞｸ", 8, 112, 1},
      {"ﾎﾞｰﾅｽ", 8, 160, 1},     {"ｳﾁｺﾐ ", 6, 296, 3},    {"ｷﾝｶｲ ", 6, 304, 3},
      {"ﾃｷﾊｶｲ", 6, 312, 3},     {"ｸﾝｼｮｳ", 6, 320, 3},    {"ﾎﾞﾑ  ", 6, 328, 3},
      {"ｺﾞｳｹｲ", 6, 336, 3},     {"ﾂｶｯﾀﾎﾞﾑ", 6, 352, 3},  {"ｼﾎﾞｳｶｲｽｳ", 6, 360, 3},
      {"ﾎﾞﾑﾎﾞｰﾅｽ", 6, 368, 3},  {"ﾄｯﾀｶﾆﾉｶｽﾞ", 6, 376, 3}, {"ｺﾝﾃｨﾆｭｰ", 6, 392, 3},
      {"VRAM (KByte)", 0, 448, 3},
  };
  for (const Label& l : labels) {
    const Glyphs* g = find_text(r, SJ(l.text));
    ASSERT_NE(g, nullptr) << l.text;
    EXPECT_EQ(g->x, l.x) << l.text;
    EXPECT_EQ(g->y, l.y) << l.text;
    EXPECT_EQ(g->font, l.font) << l.text;
  }
  struct Number {
    const char* value;
    int x, y, last_cell, font;
  };
  const Number numbers[] = {
      {"1234567", -16, 0, 10, 1}, {"12", 8, 80, 8, 1},   {"345", 8, 128, 8, 1},
      {"100", 48, 296, 7, 3},     {"500", 48, 328, 7, 3}, {"2100", 48, 336, 7, 3},
      {"4", 48, 352, 7, 3},       {"7", 48, 376, 7, 3},   {"1", 48, 392, 7, 3},
      {"60", 0, 472, 3, 3},
  };
  for (const Number& n : numbers) {
    // Turns the number's left x and cell count into the x of its last cell, the key find_number_at
    // uses.
    const int cell = n.x + font_metrics(n.font).advance * n.last_cell;
    const Glyphs* g = find_number_at(r, cell, n.y);
    ASSERT_NE(g, nullptr) << n.value;
    EXPECT_EQ(g->text, n.value);
    EXPECT_EQ(g->font, n.font) << n.value;
  }
  bool medal_icon = false;
  for (auto& rec : headless::draw_log())
    if (rec.handle == POOL_BASE * (POOL_ITEMS + 1) + 3 * 16 + 3) {
      medal_icon = true;
      EXPECT_EQ(rec.x, 40);
      EXPECT_EQ(rec.y, 208);
    }
  EXPECT_TRUE(medal_icon) << "the icon of medal level 3";
}

TEST_F(DrawStageTest, DifficultyLabels) {
  struct Case {
    int difficulty, score_attack;
    const char* label;
  };
  // A nonzero score_attack_stage replaces the difficulty label at the same place.
  const Case cases[] = {{0, 0, "ｶﾝﾀﾝ"}, {1, 0, "ﾌﾂｳ"}, {2, 0, "ﾑｽﾞｶｼｲ"}, {1, 3, "ｽｺｱｱﾀｯｸ"}};
  for (const Case& c : cases) {
    headless::draw_log().clear();
    GameStats[DIFFICULTY] = c.difficulty;
    score_attack_stage = c.score_attack;
    draw_stage();
    const Reading r = read_log();  // find_text points into it
    const Glyphs* g = find_text(r, SJ(c.label));
    ASSERT_NE(g, nullptr) << c.label;
    EXPECT_EQ(g->x, 8);
    EXPECT_EQ(g->y, 32);
  }
  score_attack_stage = 0;
}

TEST_F(DrawStageTest, ScoreTableOptionOffLeavesOnlyTheFrameRate) {
  config_options[OPT_SCORE_TABLE] = 0;
  frame_timer.measured_fps = 41;
  draw_stage();
  const Reading r = read_log();
  EXPECT_EQ(find_text(r, SJ("ｳﾁｺﾐ ")), nullptr);
  EXPECT_EQ(find_text(r, "VRAM (KByte)"), nullptr);
  // The frame rate keeps its cell even with the table off.
  const Glyphs* fps = find_number_at(r, 18, 472);
  ASSERT_NE(fps, nullptr);
  EXPECT_EQ(fps->text, "42");
}

TEST_F(DrawStageTest, ShipHeartsAndBarrierDuringTheGameOver) {
  struct Case {
    int lives, game_over_timer, invuln;
    int hearts;
    bool ship, barrier;
  };
  // Hearts follow the lives but stop at 9 (14 lives show 9). The ship is hidden once the game-over
  // timer reaches 30, and no barrier is drawn while the game is over, even with the timer at 60.
  const Case cases[] = {
      {3, 0, 0, 3, true, false},  {2, 0, 5, 2, true, true},   {0, 1, 60, 0, true, false},
      {0, 29, 0, 0, true, false}, {0, 30, 0, 0, false, false}, {14, 0, 0, 9, true, false},
  };
  for (const Case& c : cases) {
    headless::draw_log().clear();
    player_pool.lives[0] = c.lives;
    GameStats[GAME_OVER_TIMER] = c.game_over_timer;
    GameStats[INVULN_TIMER] = c.invuln;
    draw_stage();
    int hearts = 0, ships = 0, barriers = 0;
    for (auto& rec : headless::draw_log()) {
      const std::string t = token_of(rec);
      hearts += t == "heart";
      ships += t == "ship";
      barriers += t == "barrier";
    }
    EXPECT_EQ(hearts, c.hearts) << c.lives << "/" << c.game_over_timer;
    EXPECT_EQ(ships, c.ship ? 1 : 0) << c.game_over_timer;
    EXPECT_EQ(barriers, c.barrier ? 1 : 0) << c.game_over_timer << "/" << c.invuln;
  }
}

TEST_F(DrawStageTest, HeartsAndBombsCycleWithTheTickers) {
  player_pool.lives[0] = 2;
  GameStats[BOMBS] = 3;
  // Heart k uses frame (anim_frames[0] + k) mod 8, so 7 then 0. Bomb k uses anim_frames[1] + k, so
  // 2, 3, 4.
  anim_frames[0] = 7;
  anim_frames[1] = 2;
  draw_stage();
  std::vector<std::pair<int, int>> hearts, bombs;  // (frame, x)
  for (auto& rec : headless::draw_log()) {
    const int k = rec.handle - PANEL_BASE;
    if (k >= 10 && k < 18) {
      hearts.push_back({k - 10, rec.x});
      EXPECT_EQ(rec.y, 16);
    }
    if (k >= 20 && k < 28) {
      bombs.push_back({k - 20, rec.x});
      EXPECT_EQ(rec.y, 32);
    }
  }
  // Icons start at x 532 and step 12 to the right.
  EXPECT_EQ(hearts, (std::vector<std::pair<int, int>>{{7, 532}, {0, 544}}));
  EXPECT_EQ(bombs, (std::vector<std::pair<int, int>>{{2, 532}, {3, 544}, {4, 556}}));
}

TEST(GaugeWidthTest, BarsAreCutToTheGauges) {
  struct Case {
    int bomb_gauge, bomb_width, graze_gauge, graze_width;
  };
  // Widths never leave 0 to 114: 500 and 5000 give 114, and negative gauges give 0. Small gauges
  // round down, so a bomb gauge of 1 gives 0.
  const Case cases[] = {{0, 0, 0, 0}, {127, 109, 1024, 110}, {64, 55, 512, 55}, {1, 0, 10, 1},
                        {500, 114, 5000, 114}, {-3, 0, -8, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(bomb_gauge_width(c.bomb_gauge), c.bomb_width) << c.bomb_gauge;
    EXPECT_EQ(graze_gauge_width(c.graze_gauge), c.graze_width) << c.graze_gauge;
  }
}

TEST(HealthBarTest, WidthAndColour) {
  struct Case {
    int hp, hp_max, width, r, g;
  };
  // Width follows the hp ratio on a 64-pixel strip. Green stays at 255 down to half health and red
  // rises from 0 to 255 over the same range; below half, green falls toward 0.
  const Case cases[] = {
      {100, 100, 63, 0, 255},   // green at full health
      {50, 100, 31, 255, 128},  // orange at half
      {75, 100, 47, 252, 255},
      {5, 100, 3, 255, 0},      // red when nearly dead
      {30, 0, 64, 0, 255},      // no maximum: full health, width clipped to the strip
  };
  for (const Case& c : cases) {
    const HealthBar b = health_bar(c.hp, c.hp_max);
    EXPECT_EQ(b.width, c.width) << c.hp << "/" << c.hp_max;
    EXPECT_EQ(b.r, c.r) << c.hp;
    EXPECT_EQ(b.g, c.g) << c.hp;
    EXPECT_EQ(b.b, 0);
  }
}

TEST_F(DrawStageTest, GaugeBarsAreCutAfreshEveryFrame) {
  // A 114 by 16 strip: as wide as the widest bar, and as tall as the bars checked below.
  side_panels.gauge_strip = strip("strip.bmp", 114, 16);
  ASSERT_GE(side_panels.gauge_strip, 0);
  struct Case {
    int bomb_gauge, graze_gauge, bomb_width, graze_width;
  };
  const Case cases[] = {{127, 1024, 109, 110}, {64, 512, 55, 55}, {0, 0, 0, 0}, {3, 20, 2, 2}};
  int previous[2] = {-1, -1};
  for (const Case& c : cases) {
    headless::draw_log().clear();
    GameStats[BOMB_GAUGE] = c.bomb_gauge;
    GameStats[GRAZE_GAUGE] = c.graze_gauge;
    draw_stage();
    // -2 means no draw was found at the bar's spot. An empty gauge must still leave a draw there
    // with handle -1.
    int bars[2] = {-2, -2};
    for (auto& rec : headless::draw_log()) {
      // The bomb bar is drawn at (524, 80) and the graze bar at (524, 144).
      if (rec.x == 524 && rec.y == 80) bars[0] = rec.handle;
      if (rec.x == 524 && rec.y == 144) bars[1] = rec.handle;
    }
    const int widths[2] = {c.bomb_width, c.graze_width};
    for (int k = 0; k < 2; ++k) {
      int w = 0, h = 0;
      if (widths[k] == 0) {
        EXPECT_EQ(bars[k], -1) << "an empty gauge draws no bar";
      } else {
        ASSERT_EQ(GetSpriteSize(bars[k], &w, &h), 0);
        EXPECT_EQ(w, widths[k]);
        EXPECT_EQ(h, 16);
      }
      // Once a new frame is drawn, the last frame's cut handle must no longer answer
      // GetSpriteSize. The check is skipped after an empty gauge, which left -1.
      if (previous[k] >= 0) EXPECT_NE(GetSpriteSize(previous[k], &w, &h), 0) << "old cut deleted";
      previous[k] = bars[k];
    }
  }
}

TEST_F(DrawStageTest, EnemyOverlaysFollowTheOptionsAndTheHitRule) {
  side_panels.health_strip = strip("health.bmp", 64, 4);
  ObjectPool& e = enemy_pool;
  struct Case {
    int score_option, gauge_option, state, flash, layer, hp, hit_class;
    bool shown;
  };
  // Overlays show only for an active enemy with flash above 30, layer above 1, hp 50 rather than
  // 10, and hit class 2 or 9. Each option then switches its own overlay.
  const Case cases[] = {
      {1, 1, STATE_ACTIVE, 31, 2, 50, 2, true},  {1, 1, STATE_ACTIVE, 30, 2, 50, 2, false},
      {1, 1, STATE_ACTIVE, 31, 1, 50, 2, false}, {1, 1, STATE_ACTIVE, 31, 2, 10, 2, false},
      {1, 1, STATE_ACTIVE, 31, 2, 50, 1, false}, {1, 1, STATE_DYING, 31, 4, 50, 9, false},
      {0, 1, STATE_ACTIVE, 40, 4, 50, 9, true},  {1, 0, STATE_ACTIVE, 40, 4, 50, 9, true},
  };
  for (const Case& c : cases) {
    headless::draw_log().clear();
    // Frees every slot so each case draws only its one enemy.
    for (int s = 0; s < 512; ++s) e.state[s] = STATE_FREE;
    config_options[OPT_ENEMY_SCORE] = c.score_option;
    config_options[OPT_ENEMY_GAUGE] = c.gauge_option;
    // The expected score 450 is the 300 points scaled by 15 / 10.
    difficulty_rate = 15;
    const int s = add(e, 7, 10, 100, c.state);
    e.flash[s] = c.flash;
    e.layer[s] = c.layer;
    e.hp[s] = c.hp;
    e.hp_max[s] = 100;
    e.hit_class[s] = c.hit_class;
    e.points[s] = 300;
    draw_stage();
    const Reading r = read_log();
    // Screen x is field x + 320. The score's last cell sits 30 px right and 16 px above the enemy.
    const int sx = 10 + 320, sy = 100;
    const Glyphs* score = find_number_at(r, sx + 6 * 5, sy - 16);
    bool frame = false, bar = false;
    for (auto& rec : headless::draw_log()) {
      if (rec.handle == side_panels.health_frame && rec.x == sx && rec.y == sy) frame = true;
      // The bar sits 2 px inside the frame, and its colour and width of 31 match health_bar(50,
      // 100).
      if (rec.x == sx + 2 && rec.y == sy + 2 && rec.handle >= 0) {
        bar = true;
        EXPECT_EQ(rec.tint_r, 255);
        EXPECT_EQ(rec.tint_g, 128);
        int w = 0, h = 0;
        ASSERT_EQ(GetSpriteSize(rec.handle, &w, &h), 0);
        EXPECT_EQ(w, 31);
      }
    }
    const bool want_score = c.shown && c.score_option;
    const bool want_gauge = c.shown && c.gauge_option;
    EXPECT_EQ(score != nullptr, want_score) << c.flash << "/" << c.layer << "/" << c.hp;
    if (score) EXPECT_EQ(score->text, "450");
    EXPECT_EQ(frame, want_gauge);
    EXPECT_EQ(bar, want_gauge);
  }
}

// A replay check leaves the pictures out; the camera and the bar cuts (sprite slots the game
// loads into later) must come out as a drawn frame leaves them, and nothing is drawn.
TEST_F(DrawStageTest, WithoutPicturesTheCameraAndTheCutsAreAsWhenDrawn) {
  side_panels.gauge_strip = strip("strip.bmp", 114, 16);
  side_panels.health_strip = strip("health.bmp", 64, 4);
  ASSERT_GE(side_panels.gauge_strip, 0);
  ASSERT_GE(side_panels.health_strip, 0);
  // Only counters, the camera and the slots are compared, so the log is not recorded.
  headless::set_recording(false);
  // The map spans 600 px against a 400 px view, so a ship at ±250 drives the view to the map's
  // edges.
  map_left = -300, map_right = 300, view_width = 400;
  ObjectPool& e = enemy_pool;
  struct Frame {
    int gauge_option, bomb_gauge, graze_gauge, ship_x_px, hurt_enemies;
  };
  const Frame frames[] = {{1, 64, 512, 0, 1},  {1, 0, 0, -250, 2}, {1, 127, 1024, 250, 0},
                          {0, 30, 40, 100, 2}, {1, 3, 0, -40, 3},  {1, 0, 700, 0, 0}};
  struct Seen {
    int view_x, camera_offset, free_slot;
    long sprites;
    bool operator==(const Seen& o) const {
      return view_x == o.view_x && camera_offset == o.camera_offset && free_slot == o.free_slot &&
             sprites == o.sprites;
    }
  };
  // Plays the same six frames either with or without pictures, and returns what each frame left
  // behind.
  auto play = [&](bool pictures) {
    headless::set_pictures_unwanted(!pictures);
    EXPECT_EQ(PicturesWanted(), pictures ? 1 : 0);
    // Both runs start with no cuts held, so slot numbers are comparable.
    release_gauge_cuts();
    std::vector<Seen> seen;
    for (const Frame& f : frames) {
      for (int s = 0; s < 512; ++s) e.state[s] = STATE_FREE;
      for (int k = 0; k < f.hurt_enemies; ++k) {
        const int s = add(e, 7, 10 * k, 100, STATE_ACTIVE);
        e.flash[s] = 40, e.layer[s] = 2 + k % 3, e.hp[s] = 20 + 30 * k, e.hp_max[s] = 100;
        e.hit_class[s] = 2;
      }
      config_options[OPT_ENEMY_GAUGE] = f.gauge_option;
      GameStats[BOMB_GAUGE] = f.bomb_gauge;
      GameStats[GRAZE_GAUGE] = f.graze_gauge;
      player_pool.x[0] = f.ship_x_px * 1024;
      view_x = 0;
      // sprites then counts only this frame's drawing work.
      headless::reset_counters();
      draw_stage();
      // The slot the next sprite would take shows which slots the cuts hold.
      const int probe = MakeSubSprite(0, 0, 1, 1, side_panels.gauge_strip);
      seen.push_back({view_x, camera_offset, probe & 0xFFFFF, headless::counters().sprites});
      // Deleted so the probe does not shift the next frame's slots.
      DeleteSprite(probe);
    }
    headless::set_pictures_unwanted(false);
    return seen;
  };
  // The picture run goes first; the run without pictures must match it frame by frame while
  // drawing nothing.
  const std::vector<Seen> drawn = play(true), left_out = play(false);
  ASSERT_EQ(drawn.size(), left_out.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].view_x, left_out[i].view_x) << i;
    EXPECT_EQ(drawn[i].camera_offset, left_out[i].camera_offset) << i;
    EXPECT_EQ(drawn[i].free_slot, left_out[i].free_slot) << i;
    EXPECT_GT(drawn[i].sprites, 0) << i;
    EXPECT_EQ(left_out[i].sprites, 0) << i;
  }
  EXPECT_NE(drawn[0].camera_offset, drawn[1].camera_offset) << "the camera follows the ship";
  EXPECT_NE(drawn[1].view_x, drawn[2].view_x) << "the view is held at the map's edges";
}

TEST_F(DrawStageTest, DebugDisplayNeedsTheModeAndTheKey) {
  add(enemy_pool, 0, 0, 100);
  add(enemy_pool, 0, 0, 100);
  add(bullet_pool, 0, 0, 100);
  // The debug readout shows this key byte in decimal: 0x51 reads "81".
  replay_buffer[replay_frame] = 0x51;
  // The newest points-log entry sits at the write index, which the readout starts from.
  PointsLog.entries[5] = 777;
  PointsLog.index = 5;
  struct Case {
    int mode, mask;
    bool shown;
  };
  // Debug mode alone and the key alone each show nothing; only both together show the readout.
  const Case cases[] = {{0, 0x100, false}, {1, 0, false}, {1, 0x100, true}};
  for (const Case& c : cases) {
    headless::draw_log().clear();
    debug_mode = c.mode;
    headless::set_input(c.mask);
    draw_stage();
    const Reading r = read_log();
    const Glyphs* head = find_text(r, "  No   S   F   MD    X   Y");
    EXPECT_EQ(head != nullptr, c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(head->x, 120);
    for (auto [label, y, value] : {std::tuple{"teki", 176, "2"}, std::tuple{"Tama", 192, "1"},
                                   std::tuple{"Zenbu", 224, "3"}, std::tuple{"Key", 232, "81"}}) {
      const Glyphs* g = find_text(r, label);
      ASSERT_NE(g, nullptr) << label;
      EXPECT_EQ(g->y, y);
      const Glyphs* n = find_number_at(r, 6 * 8, y);
      ASSERT_NE(n, nullptr) << label;
      EXPECT_EQ(n->text, value) << label;
    }
    const Glyphs* newest = find_number_at(r, 592 + 6 * 5, 464);
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->text, "777") << "the log starts at its write index";
  }
  // Reset, as the fixture does not restore the debug mode, the input or the replay byte.
  debug_mode = 0;
  headless::set_input(0);
  replay_buffer[replay_frame] = 0;
}

}  // namespace
