// Sprites, blending, placement, clipping, screenshots and batching, checked on real pixels in
// the off-screen headless renderer; input mapping through its pure functions.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/platform_raster.h"
#include "platform/platform_video.h"

namespace q4 {
namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};
// Packs to 0xRRGGBB, the layout headless::pixel returns.
int rgb(Rgb c) { return c.r << 16 | c.g << 8 | c.b; }

// Writes a 24-bit BMP whose pixel (x, y) is colour(x, y).
template <class F>
void write_bmp24(const fs::path& path, int w, int h, F colour) {
  // BGR24 stores each pixel's bytes in memory as blue, green, red, hence the order of the writes
  // below.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
  // An ASSERT in a helper returns only from the helper; the calling test goes on.
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb c = colour(x, y);
      Uint8* p = (Uint8*)s->pixels + y * s->pitch + x * 3;
      p[0] = (Uint8)c.b, p[1] = (Uint8)c.g, p[2] = (Uint8)c.r;
    }
  ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

// Writes a 32-bit BMP with an alpha channel; colour returns 0xAARRGGBB.
template <class F>
void write_bmp32(const fs::path& path, int w, int h, F colour) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ((Uint32*)((Uint8*)s->pixels + y * s->pitch))[x] = colour(x, y);
  ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

// A negative pixel means no pixels can be read, so the channel checks are skipped with a single
// failure.
void expect_near(int pixel, Rgb want, int tolerance, const std::string& where) {
  ASSERT_GE(pixel, 0) << where;
  EXPECT_NEAR((pixel >> 16) & 255, want.r, tolerance) << where;
  EXPECT_NEAR((pixel >> 8) & 255, want.g, tolerance) << where;
  EXPECT_NEAR(pixel & 255, want.b, tolerance) << where;
}

