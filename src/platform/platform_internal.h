// Shared between the platform layer's own files only; the game includes platform.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/headless.h"

namespace q4::plat {

struct WindowSettings {
  bool windowed = false;  // the platform starts full screen unless told otherwise
  bool resizable = false;
  double scale = 1.0;
  std::string title_utf8 = "Quorvan4";
};

struct Core {
  bool started = false;
  bool headless = false;
  bool headless_render = false;  // headless: draw into an off-screen surface too
  bool pictures_unwanted = false;  // headless: nobody looks at the frames
  bool render_paused = false;      // headless: pixels rendered only on the frames a tool studies
  bool window_closed = false;
  std::string root;              // the data root (game folder or installed data), ending '/'
  bool installed = false;        // the root is an installed data folder, not the program's
  std::string save_dir;          // a save folder set by hand, ending '/'; empty: the default
  WindowSettings window;
  // headless clock and input
  int virtual_ms = 0;
  int scripted_mask = 0;
  bool scripted_keys[256] = {};
};
Core& core();

// Game path ("data\\x.bmp") to a host path: under the data root, "save\\..." under the save
// folder.
std::string resolve(const char* game_path);
// Finds the data root once (the program's folder or the installed data folder).
void locate_root();
std::string save_folder();  // ending with '/'
// Shift-JIS bytes to UTF-8 for SDL (titles, system text, message boxes).
std::string utf8(const char* sjis);

// Each area of the platform starts and stops with the platform; 0 or -1.
int video_init();
void video_shutdown();
bool video_pump_events();  // false once the window was closed
int video_key_down(int scan_code);
int video_input_mask();
// The key and controller button behind one mask bit, as InputBitName.
const char* input_bit_name(int bit);
int audio_init();  // never fails the platform: no device means silence
void audio_shutdown();
int text_init();
void text_shutdown();

// Owned by the video back end, used by the system-text back end: the sprite batch to flush
// before drawing anything else, and the current blend state.
void flush_batch();
struct BlendState {
  int mode = 0, param = 255;
  int tint_r = 255, tint_g = 255, tint_b = 255;
};
const BlendState& blend_state();

// Every draw call reports itself here (counters always, the log when recording).
void note_draw(const headless::DrawRecord& record);
// A draw record with the blend state of the moment.
headless::DrawRecord record_of(headless::DrawRecord::Op op, int handle, int x, int y);
bool recording();
headless::Counters& mutable_counters();  // clears, flips, batches

// Who needs each draw call in full: the frame signature of a window, the recorded log. A
// headless run with neither (a replay check) only counts them, without building a record.
struct DrawWatch {
  bool signing = false;    // a window compares frame signatures
  bool recording = false;  // the log keeps every call
  headless::Counters counters;
};
extern DrawWatch draw_watch;
inline bool note_each_draw() { return draw_watch.signing || draw_watch.recording; }
inline void count_draw(headless::DrawRecord::Op op) {
  headless::Counters& c = draw_watch.counters;
  switch (op) {
    case headless::DrawRecord::Sprite:
    case headless::DrawRecord::Rotated: ++c.sprites; break;
    case headless::DrawRecord::Line: ++c.lines; break;
    case headless::DrawRecord::Text: ++c.texts; break;
  }
}

// What the frame drew, as one number: every draw call and every state change that alters
// pixels is mixed in. Two frames with the same signature show the same picture, so the
// window need not be presented again (an idle screen then costs next to nothing).
void mix_frame_signature(const void* bytes, size_t size);
uint64_t take_frame_signature();  // the frame's signature; starts the next one

}  // namespace q4::plat
