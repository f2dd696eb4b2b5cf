// The generated art as the game loads it: every common and menu picture exists at its size,
// the world's own cutting code finds every set inside its image, and the sprites that must
// be told apart at a glance (bullets, medals, ships) really differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "assets_test_support.h"
#include "test_support.h"
#include "world/assets.h"
#include "world/pools.h"

namespace {

using q4::assets_test::game_dir;
using q4::assets_test::load_bmp;
using q4::assets_test::Pixels;

struct ImageCase {
  const char* file;
  int width, height;
  bool alpha;  // sprites keep per-pixel alpha; whole-screen pictures are opaque
};

const ImageCase kImages[] = {
    {"data/waku.bmp", 240, 480, true},        {"data/jiki.bmp", 512, 672, true},
    {"data/bonus.bmp", 256, 384, true},       {"data/teki_gene.bmp", 640, 640, true},
    {"data/message.bmp", 194, 512, true},     {"data/mes_bos.bmp", 448, 368, true},
    {"data/tama_01.bmp", 256, 512, true},     {"data/tama_02.bmp", 256, 512, true},
    {"data/geji.bmp", 128, 256, true},        {"data/option.bmp", 128, 160, true},
    {"data/face_01.bmp", 512, 256, true},     {"data/face_02.bmp", 512, 640, true},
    {"data/bakuhatu1.bmp", 512, 704, true},   {"data/bakuhatu2.bmp", 512, 704, true},
    {"data/title.bmp", 640, 480, false},      {"data/title_02.bmp", 640, 480, false},
    {"data/title_03.bmp", 640, 480, false},   {"data/rogo.bmp", 240, 80, true},
    {"data/manual.bmp", 640, 480, false},     {"data/sentaku_00.bmp", 256, 288, true},
    {"data/sentaku_01.bmp", 256, 288, true},  {"data/sentaku_02.bmp", 256, 288, true},
    {"data/sentaku_03.bmp", 256, 288, true},  {"data/sentaku_04.bmp", 256, 288, true},
    {"data/sentaku_05.bmp", 256, 288, true},  {"up_data01/syoukai.bmp", 400, 480, true},
    {"up_data01/nanido.bmp", 320, 512, true}, {"up_data01/conf_bg.bmp", 640, 480, false},
    {"up_data01/rank_bg.bmp", 640, 880, false},
};

TEST(ArtFiles, EveryPictureExistsAtItsSize) {
  for (const ImageCase& c : kImages) {
    SCOPED_TRACE(c.file);
    Pixels p;
    ASSERT_TRUE(load_bmp(game_dir() + "/" + c.file, p));
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.has_alpha, c.alpha);
  }
}

TEST(ArtFiles, CuttingTablesAreCopiedIntoData) {
  for (int s = 1; s <= 6; ++s) {
    const std::string name = "/cuts_0" + std::to_string(s) + ".txt";
    EXPECT_EQ(q4::assets_test::file_bytes(game_dir() + "/data" + name),
              q4::assets_test::file_bytes(q4::assets_test::asset_source_dir() + "/cuts" + name))
        << name;
  }
}

// Ink (alpha > 0) inside a rectangle of an image.
int ink(const Pixels& p, int x, int y, int w, int h) {
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) n += p.alpha(i, j) > 0;
  return n;
}
// Differing pixels between two equal rectangles.
int difference(const Pixels& p, int ax, int ay, int bx, int by, int w, int h) {
  int n = 0;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      n += p.rgba[static_cast<size_t>(ay + j) * p.width + ax + i] != p.rgba[static_cast<size_t>(by + j) * p.width + bx + i];
  return n;
}