class VideoTest : public ::testing::Test {
 protected:
  // Makes a unique temp folder with a data subfolder as the game's root, starts headless with or
  // without pixels, then puts blending, tint and clip at their defaults.
  void start(bool pixels) {
    char tmpl[] = "/tmp/q4videoXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directories(dir_ / "data");
    headless::enable(dir_.string(), pixels);
    ASSERT_EQ(InitPlatform(), 0);
    SetBlendMode(BLEND_NONE, 255);
    SetDrawTint(255, 255, 255);
    SetClipRect(0, 0, 640, 480);
  }
  void SetUp() override { start(true); }
  void TearDown() override {
    ShutdownPlatform();
    headless::disable();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // A solid 24-bit picture loaded as one sprite.
  int solid(const char* name, Rgb c, int w = 8, int h = 8) {
    write_bmp24(dir_ / "data" / name, w, h, [&](int, int) { return c; });
    // The trailing 0 is passed as in every other load in these tests.
    return LoadSprite((std::string("data\\") + name).c_str(), 0);
  }
  fs::path dir_;
};

TEST_F(VideoTest, BlackIsTransparentInTwentyFourBitPictures) {
  int ground = solid("ground.bmp", {0, 200, 0}, 16, 16);
  // left half black, right half red
  write_bmp24(dir_ / "data" / "keyed.bmp", 8, 8,
              [](int x, int) { return x < 4 ? Rgb{0, 0, 0} : Rgb{255, 0, 0}; });
  int keyed = LoadSprite("data\\keyed.bmp", 0);
  ASSERT_GE(keyed, 0);

  DrawSprite(0, 0, ground, 0);
  // The last argument 1 draws keyed, so the black left half leaves the green ground showing.
  DrawSprite(0, 0, keyed, 1);
  expect_near(headless::pixel(1, 1), {0, 200, 0}, 0, "keyed black shows the ground");
  expect_near(headless::pixel(6, 1), {255, 0, 0}, 0, "red is drawn");

  // With 0 the sprite is copied opaque, so black overwrites the ground.
  DrawSprite(0, 0, keyed, 0);
  expect_near(headless::pixel(1, 1), {0, 0, 0}, 0, "an opaque copy keeps the black");
}

TEST_F(VideoTest, ThirtyTwoBitPicturesKeepTheirAlpha) {
  int ground = solid("ground.bmp", {0, 0, 200}, 16, 16);
  // columns: fully transparent, half-transparent white, opaque white; black opaque at x = 3
  write_bmp32(dir_ / "data" / "alpha.bmp", 4, 4, [](int x, int) -> Uint32 {
    switch (x) {
      case 0: return 0x00FFFFFFu;
      case 1: return 0x80FFFFFFu;
      case 2: return 0xFFFFFFFFu;
      default: return 0xFF000000u;
    }
  });
  int sprite = LoadSprite("data\\alpha.bmp", 0);
  ASSERT_GE(sprite, 0);
  DrawSprite(0, 0, ground, 0);
  DrawSprite(0, 0, sprite, 1);
  expect_near(headless::pixel(0, 0), {0, 0, 200}, 0, "alpha 0");
  // Alpha 0x80 is 128: red and green 255 * 128/255 ≈ 128, blue 128 + 200 * 127/255 ≈ 228.
  expect_near(headless::pixel(1, 0), {128, 128, 228}, 3, "alpha 128");
  expect_near(headless::pixel(2, 0), {255, 255, 255}, 0, "alpha 255");
  expect_near(headless::pixel(3, 0), {0, 0, 0}, 0, "opaque black is not a colour key here");

  DrawSprite(0, 0, sprite, 0);
  expect_near(headless::pixel(1, 0), {255, 255, 255}, 0, "opaque copy ignores alpha");
}

TEST_F(VideoTest, SheetsAreCutRowByRowFromTheTopLeft) {
  // 4 x 2 cells of 3 x 2 pixels; cell i has red = 10 * (i + 1)
  write_bmp24(dir_ / "data" / "sheet.bmp", 12, 4,
              [](int x, int y) { return Rgb{10 * ((y / 2) * 4 + x / 3 + 1), 50, 0}; });
  int cells[7];
  // Arguments: 7 cells, 4 across, 2 down, each 3 x 2; the sheet holds 8 cells and only the first 7
  // in row order are taken.
  ASSERT_EQ(LoadSpriteSheet("data\\sheet.bmp", 7, 4, 2, 3, 2, cells, 0), 0);
  for (int i = 0; i < 7; ++i) {
    int w = 0, h = 0;
    ASSERT_EQ(GetSpriteSize(cells[i], &w, &h), 0);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    DrawSprite(10 * i, 0, cells[i], 0);
    // The probe (10i + 1, 1) lies inside the 3 x 2 cell drawn at (10i, 0).
    expect_near(headless::pixel(10 * i + 1, 1), {10 * (i + 1), 50, 0}, 0,
                "cell " + std::to_string(i));
  }
  int more[9];
  // Nine cells cannot come from a 4 x 2 grid of eight.
  EXPECT_EQ(LoadSpriteSheet("data\\sheet.bmp", 9, 4, 2, 3, 2, more, 0), -1) << "more cells than the grid";
  // Four cells 4 pixels wide need 16 columns; the picture has 12.
  EXPECT_EQ(LoadSpriteSheet("data\\sheet.bmp", 4, 4, 1, 4, 2, more, 0), -1) << "grid wider than the picture";
  EXPECT_EQ(LoadSpriteSheet("data\\missing.bmp", 4, 4, 1, 3, 2, more, 0), -1);
}

TEST_F(VideoTest, SubSpritesShareThePixelsAndOutliveTheirSource) {
  write_bmp24(dir_ / "data" / "pic.bmp", 8, 8,
              [](int x, int y) { return Rgb{x * 30, y * 30, 100}; });
  int whole = LoadSprite("data\\pic.bmp", 0);
  ASSERT_GE(whole, 0);
  int total = 0, free_before = 0, free_after = 0;
  GetVideoMemory(&total, &free_before);
  // A 4 x 2 part of the whole starting at (2, 3).
  int part = MakeSubSprite(2, 3, 4, 2, whole);
  ASSERT_GE(part, 0);
  GetVideoMemory(&total, &free_after);
  // Free video memory is unchanged, since the part draws from the whole's texture.
  EXPECT_EQ(free_after, free_before) << "a sub-sprite makes no new texture";
  int w = 0, h = 0;
  GetSpriteSize(part, &w, &h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  // 6 + 4 = 10 runs past the 8-pixel width of the source.
  EXPECT_EQ(MakeSubSprite(6, 0, 4, 2, whole), -1) << "outside the source";

  ASSERT_EQ(DeleteSprite(whole), 0);
  EXPECT_EQ(DrawSprite(0, 0, whole, 0), -1) << "a deleted handle draws nothing";
  ASSERT_EQ(DrawSprite(100, 100, part, 0), 0);
  // The part starts at source pixel (2, 3): red 2 * 30 = 60, green 3 * 30 = 90.
  expect_near(headless::pixel(100, 100), {60, 90, 100}, 0, "first pixel of the part");
  // Its last pixel is source (5, 4): red 150, green 120.
  expect_near(headless::pixel(103, 101), {150, 120, 100}, 0, "last pixel of the part");
  // The part is 4 wide, so x = 104 stays untouched black.
  expect_near(headless::pixel(104, 100), {0, 0, 0}, 0, "nothing beyond the part");
}

TEST_F(VideoTest, DeletedHandlesStayDeadWhenTheirSlotIsReused) {
  int a = solid("a.bmp", {255, 0, 0});
  ASSERT_EQ(DeleteSprite(a), 0);
  int b = solid("b.bmp", {0, 255, 0});
  ASSERT_GE(b, 0);
  // The new sprite may take the freed slot but gets a different handle, so the old one cannot
  // reach it.
  EXPECT_NE(a, b);
  EXPECT_EQ(GetSpriteSize(a, nullptr, nullptr), -1);
  EXPECT_EQ(DeleteSprite(a), -1);
  EXPECT_EQ(GetSpriteSize(b, nullptr, nullptr), 0);
  ASSERT_EQ(DeleteAllSprites(0), 0);
  EXPECT_EQ(GetSpriteSize(b, nullptr, nullptr), -1);
  int total = 0, free_bytes = 0;
  GetVideoMemory(&total, &free_bytes);
  // After DeleteAllSprites, free memory equals the whole budget.
  EXPECT_EQ(free_bytes, total) << "every texture was given back";
}

TEST_F(VideoTest, VideoMemoryCountsTexturesAgainstTheBudget) {
  int total = 0, before = 0, after = 0;
  GetVideoMemory(&total, &before);
  // The budget is 256 MiB.
  EXPECT_EQ(total, 256 * 1024 * 1024);
  int s = solid("big.bmp", {9, 9, 9}, 64, 32);
  GetVideoMemory(nullptr, &after);
  // A 64 x 32 sprite costs 64 * 32 * 4 = 8192 bytes, four bytes per pixel.
  EXPECT_EQ(before - after, 64 * 32 * 4);
  DeleteSprite(s);
  GetVideoMemory(nullptr, &after);
  EXPECT_EQ(after, before);
}

TEST_F(VideoTest, BlendModesAndTintOnPixels) {
  int ground = solid("ground.bmp", {100, 100, 100}, 16, 16);
  int paint = solid("paint.bmp", {200, 60, 0}, 4, 4);
  // Paint (200, 60, 0) over ground 100: alpha 128 gives 200/2 + 50 = 150, 60/2 + 50 = 80, 0 + 50 =
  // 50; additive 255 gives 300 capped to 255, 160, 100; tint (255, 0, 128) zeroes green and scales
  // blue's 0; red tint 128 at alpha 128 gives 200 * 128/255 / 2 + 50 ≈ 100.
  struct Case {
    int mode, param;
    Rgb tint, want;
  } cases[] = {
      {BLEND_NONE, 0, {255, 255, 255}, {200, 60, 0}},     // the parameter means nothing here
      {BLEND_ALPHA, 255, {255, 255, 255}, {200, 60, 0}},
      {BLEND_ALPHA, 128, {255, 255, 255}, {150, 80, 50}},
      {BLEND_ALPHA, 0, {255, 255, 255}, {100, 100, 100}},
      {BLEND_ADD, 255, {255, 255, 255}, {255, 160, 100}},
      {BLEND_ADD, 128, {255, 255, 255}, {200, 130, 100}},
      {BLEND_NONE, 255, {255, 0, 128}, {200, 0, 0}},
      {BLEND_ALPHA, 128, {128, 255, 255}, {100, 80, 50}},
  };
  for (const Case& c : cases) {
    // The ground is redrawn opaque and untinted for every case, so one case's result never feeds
    // the next.
    SetBlendMode(BLEND_NONE, 255);
    SetDrawTint(255, 255, 255);
    DrawSprite(0, 0, ground, 0);
    SetBlendMode(c.mode, c.param);
    SetDrawTint(c.tint.r, c.tint.g, c.tint.b);
    // Drawn keyed at (2, 2); the probe (3, 3) lies inside both the paint and the ground.
    DrawSprite(2, 2, paint, 1);
    expect_near(headless::pixel(3, 3), c.want, 3,
                "mode " + std::to_string(c.mode) + " param " + std::to_string(c.param) +
                    " tint " + std::to_string(c.tint.r));
  }
}

// Small sprites are turned from pre-turned copies, large ones as triangles: both must agree.
TEST_F(VideoTest, RotatedSpritesAreCentredScaledTurnedAndMirrored) {
  const double quarter_turn = 3.14159265358979 / 2;
  for (int w : {4, 40}) {
    int h = w / 2;
    std::string name = "pair" + std::to_string(w) + ".bmp";
    // left half red, right half blue
    write_bmp24(dir_ / "data" / name, w, h,
                [&](int x, int) { return x < w / 2 ? Rgb{255, 0, 0} : Rgb{0, 0, 255}; });
    int pair = LoadSprite(("data\\" + name).c_str(), 0);
    ASSERT_GE(pair, 0);
    // Scaled by 2 the sprite spans w on each side of the centre; e.g. w = 4 gives d = 3, so red is
    // probed at x 197 within 196..199 and blue at 202 within 200..203.
    const int d = w * 3 / 4;  // a probe well inside each half at scale 2
    struct Case {
      double angle;
      int mirror;
      int red_dx, red_dy, blue_dx, blue_dy;  // probes around the centre (200, 200)
    } cases[] = {
        {0.0, 0, -d, 0, d - 1, 0},
        {0.0, 1, d - 1, 0, -d, 0},
        {quarter_turn, 0, 0, -d, 0, d - 1},  // the left end turns up: clockwise on screen
        {quarter_turn, 1, 0, d - 1, 0, -d},
        {-quarter_turn, 0, 0, d - 1, 0, -d},
    };
    for (const Case& c : cases) {
      ClearScreen();
      // Every case draws at (200, 200) with scale 2, so only the angle and mirror move the halves.
      ASSERT_EQ(DrawSpriteRotated(200, 200, 2.0, c.angle, pair, 0, c.mirror), 0);
      std::string where = "width " + std::to_string(w) + " angle " + std::to_string(c.angle) +
                          " mirror " + std::to_string(c.mirror);
      expect_near(headless::pixel(200 + c.red_dx, 200 + c.red_dy), {255, 0, 0}, 0, where + " red");
      expect_near(headless::pixel(200 + c.blue_dx, 200 + c.blue_dy), {0, 0, 255}, 0, where + " blue");
    }
    // at angle 0 scale 2 covers exactly (200 - w)..(200 + w - 1) x (200 - h)..(200 + h - 1)
    ClearScreen();
    DrawSpriteRotated(200, 200, 2.0, 0.0, pair, 0, 0);
    // At angle 0 the very corner pixels are checked, so the drawn area is exact, with no pixel
    // lost or gained at the edges.
    expect_near(headless::pixel(200 - w, 200 - h), {255, 0, 0}, 0, "top-left corner");
    expect_near(headless::pixel(199 + w, 199 + h), {0, 0, 255}, 0, "bottom-right corner");
    expect_near(headless::pixel(199 - w, 200), {0, 0, 0}, 0, "left of it");
    expect_near(headless::pixel(200, 200 + h), {0, 0, 0}, 0, "below it");
  }
}

// At an odd angle the turned square keeps its area and its centre, by either path.
TEST_F(VideoTest, TurnedSpritesKeepAreaAndCentre) {
  int square = solid("square.bmp", {255, 255, 255}, 16, 16);
  struct Case {
    double scale;
  } cases[] = {{1.0}, {2.5}, {6.0}};  // 6.0 is past the pre-turned size
  for (const Case& c : cases) {
    ClearScreen();
    DrawSpriteRotated(300, 200, c.scale, 0.3, square, 0, 0);
    long count = 0;
    double sx = 0, sy = 0;
    // The 200 x 200 window holds even the scale 6 square, whose half-diagonal is about 68 pixels.
    for (int y = 100; y < 300; ++y)
      for (int x = 200; x < 400; ++x)
        if (headless::pixel(x, y) != 0) ++count, sx += x + 0.5, sy += y + 0.5;
    // A 16 x 16 square covers 256 * scale² pixels at any angle; 6% plus 8 pixels allows for the
    // stepped edges.
    double area = 256 * c.scale * c.scale;
    EXPECT_NEAR(count, area, area * 0.06 + 8) << "scale " << c.scale;
    ASSERT_GT(count, 0);
    EXPECT_NEAR(sx / count, 300, 0.6) << "scale " << c.scale;
    EXPECT_NEAR(sy / count, 200, 0.6) << "scale " << c.scale;
  }
}

TEST_F(VideoTest, ClipRectangleLimitsDrawing) {
  int big = solid("big.bmp", {0, 255, 0}, 64, 64);
  // The clip runs from (10, 10) up to, but not including, (20, 30).
  ASSERT_EQ(SetClipRect(10, 10, 20, 30), 0);
  DrawSprite(0, 0, big, 0);
  // The turned draw is clipped as well as the upright one.
  DrawSpriteRotated(32, 32, 1.0, 0.5, big, 0, 0);
  expect_near(headless::pixel(10, 10), {0, 255, 0}, 0, "inside, top-left");
  expect_near(headless::pixel(19, 29), {0, 255, 0}, 0, "inside, bottom-right");
  expect_near(headless::pixel(9, 15), {0, 0, 0}, 0, "left of the clip");
  expect_near(headless::pixel(20, 15), {0, 0, 0}, 0, "right edge is exclusive");
  expect_near(headless::pixel(15, 30), {0, 0, 0}, 0, "bottom edge is exclusive");
  SetClipRect(0, 0, 640, 480);
  DrawSprite(0, 0, big, 0);
  expect_near(headless::pixel(5, 5), {0, 255, 0}, 0, "full screen again");
}

TEST_F(VideoTest, ScreenRegionIsSavedAsBitmapOfThatRectangle) {
  int mark = solid("mark.bmp", {255, 128, 0}, 4, 4);
  DrawSprite(120, 10, mark, 0);
  fs::create_directories(dir_ / "save");
  // The region spans x 120 to 520, 400 pixels, so the mark at x 120 lands in the shot's first
  // column, row 10.
  ASSERT_EQ(SaveScreenRegion(120, 0, 520, 480, "save\\shot.bmp", 0, 80, -1), 0);
  SDL_Surface* shot = SDL_LoadBMP((dir_ / "save" / "shot.bmp").c_str());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 400);
  EXPECT_EQ(shot->h, 480);
  Uint8 r = 0, g = 0, b = 0;
  Uint32 p = 0;
  // One pixel's bytes are copied whatever the file's depth, and SDL_GetRGB decodes them in the
  // file's format.
  std::memcpy(&p, (Uint8*)shot->pixels + 10 * shot->pitch, shot->format->BytesPerPixel);
  SDL_GetRGB(p, shot->format, &r, &g, &b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 128);
  EXPECT_EQ(b, 0);
  SDL_FreeSurface(shot);
  // A region of zero width (10 to 10) is refused.
  EXPECT_EQ(SaveScreenRegion(10, 10, 10, 20, "save\\empty.bmp", 0, 80, -1), -1);
  // Saving into a folder that does not exist fails.
  EXPECT_EQ(SaveScreenRegion(0, 0, 8, 8, "nosuchdir\\x.bmp", 0, 80, -1), -1);
}

// Lines go through SDL's renderer on the same back buffer as sprites: the order of the calls
// decides what is on top, whichever path drew.
TEST_F(VideoTest, LinesAndSpritesLandInTheOrderDrawn) {
  int green = solid("green.bmp", {0, 255, 0}, 16, 16);
  DrawLineSegment(0, 8, 40, 8, MakeColor(255, 0, 0), 1);
  DrawSprite(0, 0, green, 0);
  expect_near(headless::pixel(4, 8), {0, 255, 0}, 0, "sprite over the line");
  // Three pixels thick, so it still covers row 8.
  DrawLineSegment(0, 8, 40, 8, MakeColor(0, 0, 255), 3);
  DrawSpriteRotated(30, 30, 1.0, 0.7, green, 0, 0);
  expect_near(headless::pixel(4, 8), {0, 0, 255}, 0, "thick line over the sprite");
  expect_near(headless::pixel(30, 30), {0, 255, 0}, 0, "turned sprite after the line");
  ClearScreen();
  expect_near(headless::pixel(4, 8), {0, 0, 0}, 0, "cleared");
}

// The row loops against the blending rules worked out per pixel in floating point.
TEST(RasterTest, BlendRowsMatchTheRulesOnEveryLaneAndTail) {
  using plat::raster::Op;
  // A fixed seed makes the random pixels the same on every run.
  std::srand(11);
  auto rnd = [] { return (unsigned)std::rand() & 255u; };
  struct Case {
    Op op;
    unsigned tint_r, tint_g, tint_b, opacity;
  } cases[] = {
      {Op::Over, 255, 255, 255, 255}, {Op::Over, 255, 255, 255, 90}, {Op::Over, 40, 200, 255, 180},
      {Op::Add, 255, 255, 255, 255},  {Op::Add, 255, 128, 0, 200},   {Op::Copy, 255, 255, 255, 255},
      {Op::Copy, 10, 128, 250, 255},
  };
  for (const Case& c : cases)
    for (int n : {1, 3, 4, 7, 37}) {
      std::vector<uint32_t> src(n), dst(n), out;
      for (int i = 0; i < n; ++i) {
        // Pre-multiplied: a colour never exceeds its alpha; some fully clear, some opaque.
        unsigned a = i % 5 == 0 ? 0 : i % 5 == 1 ? 255 : rnd();
        if (c.op == Op::Copy) a = 255;
        // Colours are scaled by a / 255, keeping each channel at or below alpha as pre-multiplied
        // pixels need.
        unsigned r = rnd() * a / 255, g = rnd() * a / 255, b = rnd() * a / 255;
        src[i] = a << 24 | r << 16 | g << 8 | b;
        dst[i] = 0xFF000000u | rnd() << 16 | rnd() << 8 | rnd();
      }
      out = dst;
      plat::raster::Paint paint;
      paint.op = c.op;
      paint.mul_a = (uint16_t)c.opacity;
      // Tint is folded with opacity; e.g. tint 40 at opacity 180 gives 40 * 180 / 255 = 28.
      paint.mul_r = (uint16_t)(c.tint_r * c.opacity / 255);
      paint.mul_g = (uint16_t)(c.tint_g * c.opacity / 255);
      paint.mul_b = (uint16_t)(c.tint_b * c.opacity / 255);
      plat::raster::blend_row(out.data(), src.data(), n, paint);
      for (int i = 0; i < n; ++i) {
        // The source's effective alpha: its own alpha scaled by the paint's.
        const double sa = (src[i] >> 24) / 255.0 * paint.mul_a / 255.0;
        // Blue, green, red order, so muls[ch] matches the byte at shift 8 * ch.
        const unsigned muls[3] = {paint.mul_b, paint.mul_g, paint.mul_r};
        for (int ch = 0; ch < 3; ++ch) {
          const double s = (src[i] >> (8 * ch) & 255) * muls[ch] / 255.0;
          const double d = dst[i] >> (8 * ch) & 255;
          // Copy takes the tinted source, Add saturates at 255, Over adds the pre-multiplied
          // source to the destination weakened by 1 - sa.
          const double want = c.op == Op::Copy  ? s
                              : c.op == Op::Add ? std::min(255.0, d + s)
                                                : s + d * (1 - sa);
          // 1.01 allows one step of integer rounding.
          EXPECT_NEAR((double)(out[i] >> (8 * ch) & 255), want, 1.01)
              << "op " << (int)c.op << " n " << n << " pixel " << i << " channel " << ch;
        }
        EXPECT_EQ(out[i] >> 24, 255u) << "the frame stays opaque";
      }
    }
}

// Turned drawing against its definition: every frame pixel whose centre, turned back into the
// picture, lands inside it takes that source pixel; only centres within a hair of a source
// pixel's edge may go either way.
TEST(RasterTest, TurnedSpritesSampleTheNearestSourcePixelInsideTheClip) {
  constexpr int W = 13, H = 7, FW = 96, FH = 80;
  std::vector<uint32_t> pic(W * H);
  // Each source pixel holds its own index plus one, opaque, so every frame pixel names the source
  // pixel it came from and 0 means untouched.
  for (int i = 0; i < W * H; ++i) pic[i] = 0xFF000000u | (uint32_t)(i + 1);
  const plat::raster::Source src{pic.data(), W, W, H};
  struct Case {
    double cx, cy, scale, angle;
    bool mirror;
    int x1, y1, x2, y2;
  } cases[] = {
      {40, 40, 1.0, 0.3, false, 0, 0, FW, FH},    {40.5, 39, 2.5, -1.1, true, 0, 0, FW, FH},
      {47.2, 40.1, 3.0, 3.14159, false, 0, 0, FW, FH}, {40, 40, 0.6, 2.0, true, 0, 0, FW, FH},
      {5, 3, 4.0, 0.8, false, 0, 0, FW, FH},      {40, 40, 3.0, 0.5, false, 35, 30, 50, 44},
      {40, 40, 2.0, 0.0, true, 0, 0, FW, FH},     {90, 75, 3.0, 1.0, false, 0, 0, FW, FH},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> frame(FW * FH, 0);
    plat::raster::Paint copy;
    copy.op = plat::raster::Op::Copy;
    plat::raster::draw_turned({frame.data(), FW, c.x1, c.y1, c.x2, c.y2}, src, c.cx, c.cy,
                              c.scale, c.angle, c.mirror, copy);
    const double co = std::cos(c.angle), sn = std::sin(c.angle);
    int drawn = 0, unsure = 0;
    for (int y = 0; y < FH; ++y)
      for (int x = 0; x < FW; ++x) {
        const double dx = x + 0.5 - c.cx, dy = y + 0.5 - c.cy;
        // Turns the offset from the centre back by the angle, undoes the scale and shifts by half
        // the picture, giving source coordinates u, v.
        double u = (dx * co + dy * sn) / c.scale + W * 0.5, v = (-dx * sn + dy * co) / c.scale + H * 0.5;
        // Mirroring flips u across the picture's width.
        if (c.mirror) u = W - u;
        const bool inside_clip = x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2;
        const bool inside = inside_clip && u >= 0 && u < W && v >= 0 && v < H;
        const uint32_t want = inside ? pic[(int)v * W + (int)u] : 0;
        // Distance of u and v from the nearest whole number: near an edge between source pixels
        // either neighbour is accepted.
        const double du = std::fabs(u - std::round(u)), dv = std::fabs(v - std::round(v));
        if (frame[y * FW + x] != want) {
          ++unsure;
          EXPECT_TRUE(inside_clip && (du < 1e-3 || dv < 1e-3))
              << "pixel " << x << "," << y << " angle " << c.angle << " scale " << c.scale;
        }
        drawn += frame[y * FW + x] != 0;
      }
    EXPECT_GT(drawn, 0) << "angle " << c.angle;
    // At most four pixels per case may fall on such edges.
    EXPECT_LE(unsure, 4) << "angle " << c.angle;
  }
}

// Processors with AVX2 draw eight pixels at a time: every draw must come out exactly as the
// four-at-a-time loops every x86-64 runs draw it, row tails, clip edges and tints included.
TEST(RasterTest, WideLoopsDrawTheSamePixelsAsTheBaseline) {
  namespace r = plat::raster;
  // Without AVX2 there is only the baseline, so nothing to compare.
  if (!r::wide_rows_available()) GTEST_SKIP() << "no AVX2 on this processor";
  struct Baseline {  // the wide loops come back whatever happens below
    // The destructor turns the wide loops back on even when a failed check ends the test early.
    ~Baseline() { r::use_baseline_rows(false); }
  } restore;
  constexpr int FW = 72, FH = 64;
  std::srand(23);
  auto rnd = [] { return (unsigned)std::rand() & 255u; };
  // Clear, opaque and partly clear pixels, pre-multiplied; a few clear ones still carry colour,
  // where the one-pixel and the four-pixel rules part ways.
  auto picture = [&](int w, int h) {
    std::vector<uint32_t> px((size_t)w * h);
    for (uint32_t& p : px) {
      // k 0–1 gives clear pixels, 2–4 opaque ones and 5–7 random alpha: a quarter clear, three
      // eighths opaque.
      const unsigned k = rnd() % 8, a = k < 2 ? 0 : k < 5 ? 255 : rnd();
      p = a << 24 | (rnd() * a / 255) << 16 | (rnd() * a / 255) << 8 | rnd() * a / 255;
      if (k == 0 && rnd() < 40) p |= rnd() << 8;
    }
    return px;
  };
  struct PaintCase {
    r::Op op;
    uint16_t b, g, r, a;
  } paints[] = {{r::Op::Over, 255, 255, 255, 255}, {r::Op::Over, 20, 160, 90, 200},
                {r::Op::Add, 255, 255, 255, 255},  {r::Op::Add, 200, 0, 255, 255},
                {r::Op::Copy, 255, 255, 255, 255}, {r::Op::Copy, 128, 64, 250, 255}};
  struct Draw {
    bool turned;
    double x, y, scale, angle;
    bool mirror;
    // Some draws clip on x inside the frame to test the clip edges.
    int clip_x1, clip_x2;
  } draws[] = {{false, 3, 5, 1, 0, false, 0, FW},       {false, -4, 40, 1, 0, false, 0, FW},
               {false, 30, -3, 1, 0, false, 7, 50},     {true, 36, 30, 1.0, 0.4, false, 0, FW},
               {true, 36.5, 31, 1.7, -2.2, true, 0, FW}, {true, 20, 22, 0.6, 3.1416, false, 0, FW},
               {true, 40, 33, 2.5, 1.5708, true, 5, 61}, {true, 70, 2, 3.0, 0.9, false, 0, FW}};
  int differing_draws = 0;
  // Widths below, at and past multiples of four and eight exercise every tail length of both
  // loops.
  for (int w : {1, 3, 5, 7, 9, 13, 17, 31})
    for (int h : {1, 6, 19}) {
      const std::vector<uint32_t> pic = picture(w, h);
      const r::Source src{pic.data(), w, w, h};
      std::vector<uint32_t> under((size_t)FW * FH);
      for (uint32_t& p : under) p = 0xFF000000u | rnd() << 16 | rnd() << 8 | rnd();
      for (const PaintCase& pc : paints)
        for (const Draw& d : draws) {
          r::Paint paint;
          paint.op = pc.op;
          paint.mul_b = pc.b, paint.mul_g = pc.g, paint.mul_r = pc.r, paint.mul_a = pc.a;
          // Both frames start from the same random ground: out[0] is drawn with the wide loops,
          // out[1] with the baseline.
          std::vector<uint32_t> out[2] = {under, under};
          for (int baseline = 0; baseline < 2; ++baseline) {
            r::use_baseline_rows(baseline == 1);
            const r::Target t{out[baseline].data(), FW, d.clip_x1, 0, d.clip_x2, FH};
            if (d.turned)
              r::draw_turned(t, src, d.x, d.y, d.scale, d.angle, d.mirror, paint);
            else
              r::draw_upright(t, src, (int)d.x, (int)d.y, paint);
          }
          for (int i = 0; i < FW * FH; ++i)
            if (out[0][i] != out[1][i]) {
              ADD_FAILURE() << "picture " << w << "x" << h << " op " << (int)pc.op << " tint "
                            << pc.r << "," << pc.g << "," << pc.b << "," << pc.a << " at "
                            << d.x << "," << d.y << " scale " << d.scale << " angle "
                            << d.angle << ": pixel " << i % FW << "," << i / FW << " wide "
                            << std::hex << out[0][i] << " baseline " << out[1][i] << std::dec;
              // Only the first differing pixel of a draw is reported.
              break;
            }
          // Counts draws that changed anything; 8 widths × 3 heights × 6 paints × 8 draws make
          // 1152 draws, and over 500 must put pixels down.
          differing_draws += out[0] != under;
        }
    }
  EXPECT_GT(differing_draws, 500) << "the draws put pixels down";
}

// The frame is drawn in two bands at once, split wherever the last frame's timing put it: a
// turned sprite cut by the split must come out exactly as one thread draws it whole.
TEST(RasterTest, TwoBandsDrawWhatOneThreadDraws) {
  namespace r = plat::raster;
  r::Painter painter;
  // With no helper thread there is only one band.
  if (!painter.helped()) GTEST_SKIP() << "one core: no second band";
  constexpr int W = 15, H = 11, FW = 96, FH = 80;
  std::srand(31);
  auto rnd = [] { return (unsigned)std::rand(); };
  std::vector<uint32_t> pic(W * H);
  for (uint32_t& p : pic) {
    const unsigned a = rnd() % 3 == 0 ? 255 : rnd() & 255;
    p = a << 24 | (rnd() % 256 * a / 255) << 16 | (rnd() % 256 * a / 255) << 8 | rnd() % 256 * a / 255;
  }
  const r::Source src{pic.data(), W, W, H};
  // Both frames start opaque black and receive the same draws.
  std::vector<uint32_t> banded(FW * FH, 0xFF000000u), whole = banded;
  // Rounds of draws crowding the middle rows, where the split falls; the split moves between
  // rounds as the bands' timing is weighed.
  for (int round = 0; round < 8; ++round) {
    for (int i = 0; i < 400; ++i) {
      // cy falls in 26 to 53.875, around the middle row 40, where the split lies.
      const double cx = 10 + rnd() % 76, cy = FH / 2 - 14 + rnd() % 28 + (rnd() % 8) / 8.0;
      const double scale = 0.6 + (rnd() % 100) / 40.0, angle = (rnd() % 6283) / 1000.0;
      const bool mirror = rnd() % 2;
      r::Paint paint;
      paint.op = i % 5 == 0 ? r::Op::Add : r::Op::Over;
      paint.mul_a = paint.mul_r = (uint16_t)(i % 3 == 0 ? 160 : 255);
      const int clip_y1 = i % 7 == 0 ? 30 : 0;  // some clipped from above, inside a band
      // The painter draws into banded across two bands; draw_turned draws the same sprite into
      // whole on this thread as the reference.
      painter.turned({banded.data(), FW, 0, clip_y1, FW, FH}, src, cx, cy, scale, angle, mirror,
                     paint);
      r::draw_turned({whole.data(), FW, 0, clip_y1, FW, FH}, src, cx, cy, scale, angle, mirror,
                     paint);
    }
    // The comparison reads banded only after finish.
    painter.finish();
    int differ = 0, first = -1;
    for (int k = 0; k < FW * FH; ++k)
      if (banded[k] != whole[k]) differ += 1, first = first < 0 ? k : first;
    // The first difference is reported as x, y in the frame.
    ASSERT_EQ(differ, 0) << "round " << round << ": first at " << first % FW << "," << first / FW;
  }
}

// A fill recorded among the draws (the software path's clear) comes out in its place: over the
// draws before it, under those after it, in both bands and only inside its rectangle.
TEST(RasterTest, FillsTakeTheirPlaceAmongTheDraws) {
  namespace r = plat::raster;
  constexpr int W = 9, H = 7, FW = 64, FH = 48;
  // One opaque colour fills the whole picture.
  std::vector<uint32_t> pic(W * H, 0xFF3060A0u);
  const r::Source src{pic.data(), W, W, H};
  struct Case {
    const char* name;
    int x1, y1, x2, y2;  // the fill's rectangle
  } cases[] = {{"whole frame", 0, 0, FW, FH}, {"across the middle", 10, 15, 50, 33},
               {"top rows", 0, 0, FW, 5}, {"empty", 20, 20, 20, 30}};
  for (const Case& c : cases) {
    r::Painter painter;
    std::vector<uint32_t> banded(FW * FH, 0xFF000000u), whole = banded;
    r::Paint paint;
    auto draw = [&](double cx, double cy, double angle) {
      painter.turned({banded.data(), FW, 0, 0, FW, FH}, src, cx, cy, 1.5, angle, false, paint);
      r::draw_turned({whole.data(), FW, 0, 0, FW, FH}, src, cx, cy, 1.5, angle, false, paint);
    };
    // 300 draws scattered over the frame before the fill.
    for (int i = 0; i < 300; ++i) draw(5 + i * 7 % 55, 4 + i * 11 % 40, i * 0.1);
    painter.fill({banded.data(), FW, c.x1, c.y1, c.x2, c.y2}, 0xFF102030u);
    // The same fill is written straight into the reference frame at the same point in the
    // sequence.
    for (int y = c.y1; y < c.y2; ++y)
      for (int x = c.x1; x < c.x2; ++x) whole[y * FW + x] = 0xFF102030u;
    // Two draws after the fill must land over it.
    draw(30, 24, 0.5), draw(12, 40, 2.0);
    painter.finish();
    EXPECT_EQ(banded, whole) << c.name;
    // The fill colour must show unless the rectangle is empty.
    EXPECT_TRUE(std::count(banded.begin(), banded.end(), 0xFF102030u) > 0 || c.x1 == c.x2)
        << c.name;
  }
}

// Parameterised on whether the headless run renders pixels; batches are counted either way.
class BatchTest : public VideoTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { start(GetParam()); }
};

