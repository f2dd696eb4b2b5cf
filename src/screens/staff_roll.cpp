/*
 * Plays the ending credits as a timeline of cues. staff_roll_setup loads four sheets, cuts them
 * into numbered images and copies TIMELINE into roll.events. staff_roll then steps, draws and
 * presents once per frame. Each step advances roll.clock, starts every due event in a free sprite
 * slot, and runs each active sprite's state machine by kind and phase. Positions use PX units per
 * pixel, and 65536 stands for scale 1.0. The loop ends at ROLL_END_CLOCK or on a skip press after
 * release, and then frees the images, the sheets and the music.
 */
#include "screens/staff_roll.h"

#include <algorithm>

#include "base/globals.h"
#include "platform/platform.h"
#include "base/present.h"

namespace q4 {

namespace {
// 1024 position units per pixel, so a step of 256 is a quarter pixel.
constexpr int PX = 1024;
constexpr int32_t SCALE_1 = 65536, SCALE_MAX = 8 * SCALE_1;
constexpr int FLY_IN_FRAMES = 128, HOLD_FRAMES = 300;
// The roll stops on the first step whose clock passes STAFF_ROLL_FRAMES.
constexpr int ROLL_END_CLOCK = STAFF_ROLL_FRAMES + 1;

constexpr const char* SHEET_FILES[4] = {"data\\end_gra.bmp", "data\\end_last.bmp",
                                        "data\\end_staff_1.bmp", "data\\end_staff_2.bmp"};

// id packs an image and a row: image is id % 100 and row is id / 100, so 324 means image 24 on row
// 3.
struct Cue {
  int id, kind, start;
};
// The 49 cues: pictures every 1200 frames on the left, headings with their names under them,
// the closing lines, the scrolling credits on the right, and the second set of strips.
constexpr Cue TIMELINE[STAFF_ROLL_TIMELINE] = {
    {0, 0, 60},     {1, 0, 1200},   {2, 0, 2400},   {3, 0, 3600},   {4, 0, 4800},
    {5, 0, 6000},   {6, 0, 7200},   {7, 0, 8400},   {8, 0, 10800},  {123, 3, 13200},
    {324, 3, 14400}, {16, 1, 600},  {109, 2, 620},  {17, 1, 1200},  {109, 2, 1220},
    {210, 2, 1230}, {18, 1, 1800},  {113, 2, 1820}, {214, 2, 1830}, {19, 1, 2400},
    {110, 2, 2420}, {212, 2, 2430}, {20, 1, 3000},  {109, 2, 3020}, {210, 2, 3030},
    {21, 1, 3600},  {109, 2, 3620}, {210, 2, 3630}, {312, 2, 3640}, {413, 2, 3650},
    {514, 2, 3660}, {22, 1, 4200},  {115, 2, 4220}, {25, 4, 7200},  {26, 4, 7620},
    {27, 4, 8040},  {28, 4, 8460},  {29, 4, 8880},  {30, 4, 9300},  {31, 4, 9720},
    {32, 4, 10140}, {33, 4, 10560}, {34, 4, 10980}, {35, 4, 11400}, {36, 4, 11820},
    {40, 1, 5580},  {237, 2, 5760}, {238, 2, 6120}, {239, 2, 6480},
};

// Opacity up, scale down from 8.0 to 1.0, counter down; past 0 the sprite settles.
void fly_in(StaffRollSprite& s) {
  // From SCALE_MAX, 4096 per frame reaches 1.0 after 112 frames, before a counter of 128 runs out.
  s.opacity = std::min(256, s.opacity + 2);
  s.scale = std::max(SCALE_1, s.scale - 4096);
  if (--s.counter < 0) {
    ++s.phase;
    s.opacity = 255;
    // Settles at 0xffff, one unit under SCALE_1.
    s.scale = 0xffff;
    s.counter = 0;
  }
}

// Phase 2 of headings and names: hold, then leave.
bool held(StaffRollSprite& s) { return ++s.counter > HOLD_FRAMES; }

void run_sprite(StaffRollSprite& s) {
  switch (s.kind) {
    case STAFF_PICTURE:
      if (s.phase == 0) {
        s.x = 160 * PX;
        s.y = 608 * PX;
        s.layer = 16;
        s.opacity = 0;
        s.phase = 1;
        return;
      }
      // Pictures rise a quarter pixel per frame from y 608. They fade in while still above y 240
      // pixels in coordinates, fade out below 0, and stop below -256, about 3456 frames after they
      // start.
      s.y -= 256;
      if (s.y > 240 * PX) s.opacity = std::min(255, s.opacity + 1);
      if (s.y < 0) s.opacity = std::max(0, s.opacity - 1);
      if (s.y < -256 * PX) s.active = false;
      return;
    case STAFF_HEADING:
      if (s.phase == 0) {
        s.counter = FLY_IN_FRAMES;
        s.x = -32 * PX;
        s.y = 128 * PX;
        s.opacity = 0;
        s.scale = SCALE_MAX;
        s.layer = 1;
        s.phase = 1;
        return;
      }
      if (s.phase == 1) {
        // At counter 128 the x is 480 - 512 = -32 pixels, and at counter 0 it is 480, so the
        // heading slides in and slows as it arrives.
        s.x = (480 - s.counter * s.counter / 32) * PX;
        fly_in(s);
      } else if (s.phase == 2) {
        if (held(s)) {
          s.phase = 3;
          // The heading first moves left 3 pixels per frame, then vx grows by 128 per frame and it
          // turns right, ending past x 1152.
          s.vx = -3072;
        }
      } else {
        s.vx += 128;
        s.x += s.vx;
        s.scale = std::min(4 * SCALE_1, s.scale + 512);
        if (s.x > 1152 * PX) s.active = false;
      }
      return;
    case STAFF_NAME:
      if (s.phase == 0) {
        s.counter = FLY_IN_FRAMES;
        s.x = 480 * PX;
        s.y = (640 + 64 * s.row) * PX;
        s.opacity = 0;
        s.scale = SCALE_MAX;
        s.layer = 1;
        s.phase = 1;
        return;
      }
      if (s.phase == 1) {
        // The name falls from 64 * row + 640 at counter 128 to 64 * row + 128 at counter 0, one
        // 64-pixel line per row under the heading.
        s.y = (64 * s.row + s.counter * s.counter / 32 + 128) * PX;
        fly_in(s);
      } else if (s.phase == 2) {
        if (held(s)) {
          s.phase = 3;
          // vy starts at +3 pixels (downward) and loses 128 per frame, so after 24 frames the name
          // rises and speeds up until it passes y -512.
          s.vy = 3072;
        }
      } else {
        s.vy -= 128;
        s.y += s.vy;
        s.scale = std::min(SCALE_MAX, s.scale + 1024);
        if (s.y < -512 * PX) s.active = false;
      }
      return;
    case STAFF_CLOSING:
      if (s.phase == 0) {
        s.x = 320 * PX;
        s.y = 608 * PX;
        s.opacity = 255;
        s.layer = 1;
        s.phase = 1;
        return;
      }
      if (s.phase == 1) {
        s.y -= 256;
        // Closing lines rise to 64 * row + 128 pixels and then stay; phase 2 does nothing.
        if (s.y < (64 * s.row + 128) * PX) s.phase = 2;
      }
      return;
    case STAFF_SCROLLING:
      if (s.phase == 0) {
        s.vy = 128;
        s.x = 480 * PX;
        s.y = 544 * PX;
        s.opacity = 0;
        s.scale = SCALE_1;
        s.layer = 1;
        s.phase = 1;
        return;
      }
      if (s.phase == 1) {
        s.opacity = std::min(256, s.opacity + 2);
        // Each frame moves vy * 4 + 384 units while vy counts down from 128, so the credit slows
        // to 0.375 pixels per frame and enters phase 2 after 129 frames.
        s.y -= s.vy * 4 + 384;
        if (--s.vy < 0) {
          s.phase = 2;
          s.vy = 0;
        }
      } else if (s.phase == 2) {
        s.y -= 384;
        if (s.y < 128 * PX) s.phase = 3;
      } else {
        // The leaving scroll speeds up by 4 units per frame on each frame.
        s.y -= s.vy * 4 + 388;
        ++s.vy;
        if (s.y < -64 * PX) s.active = false;
      }
      return;
    default:
      s.active = false;
  }
}

// Headings, names and scrolling credits are added onto the scene; pictures and closing lines are
// alpha blended.
bool additive(int kind) {
  return kind == STAFF_HEADING || kind == STAFF_NAME || kind == STAFF_SCROLLING;
}

void draw_sprite(const StaffRoll& roll, const StaffRollSprite& s) {
  // An image id out of range, or one whose sheet failed to load, leaves the handle at -1, and the
  // sprite is skipped.
  const int handle = s.image >= 0 && s.image < STAFF_ROLL_IMAGES ? roll.images[s.image] : -1;
  if (handle == -1) return;
  SetBlendMode(additive(s.kind) ? BLEND_ADD : BLEND_ALPHA, std::clamp(s.opacity, 0, 255));
  DrawSpriteRotated(s.x / PX, s.y / PX, s.scale / 65536.0, 0.0, handle, 1, 0);
}
}  // namespace

// Events after the TIMELINE entries keep start 0, which staff_roll_step skips.
void staff_roll_reset(StaffRoll& roll) {
  for (StaffRollSprite& s : roll.sprites) s = StaffRollSprite{};
  for (StaffRollEvent& e : roll.events) e = StaffRollEvent{};
  for (int i = 0; i < STAFF_ROLL_TIMELINE; ++i)
    roll.events[i] = StaffRollEvent{TIMELINE[i].id, TIMELINE[i].kind, TIMELINE[i].start, false};
  roll.clock = 0;
}

void staff_roll_setup(StaffRoll& roll) {
  // A sheet that fails to load stays -1, and cut leaves its images at -1.
  for (int i = 0; i < 4; ++i) roll.sheets[i] = LoadSprite(SHEET_FILES[i]);
  for (int& h : roll.images) h = -1;
  auto cut = [&](int id, int x, int y, int w, int h, int sheet) {
    if (roll.sheets[sheet] != -1) roll.images[id] = MakeSubSprite(x, y, w, h, roll.sheets[sheet]);
  };
  // Sheet 0 is a 2-by-4 grid of 256-pixel pictures: image i is at column i % 2 and row i / 2.
  for (int i = 0; i < 8; ++i) cut(i, 256 * (i % 2), 256 * (i / 2), 256, 256, 0);
  // Image 8 shares sheet 1's handle, so the image loop at the end skips it and it is freed with
  // the sheets.
  roll.images[8] = roll.sheets[1];
  for (int i = 0; i < 16; ++i) cut(9 + i, 0, 64 * i, 256, 64, 2);
  for (int i = 0; i < 12; ++i) cut(25 + i, 256, 64 * i, 256, 64, 2);
  const int heights[4] = {128, 64, 128, 64};
  // Strips are stacked at y 0, 128, 192 and 320 with their heights of 128, 64, 128 and 64.
  for (int i = 0, y = 0; i < 4; y += heights[i], ++i) cut(37 + i, 0, y, 256, heights[i], 3);
  staff_roll_reset(roll);
}

void staff_roll_step(StaffRoll& roll) {
  ++roll.clock;
  for (StaffRollEvent& e : roll.events) {
    // An event starts on the first step where clock exceeds start, so start 60 spawns at clock 61.
    if (e.start == 0 || e.started || e.start >= roll.clock) continue;
    for (StaffRollSprite& s : roll.sprites) {
      // With every slot busy, the event stays unstarted and is retried on the next step.
      if (s.active) continue;
      // A slot is taken clean: a closing line must not inherit a leaving heading's scale.
      s = StaffRollSprite{};
      s.active = true;
      s.kind = e.kind;
      s.image = e.image_id % 100;
      s.row = e.image_id / 100;
      e.started = true;
      break;
    }
  }
  for (StaffRollSprite& s : roll.sprites)
    if (s.active) run_sprite(s);
}

void staff_roll_draw(const StaffRoll& roll) {
  // Pictures (layer 16) are drawn first, so the layer-1 text lands on top of them.
  for (const StaffRollSprite& s : roll.sprites)
    if (s.active && s.layer > 9) draw_sprite(roll, s);
  for (const StaffRollSprite& s : roll.sprites)
    if (s.active && s.layer <= 9) draw_sprite(roll, s);
  // Leaves the blend mode at plain alpha for whatever draws next.
  SetBlendMode(BLEND_ALPHA, 255);
}

void staff_roll(StaffRoll& roll) {
  roll.music = LoadSound("sound\\ogg_staff.ogg", 3, -1);
  if (roll.music != -1) {
    SetSoundVolume(music_volume, roll.music);
    PlaySoundHandle(roll.music, PLAY_ONCE, 1);
  }
  // A button still held from the ending scene (cancel is the bomb button by default) must
  // not end the roll before it starts: only a press after release counts.
  bool released = false;
  for (;;) {
    staff_roll_step(roll);
    // Checked before drawing, so the final step is never drawn.
    if (roll.clock >= ROLL_END_CLOCK) break;
    staff_roll_draw(roll);
    const int input = ReadInputMask();
    // Space also skips, alongside the STAFF_ROLL_SKIP buttons.
    const bool space = IsKeyDown(KEY_SPACE) != 0;
    present_frame();
    const bool skip = (input & STAFF_ROLL_SKIP) != 0 || space;
    if (!skip) released = true;
    if (skip && released) break;
  }
  for (int i = 0; i < STAFF_ROLL_IMAGES; ++i)
    if (roll.images[i] != -1 && i != 8) DeleteSprite(roll.images[i]);
  for (int& h : roll.images) h = -1;
  for (int& h : roll.sheets) {
    if (h != -1) DeleteSprite(h);
    h = -1;
  }
  if (roll.music != -1) {
    StopSoundHandle(roll.music);
    DeleteSound(roll.music);
  }
  roll.music = -1;
}

void run_staff_roll() {
  // The StaffRoll lives on the heap only for the duration of the roll and is freed right after it.
  StaffRoll* roll = new StaffRoll;
  staff_roll_setup(*roll);
  staff_roll(*roll);
  delete roll;
}

}  // namespace q4
