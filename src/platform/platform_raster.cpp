// Row loops of the software sprite path. A frame of play blends about six million sprite pixels,
// so the rows run four pixels at a time in SSE2 (every x86-64 has it), or eight in AVX2 where
// the processor has it. Upright rows skip groups that are all transparent and store groups that
// are all opaque; turned sprites gather their nearest source pixels straight into the blend,
// which is cheaper done whole than waiting on the gather to choose a shortcut.
#include "platform/platform_raster.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// A second set of row loops, eight pixels at a time in AVX2, for the processors that have it;
// chosen when the program runs, so the build itself still asks for no more than x86-64 does.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define Q4_WIDE 1
#include <immintrin.h>
#define WIDE __attribute__((target("avx2")))
#define WIDE_INLINE __attribute__((target("avx2"), always_inline)) inline
#endif

// The row stepping of a turned sprite is made inline, so its state stays in registers across rows.
#if defined(__GNUC__)
#define STEPS_INLINE __attribute__((always_inline))
#else
#define STEPS_INLINE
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

  template <bool skips = true>
  void four(uint32_t* dst, __m128i s) const {
    if (skips && op != Op::Copy && _mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) return;
    if (skips && op == Op::Over && plain &&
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

struct Window {
  int x1, y1, x2, y2;
};

Window window_of(const Source& s) {
  if (s.x2 <= 0) return Window{0, 0, s.w, s.h};
  return Window{std::max(s.x1, 0), std::max(s.y1, 0), std::min(s.x2, s.w), std::min(s.y2, s.h)};
}

struct Steps {
  int64_t u0, v0, du, dv, du_row, dv_row;
};
struct Box {
  int x1, y1, x2, y2;
};

inline int64_t floor_div(int64_t n, int64_t d) {  // d > 0
  return n >= 0 ? n / d : -((d - 1 - n) / d);
}

// Where a row crosses one bound of a source coordinate: the first x at which t0 + dt * x
// (16.16) is past it, ceil(m / d) for some m that moves by a fixed step from row to row. Kept
// as quotient and remainder, so each row costs an add and a compare and is exact.
struct Crossing {
  int64_t x, rem, d, whole, part;
  STEPS_INLINE Crossing(int64_t m, int64_t d, int64_t step) : d(d) {
    x = -floor_div(-m, d);
    rem = x * d - m;
    whole = floor_div(step, d);
    part = step - whole * d;
  }
  void next() {  // without a branch: which way it goes changes from row to row unforeseeably
    x += whole, rem -= part;
    const int64_t borrow = rem >> 63;  // -1 when rem went below zero
    x -= borrow, rem += d & borrow;
  }
};

// The pixels of each row whose centres fall inside the window of the picture: one source
// coordinate lies in [from, to) over an interval of x (it is linear in x), found from where it
// crosses the two bounds.
struct Slab {
  int64_t t, t_row, start, limit;  // t: the coordinate at x = 0, for a slab flat along rows
  bool flat;
  Crossing first, past;
  static Crossing cross(int64_t t0, int64_t dt, int64_t t_row, int64_t bound) {
    // Going up, the coordinate is at or above the bound from x = ceil((bound - t0) / dt);
    // going down, below it from ceil((t0 - bound + 1) / -dt).
    if (dt > 0) return Crossing(bound - t0, dt, -t_row);
    return Crossing(t0 - bound + 1, -dt, t_row);
  }
  STEPS_INLINE Slab(int64_t t0, int64_t dt, int64_t t_row, int from, int to)
      : t(t0), t_row(t_row), start((int64_t)from << 16), limit((int64_t)to << 16), flat(dt == 0),
        first(cross(t0, dt ? dt : 1, t_row, dt >= 0 ? start : limit)),
        past(cross(t0, dt ? dt : 1, t_row, dt >= 0 ? limit : start)) {}
  void clip(int64_t* lo, int64_t* hi) const {
    if (flat) {
      if (t < start || t >= limit) *hi = *lo;
    } else {
      *lo = std::max(*lo, first.x), *hi = std::min(*hi, past.x);
    }
  }
  void next() {
    t += t_row;
    if (!flat) first.next(), past.next();
  }
};

// Row after row of a turned sprite, [lo, hi) of the pixels to draw (hi <= lo for none).
struct Rows {
  Slab u, v;
  STEPS_INLINE Rows(const Steps& st, const Window& win)
      : u(st.u0, st.du, st.du_row, win.x1, win.x2), v(st.v0, st.dv, st.dv_row, win.y1, win.y2) {}
  void span(const Box& box, int* lo, int* hi) const {
    int64_t l = box.x1, h = box.x2;
    u.clip(&l, &h);
    v.clip(&l, &h);
    if (h <= l) l = h = box.x1;  // nothing: and the ends, which may lie far off, fit an int
    *lo = (int)l, *hi = (int)h;
  }
  void next() { u.next(), v.next(); }
};

// Each row of a turned sprite: the span whose pixel centres fall in the window, its source
// pixels picked four at a time straight into the blend.
template <Op op, bool plain>
void turned_rows(const Target& t, const Source& s, const Window& win, const Box& box,
                 Steps st, const Paint& paint) {
  const Blender<op, plain> blend(paint);
  const uint32_t* px = s.pixels;
  const size_t pitch = (size_t)s.pitch;
  Rows rows(st, win);
  for (int y = box.y1; y < box.y2; ++y, st.u0 += st.du_row, st.v0 += st.dv_row, rows.next()) {
    int lo, hi;
    rows.span(box, &lo, &hi);
    if (lo >= hi) continue;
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
      blend.template four<false>(out + x, _mm_set_epi32((int)p3, (int)p2, (int)p1, (int)p0));
    }
#endif
    for (; x < hi; ++x) blend.one(out + x, next());
  }
}

#if Q4_WIDE
// ---- eight pixels at a time (AVX2) ----
// Each lane is worked exactly as the SSE2 four work theirs, so the picture is the same to the
// bit. Where a row's last pixels would go one at a time, the one-pixel rule is kept too: a clear
// source pixel leaves the frame alone (the four-pixel sum would add its colour, if it had any).

WIDE_INLINE __m256i div255x16(__m256i x) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

template <Op op, bool plain>
struct Wide {
  __m256i mul;
  WIDE_INLINE explicit Wide(const Paint& p)
      : mul(_mm256_setr_epi16((short)p.mul_b, (short)p.mul_g, (short)p.mul_r, (short)p.mul_a,
                              (short)p.mul_b, (short)p.mul_g, (short)p.mul_r, (short)p.mul_a,
                              (short)p.mul_b, (short)p.mul_g, (short)p.mul_r, (short)p.mul_a,
                              (short)p.mul_b, (short)p.mul_g, (short)p.mul_r, (short)p.mul_a)) {}

  // The source pixels as 16-bit channels (per 128-bit half, as unpack gives them), tinted.
  WIDE_INLINE void unpack(__m256i s, __m256i* lo, __m256i* hi) const {
    const __m256i zero = _mm256_setzero_si256();
    *lo = _mm256_unpacklo_epi8(s, zero), *hi = _mm256_unpackhi_epi8(s, zero);
    if (!plain) {
      *lo = div255x16(_mm256_mullo_epi16(*lo, mul));
      *hi = div255x16(_mm256_mullo_epi16(*hi, mul));
    }
  }

  WIDE_INLINE __m256i combine(__m256i d, __m256i slo, __m256i shi) const {
    const __m256i alpha = _mm256_set1_epi32((int)0xFF000000u);
    if (op == Op::Copy) return _mm256_or_si256(_mm256_packus_epi16(slo, shi), alpha);
    if (op == Op::Add) return _mm256_adds_epu8(d, _mm256_packus_epi16(slo, shi));
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
    // Each pixel's alpha into its four channels in one shuffle.
    const __m256i spread = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,
                                            6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i alo = _mm256_shuffle_epi8(slo, spread), ahi = _mm256_shuffle_epi8(shi, spread);
    __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
    dlo = _mm256_add_epi16(div255x16(_mm256_mullo_epi16(dlo, _mm256_sub_epi16(full, alo))), slo);
    dhi = _mm256_add_epi16(div255x16(_mm256_mullo_epi16(dhi, _mm256_sub_epi16(full, ahi))), shi);
    return _mm256_packus_epi16(dlo, dhi);
  }

  template <bool skips>
  WIDE_INLINE void eight(uint32_t* dst, __m256i s) const {
    const __m256i alpha = _mm256_set1_epi32((int)0xFF000000u);
    if (skips && op != Op::Copy && _mm256_testz_si256(s, s)) return;
    if (skips && op == Op::Over && plain && _mm256_testc_si256(s, alpha)) {
      _mm256_storeu_si256((__m256i*)dst, s);
      return;
    }
    __m256i slo, shi;
    unpack(s, &slo, &shi);
    const __m256i d = op == Op::Copy ? s : _mm256_loadu_si256((const __m256i*)dst);
    _mm256_storeu_si256((__m256i*)dst, combine(d, slo, shi));
  }

  // The last n (1..7) pixels of a row; `lanes` has the first n lanes set, and s holds zero
  // past them.
  WIDE_INLINE void part(uint32_t* dst, __m256i s, int n, __m256i lanes) const {
    __m256i slo, shi;
    unpack(s, &slo, &shi);
    const __m256i d = op == Op::Copy ? s : _mm256_maskload_epi32((const int*)dst, lanes);
    __m256i out = combine(d, slo, shi);
    if (op == Op::Over) {
      const __m256i alpha = _mm256_set1_epi32((int)0xFF000000u);
      const __m256i clear = _mm256_cmpeq_epi32(
          _mm256_and_si256(_mm256_packus_epi16(slo, shi), alpha), _mm256_setzero_si256());
      // The lanes past the last whole four, which the narrow loops draw one at a time.
      const __m256i single = _mm256_cmpgt_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                                _mm256_set1_epi32((n & ~3) - 1));
      out = _mm256_blendv_epi8(out, d, _mm256_and_si256(clear, single));
    }
    _mm256_maskstore_epi32((int*)dst, lanes, out);
  }
};

