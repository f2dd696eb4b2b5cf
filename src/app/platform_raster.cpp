// Row loops of the software sprite path. A frame of play blends about six million sprite pixels,
// so the rows run four pixels at a time in SSE2 (every x86-64 has it), skipping groups that
// are all transparent and storing groups that are all opaque; turned sprites first gather
// their row of nearest source pixels, then blend it like an upright row.
#include "app/platform_raster.h"

#include <algorithm>
#include <ctime>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace q4::plat::raster {
namespace {

inline uint32_t div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

inline uint32_t modulate(uint32_t p, const Paint& m) {
  return div255((p >> 24) * m.mul_a) << 24 | div255((p >> 16 & 255) * m.mul_r) << 16 |
         div255((p >> 8 & 255) * m.mul_g) << 8 | div255((p & 255) * m.mul_b);
}

inline uint32_t over(uint32_t d, uint32_t s) {
  const uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  const uint32_t inv = 255 - a;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t c = div255((d >> shift & 255) * inv) + (s >> shift & 255);
    out |= std::min(c, 255u) << shift;
  }
  return out;
}

inline uint32_t add(uint32_t d, uint32_t s) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= std::min((d >> shift & 255) + (s >> shift & 255), 255u) << shift;
  return out;
}

// One blending rule, four pixels or one at a time.
template <Op op, bool plain>
struct Blender {
  const Paint& paint;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha = _mm_set1_epi32((int)0xFF000000u);
  const __m128i full = _mm_set1_epi16(255);
  const __m128i mul;
  explicit Blender(const Paint& p)
      : paint(p),
        mul(_mm_set_epi16((short)p.mul_a, (short)p.mul_r, (short)p.mul_g, (short)p.mul_b,
                          (short)p.mul_a, (short)p.mul_r, (short)p.mul_g, (short)p.mul_b)) {}

  static __m128i div255x8(__m128i x) {  // 16-bit lanes up to 255 * 255, rounded
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
  }

  void four(uint32_t* dst, __m128i s) const {
    if (op != Op::Copy && _mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) return;
    if (op == Op::Over && plain &&
        _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha)) == 0xFFFF) {
      _mm_storeu_si128((__m128i*)dst, s);
      return;
    }
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    if (!plain) {
      slo = div255x8(_mm_mullo_epi16(slo, mul));
      shi = div255x8(_mm_mullo_epi16(shi, mul));
    }
    if (op == Op::Copy) {
      _mm_storeu_si128((__m128i*)dst, _mm_or_si128(_mm_packus_epi16(slo, shi), alpha));
      return;
    }
    const __m128i d = _mm_loadu_si128((const __m128i*)dst);
    if (op == Op::Add) {
      _mm_storeu_si128((__m128i*)dst, _mm_adds_epu8(d, _mm_packus_epi16(slo, shi)));
      return;
    }
    const __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
    const __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
    __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
    dlo = _mm_add_epi16(div255x8(_mm_mullo_epi16(dlo, _mm_sub_epi16(full, alo))), slo);
    dhi = _mm_add_epi16(div255x8(_mm_mullo_epi16(dhi, _mm_sub_epi16(full, ahi))), shi);
    _mm_storeu_si128((__m128i*)dst, _mm_packus_epi16(dlo, dhi));
  }
#else
  explicit Blender(const Paint& p) : paint(p) {}
#endif

  void one(uint32_t* dst, uint32_t src) const {
    const uint32_t s = plain ? src : modulate(src, paint);
    if (op == Op::Copy) *dst = s | 0xFF000000u;
    else if (op == Op::Over) *dst = over(*dst, s);
    else *dst = add(*dst, s);
  }
};

template <Op op, bool plain>
void row(uint32_t* dst, const uint32_t* src, int n, const Paint& paint) {
  const Blender<op, plain> blend(paint);
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= n; i += 4) blend.four(dst + i, _mm_loadu_si128((const __m128i*)(src + i)));
#endif
  for (; i < n; ++i) blend.one(dst + i, src[i]);
}

