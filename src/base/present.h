// Frame presentation, bitmap-font text and numbers, the image loader that reports a missing
// file, the loading screen.
#pragma once

#include <string>
#include <vector>

namespace q4 {

struct FrameTimer {
  int last_frame_ms = 0;
  int window_start_ms = 0;
  int window_frames = 0;
  int measured_fps = 0;
};
extern FrameTimer frame_timer;

// Ends every frame of every screen: counts the frame rate, quits on Esc or a closed window,
// flips, clears, and holds the frame to at least 17 ms.
void present_frame(FrameTimer& timer = frame_timer);

constexpr int FONT_COUNT = 4;
struct BitmapFonts {
  int glyph[FONT_COUNT][256];
};
extern BitmapFonts fonts;
void load_fonts(BitmapFonts& f = fonts);

struct FontMetrics {
  int advance, line_height;
};
FontMetrics font_metrics(int font);

void draw_text(BitmapFonts& f, int x, int y, const char* text, int font);
void draw_text_faded(BitmapFonts& f, int x, int y, const char* text, int size, int alpha, int font);
void draw_number(BitmapFonts& f, int x, int y, int value, int last_cell, int style);
void draw_number_faded(BitmapFonts& f, int x, int y, int value, int last_cell, int size, int alpha,
                       int style);
// Convenience forms on the program's fonts.
inline void draw_text(int x, int y, const char* text, int font) { draw_text(fonts, x, y, text, font); }
inline void draw_number(int x, int y, int value, int last_cell, int style) {
  draw_number(fonts, x, y, value, last_cell, style);
}

// System text broken into lines of at most `width` full-width characters ("#r" breaks a
// line); the lines are drawn WRAPPED_LINE_HEIGHT apart.
constexpr int WRAPPED_LINE_HEIGHT = 16;
std::vector<std::string> wrap_text(int width, const char* text);
void draw_wrapped_text(int x, int y, int width, const char* text);
// LoadSprite; on failure one message box per file, and the game goes on with -1.
int load_image_or_warn(int* out_handle, const char* file);
void draw_loading_screen();

}  // namespace q4