TEST(ArtLooks, BulletSetsMedalsAndShipsAreTellApart) {
  Pixels bullets, bonus, jiki;
  ASSERT_TRUE(load_bmp(game_dir() + "/data/tama_02.bmp", bullets));
  ASSERT_TRUE(load_bmp(game_dir() + "/data/bonus.bmp", bonus));
  ASSERT_TRUE(load_bmp(game_dir() + "/data/jiki.bmp", jiki));
  for (int a = 0; a < 16; ++a) {
    EXPECT_GT(ink(bullets, 32, 32 * a, 32, 32), 40) << "bullet set " << a;
    for (int b = a + 1; b < 16; ++b)
      EXPECT_GT(difference(bullets, 32, 32 * a, 32, 32 * b, 32, 32), 100) << a << " vs " << b;
  }
  // Medal level L sits in frame L of item set 3: (64 (L mod 4), 256 + 64 (L / 4)).
  for (int a = 0; a < 8; ++a)
    for (int b = a + 1; b < 8; ++b)
      EXPECT_GT(difference(bonus, 64 * (a % 4), 256 + 64 * (a / 4), 64 * (b % 4), 256 + 64 * (b / 4), 64, 64), 400)
          << "medal " << a << " vs " << b;
  // The two 64x64 ships and the three 32x64 ones each have a look of their own.
  EXPECT_GT(difference(jiki, 0, 0, 0, 64, 64, 64), 800);
  const int narrow[3] = {128, 192, 256};
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) EXPECT_GT(difference(jiki, 0, narrow[a], 0, narrow[b], 32, 64), 300);
}

// The bullets' signature: a near-white core at the centre of the cell and, outward along each
// axis, a dark halo pixel before the sprite ends.
bool white_core(const Pixels& p, int x0, int y0) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const uint32_t c = p.rgb(x0 + 16 + dx, y0 + 16 + dy);
      if (p.alpha(x0 + 16 + dx, y0 + 16 + dy) > 200 && (c >> 16) >= 230 && ((c >> 8) & 255) >= 230 &&
          (c & 255) >= 230)
        return true;
    }
  return false;
}
bool dark_halo(const Pixels& p, int x0, int y0) {
  const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  int sides = 0;
  for (auto& d : dirs)
    for (int k = 1; k < 16; ++k) {
      const int x = x0 + 16 + d[0] * k, y = y0 + 16 + d[1] * k;
      const uint32_t c = p.rgb(x, y);
      const int brightest = std::max({int(c >> 16), int((c >> 8) & 255), int(c & 255)});
      if (p.alpha(x, y) >= 100 && brightest <= 90) {
        ++sides;
        break;
      }
    }
  return sides >= 2;  // needles and rice are thin across: two sides suffice
}

// Gold ingots and gauge crystals fly among the bullets: they must never wear the bullets'
// signature (white core in a dark halo), and no frame of theirs may look like a bullet.
// A player shot's glow and body end inside its 32-pixel cell: ink on the cell's edge is a glow
// cut square, which shows in play as a faint box around every shot (the game turns them, so the
// box turns too). The beam link (set 3) joins its neighbours across the cell's width on purpose.
TEST(ArtLooks, PlayerShotsFadeOutInsideTheirCells) {
  Pixels p;
  ASSERT_TRUE(load_bmp(game_dir() + "/data/tama_01.bmp", p));
  for (int set = 0; set < 12; ++set) {
    for (int frame = 0; frame < 8; ++frame) {
      SCOPED_TRACE("set " + std::to_string(set) + " frame " + std::to_string(frame));
      const int x = 32 * frame, y = 32 * set;
      EXPECT_EQ(ink(p, x, y, 32, 1), 0) << "top edge";
      EXPECT_EQ(ink(p, x, y + 31, 32, 1), 0) << "bottom edge";
      if (set == 3) continue;
      EXPECT_EQ(ink(p, x, y, 1, 32), 0) << "left edge";
      EXPECT_EQ(ink(p, x + 31, y, 1, 32), 0) << "right edge";
    }
  }
}