TEST_P(BatchTest, RunsOfOneTextureBecomeOneBatch) {
  // A 16 x 8 picture cut into two 8 x 8 cells, both from one texture.
  write_bmp24(dir_ / "data" / "sheet.bmp", 16, 8, [](int x, int) { return Rgb{x * 10, 1, 1}; });
  int cells[2];
  ASSERT_EQ(LoadSpriteSheet("data\\sheet.bmp", 2, 2, 1, 8, 8, cells, 0), 0);
  int other = solid("other.bmp", {1, 2, 3});
  struct Case {
    const char* name;
    std::vector<int> draws;  // sprite per draw; -2 = change the blend parameter
    long batches;
  } cases[] = {
      {"one sheet", {cells[0], cells[1], cells[0], cells[1], cells[0]}, 1},
      {"alternating textures", {cells[0], other, cells[1], other}, 4},
      {"two runs", {cells[0], cells[1], other, other}, 2},
      {"blend change splits", {cells[0], cells[1], -2, cells[0]}, 2},
  };
  for (const Case& c : cases) {
    SetBlendMode(BLEND_ALPHA, 255);
    // Flipping ends the previous frame so the counters start from a clean one.
    FlipScreen();
    headless::reset_counters();
    int param = 255;
    for (int d : c.draws) {
      if (d == -2)
        SetBlendMode(BLEND_ALPHA, param -= 10);
      else
        DrawSpriteRotated(50, 50, 1.0, 0.3, d, 1, 0);
    }
    FlipScreen();
    // e.g. alternating the sheet and another texture breaks the run at every draw, giving 4
    // batches; two runs give 2.
    EXPECT_EQ(headless::counters().batches, c.batches) << c.name;
    EXPECT_EQ(headless::counters().flips, 1) << c.name;
  }
}

