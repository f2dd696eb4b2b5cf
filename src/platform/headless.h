// Test and tool control of the platform layer without a window or audio device:
// a virtual millisecond clock, scripted input, counted and recorded draw calls.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace q4::headless {

// Call before InitPlatform. Files resolve under root_dir. With render_pixels the draw calls
// are also rendered into an off-screen 640 x 480 surface (slower; for pixel checks).
void enable(const std::string& root_dir, bool render_pixels = false);
void disable();
bool active();
// Nobody looks at the frames (a replay check): PicturesWanted answers 0 unless pixels are
// rendered or draw calls recorded. Off again at enable.
void set_pictures_unwanted(bool unwanted);

// A tool that studies only some frames' pixels: while paused, frames are treated as in a run
// without pixels (pictures unwanted then make none). Off again at enable.
void set_render_paused(bool paused);

void set_input(int mask);                 // what ReadInputMask answers
void set_key(int scan_code, bool down);   // what IsKeyDown answers
void advance_clock(int milliseconds);     // time spent "working"
void close_window();                      // the next ProcessMessage reports a closed window

struct Counters {
  long sprites = 0, lines = 0, texts = 0, clears = 0, flips = 0, batches = 0;
};
const Counters& counters();
void reset_counters();

struct DrawRecord {
  enum Op { Sprite, Rotated, Line, Text } op = Sprite;
  int handle = -1;
  int x = 0, y = 0;
  double scale = 1.0, angle = 0.0;
  int mirror = 0;
  int blend = 0, blend_param = 255;
  int tint_r = 255, tint_g = 255, tint_b = 255;
  std::string text;  // Shift-JIS, for Text
  // Line: x2, y2, colour, thickness; Text: colour, edge colour, text size.
  int x2 = 0, y2 = 0;
  unsigned colour = 0, edge_colour = 0;
  int size = 0;
};
// Recording is off until asked for; the log keeps everything since the last clear.
void set_recording(bool on);
std::vector<DrawRecord>& draw_log();

// OK notices shown since enable ("title: text", UTF-8): without a display they only go to
// standard error, so a test reads them here.
std::vector<std::string>& notices();

// Called at every FlipScreen with the number of flips so far: scripts input per frame.
void set_frame_hook(std::function<void(long flip)> hook);
void call_frame_hook();

// Pixel of the off-screen surface (render_pixels only), 0xRRGGBB; -1 without one.
int pixel(int x, int y);
// The whole off-screen surface as 640 x 480 pixels 0xRRGGBB, row by row; false without one.
bool copy_pixels(std::vector<unsigned>& out);

}  // namespace q4::headless