TEST(ArtLooks, PickupsAreNotMistakenForBullets) {
  Pixels bullets, bonus;
  ASSERT_TRUE(load_bmp(game_dir() + "/data/tama_02.bmp", bullets));
  ASSERT_TRUE(load_bmp(game_dir() + "/data/bonus.bmp", bonus));
  for (int a = 0; a < 16; ++a)
    for (int f = 1; f <= 4; ++f) {  // the frames a bullet flies with
      EXPECT_TRUE(white_core(bullets, 32 * f, 32 * a)) << "bullet set " << a << " frame " << f;
      EXPECT_TRUE(dark_halo(bullets, 32 * f, 32 * a)) << "bullet set " << a << " frame " << f;
    }
  for (int set : {0, 1})  // gauge crystal, gold ingot; frames 0..7 in flight
    for (int f = 0; f < 8; ++f) {
      const int x = 32 * f, y = 64 * set;
      EXPECT_GT(ink(bonus, x, y, 32, 32), 60) << "item set " << set << " frame " << f;
      EXPECT_FALSE(white_core(bonus, x, y) && dark_halo(bonus, x, y))
          << "item set " << set << " frame " << f << " looks like a bullet";
      EXPECT_FALSE(white_core(bonus, x, y)) << "item set " << set << " frame " << f;
      for (int a = 0; a < 16; ++a) {
        int differ = 0;
        for (int j = 0; j < 32; ++j)
          for (int i = 0; i < 32; ++i)
            differ += (bonus.alpha(x + i, y + j) > 128) != (bullets.alpha(32 + i, 32 * a + j) > 128);
        EXPECT_GT(differ, 60) << "item set " << set << " frame " << f << " has the outline of bullet " << a;
      }
    }
}

// Runs the world's own loaders over the built game folder.
class ArtCutTest : public q4test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    for (const char* d : {"data", "up_data01"}) {
      std::filesystem::remove_all(root / d);
      std::filesystem::create_directory_symlink(game_dir() + "/" + d, root / d);
    }
  }
  void TearDown() override {
    q4::free_stage_graphics();
    q4::free_common_graphics();
    for (const char* d : {"data", "up_data01"}) std::filesystem::remove(root / d);
    HeadlessTest::TearDown();
  }
  static void expect_size(int handle, int w, int h, const std::string& what) {
    int gw = 0, gh = 0;
    ASSERT_EQ(q4::GetSpriteSize(handle, &gw, &gh), 0) << what << ": not cut";
    EXPECT_EQ(gw, w) << what;
    EXPECT_EQ(gh, h) << what;
  }
};

struct SetCase {
  q4::PoolId pool;
  int set, frames, w, h;
};