// Runs every batch test twice, without and with pixels.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutPixels, BatchTest, ::testing::Bool());

// Pictures are left out only where nothing can see them: no pixels rendered, no log kept.
TEST(VideoHeadlessTest, PicturesAreUnwantedOnlyWithNothingWatching) {
  struct Case {
    bool render_pixels, unwanted, recording;
    int wanted;
  } cases[] = {{false, false, false, 1}, {false, true, false, 0}, {false, true, true, 1},
               {true, true, false, 1}, {true, false, true, 1}};
  for (const Case& c : cases) {
    headless::enable("/tmp", c.render_pixels);
    EXPECT_EQ(PicturesWanted(), 1) << "enable starts with pictures";
    headless::set_pictures_unwanted(c.unwanted);
    headless::set_recording(c.recording);
    EXPECT_EQ(PicturesWanted(), c.wanted) << c.render_pixels << c.unwanted << c.recording;
    headless::set_recording(false);
    headless::disable();
    // After disable the answer is 1 whatever the settings were.
    EXPECT_EQ(PicturesWanted(), 1) << "a window always shows them";
  }
}

TEST(VideoHeadlessTest, SpritesLoadAndDrawCallsCountWithoutARenderer) {
  char tmpl[] = "/tmp/q4videoXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  fs::path dir = tmpl;
  fs::create_directories(dir / "data");
  write_bmp24(dir / "data" / "p.bmp", 24, 16, [](int, int) { return Rgb{1, 1, 1}; });
  headless::enable(dir.string(), false);
  ASSERT_EQ(InitPlatform(), 0);
  EXPECT_EQ(plat::renderer(), nullptr);
  int cells[6];
  // A 24 x 16 picture cut 3 across and 2 down into six 8 x 8 cells.
  ASSERT_EQ(LoadSpriteSheet("data\\p.bmp", 6, 3, 2, 8, 8, cells, 0), 0);
  int w = 0, h = 0;
  EXPECT_EQ(GetSpriteSize(cells[5], &w, &h), 0);
  EXPECT_EQ(w, 8);
  headless::reset_counters();
  headless::set_recording(true);
  ClearScreen();
  SetBlendMode(BLEND_ADD, 77);
  DrawSprite(1, 2, cells[0], 1);
  DrawSpriteRotated(3, 4, 1.5, 0.25, cells[1], 1, 1);
  DrawLineSegment(0, 0, 10, 10, MakeColor(255, 0, 0), 1);
  long hooked = -1;
  // The hook gets the flip count, 1 here since the counters were just reset.
  headless::set_frame_hook([&](long flip) { hooked = flip; });
  FlipScreen();
  headless::set_frame_hook(nullptr);
  headless::set_recording(false);
  const auto& n = headless::counters();
  EXPECT_EQ(n.clears, 1);
  EXPECT_EQ(n.sprites, 2);
  EXPECT_EQ(n.lines, 1);
  EXPECT_EQ(n.flips, 1);
  EXPECT_EQ(hooked, 1);
  // Three records: the sprite, the turned sprite, the line; the clear and the flip add none, so
  // the turned draw is second.
  ASSERT_EQ(headless::draw_log().size(), 3u);
  const auto& rot = headless::draw_log()[1];
  EXPECT_EQ(rot.handle, cells[1]);
  EXPECT_EQ(rot.blend, BLEND_ADD);
  EXPECT_EQ(rot.blend_param, 77);
  EXPECT_EQ(rot.mirror, 1);
  EXPECT_DOUBLE_EQ(rot.scale, 1.5);
  // With no renderer there are no pixels to read or save.
  EXPECT_EQ(headless::pixel(0, 0), -1);
  EXPECT_EQ(SaveScreenRegion(0, 0, 8, 8, "x.bmp", 0, 80, -1), -1);
  headless::draw_log().clear();
  ShutdownPlatform();
  headless::disable();
  fs::remove_all(dir);
}