void copy_plain(uint32_t* dst, const uint32_t* src, int n, const Paint&) {
  std::memcpy(dst, src, (size_t)n * 4);
}

using RowFn = void (*)(uint32_t*, const uint32_t*, int, const Paint&);

RowFn row_for(const Paint& paint) {
  const bool plain = paint.plain();
  switch (paint.op) {
    case Op::Copy: return plain ? copy_plain : row<Op::Copy, false>;
    case Op::Add: return plain ? row<Op::Add, true> : row<Op::Add, false>;
    default: return plain ? row<Op::Over, true> : row<Op::Over, false>;
  }
}

struct Window {
  int x1, y1, x2, y2;
};

Window window_of(const Source& s) {
  if (s.x2 <= 0) return Window{0, 0, s.w, s.h};
  return Window{std::max(s.x1, 0), std::max(s.y1, 0), std::min(s.x2, s.w), std::min(s.y2, s.h)};
}

// First and one-past-last x of a row where the coordinate t0 + dt * x (fixed point 16.16)
// lies in [from, to) (whole pixels): the estimate, then corrected at the ends, which settles the
// middle too since the coordinate is linear in x. inv_dt is 1 / dt.
inline void span(int64_t t0, int64_t dt, double inv_dt, int from, int to, int* lo, int* hi) {
  const int64_t start = (int64_t)from << 16, limit = (int64_t)to << 16;
  if (dt == 0) {
    if (t0 < start || t0 >= limit) *hi = *lo;
    return;
  }
  double a = (double)(start - t0) * inv_dt, b = (double)(limit - t0) * inv_dt;
  if (a > b) std::swap(a, b);
  // Truncation is off by at most one either way: two more keeps the estimate a little wide.
  if (a > *lo + 2) *lo = a >= *hi ? *hi : (int)a - 2;
  if (b < *hi - 2) *hi = b <= *lo ? *lo : (int)b + 2;
  auto inside = [&](int x) {
    const int64_t t = t0 + dt * x;
    return t >= start && t < limit;
  };
  while (*lo < *hi && !inside(*lo)) ++*lo;
  while (*hi > *lo && !inside(*hi - 1)) --*hi;
}

struct Steps {
  int64_t u0, v0, du, dv, du_row, dv_row;
};
struct Box {
  int x1, y1, x2, y2;
};

// Each row of a turned sprite: the span whose pixel centres fall in the window, its source
// pixels picked four at a time straight into the blend.
template <Op op, bool plain>
void turned_rows(const Target& t, const Source& s, const Window& win, const Box& box,
                 Steps st, const Paint& paint) {
  const Blender<op, plain> blend(paint);
  const double inv_du = st.du ? 1.0 / (double)st.du : 0;
  const double inv_dv = st.dv ? 1.0 / (double)st.dv : 0;
  const uint32_t* px = s.pixels;
  const size_t pitch = (size_t)s.pitch;
  for (int y = box.y1; y < box.y2; ++y, st.u0 += st.du_row, st.v0 += st.dv_row) {
    int lo = box.x1, hi = box.x2;
    span(st.u0, st.du, inv_du, win.x1, win.x2, &lo, &hi);
    span(st.v0, st.dv, inv_dv, win.y1, win.y2, &lo, &hi);
    uint32_t* out = t.pixels + (size_t)y * t.pitch;
    int64_t u = st.u0 + st.du * lo, v = st.v0 + st.dv * lo;
    auto next = [&] {
      const uint32_t p = px[(size_t)(v >> 16) * pitch + (size_t)(u >> 16)];
      u += st.du, v += st.dv;
      return p;
    };
    int x = lo;
#if defined(__SSE2__)
    for (; x + 4 <= hi; x += 4) {
      const uint32_t p0 = next(), p1 = next(), p2 = next(), p3 = next();
      blend.four(out + x, _mm_set_epi32((int)p3, (int)p2, (int)p1, (int)p0));
    }
#endif
    for (; x < hi; ++x) blend.one(out + x, next());
  }
}

}  // namespace

