/*
 * Ends each frame, draws bitmap-font text and numbers, wraps system text, and loads images with a
 * warning given once per file. present_frame keeps its timing in a FrameTimer and does the flip,
 * clear and pacing that every screen relies on. load_fonts must run before any text call, because
 * the drawing functions take glyph handles from the BitmapFonts table it fills, with -1 wherever a
 * glyph is missing. Both number forms share draw_digits, which walks the cells from the rightmost
 * digit leftward.
 */
#include "base/present.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "base/globals.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/sjis.h"

namespace q4 {

FrameTimer frame_timer;
BitmapFonts fonts;

namespace {
constexpr int FRAME_MS = 17;
// Advance and line height per font, which can differ from the sheet's cell size: font 1 uses
// 16-pixel cells but steps 12 pixels.
constexpr FontMetrics METRICS[FONT_COUNT] = {{8, 16}, {12, 16}, {24, 32}, {6, 8}};
struct FontFile {
  const char* file;
  int cell_w, cell_h;
};
constexpr FontFile FONT_FILES[FONT_COUNT] = {{"data\\font_08.bmp", 8, 16},
                                             {"data\\font_16.bmp", 16, 16},
                                             {"data\\font_32.bmp", 32, 32},
                                             {"data\\font_08_06.bmp", 6, 8}};

// A font outside 0..3 gives glyph -1 instead of reading past the table.
int glyph_of(const BitmapFonts& f, int font, unsigned char byte) {
  if (font < 0 || font >= FONT_COUNT) return -1;
  return f.glyph[font][byte];
}
}  // namespace

FontMetrics font_metrics(int font) {
  if (font < 0 || font >= FONT_COUNT) return {0, 0};
  return METRICS[font];
}

void present_frame(FrameTimer& t) {
  int now = GetMilliseconds();
  ++t.window_frames;
  // A frame-rate window of just over a second: the frames counted in it become measured_fps, and
  // counting restarts.
  if (std::abs(now - t.window_start_ms) > 1000) {
    t.window_start_ms = now;
    t.measured_fps = t.window_frames;
    t.window_frames = 0;
  }
  if (IsKeyDown(KEY_ESCAPE)) exit_program(0);
  if (ProcessMessage() < 0) exit_program(0);
  FlipScreen();
  SetDrawTarget(DRAW_BACK_BUFFER);
  ClearScreen();
  // Sleep through most of the wait so an idle screen does not burn a core; the last
  // millisecond is taken in short naps so no frame comes sooner than 17 ms.
  for (;;) {
    int elapsed = GetMilliseconds() - t.last_frame_ms;
    // A negative elapsed ends the wait at once rather than sleeping on it.
    if (elapsed >= FRAME_MS || elapsed < 0) break;
    int remaining = FRAME_MS - elapsed;
    // For example, 10 ms after the last frame remaining is 7 and it sleeps 6; with 1 ms left it
    // naps 0 and polls again.
    SleepMilliseconds(remaining >= 2 ? remaining - 1 : 0);
  }
  t.last_frame_ms = GetMilliseconds();
}

void load_fonts(BitmapFonts& f) {
  for (int i = 0; i < FONT_COUNT; ++i) {
    // Glyphs start as -1 so that a failed load leaves no stale handles.
    for (int& g : f.glyph[i]) g = -1;
    const FontFile& ff = FONT_FILES[i];
    if (LoadSpriteSheet(ff.file, 255, 16, 16, ff.cell_w, ff.cell_h, f.glyph[i], 0) != 0) {
      for (int& g : f.glyph[i]) g = -1;
      int probe = -1;
      // The sheet loader failed, so a single-image load of the same file serves only to raise the
      // once-per-file notice; any handle it gets is freed.
      load_image_or_warn(&probe, ff.file);  // reports the missing font once
      if (probe >= 0) DeleteSprite(probe);
    }
    f.glyph[i][255] = -1;
  }
}

void draw_text(BitmapFonts& f, int x, int y, const char* text, int font) {
  FontMetrics m = font_metrics(font);
  const unsigned char* p = (const unsigned char*)(text ? text : "");
  for (;; ++p) {
    SetBlendMode(BLEND_ALPHA, 255);
    DrawSpriteRotated(x + m.advance / 2, y + m.line_height / 2, 1.0, 0.0, glyph_of(f, font, *p), 1,
                      0);
    x += m.advance;
    if (*p == 0) break;
  }
}

void draw_text_faded(BitmapFonts& f, int x, int y, const char* text, int size, int alpha,
                     int font) {
  FontMetrics m = font_metrics(font);
  const unsigned char* p = (const unsigned char*)(text ? text : "");
  for (;; ++p) {
    SetBlendMode(BLEND_ALPHA, alpha);
    DrawSpriteRotated(x + m.advance / 2, y + m.line_height / 2, size / 255.0, 0.0,
                      glyph_of(f, font, *p), 1, 0);
    // The advance scales with size/255: at size 128, an 8-pixel advance becomes 4.
    x += size * m.advance / 255;
    if (*p == 0) break;
  }
}

namespace {
// Shared by both number forms: the digit count and the cell walk are the same.
template <typename CellX>
void draw_digits(BitmapFonts& f, int y, long long magnitude, int last_cell, int style, double scale,
                 int alpha, CellX cell_x) {
  // The style's last digit picks the font and any tens turn on leading zeros: style 13 is font 3
  // with zeros.
  int font = style % 10;
  bool leading_zeros = style / 10 != 0;
  FontMetrics m = font_metrics(font);
  int digits_minus_one = 0;
  // One less than the digit count: 345 passes p = 10 and 100, giving 2; a magnitude of 0 gives 0,
  // so one digit.
  for (long long p = 10; p <= magnitude; p *= 10) ++digits_minus_one;
  for (int j = 0; j <= last_cell; ++j) {
    // -2 marks a blank cell, which is not drawn; digits are the ASCII glyphs from 48.
    int glyph = -2;
    if (j <= digits_minus_one)
      glyph = 48 + (int)(magnitude % 10);
    else if (leading_zeros)
      glyph = 48;
    if (glyph >= 0) {
      SetBlendMode(BLEND_ALPHA, alpha);
      DrawSpriteRotated(cell_x(j), y + m.line_height / 2, scale, 0.0, glyph_of(f, font, glyph), 1,
                        0);
    }
    magnitude /= 10;
  }
}
}  // namespace

void draw_number(BitmapFonts& f, int x, int y, int value, int last_cell, int style) {
  int font = style % 10;
  FontMetrics m = font_metrics(font);
  // Widened before negating, so the magnitude of the most negative int fits.
  long long magnitude = value;
  if (value < 0) {
    SetBlendMode(BLEND_ALPHA, 255);
    DrawSpriteRotated(x + m.advance / 2, y + m.line_height / 2, 1.0, 0.0, glyph_of(f, font, 45), 1,
                      0);
    magnitude = -magnitude;
  }
  draw_digits(f, y, magnitude, last_cell, style, 1.0, 255,
              [&](int j) { return x + m.advance * (last_cell - j) + m.advance / 2; });
}

void draw_number_faded(BitmapFonts& f, int x, int y, int value, int last_cell, int size, int alpha,
                       int style) {
  int font = style % 10;
  FontMetrics m = font_metrics(font);
  long long magnitude = value;
  if (value < 0) {
    SetBlendMode(BLEND_ALPHA, alpha);
    DrawSpriteRotated(x + m.advance + m.advance / 2, y + m.line_height / 2, size / 255.0, 0.0,
                      glyph_of(f, font, 45), 1, 0);
    magnitude = -magnitude;
  }
  draw_digits(f, y, magnitude, last_cell, style, size / 255.0, alpha, [&](int j) {
    return x + size * m.advance * (last_cell - j) / 255 + m.advance / 2;
  });
}

std::vector<std::string> wrap_text(int width, const char* text) {
  constexpr int MAX_LINE = 127, MAX_LINES = 32;
  const unsigned char* p = (const unsigned char*)(text ? text : "");
  // The limit counts bytes, two per full-width character: width 20 allows 40, clamped to 2..127.
  int line_limit = 2 * width;
  if (line_limit > MAX_LINE) line_limit = MAX_LINE;
  if (line_limit < 2) line_limit = 2;
  std::vector<std::string> lines;
  std::string line;
  auto flush = [&]() {
    lines.push_back(line);
    line.clear();
  };
  while (*p && (int)lines.size() < MAX_LINES) {
    if (*p == '#') {
      if (p[1] == 'r') {
        flush();
        p += 2;
        continue;
      }
      p += p[1] ? 2 : 1;  // "#" and the byte after it are dropped
      continue;
    }
    // A two-byte character is never cut in half at the line's end, and a word of Latin
    // letters moves to the next line whole when the line has a blank to break at.
    int n = (sjis_lead_byte(*p) && p[1]) ? 2 : 1;
    if ((int)line.size() + n > line_limit) {
      const size_t blank = line.rfind(' ');
      // Breaks at the last blank only for a one-byte non-blank character, when the line has a
      // blank after its first byte and does not end in one: "ab cd" plus an overflowing "e"
      // flushes "ab" and carries "cd".
      if (n == 1 && *p != ' ' && blank != std::string::npos && blank > 0 && line.back() != ' ') {
        std::string rest = line.substr(blank + 1);
        line.resize(blank);
        flush();
        line = rest;
      } else {
        flush();
        if (*p == ' ') {  // a blank that ends a line does not start the next
          ++p;
          continue;
        }
      }
    }
    line.append((const char*)p, n);
    p += n;
  }
  if (!line.empty() && (int)lines.size() < MAX_LINES) flush();
  if ((int)lines.size() > MAX_LINES) lines.resize(MAX_LINES);
  return lines;
}

void draw_wrapped_text(int x, int y, int width, const char* text) {
  const std::vector<std::string> lines = wrap_text(width, text);
  for (size_t k = 0; k < lines.size(); ++k)
    DrawSystemText(x, y + WRAPPED_LINE_HEIGHT * (int)k, lines[k].c_str(), MakeColor(255, 255, 255), 0);
}

int load_image_or_warn(int* out_handle, const char* file) {
  // File names already reported; the set lasts across calls, so each file warns once per run.
  static std::set<std::string> warned;
  int handle = LoadSprite(file, 0);
  if (out_handle) *out_handle = handle;
  if (handle == -1 && warned.insert(file ? file : "").second)
    ShowNotice(SJ("ファイル読み込みエラー"), file ? file : "");
  return handle;
}

void draw_loading_screen() {
  if (edition == 0)
    draw_text(0, 448, SJ("Quorvan4 ｾﾞﾝﾈﾝﾚｲﾊﾞﾝ ver 1.04"), 1);
  else
    draw_text(0, 448, "Quorvan4 ver 1.04", 1);
  int total = 0, free_bytes = 0;
  GetVideoMemory(&total, &free_bytes);
  char line[64];
  std::snprintf(line, sizeof line, "VRAM %6d / %6d KByte", free_bytes / 1000, total / 1000);
  draw_text(0, 432, line, 1);
  draw_text(0, 464, "(C)2007 Holvenark", 1);
}

}  // namespace q4