// The windowed path (target texture, letterbox, event pump) on SDL's window-less dummy driver.
class DummyDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* var : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}) {
      const char* old = std::getenv(var);
      saved_.push_back({var, old ? old : "", old != nullptr});
      // The dummy drivers let the window and audio open with no display or sound device.
      setenv(var, "dummy", 1);
    }
  }
  void TearDown() override {
    ShutdownPlatform();
    // Settings made before InitPlatform are kept in the core, so they are reset for the next test.
    plat::core().window = plat::WindowSettings{};
    // Each variable is put back or unset as it was found.
    for (const auto& [var, value, had] : saved_)
      if (had) setenv(var.c_str(), value.c_str(), 1);
      else unsetenv(var.c_str());
  }
  struct Saved {
    std::string var, value;
    bool had;
  };
  std::vector<Saved> saved_;
};

TEST_F(DummyDriverTest, WindowTakesItsSettingsAndReportsClosing) {
  ChangeWindowMode(1);
  // Scale 1.5 makes the 640 x 480 screen a 960 x 720 window.
  SetWindowScale(1.5);
  SetWindowTitle("Q4 \x83\x65\x83\x58\x83\x67");  // "Q4 テスト" in Shift-JIS
  ASSERT_EQ(InitPlatform(), 0);
  SDL_Window* w = plat::main_window();
  ASSERT_NE(w, nullptr);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  EXPECT_EQ(ww, 960);
  EXPECT_EQ(wh, 720);
  EXPECT_STREQ(SDL_GetWindowTitle(w), "Q4 テスト");
  // Changing the scale resizes the live window.
  SetWindowScale(1.0);
  SDL_GetWindowSize(w, &ww, &wh);
  EXPECT_EQ(ww, 640);

  // drawing reaches the back buffer, which a screenshot reads
  char tmpl[] = "/tmp/q4videoXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  fs::path dir = tmpl;
  write_bmp24(dir / "p.bmp", 4, 4, [](int, int) { return Rgb{10, 200, 30}; });
  // An absolute host path loads too.
  int sprite = LoadSprite((dir / "p.bmp").c_str(), 0);
  ASSERT_GE(sprite, 0);
  SetBlendMode(BLEND_NONE, 255);
  DrawSprite(2, 2, sprite, 0);
  ASSERT_EQ(SaveScreenRegion(0, 0, 8, 8, (dir / "s.bmp").c_str(), 0, 80, -1), 0);
  SDL_Surface* shot = SDL_LoadBMP((dir / "s.bmp").c_str());
  ASSERT_NE(shot, nullptr);
  Uint32 p = 0;
  // Pixel (3, 3) lies inside the 4 x 4 sprite drawn at (2, 2).
  std::memcpy(&p, (Uint8*)shot->pixels + 3 * shot->pitch + 3 * shot->format->BytesPerPixel,
              shot->format->BytesPerPixel);
  Uint8 r, g, b;
  SDL_GetRGB(p, shot->format, &r, &g, &b);
  EXPECT_EQ((int)g, 200);
  SDL_FreeSurface(shot);
  EXPECT_EQ(FlipScreen(), 0);
  fs::remove_all(dir);

  // 0 while no quit event is pending; negative once SDL_QUIT arrives.
  EXPECT_EQ(ProcessMessage(), 0);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_LT(ProcessMessage(), 0);
}