void blend_row(uint32_t* dst, const uint32_t* src, int n, const Paint& paint) {
  if (n > 0) row_for(paint)(dst, src, n, paint);
}

void draw_upright(const Target& t, const Source& s, int x, int y, const Paint& paint) {
  const Window w = window_of(s);
  const int x1 = std::max(x + w.x1, t.x1), x2 = std::min(x + w.x2, t.x2);
  const int y1 = std::max(y + w.y1, t.y1), y2 = std::min(y + w.y2, t.y2);
  if (x1 >= x2 || y1 >= y2) return;
  const RowFn fn = row_for(paint);
  for (int yy = y1; yy < y2; ++yy)
    fn(t.pixels + (size_t)yy * t.pitch + x1, s.pixels + (size_t)(yy - y) * s.pitch + (x1 - x),
       x2 - x1, paint);
}

void draw_turned(const Target& t, const Source& s, double cx, double cy, double scale,
                 double angle, bool mirror, const Paint& paint) {
  if (!(scale > 0) || s.w <= 0 || s.h <= 0) return;
  const double c = std::cos(angle), sn = std::sin(angle);
  // Frame offset from the centre to source coordinates: turn back, unscale, (unmirror).
  double a11 = c / scale, a12 = sn / scale, a21 = -sn / scale, a22 = c / scale;
  if (mirror) a11 = -a11, a12 = -a12;
  const Window win = window_of(s);
  if (win.x1 >= win.x2 || win.y1 >= win.y2) return;
  // The frame rectangle around the drawn window's corners, a pixel wide of them.
  double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  for (int corner = 0; corner < 4; ++corner) {
    const double u = corner & 1 ? win.x2 : win.x1, v = corner & 2 ? win.y2 : win.y1;
    const double lx = (mirror ? s.w * 0.5 - u : u - s.w * 0.5) * scale, ly = (v - s.h * 0.5) * scale;
    const double px = cx + lx * c - ly * sn, py = cy + lx * sn + ly * c;
    left = std::min(left, px), right = std::max(right, px);
    top = std::min(top, py), bottom = std::max(bottom, py);
  }
  const int bx1 = std::max(t.x1, (int)std::max(std::floor(left) - 1, -1e6));
  const int bx2 = std::min(t.x2, (int)std::min(std::ceil(right) + 1, 1e6));
  const int by1 = std::max(t.y1, (int)std::max(std::floor(top) - 1, -1e6));
  const int by2 = std::min(t.y2, (int)std::min(std::ceil(bottom) + 1, 1e6));
  if (bx1 >= bx2 || by1 >= by2) return;
  // Source coordinates in 16.16 fixed point, stepped exactly from pixel to pixel and row to row.
  Steps st;
  st.du = std::llround(a11 * 65536), st.dv = std::llround(a21 * 65536);
  st.du_row = std::llround(a12 * 65536), st.dv_row = std::llround(a22 * 65536);
  // ...of the pixel centre at x = 0 of the first row.
  const double dx = 0.5 - cx, dy = by1 + 0.5 - cy;
  st.u0 = std::llround((s.w * 0.5 + a11 * dx + a12 * dy) * 65536);
  st.v0 = std::llround((s.h * 0.5 + a21 * dx + a22 * dy) * 65536);
  const Box box{bx1, by1, bx2, by2};
  const bool plain = paint.plain();
  switch (paint.op) {
    case Op::Copy:
      return plain ? turned_rows<Op::Copy, true>(t, s, win, box, st, paint)
                   : turned_rows<Op::Copy, false>(t, s, win, box, st, paint);
    case Op::Add:
      return plain ? turned_rows<Op::Add, true>(t, s, win, box, st, paint)
                   : turned_rows<Op::Add, false>(t, s, win, box, st, paint);
    default:
      return plain ? turned_rows<Op::Over, true>(t, s, win, box, st, paint)
                   : turned_rows<Op::Over, false>(t, s, win, box, st, paint);
  }
}