WIDE_INLINE __m256i first_lanes(int n) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

template <Op op, bool plain>
WIDE void row_wide(uint32_t* dst, const uint32_t* src, int n, const Paint& paint) {
  const Wide<op, plain> blend(paint);
  int i = 0;
  for (; i + 8 <= n; i += 8)
    blend.template eight<true>(dst + i, _mm256_loadu_si256((const __m256i*)(src + i)));
  if (i < n) {
    const __m256i lanes = first_lanes(n - i);
    blend.part(dst + i, _mm256_maskload_epi32((const int*)(src + i), lanes), n - i, lanes);
  }
}

// Offsets in the picture of the pixels at source coordinates (u, v), 16.16 fixed point.
WIDE_INLINE __m256i offsets(__m256i u, __m256i v, __m256i pitch) {
  return _mm256_add_epi32(_mm256_madd_epi16(_mm256_srai_epi32(v, 16), pitch),
                          _mm256_srai_epi32(u, 16));
}

// As turned_rows, the source coordinates of eight pixels stepped at once in 32 bits (the
// caller has made sure they fit) and their pixels gathered in one load.
template <Op op, bool plain>
WIDE void turned_rows_wide(const Target& t, const Source& s, const Window& win, const Box& box,
                           Steps st, const Paint& paint) {
  const Wide<op, plain> blend(paint);
  const int* px = (const int*)s.pixels;
  const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i lane_u = _mm256_mullo_epi32(iota, _mm256_set1_epi32((int)st.du));
  const __m256i lane_v = _mm256_mullo_epi32(iota, _mm256_set1_epi32((int)st.dv));
  const __m256i step_u = _mm256_set1_epi32((int)(st.du * 8));
  const __m256i step_v = _mm256_set1_epi32((int)(st.dv * 8));
  const __m256i pitch = _mm256_set1_epi32(s.pitch);
  Rows rows(st, win);
  for (int y = box.y1; y < box.y2; ++y, st.u0 += st.du_row, st.v0 += st.dv_row, rows.next()) {
    int lo, hi;
    rows.span(box, &lo, &hi);
    if (lo >= hi) continue;
    uint32_t* out = t.pixels + (size_t)y * t.pitch;
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32((int)(st.u0 + st.du * lo)), lane_u);
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32((int)(st.v0 + st.dv * lo)), lane_v);
    int x = lo;
    for (; x + 8 <= hi; x += 8) {
      blend.template eight<false>(out + x, _mm256_i32gather_epi32(px, offsets(u, v, pitch), 4));
      u = _mm256_add_epi32(u, step_u), v = _mm256_add_epi32(v, step_v);
    }
    if (x < hi) {
      const __m256i lanes = first_lanes(hi - x);
      const __m256i p =
          _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), px, offsets(u, v, pitch), lanes, 4);
      blend.part(out + x, p, hi - x, lanes);
    }
  }
}