TEST(InputMappingTest, KeyboardKeysSetTheirBits) {
  struct Case {
    SDL_Scancode key;
    int bit;
  } cases[] = {
      {SDL_SCANCODE_DOWN, PAD_DOWN},   {SDL_SCANCODE_KP_2, PAD_DOWN},  {SDL_SCANCODE_LEFT, PAD_LEFT},
      {SDL_SCANCODE_KP_4, PAD_LEFT},   {SDL_SCANCODE_RIGHT, PAD_RIGHT}, {SDL_SCANCODE_KP_6, PAD_RIGHT},
      {SDL_SCANCODE_UP, PAD_UP},       {SDL_SCANCODE_KP_8, PAD_UP},    {SDL_SCANCODE_Z, 0x10},
      {SDL_SCANCODE_X, 0x20},          {SDL_SCANCODE_C, 0x40},         {SDL_SCANCODE_A, 0x80},
      {SDL_SCANCODE_S, 0x100},         {SDL_SCANCODE_D, 0x200},        {SDL_SCANCODE_Q, 0x400},
      {SDL_SCANCODE_W, 0x800},         {SDL_SCANCODE_ESCAPE, 0x1000},  {SDL_SCANCODE_SPACE, 0x2000},
      {SDL_SCANCODE_RETURN, 0},        {SDL_SCANCODE_KP_5, 0},         {SDL_SCANCODE_E, 0},
  };
  std::vector<Uint8> keys(SDL_NUM_SCANCODES, 0);
  // With no key down the mask is 0.
  EXPECT_EQ(plat::keyboard_mask(keys.data(), (int)keys.size()), 0);
  for (const Case& c : cases) {
    keys.assign(SDL_NUM_SCANCODES, 0);
    keys[c.key] = 1;
    EXPECT_EQ(plat::keyboard_mask(keys.data(), (int)keys.size()), c.bit) << SDL_GetScancodeName(c.key);
  }
  keys.assign(SDL_NUM_SCANCODES, 0);
  // Several held keys combine their bits with OR.
  keys[SDL_SCANCODE_UP] = keys[SDL_SCANCODE_KP_4] = keys[SDL_SCANCODE_Z] = keys[SDL_SCANCODE_SPACE] = 1;
  EXPECT_EQ(plat::keyboard_mask(keys.data(), (int)keys.size()), PAD_UP | PAD_LEFT | 0x10 | 0x2000);
  // A length equal to Z's scancode ends the array just before Z; Up, keypad 4 and Space all have
  // higher codes, so 0 shows none of them is read.
  EXPECT_EQ(plat::keyboard_mask(keys.data(), SDL_SCANCODE_Z), 0) << "a short state array is not overread";
}

