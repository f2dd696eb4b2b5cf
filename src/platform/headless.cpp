/*
 * Puts the shared platform core into headless mode and gives tests their controls: scripted keys
 * and input mask, a virtual clock, draw counters, a draw log, notices and a per-flip hook. The
 * back ends pass every draw through note_draw. It counts the draw, folds it into a running frame
 * signature while signing is on, and appends it to the log while recording. PicturesWanted tells
 * the game whether rendering is worth doing at all. enable resets all of this so each run starts
 * alike.
 */
#include "platform/headless.h"

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace q4 {
namespace headless {
namespace {
struct Log {
  std::vector<DrawRecord> records;
  std::vector<std::string> notices;
  std::function<void(long)> hook;
};
// A function-local static, so the log is built on first use.
Log& log() {
  static Log l;
  return l;
}
}  // namespace

void enable(const std::string& root_dir, bool render_pixels) {
  auto& c = plat::core();
  c.headless = true;
  c.headless_render = render_pixels;
  c.pictures_unwanted = false;
  c.render_paused = false;
  c.root = root_dir;
  // The trailing '/' lets a relative path be appended directly. An empty root stays empty.
  if (!c.root.empty() && c.root.back() != '/') c.root += '/';
  c.installed = false;
  c.save_dir.clear();
  c.virtual_ms = 0;
  c.scripted_mask = 0;
  for (bool& k : c.scripted_keys) k = false;
  c.window_closed = false;
  // Replacing the whole Log also drops the frame hook. disable leaves the log, the clock and the
  // scripted input as they are.
  log() = Log{};
  plat::draw_watch.recording = false;
  plat::draw_watch.counters = Counters{};
}

void disable() {
  auto& c = plat::core();
  c.headless = false;
  c.headless_render = false;
  c.pictures_unwanted = false;
  c.root.clear();
  c.installed = false;
  c.save_dir.clear();
}

bool active() { return plat::core().headless; }
void set_pictures_unwanted(bool unwanted) { plat::core().pictures_unwanted = unwanted; }
void set_render_paused(bool paused) { plat::core().render_paused = paused; }

void set_input(int mask) { plat::core().scripted_mask = mask; }
void set_key(int scan_code, bool down) {
  // Scan codes outside 0..255 are ignored.
  if (scan_code >= 0 && scan_code < 256) plat::core().scripted_keys[scan_code] = down;
}
void advance_clock(int milliseconds) { plat::core().virtual_ms += milliseconds; }
void close_window() { plat::core().window_closed = true; }

const Counters& counters() { return plat::draw_watch.counters; }
void reset_counters() { plat::draw_watch.counters = Counters{}; }

void set_recording(bool on) { plat::draw_watch.recording = on; }
std::vector<DrawRecord>& draw_log() { return log().records; }
std::vector<std::string>& notices() { return log().notices; }

void set_frame_hook(std::function<void(long)> hook) { log().hook = std::move(hook); }
void call_frame_hook() {
  auto& l = log();
  // Passes the flip count as it stands when called.
  if (l.hook) l.hook(plat::draw_watch.counters.flips);
}

}  // namespace headless

int PicturesWanted() {
  const plat::Core& c = plat::core();
  // Live pixels count only while not paused.
  const bool rendering = c.headless_render && !c.render_paused;
  // 0 only when headless, pictures are unwanted, nothing renders live pixels and nothing records.
  return c.headless && c.pictures_unwanted && !rendering && !plat::draw_watch.recording
             ? 0
             : 1;
}

namespace plat {

DrawWatch draw_watch;

bool recording() { return draw_watch.recording; }
headless::Counters& mutable_counters() { return draw_watch.counters; }

namespace {
// The 64-bit FNV-1a offset basis; take_frame_signature resets to it.
uint64_t frame_signature = 1469598103934665603ull;
}

void mix_frame_signature(const void* bytes, size_t size) {
  if (!draw_watch.signing) return;
  const unsigned char* p = (const unsigned char*)bytes;
  uint64_t h = frame_signature;
  // FNV-1a: XOR each byte in, then multiply by the FNV prime.
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  frame_signature = h;
}

// Each call starts a new frame's signature, so a signature covers only what was mixed since the
// last take.
uint64_t take_frame_signature() {
  uint64_t h = frame_signature;
  frame_signature = 1469598103934665603ull;
  return h;
}

headless::DrawRecord record_of(headless::DrawRecord::Op op, int handle, int x, int y) {
  // Copies the blend and tint in force now, so the record reflects the state at draw time.
  const BlendState& b = blend_state();
  headless::DrawRecord r;
  r.op = op;
  r.handle = handle;
  r.x = x;
  r.y = y;
  r.blend = b.mode;
  r.blend_param = b.param;
  r.tint_r = b.tint_r;
  r.tint_g = b.tint_g;
  r.tint_b = b.tint_b;
  return r;
}

void note_draw(const headless::DrawRecord& r) {
  count_draw(r.op);
  if (draw_watch.signing) {
    // Every field that changes pixels; the text bytes after them.
    const int64_t fields[] = {r.op, r.handle, r.x, r.y, (int64_t)(r.scale * 65536.0),
                              (int64_t)(r.angle * 1e6), r.mirror, r.blend, r.blend_param,
                              r.tint_r, r.tint_g, r.tint_b, r.x2, r.y2, r.colour,
                              r.edge_colour, r.size, (int64_t)r.text.size()};
    // A word at a time, turned so that every bit reaches the low end: a frame notes thousands
    // of draws, and byte by byte the signature cost as much as drawing some of them.
    uint64_t h = frame_signature;
    for (int64_t f : fields) {
      h ^= (uint64_t)f;
      // Rotating by 23 bits before the multiply brings high bits down into the low end.
      h = (h << 23 | h >> 41) * 1099511628211ull;
    }
    frame_signature = h;
    mix_frame_signature(r.text.data(), r.text.size());
  }
  if (draw_watch.recording) headless::log().records.push_back(r);
}

}  // namespace plat
}  // namespace q4