bool wide_supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#else
bool wide_supported() { return false; }
#endif

// Whether the wide loops run: where the processor has them, unless a test asked for the others.
std::atomic<bool> wide_on{wide_supported()};

RowFn row_for(const Paint& paint) {
  const bool plain = paint.plain();
#if Q4_WIDE
  if (wide_on.load(std::memory_order_relaxed)) switch (paint.op) {
      case Op::Copy: return plain ? copy_plain : row_wide<Op::Copy, false>;
      case Op::Add: return plain ? row_wide<Op::Add, true> : row_wide<Op::Add, false>;
      default: return plain ? row_wide<Op::Over, true> : row_wide<Op::Over, false>;
    }
#endif
  switch (paint.op) {
    case Op::Copy: return plain ? copy_plain : row<Op::Copy, false>;
    case Op::Add: return plain ? row<Op::Add, true> : row<Op::Add, false>;
    default: return plain ? row<Op::Over, true> : row<Op::Over, false>;
  }
}

using TurnedFn = void (*)(const Target&, const Source&, const Window&, const Box&, Steps,
                          const Paint&);

template <Op op, bool plain>
TurnedFn turned_for(const Source& s, const Window& win, const Steps& st) {
#if Q4_WIDE
  // The wide loops step coordinates in 32 bits and multiply rows by the pitch in 16: pictures
  // and steps far beyond any sprite's take the narrow ones.
  constexpr int64_t most = 1 << 26;
  if (wide_on.load(std::memory_order_relaxed) && s.pitch > 0 && s.pitch < 32768 &&
      win.x2 < 32768 && win.y2 <= 32768 && std::llabs(st.du) < most && std::llabs(st.dv) < most)
    return turned_rows_wide<op, plain>;
#endif
  return turned_rows<op, plain>;
}

}  // namespace