// ---- recorded drawing in two bands ----

namespace {

struct Command {
  Target target;
  Source source;
  Paint paint;
  bool turned, mirror;
  double x, y, scale, angle;
};

void run(const std::vector<Command>& commands, int band_y1, int band_y2) {
  for (const Command& c : commands) {
    Target t = c.target;
    t.y1 = std::max(t.y1, band_y1);
    t.y2 = std::min(t.y2, band_y2);
    if (t.y1 >= t.y2) continue;
    if (c.turned)
      draw_turned(t, c.source, c.x, c.y, c.scale, c.angle, c.mirror, c.paint);
    else
      draw_upright(t, c.source, (int)c.x, (int)c.y, c.paint);
  }
}

}  // namespace

double thread_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return (double)ts.tv_sec + ts.tv_nsec * 1e-9;
}

struct Painter::Shared {
  std::vector<Command> commands;
  int split = 0;  // the helper draws rows from here down
  // The draws are seldom spread evenly over the rows, so the split follows the processor time
  // each band took (not the clock: on a busy machine either thread may be made to wait).
  double share = 0.5;  // of the rows, drawn by this thread
  double helper_seconds = 0;
  std::mutex mutex;
  std::condition_variable wake, done;
  long job = 0, finished = 0;
  bool quit = false;
  std::thread helper;

  void help() {
    long seen = 0;
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait(lock, [&] { return quit || job != seen; });
      if (quit) return;
      seen = job;
      lock.unlock();
      const double start = thread_seconds();
      run(commands, split, 1 << 30);
      const double took = thread_seconds() - start;
      lock.lock();
      helper_seconds = took;
      finished = seen;
      done.notify_one();
    }
  }
};

Painter::Painter() : shared_(new Shared) {
  if (std::thread::hardware_concurrency() >= 2) {
    try {
      shared_->helper = std::thread([s = shared_] { s->help(); });
    } catch (const std::system_error&) {
      // No thread to be had: this thread draws the whole frame.
    }
  }
}

Painter::~Painter() {
  if (shared_->helper.joinable()) {
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      shared_->quit = true;
    }
    shared_->wake.notify_one();
    shared_->helper.join();
  }
  delete shared_;
}

bool Painter::helped() const { return shared_->helper.joinable(); }

void Painter::upright(const Target& target, const Source& source, int x, int y,
                      const Paint& paint) {
  shared_->commands.push_back(Command{target, source, paint, false, false, (double)x, (double)y,
                                      1.0, 0.0});
}

void Painter::turned(const Target& target, const Source& source, double cx, double cy,
                     double scale, double angle, bool mirror, const Paint& paint) {
  shared_->commands.push_back(Command{target, source, paint, true, mirror, cx, cy, scale, angle});
}

void Painter::finish() {
  Shared& s = *shared_;
  if (s.commands.empty()) return;
  if (!s.helper.joinable()) {
    run(s.commands, 0, 1 << 30);
    s.commands.clear();
    return;
  }
  // The rows the draws may touch, split by the current share.
  int top = 1 << 30, bottom = 0;
  for (const Command& c : s.commands)
    top = std::min(top, c.target.y1), bottom = std::max(bottom, c.target.y2);
  long job;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.split = top + (int)std::lround((bottom - top) * s.share);
    job = ++s.job;
  }
  s.wake.notify_one();
  const double start = thread_seconds();
  run(s.commands, 0, s.split);
  const double took = thread_seconds() - start;
  std::unique_lock<std::mutex> lock(s.mutex);
  s.done.wait(lock, [&] { return s.finished == job; });
  // Only a frame's worth of drawing says anything about the balance.
  if (s.commands.size() >= 256) {
    const double step = took > s.helper_seconds ? -0.01 : 0.01;
    s.share = std::clamp(s.share + step, 0.25, 0.75);
  }
  s.commands.clear();
}

}  // namespace q4::plat::raster
