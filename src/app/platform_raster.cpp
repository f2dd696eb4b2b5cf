// Row loops of the software sprite path. A frame of play blends about six million sprite pixels,
// so the rows run four pixels at a time in SSE2 (every x86-64 has it), skipping groups that
// are all transparent and storing groups that are all opaque; turned sprites first gather
// their row of nearest source pixels, then blend it like an upright row.
#include "app/platform_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

template <Op op, bool plain>
inline void row_tail(uint32_t* dst, const uint32_t* src, int n, const Paint& paint) {
  for (int i = 0; i < n; ++i) {
    uint32_t s = plain ? src[i] : modulate(src[i], paint);
    if (op == Op::Copy) dst[i] = s | 0xFF000000u;
    else if (op == Op::Over) dst[i] = over(dst[i], s);
    else dst[i] = add(dst[i], s);
  }
}

#if defined(__SSE2__)

inline __m128i div255x8(__m128i x) {  // 16-bit lanes up to 255 * 255, rounded
  return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

template <Op op, bool plain>
void row(uint32_t* dst, const uint32_t* src, int n, const Paint& paint) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha = _mm_set1_epi32((int)0xFF000000u);
  const __m128i full = _mm_set1_epi16(255);
  const __m128i mul = _mm_set_epi16((short)paint.mul_a, (short)paint.mul_r, (short)paint.mul_g,
                                    (short)paint.mul_b, (short)paint.mul_a, (short)paint.mul_r,
                                    (short)paint.mul_g, (short)paint.mul_b);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128((const __m128i*)(src + i));
    if (op != Op::Copy && _mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
    if (op == Op::Over && plain &&
        _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha)) == 0xFFFF) {
      _mm_storeu_si128((__m128i*)(dst + i), s);
      continue;
    }
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    if (!plain) {
      slo = div255x8(_mm_mullo_epi16(slo, mul));
      shi = div255x8(_mm_mullo_epi16(shi, mul));
    }
    if (op == Op::Copy) {
      _mm_storeu_si128((__m128i*)(dst + i), _mm_or_si128(_mm_packus_epi16(slo, shi), alpha));
      continue;
    }
    const __m128i d = _mm_loadu_si128((const __m128i*)(dst + i));
    if (op == Op::Add) {
      _mm_storeu_si128((__m128i*)(dst + i), _mm_adds_epu8(d, _mm_packus_epi16(slo, shi)));
      continue;
    }
    const __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
    const __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
    __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
    dlo = _mm_add_epi16(div255x8(_mm_mullo_epi16(dlo, _mm_sub_epi16(full, alo))), slo);
    dhi = _mm_add_epi16(div255x8(_mm_mullo_epi16(dhi, _mm_sub_epi16(full, ahi))), shi);
    _mm_storeu_si128((__m128i*)(dst + i), _mm_packus_epi16(dlo, dhi));
  }
  row_tail<op, plain>(dst + i, src + i, n - i, paint);
}

#else

template <Op op, bool plain>
void row(uint32_t* dst, const uint32_t* src, int n, const Paint& paint) {
  row_tail<op, plain>(dst, src, n, paint);
}

#endif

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

// First and one-past-last x of a row where the coordinate t0 + dt * x (fixed point 16.16)
// lies in [0, size): the float estimate, then corrected at the ends, which settles the middle
// too since the coordinate is linear in x.
void span(int64_t t0, int64_t dt, int size, int* lo, int* hi) {
  const int64_t limit = (int64_t)size << 16;
  if (dt == 0) {
    if (t0 < 0 || t0 >= limit) *hi = *lo;
    return;
  }
  double a = (double)(0 - t0) / (double)dt, b = (double)(limit - t0) / (double)dt;
  if (a > b) std::swap(a, b);
  const double first = std::floor(a) - 1, last = std::ceil(b) + 1;  // a little wide
  if (first > *lo) *lo = first >= *hi ? *hi : (int)first;
  if (last < *hi) *hi = last <= *lo ? *lo : (int)last;
  auto inside = [&](int x) {
    const int64_t t = t0 + dt * x;
    return t >= 0 && t < limit;
  };
  while (*lo < *hi && !inside(*lo)) ++*lo;
  while (*hi > *lo && !inside(*hi - 1)) --*hi;
}

}  // namespace

void blend_row(uint32_t* dst, const uint32_t* src, int n, const Paint& paint) {
  if (n > 0) row_for(paint)(dst, src, n, paint);
}

void draw_upright(const Target& t, const Source& s, int x, int y, const Paint& paint) {
  const int x1 = std::max(x, t.x1), x2 = std::min(x + s.w, t.x2);
  const int y1 = std::max(y, t.y1), y2 = std::min(y + s.h, t.y2);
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
  const double hw = s.w * scale * 0.5, hh = s.h * scale * 0.5;
  const double ex = std::fabs(hw * c) + std::fabs(hh * sn);
  const double ey = std::fabs(hw * sn) + std::fabs(hh * c);
  const int bx1 = std::max(t.x1, (int)std::floor(cx - ex) - 1);
  const int bx2 = std::min(t.x2, (int)std::ceil(cx + ex) + 1);
  const int by1 = std::max(t.y1, (int)std::floor(cy - ey) - 1);
  const int by2 = std::min(t.y2, (int)std::ceil(cy + ey) + 1);
  if (bx1 >= bx2 || by1 >= by2) return;
  const RowFn fn = row_for(paint);
  const int64_t du = std::llround(a11 * 65536), dv = std::llround(a21 * 65536);
  constexpr int kChunk = 1024;
  uint32_t gathered[kChunk];
  for (int y = by1; y < by2; ++y) {
    // Source coordinates of the pixel centre at x = 0 of this row.
    const double dx = 0.5 - cx, dy = y + 0.5 - cy;
    const int64_t u0 = std::llround((s.w * 0.5 + a11 * dx + a12 * dy) * 65536);
    const int64_t v0 = std::llround((s.h * 0.5 + a21 * dx + a22 * dy) * 65536);
    int lo = bx1, hi = bx2;
    span(u0, du, s.w, &lo, &hi);
    span(v0, dv, s.h, &lo, &hi);
    uint32_t* out = t.pixels + (size_t)y * t.pitch;
    for (int x = lo; x < hi; x += kChunk) {
      const int n = std::min(kChunk, hi - x);
      int64_t u = u0 + du * x, v = v0 + dv * x;
      for (int i = 0; i < n; ++i, u += du, v += dv)
        gathered[i] = s.pixels[(size_t)(v >> 16) * s.pitch + (size_t)(u >> 16)];
      fn(out + x, gathered, n, paint);
    }
  }
}

}  // namespace q4::plat::raster