bool wide_rows_available() { return wide_supported(); }
void use_baseline_rows(bool baseline) { wide_on = !baseline && wide_supported(); }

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

namespace {

// A turned sprite worked out once: its rows, their spans and the row loop that draws them.
struct Turn {
  Window win;
  Box box;  // inside the target's clip
  Steps st;  // at the box's first row
  TurnedFn fn;
};

// False when the sprite can put no pixel inside the target's columns.
bool plan_turn(const Target& t, const Source& s, double cx, double cy, double scale,
               double angle, bool mirror, const Paint& paint, Turn* turn) {
  if (!(scale > 0) || s.w <= 0 || s.h <= 0) return false;
  const double c = std::cos(angle), sn = std::sin(angle);
  // Frame offset from the centre to source coordinates: turn back, unscale, (unmirror).
  double a11 = c / scale, a12 = sn / scale, a21 = -sn / scale, a22 = c / scale;
  if (mirror) a11 = -a11, a12 = -a12;
  const Window win = window_of(s);
  if (win.x1 >= win.x2 || win.y1 >= win.y2) return false;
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
  // Clipped to the target's rows, not to a drawing band's: the steps start from the first row
  // the target shows, so both bands cut their rows out of one and the same picture.
  const int by1 = std::max(t.y1, (int)std::max(std::floor(top) - 1, -1e6));
  const int by2 = std::min(t.y2, (int)std::min(std::ceil(bottom) + 1, 1e6));
  if (bx1 >= bx2 || by1 >= by2) return false;
  // Source coordinates in 16.16 fixed point, stepped exactly from pixel to pixel and row to row.
  Steps st;
  st.du = std::llround(a11 * 65536), st.dv = std::llround(a21 * 65536);
  st.du_row = std::llround(a12 * 65536), st.dv_row = std::llround(a22 * 65536);
  // ...of the pixel centre at x = 0 of the first row.
  const double dx = 0.5 - cx, dy = by1 + 0.5 - cy;
  st.u0 = std::llround((s.w * 0.5 + a11 * dx + a12 * dy) * 65536);
  st.v0 = std::llround((s.h * 0.5 + a21 * dx + a22 * dy) * 65536);
  const bool plain = paint.plain();
  TurnedFn fn;
  switch (paint.op) {
    case Op::Copy:
      fn = plain ? turned_for<Op::Copy, true>(s, win, st)
                 : turned_for<Op::Copy, false>(s, win, st);
      break;
    case Op::Add:
      fn = plain ? turned_for<Op::Add, true>(s, win, st) : turned_for<Op::Add, false>(s, win, st);
      break;
    default:
      fn = plain ? turned_for<Op::Over, true>(s, win, st)
                 : turned_for<Op::Over, false>(s, win, st);
  }
  *turn = Turn{win, Box{bx1, by1, bx2, by2}, st, fn};
  return true;
}

// The rows y1 <= y < y2 of a planned sprite. Skipping k rows steps the coordinates k rows on
// (exact in fixed point), so the rows come out as they would in a draw from the top.
void draw_turn(const Target& t, const Source& s, const Turn& turn, const Paint& paint, int y1,
               int y2) {
  Box box = turn.box;
  Steps st = turn.st;
  if (y1 > box.y1) {
    const int64_t k = y1 - box.y1;
    st.u0 += k * st.du_row, st.v0 += k * st.dv_row;
    box.y1 = y1;
  }
  box.y2 = std::min(box.y2, y2);
  if (box.y1 >= box.y2) return;
  turn.fn(t, s, turn.win, box, st, paint);
}

}  // namespace

