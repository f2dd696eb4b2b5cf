// The staff roll after the ending: a fixed timeline that brings the ending pictures and the
// credit strips in as sprites with five kinds of movement, over the staff-roll music.
#pragma once
#include <cstdint>

namespace q4 {

constexpr int STAFF_ROLL_EVENTS = 64;
constexpr int STAFF_ROLL_TIMELINE = 49;  // events in use; the rest have start frame 0
constexpr int STAFF_ROLL_SPRITES = 64;
constexpr int STAFF_ROLL_IMAGES = 41;    // image ids 0..40
constexpr int STAFF_ROLL_FRAMES = 17100;  // the roll ends on its own after this many
constexpr int STAFF_ROLL_SKIP = 0x20;     // the bomb button; Space ends it too

enum StaffSpriteKind : int {
  STAFF_PICTURE = 0,   // ending picture rising on the left
  STAFF_HEADING = 1,   // flies in from the left, backs off and leaves to the right
  STAFF_NAME = 2,      // rises into its row under the heading, then leaves upward
  STAFF_CLOSING = 3,   // rises into its row and stays
  STAFF_SCROLLING = 4, // a credit line that drifts up the right side
};

struct StaffRollEvent {
  int image_id = 0;  // image = id % 100, row = id / 100
  int kind = 0;
  int start = 0;     // taken on the first frame whose clock is above it; 0 = no event
  bool started = false;
};

struct StaffRollSprite {
  int32_t x = 0, y = 0, vx = 0, vy = 0;  // 1/1024 pixel
  int layer = 0;
  bool active = false;
  int opacity = 255;    // 0..256
  int32_t scale = 0xffff;  // 16.16
  int kind = 0, image = 0, row = 0, phase = 0, counter = 0;
};

struct StaffRoll {
  int sheets[4] = {-1, -1, -1, -1};  // end_gra, end_last, end_staff_1, end_staff_2
  int images[STAFF_ROLL_IMAGES];     // pieces by image id (-1 when missing)
  StaffRollEvent events[STAFF_ROLL_EVENTS];
  StaffRollSprite sprites[STAFF_ROLL_SPRITES];
  int clock = 0;
  int music = -1;
};

// The timeline, the cleared sprites and the clock, without touching the platform.
void staff_roll_reset(StaffRoll& roll);
// Loads the four sheets and cuts the pieces, then resets.
void staff_roll_setup(StaffRoll& roll);
// One frame of the timeline: clock + 1, due events take a free sprite, every sprite moves.
void staff_roll_step(StaffRoll& roll);
// Both layers of sprites: the pictures first, then the lines over them.
void staff_roll_draw(const StaffRoll& roll);
// Plays the roll to its end (17100 frames) or until the bomb button or Space is pressed
// after both were released; then every image and the music are freed.
void staff_roll(StaffRoll& roll);

// Makes a record, sets it up, plays it and frees it: the stage clear's staff-roll scene.
void run_staff_roll();

}  // namespace q4