TEST(InputMappingTest, GameScanCodesNameTheRightKeys) {
  EXPECT_EQ(plat::scancode_of(KEY_ESCAPE), SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(plat::scancode_of(KEY_Q), SDL_SCANCODE_Q);
  EXPECT_EQ(plat::scancode_of(KEY_RETURN), SDL_SCANCODE_RETURN);
  EXPECT_EQ(plat::scancode_of(KEY_SPACE), SDL_SCANCODE_SPACE);
  EXPECT_EQ(plat::scancode_of(44), SDL_SCANCODE_Z);
  EXPECT_EQ(plat::scancode_of(0xC8), SDL_SCANCODE_UP);
  // Codes outside the table map to unknown.
  EXPECT_EQ(plat::scancode_of(-1), SDL_SCANCODE_UNKNOWN);
  EXPECT_EQ(plat::scancode_of(999), SDL_SCANCODE_UNKNOWN);
}

TEST(InputMappingTest, StickLeansPastTheDeadZoneOnly) {
  struct Case {
    int x, y, mask;
  } cases[] = {
      {0, 0, 0},           {5000, -5000, 0},          {-32768, 0, PAD_LEFT},
      {32767, 0, PAD_RIGHT}, {0, -32768, PAD_UP},     {0, 32767, PAD_DOWN},
      {23000, 23000, PAD_RIGHT | PAD_DOWN},           {-23000, -23000, PAD_LEFT | PAD_UP},
      {30000, 4000, PAD_RIGHT},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::stick_mask(c.x, c.y), c.mask) << c.x << "," << c.y;
}

TEST(InputMappingTest, ControllerButtonNumberNSetsBitNPlusFour) {
  struct Case {
    SDL_GameControllerButton button;
    int bit;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_A, 0x10},         {SDL_CONTROLLER_BUTTON_B, 0x20},
      {SDL_CONTROLLER_BUTTON_X, 0x40},         {SDL_CONTROLLER_BUTTON_Y, 0x80},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x100}, {SDL_CONTROLLER_BUTTON_START, 0x800},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, 0},      // a direction, not a button
  };
  for (const Case& c : cases) {
    SDL_GameControllerButton held = c.button;
    // Reports only the one button passed through ctx, so each mask shows that button's bit alone.
    auto is_held = [](void* ctx, SDL_GameControllerButton b) {
      return b == *static_cast<SDL_GameControllerButton*>(ctx);
    };
    EXPECT_EQ(plat::controller_button_mask(is_held, &held), c.bit)
        << SDL_GameControllerGetStringForButton(c.button);
  }
}

TEST(MessageBoxTest, WithoutADisplayQuestionsAreAnsweredNo) {
  headless::enable("/tmp", false);
  // Without a display a yes/no question is answered no.
  EXPECT_EQ(AskYesNo("x", "y"), 0);
  testing::internal::CaptureStderr();
  ShowNotice("missing", "data\\a.bmp");
  // The notice goes to stderr as "detail: message".
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "data\\a.bmp: missing\n");
  headless::disable();

  // A real run on a machine with no usable display behaves the same.
  const char* old = std::getenv("SDL_VIDEODRIVER");
  std::string saved = old ? old : "";
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  EXPECT_EQ(AskYesNo("x", "y"), 0);
  testing::internal::CaptureStderr();
  ShowNotice("\x83\x74\x83\x40\x83\x43\x83\x8b", "t");  // Shift-JIS katakana
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "t: ファイル\n");
  if (old) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
  // SDL video is not left initialised once the box falls back to stderr.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the box leaves no video running";
}

}  // namespace
}  // namespace q4