void draw_turned(const Target& t, const Source& s, double cx, double cy, double scale,
                 double angle, bool mirror, const Paint& paint) {
  Turn turn;
  if (plan_turn(t, s, cx, cy, scale, angle, mirror, paint, &turn))
    draw_turn(t, s, turn, paint, t.y1, t.y2);
}

// ---- recorded drawing in two bands ----

namespace {

struct Command {
  Target target;
  Source source;
  Paint paint;
  bool turned, mirror;
  double x, y, scale, angle;
  int reach_top, reach_bottom;  // turned: no row of it lies outside these
  bool fill = false;  // the target's clip filled with `colour` instead
  uint32_t colour = 0;
};

void run(const std::vector<Command>& commands, int band_y1, int band_y2) {
  for (const Command& c : commands) {
    const int y1 = std::max(c.target.y1, band_y1), y2 = std::min(c.target.y2, band_y2);
    if (y1 >= y2) continue;
    if (c.fill) {
      for (int y = y1; y < y2; ++y)
        std::fill_n(c.target.pixels + (size_t)y * c.target.pitch + c.target.x1,
                    std::max(c.target.x2 - c.target.x1, 0), c.colour);
    } else if (c.turned) {
      // Most sprites lie wholly in the other band: passed over before any trigonometry.
      if (c.reach_bottom <= y1 || c.reach_top >= y2) continue;
      Turn turn;
      if (plan_turn(c.target, c.source, c.x, c.y, c.scale, c.angle, c.mirror, c.paint, &turn))
        draw_turn(c.target, c.source, turn, c.paint, y1, y2);
    } else {
      Target t = c.target;
      t.y1 = y1, t.y2 = y2;
      draw_upright(t, c.source, (int)c.x, (int)c.y, c.paint);
    }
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
  // The last job whose second band a thread has taken. On a busy machine the helper may not
  // get a core for a while: this thread then draws the second band itself rather than wait.
  std::atomic<long> taken{0};
  bool quit = false;
  std::thread helper;

  bool take(long n) {  // true for the one thread that takes job n's second band
    long last = taken.load();
    while (last < n)
      if (taken.compare_exchange_weak(last, n)) return true;
    return false;
  }

  void help() {
    long seen = 0;
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait(lock, [&] { return quit || job != seen; });
      if (quit) return;
      seen = job;
      lock.unlock();
      if (!take(seen)) continue;  // drawn already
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
                                      1.0, 0.0, 0, 0});
}

void Painter::fill(const Target& target, uint32_t colour) {
  Command c{target, Source{}, Paint{}, false, false, 0, 0, 1.0, 0.0, 0, 0};
  c.fill = true, c.colour = colour;
  shared_->commands.push_back(c);
}

void Painter::turned(const Target& target, const Source& source, double cx, double cy,
                     double scale, double angle, bool mirror, const Paint& paint) {
  // The turned picture stays within the circle through its window's farthest corner.
  const Window w = window_of(source);
  double reach = 0;
  if (w.x1 < w.x2 && w.y1 < w.y2 && scale > 0 && scale < 1e6) {
    const double dx = std::max(std::fabs(w.x1 - source.w * 0.5), std::fabs(w.x2 - source.w * 0.5));
    const double dy = std::max(std::fabs(w.y1 - source.h * 0.5), std::fabs(w.y2 - source.h * 0.5));
    reach = std::sqrt(dx * dx + dy * dy) * scale;
  } else if (!(scale < 1e6)) {
    reach = 1e7;  // left to the drawing to judge
  }
  const int top = (int)std::max(std::floor(cy - reach) - 2, -1e7);
  const int bottom = (int)std::min(std::ceil(cy + reach) + 2, 1e7);
  shared_->commands.push_back(
      Command{target, source, paint, true, mirror, cx, cy, scale, angle, top, bottom});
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
  if (s.take(job)) {  // the helper has not started: no use waiting for it
    run(s.commands, s.split, 1 << 30);
    s.commands.clear();
    return;
  }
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