TEST_F(ArtCutTest, EveryCommonSetLandsInsideItsImage) {
  q4::load_common_graphics();
  const SetCase sets[] = {
      {q4::POOL_PLAYER, 0, 4, 64, 64},    {q4::POOL_PLAYER, 1, 4, 64, 64},   {q4::POOL_PLAYER, 2, 4, 32, 64},
      {q4::POOL_PLAYER, 3, 4, 128, 160},  {q4::POOL_PLAYER, 4, 4, 32, 64},   {q4::POOL_PLAYER, 5, 4, 32, 64},
      {q4::POOL_PLAYER, 8, 4, 32, 32},    {q4::POOL_PLAYER, 12, 4, 32, 32},  {q4::POOL_ITEMS, 0, 16, 32, 32},
      {q4::POOL_ITEMS, 1, 16, 32, 32},    {q4::POOL_ITEMS, 2, 8, 64, 64},    {q4::POOL_ITEMS, 3, 8, 64, 64},
      {q4::POOL_ENEMIES, 0, 4, 64, 64},   {q4::POOL_ENEMIES, 8, 4, 64, 64},  {q4::POOL_ENEMIES, 9, 1, 64, 64},
      {q4::POOL_ENEMIES, 10, 4, 64, 64},  {q4::POOL_ENEMIES, 11, 4, 64, 64}, {q4::POOL_ENEMIES, 18, 5, 64, 64},
      {q4::POOL_ENEMIES, 88, 1, 64, 128}, {q4::POOL_ENEMIES, 89, 1, 64, 128}, {q4::POOL_ENEMIES, 90, 1, 64, 64},
      {q4::POOL_ENEMIES, 97, 1, 64, 128}, {q4::POOL_ENEMIES, 98, 1, 128, 192}, {q4::POOL_ENEMIES, 99, 1, 64, 128},
      {q4::POOL_ENEMIES, 100, 1, 128, 192}, {q4::POOL_ENEMIES, 101, 1, 128, 128},
      {q4::POOL_ENEMIES, 480, 1, 64, 64}, {q4::POOL_ENEMIES, 486, 3, 64, 64},
      {q4::POOL_EXPLOSIONS, 24, 1, 194, 128}, {q4::POOL_EXPLOSIONS, 27, 1, 194, 128},
      {q4::POOL_SHOTS, 0, 8, 32, 32},     {q4::POOL_SHOTS, 11, 8, 32, 32},   {q4::POOL_SHOTS, 16, 8, 64, 64},
      {q4::POOL_BULLETS, 0, 8, 32, 32},   {q4::POOL_BULLETS, 15, 8, 32, 32},
  };
  for (const SetCase& c : sets)
    for (int f = 0; f < c.frames; ++f)
      expect_size(q4::pools[c.pool].sprite_table[c.set][f], c.w, c.h,
                  "pool " + std::to_string(c.pool) + " set " + std::to_string(c.set) + " frame " + std::to_string(f));
  const auto& sp = q4::side_panels;
  for (int k = 0; k < 2; ++k) expect_size(sp.panels[k], 120, 480, "side panel");
  for (int k = 0; k < 2; ++k) expect_size(sp.gauge_frame[k], 114, 32, "gauge frame");
  expect_size(sp.gauge_strip, 114, 16, "gauge strip");
  for (int k = 0; k < 8; ++k) expect_size(sp.hearts[k], 16, 16, "heart");
  for (int k = 0; k < 8; ++k) expect_size(sp.bombs[k], 16, 16, "bomb");
  expect_size(sp.health_strip, 64, 4, "health strip");
  expect_size(sp.health_frame, 68, 8, "health frame");
  auto picture = [](int set, int frame) { return q4::picture_table[set * q4::PICTURE_FRAMES + frame]; };
  expect_size(picture(0, 0), 320, 64, "warning strip");
  expect_size(picture(0, 2), 128, 64, "cut-in plate");
  expect_size(picture(1, 1), 400, 112, "dialogue front");
  for (int s : {16, 17, 32, 36})
    for (int f = 0; f < 4; ++f) expect_size(picture(s, f), 128, 128, "face set " + std::to_string(s));
  for (int h : {q4::common_images.title, q4::common_images.select, q4::common_images.card})
    expect_size(h, 640, 480, "screen picture");
  expect_size(q4::common_images.logo, 240, 80, "logo");
}

TEST_F(ArtCutTest, ExplosionSheetsOfBothStageGroupsCutCompletely) {
  for (int stage : {1, 5}) {
    SCOPED_TRACE(stage);
    q4::load_stage_graphics(stage);
    const SetCase sets[] = {
        {q4::POOL_EXPLOSIONS, 0, 16, 64, 64}, {q4::POOL_EXPLOSIONS, 1, 16, 64, 64},
        {q4::POOL_EXPLOSIONS, 2, 6, 32, 32},  {q4::POOL_EXPLOSIONS, 3, 6, 16, 16},
        {q4::POOL_EXPLOSIONS, 4, 6, 16, 16},  {q4::POOL_EXPLOSIONS, 5, 8, 32, 32},
        {q4::POOL_EXPLOSIONS, 6, 8, 32, 32},  {q4::POOL_EXPLOSIONS, 7, 4, 16, 16},
        {q4::POOL_EXPLOSIONS, 8, 4, 16, 16},  {q4::POOL_EXPLOSIONS, 9, 6, 16, 16},
        {q4::POOL_EXPLOSIONS, 10, 4, 64, 64}, {q4::POOL_EXPLOSIONS, 11, 6, 16, 16},
        {q4::POOL_EXPLOSIONS, 12, 8, 64, 64}, {q4::POOL_EXPLOSIONS, 13, 16, 64, 64},
        {q4::POOL_BULLETS, 128, 8, 64, 64},
    };
    for (const SetCase& c : sets)
      for (int f = 0; f < c.frames; ++f)
        expect_size(q4::pools[c.pool].sprite_table[c.set][f], c.w, c.h,
                    "set " + std::to_string(c.set) + " frame " + std::to_string(f));
    q4::free_stage_graphics();
  }
}

}  // namespace
