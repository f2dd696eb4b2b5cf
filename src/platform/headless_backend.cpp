// The platform without SDL, for programs that only ever run headless (the replay checker and
// the ranking server, which need no window, sound device, fonts or network client, nor the
// libraries behind them). It answers the game exactly as the SDL back end's headless mode does without
// pixels: the same sprite handles and sizes, sounds timed by their lengths and the virtual
// clock, every draw counted (and recorded when asked). It never shows anything.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/http.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/platform_stats.h"
#include "platform/sound_clock.h"

namespace q4 {
namespace plat {
namespace {

// Reported as both the total and the free amount. 256 MiB fits in an int.
constexpr long long kVideoBudget = 256LL * 1024 * 1024;  // what GetVideoMemory reports
// The index sits in the low 20 bits and the low 10 bits of the generation sit above it. Index 5 at
// generation 3 gives 3 << 20 | 5 = 3145733.
constexpr int kIndexBits = 20;
constexpr int kIndexMask = (1 << kIndexBits) - 1;
constexpr int kTextStartSize = 24;
constexpr int kSoundHandleBase = 0x4000;
// Voices per sound are clamped to 1..kMaxBuffers.
constexpr int kMaxBuffers = 16;

// ---- sprites: a size each, in slots handed out as the SDL back end hands them out ----

struct Sprite {
  bool used = false;
  int w = 0, h = 0;
  // Bumped on delete, so handles to the old occupant stop matching. A reused slot keeps its count.
  int generation = 0;
};

struct Video {
  std::vector<Sprite> sprites;
  // Search starts here; DeleteSprite lowers it, so the lowest free slot is reused first.
  int first_free = 0;  // every slot below this one is in use
  BlendState blend;
  int text_size = kTextStartSize;
};
Video& v() {
  static Video video;
  return video;
}

int handle_of(int index) { return (v().sprites[index].generation & 0x3FF) << kIndexBits | index; }

// Rejects negative handles, indices past the table, free slots and handles from an earlier
// generation.
Sprite* sprite_of(int handle) {
  if (handle < 0) return nullptr;
  const int index = handle & kIndexMask;
  auto& s = v().sprites;
  if (index >= (int)s.size() || !s[index].used || handle_of(index) != handle) return nullptr;
  return &s[index];
}

int new_sprite(int w, int h) {
  auto& s = v().sprites;
  int index = -1;
  for (int i = v().first_free; i < (int)s.size(); ++i)
    if (!s[i].used) {
      index = i;
      break;
    }
  if (index < 0) {
    // Indices stop at kIndexMask so they fit in the handle's index bits; that allows 2^20 slots.
    if ((int)s.size() > kIndexMask) return -1;
    s.push_back({});
    index = (int)s.size() - 1;
  }
  v().first_free = index + 1;
  s[index].used = true;
  s[index].w = w;
  s[index].h = h;
  return handle_of(index);
}

// The picture's size from its BMP headers (the pixels are never needed); false when the file
// is missing or no BMP.
bool bmp_size(const char* file, int* w, int* h) {
  // Reads only the 14-byte file header plus the info header's size, width and height fields.
  FILE* fp = std::fopen(resolve(file).c_str(), "rb");
  if (!fp) return false;
  unsigned char head[26] = {};
  const bool read = std::fread(head, 1, sizeof head, fp) == sizeof head;
  std::fclose(fp);
  if (!read || head[0] != 'B' || head[1] != 'M') return false;
  auto le32 = [&](int at) {
    return (int32_t)((uint32_t)head[at] | (uint32_t)head[at + 1] << 8 |
                     (uint32_t)head[at + 2] << 16 | (uint32_t)head[at + 3] << 24);
  };
  const int info = le32(14);
  // An info size of 12 is the core header with 16-bit sizes; 40 or more is the info header with
  // signed 32-bit sizes. Other sizes are refused.
  if (info == 12) {  // the old core header: 16-bit sizes
    *w = head[18] | head[19] << 8;
    *h = head[20] | head[21] << 8;
  } else if (info >= 40) {
    *w = le32(18);
    *h = std::abs(le32(22));  // negative: stored top row first
  } else {
    return false;
  }
  return *w > 0 && *h > 0;
}

// ---- sounds: lengths and the clock ----

struct Voice {
  bool active = false;
  bool loop = false;
  // start_ms is the clock when play began, offset_ms the position in the sound at that moment, and
  // resume_ms the position saved by stop.
  int start_ms = 0, offset_ms = 0, resume_ms = 0;
};
struct Sound {
  // next picks voices round-robin.
  int length_ms = 0, loop_ms = 0, volume = 255, next = 0;
  std::vector<Voice> voices;
};
struct Audio {
  // audio_shutdown clears sounds but not this counter.
  int next_handle = kSoundHandleBase;  // never reused, even across restarts
  std::map<int, Sound> sounds;
};
Audio& audio() {
  static Audio a;
  return a;
}

Sound* find_sound(int handle) {
  auto it = audio().sounds.find(handle);
  return it == audio().sounds.end() ? nullptr : &it->second;
}

bool busy(const Sound& s, const Voice& voice, int now) {
  if (!voice.active) return false;
  if (voice.loop) return true;  // loops end only when stopped
  // A sound of 1000 ms started at offset 200 when the clock read 5000 is busy until 5800. long
  // long keeps the sum from overflowing.
  return (long long)voice.offset_ms + (now - voice.start_ms) < s.length_ms;
}

void start(const Sound& s, Voice& voice, int offset_ms, bool loop, int now) {
  voice.active = true;
  voice.loop = loop;
  voice.offset_ms = std::clamp(offset_ms, 0, std::max(0, s.length_ms));
  voice.resume_ms = 0;
  voice.start_ms = now;
}

void stop(const Sound& s, Voice& voice, int now) {
  if (busy(s, voice, now)) {
    const int at =
        clock_position_ms(s.length_ms, s.loop_ms, voice.loop, voice.offset_ms, voice.start_ms, now);
    // The position comes from clock_position_ms, given the length, the loop point and the offset.
    // A one-shot that reached its end resumes from 0. A voice that is no longer busy keeps its
    // earlier resume_ms.
    voice.resume_ms = (!voice.loop && at >= s.length_ms) ? 0 : at;
  }
  voice.active = false;
}

void note(headless::DrawRecord::Op op, const headless::DrawRecord& record) {
  // Callers pass a default record when note_each_draw is false; only the count is taken then.
  if (note_each_draw())
    note_draw(record);
  else
    count_draw(op);
}

}  // namespace

// ---- the areas the platform starts and stops ----

int video_init() {
  const Core& c = core();
  // Runs only headless and without pixels; either other setting fails init.
  if (!c.headless) {
    std::fprintf(stderr, "This program has no display: it only runs headless.\n");
    return -1;
  }
  if (c.headless_render) {
    std::fprintf(stderr, "This program draws no pixels: it is built without SDL.\n");
    return -1;
  }
  return 0;
}

void video_shutdown() {
  // Sprite generations survive shutdown, so handles from before it stay stale.
  DeleteAllSprites(0);
  draw_watch.signing = false;
}

bool video_pump_events() { return true; }
int video_key_down(int) { return 0; }
int video_input_mask() { return 0; }
// No keyboard or pad stands behind a program that only runs headless: no bit has a name.
const char* input_bit_name(int) { return ""; }

int audio_init() { return 0; }
void audio_shutdown() { audio().sounds.clear(); }

int text_init() {
  v().text_size = kTextStartSize;
  return 0;
}
void text_shutdown() {}

void flush_batch() {}
const BlendState& blend_state() { return v().blend; }

AudioStats audio_stats() {
  AudioStats st;
  st.sounds = (int)audio().sounds.size();
  return st;
}
void audio_wait_decodes() {}
TextStats text_stats() { return TextStats{}; }

}  // namespace plat

using plat::v;

// ---- window: kept, never shown ----

int ChangeWindowMode(int windowed) {
  plat::core().window.windowed = windowed != 0;
  return 0;
}

int SetWindowTitle(const char* text) {
  plat::core().window.title_utf8 = plat::utf8(text);
  return 0;
}

int SetWindowResizable(int flag) {
  plat::core().window.resizable = flag != 0;
  return 0;
}

int SetWindowScale(double scale) {
  // The negated test also refuses NaN.
  if (!(scale > 0.0) || scale > 16.0) return -1;
  plat::core().window.scale = scale;
  return 0;
}

int GetVideoMemory(int* total_bytes, int* free_bytes) {
  if (total_bytes) *total_bytes = (int)plat::kVideoBudget;
  if (free_bytes) *free_bytes = (int)plat::kVideoBudget;
  return 0;
}

// ---- images ----

int LoadSprite(const char* file, int) {
  int w = 0, h = 0;
  // Only the header is read; the load flag is ignored.
  if (!file || !plat::bmp_size(file, &w, &h)) return -1;
  return plat::new_sprite(w, h);
}

int LoadSpriteSheet(const char* file, int total, int columns, int rows, int cell_w, int cell_h,
                    int* out_handles, int) {
  if (!out_handles || total <= 0 || columns <= 0 || rows <= 0 || cell_w <= 0 || cell_h <= 0 ||
      total > columns * rows)
    return -1;
  int w = 0, h = 0;
  if (!file || !plat::bmp_size(file, &w, &h)) return -1;
  // Four 32-pixel columns on a 100-pixel sheet need 128 pixels and are refused.
  if (columns * cell_w > w || rows * cell_h > h) return -1;
  for (int i = 0; i < total; ++i) {
    out_handles[i] = plat::new_sprite(cell_w, cell_h);
    if (out_handles[i] < 0) {
      // On failure the sprites already made are deleted and every output slot is set to -1, so the
      // caller never sees a partial sheet.
      for (int j = 0; j < i; ++j) DeleteSprite(out_handles[j]);
      for (int j = 0; j < total; ++j) out_handles[j] = -1;
      return -1;
    }
  }
  return 0;
}

int MakeSubSprite(int x, int y, int width, int height, int source) {
  const plat::Sprite* src = plat::sprite_of(source);
  if (!src || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > src->w ||
      y + height > src->h)
    return -1;
  // A separate slot with only the size kept, so deleting the source leaves it alone.
  return plat::new_sprite(width, height);
}

int DeleteSprite(int handle, int) {
  plat::Sprite* sp = plat::sprite_of(handle);
  if (!sp) return -1;
  sp->used = false;
  ++sp->generation;
  const int index = handle & plat::kIndexMask;
  // Lets new_sprite find this slot again.
  if (index < v().first_free) v().first_free = index;
  return 0;
}

int DeleteAllSprites(int) {
  auto& s = v().sprites;
  for (int i = 0; i < (int)s.size(); ++i)
    if (s[i].used) DeleteSprite(plat::handle_of(i));
  return 0;
}

int SetSplitTextures(int) { return 0; }

int GetSpriteSize(int handle, int* width, int* height) {
  const plat::Sprite* sp = plat::sprite_of(handle);
  if (!sp) return -1;
  if (width) *width = sp->w;
  if (height) *height = sp->h;
  return 0;
}

// ---- drawing: counted and recorded ----

int ClearScreen() {
  ++plat::mutable_counters().clears;
  return 0;
}

int SetDrawTarget(int target) {
  return target == DRAW_BACK_BUFFER || target == DRAW_FRONT_BUFFER ? 0 : -1;
}

int FlipScreen() {
  // Counted before the hook, so the hook sees this flip: the first frame's hook gets 1.
  ++plat::mutable_counters().flips;
  headless::call_frame_hook();
  return 0;
}

int SetClipRect(int x1, int y1, int x2, int y2) {
  // Nothing is stored. The rectangle is clamped to 640 x 480 and refused only if it comes out
  // inverted: (700, 0, 800, 10) clamps to an empty but valid one.
  return std::clamp(x2, 0, 640) < std::clamp(x1, 0, 640) ||
                 std::clamp(y2, 0, 480) < std::clamp(y1, 0, 480)
             ? -1
             : 0;
}

int SetBlendMode(int mode, int param) {
  if (mode != BLEND_NONE && mode != BLEND_ALPHA && mode != BLEND_ADD) return -1;
  v().blend.mode = mode;
  // Stored clamped; record_of copies it into each draw record.
  v().blend.param = std::clamp(param, 0, 255);
  return 0;
}

int SetDrawTint(int r, int g, int b) {
  auto& s = v().blend;
  s.tint_r = std::clamp(r, 0, 255);
  s.tint_g = std::clamp(g, 0, 255);
  s.tint_b = std::clamp(b, 0, 255);
  return 0;
}

int DrawSprite(int x, int y, int handle, int) {
  // Counted and recorded even for an unknown handle, which then returns -1.
  plat::note(headless::DrawRecord::Sprite,
             plat::note_each_draw() ? plat::record_of(headless::DrawRecord::Sprite, handle, x, y)
                                    : headless::DrawRecord{});
  return plat::sprite_of(handle) ? 0 : -1;
}

int DrawSpriteRotated(int cx, int cy, double scale, double angle, int handle, int, int mirror) {
  headless::DrawRecord rec;
  if (plat::note_each_draw()) {
    rec = plat::record_of(headless::DrawRecord::Rotated, handle, cx, cy);
    rec.scale = scale;
    rec.angle = angle;
    rec.mirror = mirror;
  }
  plat::note(headless::DrawRecord::Rotated, rec);
  return plat::sprite_of(handle) ? 0 : -1;
}

int DrawLineSegment(int x1, int y1, int x2, int y2, unsigned colour, int thickness) {
  headless::DrawRecord rec;
  if (plat::note_each_draw()) {
    rec = plat::record_of(headless::DrawRecord::Line, -1, x1, y1);
    rec.x2 = x2;
    rec.y2 = y2;
    rec.colour = colour;
    rec.size = thickness;
  }
  plat::note(headless::DrawRecord::Line, rec);
  return 0;
}

int SetTextSize(int pixels) {
  // Stored clamped; DrawSystemText records it as the text's size.
  v().text_size = std::clamp(pixels, 1, 256);
  return 0;
}

int DrawSystemText(int x, int y, const char* text, unsigned colour, unsigned edge_colour) {
  headless::DrawRecord rec;
  if (plat::note_each_draw()) {
    rec = plat::record_of(headless::DrawRecord::Text, -1, x, y);
    // A null text is recorded as empty.
    rec.text = text ? text : "";
    rec.colour = colour;
    rec.edge_colour = edge_colour;
    rec.size = v().text_size;
  }
  plat::note(headless::DrawRecord::Text, rec);
  return 0;
}

// No pixels to save.
int SaveScreenRegion(int, int, int, int, const char*, int, int, int) { return -1; }

namespace headless {
int pixel(int, int) { return -1; }
}  // namespace headless

// ---- sound: silent, timed by the clock ----

int SetSoundLoadMode(int) { return 0; }

int LoadSound(const char* file, int buffers, int) {
  if (!file) return -1;
  std::vector<unsigned char> bytes;
  // The whole file is read only to learn its length; no samples are kept.
  if (!plat::read_whole_file(plat::resolve(file), bytes)) return -1;
  const int length = plat::sound_length_ms(bytes);
  if (length < 0) {
    std::fprintf(stderr, "sound: not a WAV or Ogg Vorbis file: %s\n", file);
    return -1;
  }
  auto& a = plat::audio();
  plat::Sound s;
  s.length_ms = length;
  s.voices.resize((size_t)std::clamp(buffers, 1, plat::kMaxBuffers));
  const int handle = a.next_handle++;
  a.sounds.emplace(handle, std::move(s));
  return handle;
}

int PlaySoundHandle(int handle, int play_type, int from_top) {
  plat::Sound* s = plat::find_sound(handle);
  if (!s) return -1;
  const int now = GetMilliseconds();
  // Only the voice whose turn it is gets tried. If that voice is busy and from_top is 0, the call
  // returns without advancing the turn.
  plat::Voice& voice = s->voices[(size_t)s->next];
  const bool loop = play_type == PLAY_LOOP;
  if (plat::busy(*s, voice, now)) {
    if (!from_top) return 0;
    plat::start(*s, voice, 0, loop, now);
  } else {
    // An idle voice resumes where stop left it unless from_top asks for the start.
    plat::start(*s, voice, from_top ? 0 : voice.resume_ms, loop, now);
  }
  // With two buffers, successive plays alternate between voices 0 and 1.
  s->next = (s->next + 1) % (int)s->voices.size();
  return 0;
}

int StopSoundHandle(int handle) {
  plat::Sound* s = plat::find_sound(handle);
  if (!s) return -1;
  const int now = GetMilliseconds();
  for (plat::Voice& voice : s->voices) plat::stop(*s, voice, now);
  return 0;
}

int IsSoundPlaying(int handle) {
  const plat::Sound* s = plat::find_sound(handle);
  if (!s) return 0;
  const int now = GetMilliseconds();
  for (const plat::Voice& voice : s->voices)
    if (plat::busy(*s, voice, now)) return 1;
  return 0;
}

int SetSoundVolume(int volume, int handle) {
  plat::Sound* s = plat::find_sound(handle);
  if (!s) return -1;
  // Stored only; nothing is heard.
  s->volume = std::clamp(volume, 0, 255);
  return 0;
}

int SetSoundLoopPoint(int milliseconds, int handle) {
  plat::Sound* s = plat::find_sound(handle);
  if (!s) return -1;
  // Negative points become 0. stop passes this to clock_position_ms for looping voices.
  s->loop_ms = std::max(0, milliseconds);
  return 0;
}

int DeleteSound(int handle, int) { return plat::audio().sounds.erase(handle) ? 0 : -1; }

// ---- network: none ----

int HttpGet(const char*, const char*, long, long, std::string* body, int) {
  // Always fails with HTTP_NO_SESSION and an empty body.
  if (body) body->clear();
  return HTTP_NO_SESSION;
}

// ---- message boxes: nobody to ask ----

int AskYesNo(const char*, const char*) { return 0; }

void ShowNotice(const char* text, const char* title) {
  const std::string t = plat::utf8(text), ti = plat::utf8(title);
  // Kept for tests only in headless mode; standard error gets it either way.
  if (plat::core().headless) headless::notices().push_back(ti + ": " + t);
  std::fprintf(stderr, "%s: %s\n", ti.c_str(), t.c_str());
}

}  // namespace q4
