#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vortane::host::render::raster {
namespace {

inline uint32_t div255(uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

// A premultiplied pixel over dst.
inline void over(uint8_t* dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if (a == 0) return;
  if (a == 255) {
    dst[0] = static_cast<uint8_t>(r);
    dst[1] = static_cast<uint8_t>(g);
    dst[2] = static_cast<uint8_t>(b);
    dst[3] = 255;
    return;
  }
  const uint32_t keep = 255 - a;
  dst[0] = static_cast<uint8_t>(r + div255(dst[0] * keep));
  dst[1] = static_cast<uint8_t>(g + div255(dst[1] * keep));
  dst[2] = static_cast<uint8_t>(b + div255(dst[2] * keep));
  dst[3] = static_cast<uint8_t>(a + div255(dst[3] * keep));
}

inline void over_toned(uint8_t* dst, const uint8_t* s, Tone tone) {
  if (tone == kFullTone)
    over(dst, s[0], s[1], s[2], s[3]);
  else
    over(dst, (s[0] * tone) >> 8, (s[1] * tone) >> 8, (s[2] * tone) >> 8, s[3]);
}

inline uint8_t* at(const Canvas& canvas, int32_t x, int32_t y) {
  return canvas.data + (static_cast<size_t>(y) * canvas.stride + static_cast<size_t>(x)) * 4;
}

inline const uint8_t* at(const Image& image, int32_t x, int32_t y) {
  return &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
}

inline uint32_t load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The first pixel from k on (before n) whose alpha is not `alpha`, looked
// at four pixels at a time where SSE2 is there.
inline int64_t run_end(const uint8_t* s, int64_t k, int64_t n, uint8_t alpha) {
#if defined(__SSE2__)
  const __m128i want = _mm_set1_epi8(static_cast<char>(alpha));
  for (; k + 4 <= n; k += 4) {
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k * 4));
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(px, want)) & 0x8888) != 0x8888) break;
  }
#endif
  while (k < n && s[k * 4 + 3] == alpha) ++k;
  return k;
}

// A run of premultiplied pixels over dst, as over() does pixel by pixel: each
// channel c + div255(dst × (255 - alpha)), which an opaque pixel turns into
// itself. Four pixels at a time in 16-bit lanes where SSE2 is there: every
// sum stays below 65536, so the result is the same to the bit.
void over_run_wide(uint8_t* d, const uint8_t* p, int64_t n) {
  int64_t k = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
  const auto div255 = [half](__m128i v) {
    const __m128i t = _mm_add_epi16(v, half);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  for (; k + 4 <= n; k += 4) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k * 4));
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k * 4));
    __m128i halves[2];
    for (int i = 0; i < 2; ++i) {
      const __m128i s16 = i == 0 ? _mm_unpacklo_epi8(src, zero) : _mm_unpackhi_epi8(src, zero);
      const __m128i d16 = i == 0 ? _mm_unpacklo_epi8(dst, zero) : _mm_unpackhi_epi8(dst, zero);
      // Each pixel's alpha in all four of its lanes.
      const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
      // Held to the low byte as the scalar store holds it, not saturated.
      halves[i] = _mm_and_si128(_mm_add_epi16(s16, div255(_mm_mullo_epi16(d16, _mm_sub_epi16(full, alpha)))), full);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k * 4), _mm_packus_epi16(halves[0], halves[1]));
  }
#endif
  for (; k < n; ++k) over(d + k * 4, p[k * 4], p[k * 4 + 1], p[k * 4 + 2], p[k * 4 + 3]);
}

// The same, short runs (the edges of a sprite or needle) pixel by pixel in place.
inline void over_run(uint8_t* d, const uint8_t* p, int64_t n) {
  if (n >= 4) {
    over_run_wide(d, p, n);
    return;
  }
  for (int64_t k = 0; k < n; ++k) over(d + k * 4, p[k * 4], p[k * 4 + 1], p[k * 4 + 2], p[k * 4 + 3]);
}

// A run of pixels copied: short ones, as a text's mostly are, without a call.
inline void copy_run(uint8_t* d, const uint8_t* p, int64_t n) {
  if (n > 8) {
    std::memcpy(d, p, static_cast<size_t>(n) * 4);
    return;
  }
  for (int64_t k = 0; k < n; ++k) std::memcpy(d + k * 4, p + k * 4, 4);
}

// Two pixels mixed, w of 256 towards b, two channels a lane (each lane holds
// at most 255 × 256, so lanes never spill into each other). w = 0 gives a exactly.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t rb = (((a & 0x00FF00FFu) * (256 - w) + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  const uint32_t ga = (((a >> 8) & 0x00FF00FFu) * (256 - w) + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
  return rb | ga;
}

// What sampling reads of a picture, held in locals: the drawing loop stores
// bytes, which as far as the compiler knows might be any of these fields.
struct Source {
  const uint8_t* data;
  int32_t width, height;
  double width_d, height_d;
  size_t stride;
  const uint8_t* occupied;  // a Picture's blocks, or null
  int32_t block_columns;
};

Source source_of(const Image& src, const uint8_t* occupied, int32_t block_columns) {
  return Source{src.rgba.data(),
                src.width,
                src.height,
                static_cast<double>(src.width),
                static_cast<double>(src.height),
                static_cast<size_t>(src.width) * 4,
                occupied,
                block_columns};
}

// Where sampling stands along one row: step k's pixel centre mapped into the
// picture, (u, v), summed from the row's first pixel one step after another,
// so that every way of sampling the row finds the same coordinates to the bit.
struct RowWalk {
  double u, v;
  int32_t k;
  double step_u, step_v;
  void step() {
    u += step_u;
    v += step_v;
    ++k;
  }
  void to(int32_t target) {
    while (k < target) step();
  }
};

// Bilinear sample at continuous (u, v) into out (a premultiplied pixel, red in
// the low byte); false when nothing of the picture is there. With `occupied`,
// a sample whose four texels lie in an empty block is known to be transparent
// without reading them.
//
// Where SSE2 is there (every x86-64), x and y go through the same IEEE
// operations side by side, and the channels are mixed in 16-bit lanes: each
// channel's (a (256 - w) + b w) >> 8 is at most 255 × 256 before the shift,
// as in mix(), so the pixels come out the same to the bit.
[[gnu::always_inline]] inline bool sample(const Source& src, double u, double v, uint32_t& out) {
#if defined(__SSE2__)
  const __m128d f = _mm_sub_pd(_mm_set_pd(v, u), _mm_set1_pd(0.5));  // fx, fy
  // The comparisons also turn NaN away before anything is converted.
  const __m128d inside =
      _mm_and_pd(_mm_cmpgt_pd(f, _mm_set1_pd(-1.0)), _mm_cmplt_pd(f, _mm_set_pd(src.height_d, src.width_d)));
  if (_mm_movemask_pd(inside) != 3) return false;
  // Truncating a value above -1 after adding 1 is its floor plus 1.
  const __m128i corner = _mm_sub_epi32(_mm_cvttpd_epi32(_mm_add_pd(f, _mm_set1_pd(1.0))), _mm_set1_epi32(1));
  const int32_t x0 = _mm_cvtsi128_si32(corner);
  const int32_t y0 = _mm_cvtsi128_si32(_mm_shuffle_epi32(corner, 1));
  if (src.occupied != nullptr && src.occupied[((y0 + 1) >> 3) * src.block_columns + ((x0 + 1) >> 3)] == 0) return false;
  const __m128i weights = _mm_cvttpd_epi32(
      _mm_add_pd(_mm_mul_pd(_mm_sub_pd(f, _mm_cvtepi32_pd(corner)), _mm_set1_pd(256.0)), _mm_set1_pd(0.5)));
  const auto wx = static_cast<uint32_t>(_mm_cvtsi128_si32(weights));
  const auto wy = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(weights, 1)));
#else
  const double fx = u - 0.5;
  const double fy = v - 0.5;
  // The comparisons also turn NaN away before anything is converted.
  if (!(fx > -1.0 && fx < src.width_d && fy > -1.0 && fy < src.height_d)) return false;
  // Truncating a value above -1 after adding 1 is its floor plus 1.
  const int32_t x0 = static_cast<int32_t>(fx + 1.0) - 1;
  const int32_t y0 = static_cast<int32_t>(fy + 1.0) - 1;
  if (src.occupied != nullptr && src.occupied[((y0 + 1) >> 3) * src.block_columns + ((x0 + 1) >> 3)] == 0) return false;
  const uint32_t wx = static_cast<uint32_t>((fx - x0) * 256.0 + 0.5);
  const uint32_t wy = static_cast<uint32_t>((fy - y0) * 256.0 + 0.5);
#endif
  uint32_t p00, p10, p01, p11;
  if (x0 >= 0 && y0 >= 0 && x0 + 1 < src.width && y0 + 1 < src.height) {
    const uint8_t* row = src.data + static_cast<size_t>(y0) * src.stride + static_cast<size_t>(x0) * 4;
    p00 = load(row);
    p10 = load(row + 4);
    p01 = load(row + src.stride);
    p11 = load(row + src.stride + 4);
  } else {
    auto texel = [&src](int32_t x, int32_t y) {
      return x >= 0 && y >= 0 && x < src.width && y < src.height
                 ? load(src.data + static_cast<size_t>(y) * src.stride + static_cast<size_t>(x) * 4)
                 : 0u;
    };
    p00 = texel(x0, y0);
    p10 = texel(x0 + 1, y0);
    p01 = texel(x0, y0 + 1);
    p11 = texel(x0 + 1, y0 + 1);
  }
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // Left and right texels of both rows, a channel a lane: top row, then bottom.
  const __m128i left =
      _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int32_t>(p01), static_cast<int32_t>(p00)), zero);
  const __m128i right =
      _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int32_t>(p11), static_cast<int32_t>(p10)), zero);
  const __m128i across =
      _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(left, _mm_set1_epi16(static_cast<int16_t>(256 - wx))),
                                   _mm_mullo_epi16(right, _mm_set1_epi16(static_cast<int16_t>(wx)))),
                     8);
  const __m128i down = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(across, _mm_set1_epi16(static_cast<int16_t>(256 - wy))),
                    _mm_mullo_epi16(_mm_unpackhi_epi64(across, across), _mm_set1_epi16(static_cast<int16_t>(wy)))),
      8);
  out = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(down, down)));
#else
  out = mix(mix(p00, p10, wx), mix(p01, p11, wx), wy);
#endif
  return (out >> 24) != 0;
}

// A premultiplied pixel (red in the low byte) over dst, dimmed by `tone`:
// what over_toned does, an opaque pixel at full tone stored whole.
[[gnu::always_inline]] inline void put(uint8_t* dst, uint32_t p, Tone tone) {
  if (tone == kFullTone && (p >> 24) == 255) {
    std::memcpy(dst, &p, 4);
    return;
  }
  uint8_t px[4];
  std::memcpy(px, &p, 4);
  over_toned(dst, px, tone);
}

#if defined(__x86_64__) || defined(__i386__)
#define VORTANE_GATHERS 1

// Eight channels a mixed towards b, each by twice its weight (w2 = 2 w):
// what mix() does, a + floor((b - a) w / 256).
inline __m128i mix_towards(__m128i a, __m128i b, __m128i w2) {
  return _mm_add_epi16(a, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 7), w2));
}

// Four 32-bit weights as 16-bit pairs: w0 w0 w1 w1 w2 w2 w3 w3.
inline __m128i pairs_of(__m128i weights) {
  const __m128i packed = _mm_packs_epi32(weights, weights);
  return _mm_unpacklo_epi16(packed, packed);
}

// Four samples of a row at once, steps k0 onwards while four remain: what
// sample() and put() do pixel by pixel, with the same IEEE operations on
// the coordinates and the same integers on the channels, the texels fetched
// with gathers where some lie beyond the picture. Leaves `walk` at the first
// step left undone.
[[gnu::target("avx2")]] void sample_four_at_a_time(const Source& src, RowWalk& walk, int32_t k1, uint8_t* d,
                                                   Tone tone) {
  const __m256d half = _mm256_set1_pd(0.5), minus_one = _mm256_set1_pd(-1.0), one = _mm256_set1_pd(1.0);
  const __m256d width = _mm256_set1_pd(src.width_d), height = _mm256_set1_pd(src.height_d);
  const __m256d scale = _mm256_set1_pd(256.0);
  // Where a sum (u or v) lies a texel inside the picture.
  const __m128d near_edge = _mm_set1_pd(0.5), far_edge = _mm_setr_pd(src.width_d - 1.5, src.height_d - 1.5);
  const __m128i ones = _mm_set1_epi32(1), w = _mm_set1_epi32(src.width), h = _mm_set1_epi32(src.height);
  const __m128i zero = _mm_setzero_si128();
  const auto* texels = reinterpret_cast<const int*>(src.data);
  // In locals: the pixels stored are bytes, which might be the walk as far
  // as the compiler knows.
  double u = walk.u, v = walk.v;
  const double step_u = walk.step_u, step_v = walk.step_v;
  int32_t k = walk.k;
  // A sample in an empty block finds nothing whether or not the block is
  // looked at: the blocks are looked at only after four samples that drew
  // nothing, so that inked stretches are not slowed by them.
  bool look_at_blocks = src.occupied != nullptr;
  for (; k + 4 <= k1; k += 4) {
    const double u1 = u + step_u, u2 = u1 + step_u, u3 = u2 + step_u;
    const double v1 = v + step_v, v2 = v1 + step_v, v3 = v2 + step_v;
    const __m256d fx = _mm256_sub_pd(_mm256_setr_pd(u, u1, u2, u3), half);
    const __m256d fy = _mm256_sub_pd(_mm256_setr_pd(v, v1, v2, v3), half);
    // The sums go one way along a row, so when the first and the last of the
    // four lie a texel inside the picture, all four do, with every texel they
    // read (fx from 0 to width - 2 gives x0 from 0 to width - 2): the tests
    // below would pass every lane. NaN is never within.
    const __m128d first = _mm_setr_pd(u, v), last = _mm_setr_pd(u3, v3);
    const bool within =
        _mm_movemask_pd(_mm_and_pd(_mm_and_pd(_mm_cmpge_pd(first, near_edge), _mm_cmple_pd(first, far_edge)),
                                   _mm_and_pd(_mm_cmpge_pd(last, near_edge), _mm_cmple_pd(last, far_edge)))) == 3;
    u = u3 + step_u;
    v = v3 + step_v;
    __m256d gx = fx, gy = fy;
    __m128i lanes = _mm_set1_epi32(-1);
    if (!within) {
      // The comparisons also turn NaN away; lanes outside are zeroed before
      // anything is converted.
      const __m256d inside =
          _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(fx, minus_one, _CMP_GT_OQ), _mm256_cmp_pd(fx, width, _CMP_LT_OQ)),
                        _mm256_and_pd(_mm256_cmp_pd(fy, minus_one, _CMP_GT_OQ), _mm256_cmp_pd(fy, height, _CMP_LT_OQ)));
      if (_mm256_movemask_pd(inside) == 0) continue;
      gx = _mm256_and_pd(fx, inside);
      gy = _mm256_and_pd(fy, inside);
      // All ones where inside: the low half of each lane's mask.
      lanes = _mm_castps_si128(_mm_shuffle_ps(_mm256_castps256_ps128(_mm256_castpd_ps(inside)),
                                              _mm256_extractf128_ps(_mm256_castpd_ps(inside), 1), 0x88));
    }
    // Truncating a value above -1 after adding 1 is its floor plus 1. The
    // corner is found twice, as integers for the texels and truncated as
    // doubles for the weights, which then need not wait for the conversions.
    const __m256d x1 = _mm256_add_pd(gx, one), y1 = _mm256_add_pd(gy, one);
    const __m128i x0 = _mm_sub_epi32(_mm256_cvttpd_epi32(x1), ones);
    const __m128i y0 = _mm_sub_epi32(_mm256_cvttpd_epi32(y1), ones);
    const __m256d x0_d = _mm256_sub_pd(_mm256_round_pd(x1, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC), one);
    const __m256d y0_d = _mm256_sub_pd(_mm256_round_pd(y1, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC), one);
    if (look_at_blocks) {
      // Lanes outside read block 0: their coordinates were zeroed.
      alignas(16) int32_t block[4];
      _mm_store_si128(
          reinterpret_cast<__m128i*>(block),
          _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(_mm_add_epi32(y0, ones), 3), _mm_set1_epi32(src.block_columns)),
                        _mm_srai_epi32(_mm_add_epi32(x0, ones), 3)));
      const __m128i found = _mm_setr_epi32(src.occupied[block[0]], src.occupied[block[1]], src.occupied[block[2]],
                                           src.occupied[block[3]]);
      lanes = _mm_andnot_si128(_mm_cmpeq_epi32(found, zero), lanes);
      if (_mm_movemask_epi8(lanes) == 0) continue;
    }
    const __m128i wx = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(gx, x0_d), scale), half));
    const __m128i wy = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(gy, y0_d), scale), half));
    const __m128i at = _mm_add_epi32(_mm_mullo_epi32(y0, w), x0);
    __m128i p00, p10, p01, p11;
    // Every lane's four texels in the picture (lanes outside it were zeroed
    // to texel 0, 0): two pairs a lane, loaded as they lie. Gathers would do,
    // but plain loads are faster on CPUs that microcode gathers.
    auto load_pairs = [&] {
      alignas(16) int32_t texel[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(texel), at);
      __m128i top[2], bottom[2];
      for (int i = 0; i < 2; ++i) {
        const int* a = texels + texel[2 * i];
        const int* b = texels + texel[2 * i + 1];
        top[i] = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
        bottom[i] = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + src.width)),
                                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + src.width)));
      }
      // [left, right] of lanes 0 and 1, then of lanes 2 and 3: lefts and rights apart.
      p00 = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(top[0]), _mm_castsi128_ps(top[1]), 0x88));
      p10 = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(top[0]), _mm_castsi128_ps(top[1]), 0xDD));
      p01 = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(bottom[0]), _mm_castsi128_ps(bottom[1]), 0x88));
      p11 = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(bottom[0]), _mm_castsi128_ps(bottom[1]), 0xDD));
    };
    if (within) {
      load_pairs();
    } else {
      // Texels beyond the picture read as transparent.
      const __m128i left_in = _mm_cmpgt_epi32(x0, _mm_set1_epi32(-1));
      const __m128i right_in = _mm_cmplt_epi32(_mm_add_epi32(x0, ones), w);
      const __m128i top_in = _mm_cmpgt_epi32(y0, _mm_set1_epi32(-1));
      const __m128i bottom_in = _mm_cmplt_epi32(_mm_add_epi32(y0, ones), h);
      const __m128i interior = _mm_and_si128(_mm_and_si128(left_in, right_in), _mm_and_si128(top_in, bottom_in));
      if (_mm_movemask_epi8(interior) == 0xFFFF) {
        load_pairs();
      } else {
        p00 = _mm_mask_i32gather_epi32(zero, texels, at, _mm_and_si128(lanes, _mm_and_si128(left_in, top_in)), 4);
        p10 = _mm_mask_i32gather_epi32(zero, texels, _mm_add_epi32(at, ones),
                                       _mm_and_si128(lanes, _mm_and_si128(right_in, top_in)), 4);
        p01 = _mm_mask_i32gather_epi32(zero, texels, _mm_add_epi32(at, w),
                                       _mm_and_si128(lanes, _mm_and_si128(left_in, bottom_in)), 4);
        p11 = _mm_mask_i32gather_epi32(zero, texels, _mm_add_epi32(_mm_add_epi32(at, w), ones),
                                       _mm_and_si128(lanes, _mm_and_si128(right_in, bottom_in)), 4);
      }
    }
    // Each mix as sample() does it, (a (256 - w) + b w) >> 8, taken as
    // a + floor((b - a) w / 256): 256 a leaves the floor whole. (b - a) 128
    // and 2 w fit 16 bits, and the high half of their product is that floor,
    // so each mix costs one multiplication. Lanes 0 and 1, then 2 and 3.
    const __m128i x_pairs = pairs_of(_mm_slli_epi32(wx, 1)), y_pairs = pairs_of(_mm_slli_epi32(wy, 1));
    const __m128i x_w[2] = {_mm_unpacklo_epi32(x_pairs, x_pairs), _mm_unpackhi_epi32(x_pairs, x_pairs)};
    const __m128i y_w[2] = {_mm_unpacklo_epi32(y_pairs, y_pairs), _mm_unpackhi_epi32(y_pairs, y_pairs)};
    __m128i down[2];
    for (int i = 0; i < 2; ++i) {
      auto widen = [i, zero](__m128i p) { return i == 0 ? _mm_unpacklo_epi8(p, zero) : _mm_unpackhi_epi8(p, zero); };
      const __m128i top = mix_towards(widen(p00), widen(p10), x_w[i]);
      const __m128i bottom = mix_towards(widen(p01), widen(p11), x_w[i]);
      down[i] = mix_towards(top, bottom, y_w[i]);
    }
    const __m128i pixels = _mm_packus_epi16(down[0], down[1]);
    const int found = _mm_movemask_ps(_mm_castsi128_ps(lanes));
    // Bytes 3, 7, 11 and 15 are the alphas.
    const bool all_opaque =
        (_mm_movemask_epi8(_mm_cmpeq_epi8(pixels, _mm_set1_epi32(-1))) & 0x8888) == 0x8888 && found == 0xF;
    if (tone == kFullTone && all_opaque) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k * 4), pixels);
      look_at_blocks = false;
      continue;
    }
    const int drawn = found & ~_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_srli_epi32(pixels, 24), zero)));
    look_at_blocks = src.occupied != nullptr && drawn == 0;
    alignas(16) uint32_t out[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(out), pixels);
    for (int i = 0; i < 4; ++i)
      if (((drawn >> i) & 1) != 0) put(d + (k + i) * 4, out[i], tone);
  }
  walk.u = u;
  walk.v = v;
  walk.k = k;
}

Sampling g_sampling = Sampling::widest;

bool wide_sampling() {
  static const bool gathers = __builtin_cpu_supports("avx2");
  return gathers && g_sampling == Sampling::widest;
}
#else
void sample_four_at_a_time(const Source&, RowWalk&, int32_t, uint8_t*, Tone) {}
bool wide_sampling() { return false; }
#endif

}  // namespace

void use_sampling(Sampling sampling) {
#if defined(VORTANE_GATHERS)
  g_sampling = sampling;
#else
  (void)sampling;
#endif
}

Rect Rect::intersect(const Rect& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

int32_t floor_within(double value, int32_t lo, int32_t hi) {
  if (!(value >= lo)) return lo;
  if (value >= hi) return hi;
  return static_cast<int32_t>(std::floor(value));
}

bool Affine::invert(Affine& out) const {
  const double det = a * d - b * c;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  out.a = d / det;
  out.b = -b / det;
  out.c = -c / det;
  out.d = a / det;
  out.e = -(out.a * e + out.b * f);
  out.f = -(out.c * e + out.d * f);
  return std::isfinite(out.e) && std::isfinite(out.f);
}

Rect Affine::cover(double w, double h, const Rect& clip) const {
  const double xs[4] = {x(0, 0), x(w, 0), x(0, h), x(w, h)};
  const double ys[4] = {y(0, 0), y(w, 0), y(0, h), y(w, h)};
  const auto [xmin, xmax] = std::minmax_element(xs, xs + 4);
  const auto [ymin, ymax] = std::minmax_element(ys, ys + 4);
  constexpr int32_t kFar = 1 << 28;
  const Rect r{floor_within(*xmin - 1.0, -kFar, kFar), floor_within(*ymin - 1.0, -kFar, kFar),
               floor_within(*xmax + 2.0, -kFar, kFar), floor_within(*ymax + 2.0, -kFar, kFar)};
  return r.intersect(clip);
}

void blit(Canvas dst, const Image& src, int32_t x, int32_t y, Tone tone) {
  // 64-bit sums: positions come from module data and may sit anywhere.
  const int64_t x0 = std::max<int64_t>(0, x), y0 = std::max<int64_t>(0, y);
  const int64_t x1 = std::min<int64_t>(dst.width, int64_t{x} + src.width);
  const int64_t y1 = std::min<int64_t>(dst.height, int64_t{y} + src.height);
  for (int64_t dy = y0; dy < y1; ++dy) {
    uint8_t* d = at(dst, static_cast<int32_t>(x0), static_cast<int32_t>(dy));
    const uint8_t* s = at(src, static_cast<int32_t>(x0 - x), static_cast<int32_t>(dy - y));
    const int64_t n = x1 - x0;
    if (tone != kFullTone) {
      for (int64_t k = 0; k < n; ++k) over_toned(d + k * 4, s + k * 4, tone);
      continue;
    }
    // Runs of opaque pixels are copied whole, transparent ones skipped.
    for (int64_t k = 0; k < n;) {
      const uint8_t a = s[k * 4 + 3];
      if (a == 0) {
        k = run_end(s, k + 1, n, 0);
        continue;
      }
      if (a != 255) {
        over(d + k * 4, s[k * 4], s[k * 4 + 1], s[k * 4 + 2], a);
        ++k;
        continue;
      }
      const int64_t end = run_end(s, k + 1, n, 255);
      std::memcpy(d + k * 4, s + k * 4, static_cast<size_t>(end - k) * 4);
      k = end;
    }
  }
}

namespace {

// The steps k in [0, n) at which u0 + k a may lie within [first - 0.5,
// end + 0.5), where a sample may read a texel of columns (rows) first to
// end - 1. The steps are summed one by one in the drawing loop, so the range
// is widened by more than those sums can stray from the exact line.
void steps_inside(double u0, double a, int32_t first, int32_t end, int32_t n, int32_t& lo, int32_t& hi) {
  if (!std::isfinite(u0) || first >= end) {  // infinite or NaN along the row, or nothing to read: nothing inside
    lo = hi = 0;
    return;
  }
  const double margin =
      0.01 + 1e-15 * n * (std::fabs(u0) + n * std::fabs(a) + std::fabs(static_cast<double>(first)) + end);
  const double lo_u = first - 0.5 - margin, hi_u = end + 0.5 + margin;
  if (a == 0) {
    if (u0 > lo_u && u0 < hi_u) {
      lo = 0;
      hi = n;
    } else {
      lo = hi = 0;
    }
    return;
  }
  double k1 = (lo_u - u0) / a, k2 = (hi_u - u0) / a;
  if (k1 > k2) std::swap(k1, k2);
  lo = floor_within(k1, 0, n);
  hi = k2 < 0 ? 0 : (k2 >= n - 1 ? n : static_cast<int32_t>(std::floor(k2)) + 2);
  if (hi > n) hi = n;
}

// The window's own colours along one row of the area, opaque: copied as
// they are by day.
void draw_overlay_row(uint8_t* d, const WindowMask& window, size_t wrow, const Rect& area, int32_t wx, Tone tone) {
  const int32_t n = area.x1 - area.x0;
  for (uint32_t i = window.spans.first[wrow]; i < window.spans.first[wrow + 1]; ++i) {
    const Span& sp = window.spans.spans[i];
    if (sp.kind != kOverlay) continue;
    const int32_t k0 = static_cast<int32_t>(std::max<int64_t>(0, int64_t{wx} + sp.x0 - area.x0));
    const int32_t k1 = static_cast<int32_t>(std::min<int64_t>(n, int64_t{wx} + sp.x1 - area.x0));
    if (k0 >= k1) continue;
    const uint8_t* o = &window.overlay.rgba[(wrow * static_cast<size_t>(window.overlay.width) +
                                             static_cast<size_t>(int64_t{area.x0} + k0 - wx)) *
                                            4];
    if (tone == kFullTone) {
      std::memcpy(d + k0 * 4, o, static_cast<size_t>(k1 - k0) * 4);
    } else {
      for (int32_t k = k0; k < k1; ++k, o += 4) over_toned(d + k * 4, o, tone);
    }
  }
}

bool same_bits(const Affine& a, const Affine& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A layer's samples (and the window's colours) blended again.
void draw_layer(Canvas dst, const SampledLayer& layer, Tone tone) {
  const Rect& area = layer.area;
  for (int32_t row = 0; row < area.y1 - area.y0; ++row) {
    const int32_t y = area.y0 + row;
    uint8_t* d = at(dst, area.x0, y);
    if (layer.window != nullptr)
      draw_overlay_row(d, *layer.window, static_cast<size_t>(int64_t{y} - layer.wy), area, layer.wx, tone);
    for (uint32_t i = layer.first[static_cast<size_t>(row)]; i < layer.first[static_cast<size_t>(row) + 1]; ++i) {
      const Span& sp = layer.spans[i];
      const uint8_t* p = &layer.pixels[layer.offset[i]];
      uint8_t* out = at(dst, sp.x0, y);
      if (tone == kFullTone) {
        if (sp.kind == kOpaque)
          copy_run(out, p, sp.x1 - sp.x0);
        else
          over_run(out, p, sp.x1 - sp.x0);
        continue;
      }
      for (int32_t x = sp.x0; x < sp.x1; ++x, p += 4, out += 4) over_toned(out, p, tone);
    }
  }
}

void draw_mapped_rows(Canvas dst, const Image& src, const uint8_t* occupied, int32_t block_columns, Rect inked,
                      const Affine& m, Rect area, Tone tone, const WindowMask* window, int32_t wx, int32_t wy,
                      SampledLayer* layer, Edges edges) {
  // An edge that continues reaches as far as its ink does: an inked edge
  // without end, a transparent one not at all.
  constexpr int32_t kFar = 1 << 28;
  const bool inked_any = inked.x0 < inked.x1 && inked.y0 < inked.y1;
  edges.x = edges.x && inked_any;
  edges.y = edges.y && inked_any;
  if (edges.x) {
    if (inked.x0 == 0) inked.x0 = -kFar;
    if (inked.x1 == src.width) inked.x1 = kFar;
  }
  if (edges.y) {
    if (inked.y0 == 0) inked.y0 = -kFar;
    if (inked.y1 == src.height) inked.y1 = kFar;
  }
  area = area.intersect(whole(dst));
  if (window != nullptr) {
    const Rect win{wx, wy, static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{wx} + window->overlay.width)),
                   static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{wy} + window->overlay.height))};
    area = area.intersect(win);
  }
  if (area.empty()) return;
  if (layer != nullptr) {
    const bool same = layer->picture == &src && layer->window == window && layer->wx == wx && layer->wy == wy &&
                      layer->edges == edges && layer->area == area && same_bits(layer->mapping, m);
    if (same && layer->valid) {
      layer->changed = false;
      draw_layer(dst, *layer, tone);
      return;
    }
    const bool changed_before = layer->changed;
    layer->changed = !same;
    layer->valid = false;
    layer->picture = &src;
    layer->window = window;
    layer->wx = wx;
    layer->wy = wy;
    layer->edges = edges;
    layer->area = area;
    layer->mapping = m;
    layer->spans.clear();
    layer->offset.clear();
    layer->first.clear();
    layer->pixels.clear();
    // Changed two frames running: it is moving, and samples kept now would
    // most likely never be blended again.
    if (!same && changed_before) layer = nullptr;
  }
  const int32_t n = area.x1 - area.x0;
  // A coefficient that is not finite makes every sum along the row infinite
  // or NaN: no sample finds anything, only the window's own colours are drawn.
  const bool samples = std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
                       std::isfinite(m.e) && std::isfinite(m.f);
  const Source source = source_of(src, occupied, block_columns);
  for (int32_t row_y = area.y0; row_y < area.y1; ++row_y) {
    int32_t lo = 0, hi = 0;
    const double cy = row_y + 0.5;
    RowWalk walk{m.x(area.x0 + 0.5, cy), m.y(area.x0 + 0.5, cy), 0, m.a, m.c};
    if (samples) {
      int32_t ulo, uhi, vlo, vhi;
      steps_inside(walk.u, m.a, inked.x0, inked.x1, n, ulo, uhi);
      steps_inside(walk.v, m.c, inked.y0, inked.y1, n, vlo, vhi);
      lo = std::max(ulo, vlo);
      hi = std::min(uhi, vhi);
    }
    uint8_t* d = at(dst, area.x0, row_y);
    int32_t last_k = -2;
    if (layer != nullptr) layer->first.push_back(static_cast<uint32_t>(layer->spans.size()));
    // On an edge texel's centre a sample takes that texel alone (NaN stays NaN).
    auto onto_edge = [](double at, double last) { return at < 0.5 ? 0.5 : (at > last ? last : at); };
    auto sample_steps = [&](int32_t k0, int32_t k1) {
      if (k0 >= k1) return;
      walk.to(k0);
      // Four at a time where the CPU gathers, nothing is kept and no edge
      // continues; the pixels come out the same to the bit.
      if (layer == nullptr && !edges.x && !edges.y && wide_sampling()) sample_four_at_a_time(source, walk, k1, d, tone);
      RowWalk here = walk;  // a local copy that the stores below cannot touch
      for (; here.k < k1; here.step()) {
        const int32_t k = here.k;
        const double su = edges.x ? onto_edge(here.u, source.width_d - 0.5) : here.u;
        const double sv = edges.y ? onto_edge(here.v, source.height_d - 0.5) : here.v;
        uint32_t pixel;
        if (!sample(source, su, sv, pixel)) continue;
        put(d + k * 4, pixel, tone);
        if (layer == nullptr) continue;
        uint8_t px[4];
        std::memcpy(px, &pixel, 4);
        // Opaque and blended samples in runs of their own, so that blending
        // them again copies the opaque ones whole.
        const uint8_t kind = px[3] == 255 ? kOpaque : kBlended;
        if (k != last_k + 1 || layer->spans.back().kind != kind) {
          layer->spans.push_back(Span{area.x0 + k, area.x0 + k, kind});
          layer->offset.push_back(static_cast<uint32_t>(layer->pixels.size()));
        }
        layer->spans.back().x1 = area.x0 + k + 1;
        layer->pixels.insert(layer->pixels.end(), px, px + 4);
        last_k = k;
      }
      walk = here;
    };
    if (window == nullptr) {
      sample_steps(lo, hi);
      continue;
    }
    // 64-bit differences: the window may sit anywhere in the integer range.
    const size_t wrow = static_cast<size_t>(int64_t{row_y} - wy);
    draw_overlay_row(d, *window, wrow, area, wx, tone);
    // Only where the window shows the picture.
    for (uint32_t i = window->spans.first[wrow]; i < window->spans.first[wrow + 1] && lo < hi; ++i) {
      const Span& sp = window->spans.spans[i];
      if (sp.kind != kShows) continue;
      const int32_t k0 = static_cast<int32_t>(std::max<int64_t>(0, int64_t{wx} + sp.x0 - area.x0));
      const int32_t k1 = static_cast<int32_t>(std::min<int64_t>(n, int64_t{wx} + sp.x1 - area.x0));
      sample_steps(std::max(k0, lo), std::min(k1, hi));
    }
  }
  if (layer != nullptr) {
    layer->first.push_back(static_cast<uint32_t>(layer->spans.size()));
    layer->valid = true;
  }
}

// Spans of one row: runs of equal kind, kind 0 (nothing to draw) left out.
template <typename KindAt>
void add_row_spans(Spans& out, int32_t width, KindAt kind_at) {
  int32_t x = 0;
  while (x < width) {
    const uint8_t kind = kind_at(x);
    int32_t end = x + 1;
    while (end < width && kind_at(end) == kind) ++end;
    if (kind != 0) out.spans.push_back({x, end, kind});
    x = end;
  }
}

}  // namespace

Picture make_picture(Image image) {
  Picture p;
  p.image = std::move(image);
  const Image& im = p.image;
  p.spans.first.reserve(static_cast<size_t>(im.height) + 1);
  for (int32_t y = 0; y < im.height; ++y) {
    p.spans.first.push_back(static_cast<uint32_t>(p.spans.spans.size()));
    add_row_spans(p.spans, im.width, [&im, y](int32_t x) -> uint8_t {
      const uint8_t a = at(im, x, y)[3];
      return a == 0 ? 0 : (a == 255 ? kOpaque : kBlended);
    });
  }
  p.spans.first.push_back(static_cast<uint32_t>(p.spans.spans.size()));
  // The smallest box holding every nonzero byte: no sample outside it finds anything.
  p.inked = Rect{im.width, im.height, 0, 0};
  for (int32_t y = 0; y < im.height; ++y)
    for (int32_t x = 0; x < im.width; ++x)
      if (load(at(im, x, y)) != 0)
        p.inked = {std::min(p.inked.x0, x), std::min(p.inked.y0, y), std::max(p.inked.x1, x + 1),
                   std::max(p.inked.y1, y + 1)};
  p.opaque_border = opaque_border(im);
  p.opaque = true;
  p.clear_is_zero = true;
  for (size_t i = 0; i < im.rgba.size(); i += 4) {
    if (im.rgba[i + 3] != 255) p.opaque = false;
    if (im.rgba[i + 3] == 0 && load(&im.rgba[i]) != 0) p.clear_is_zero = false;
  }
  p.block_columns = (im.width >> 3) + 1;
  const int32_t block_rows = (im.height >> 3) + 1;
  p.occupied.assign(static_cast<size_t>(p.block_columns) * static_cast<size_t>(block_rows), 0);
  // A texel at x lies in the blocks whose columns 8 bx - 1 to 8 bx + 7 hold it.
  auto blocks = [](int32_t x, int32_t count, int32_t out[2]) {
    int n = 0;
    const int32_t b = (x + 1) >> 3;
    if (b < count) out[n++] = b;
    if ((x + 1) % 8 == 0 && b > 0) out[n++] = b - 1;
    return n;
  };
  for (int32_t y = 0; y < im.height; ++y)
    for (int32_t x = 0; x < im.width; ++x) {
      if (load(at(im, x, y)) == 0) continue;
      int32_t bx[2], by[2];
      const int nx = blocks(x, p.block_columns, bx), ny = blocks(y, block_rows, by);
      for (int i = 0; i < ny; ++i)
        for (int j = 0; j < nx; ++j) p.occupied[static_cast<size_t>(by[i]) * p.block_columns + bx[j]] = 1;
    }
  return p;
}

void make_window_spans(WindowMask& window) {
  const Image& o = window.overlay;
  window.spans = {};
  window.spans.first.reserve(static_cast<size_t>(o.height) + 1);
  for (int32_t y = 0; y < o.height; ++y) {
    window.spans.first.push_back(static_cast<uint32_t>(window.spans.spans.size()));
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(o.width);
    add_row_spans(window.spans, o.width, [&window, &o, row, y](int32_t x) -> uint8_t {
      if (at(o, x, y)[3] != 0) return kOverlay;
      return window.shows[row + static_cast<size_t>(x)] != 0 ? kShows : 0;
    });
  }
  window.spans.first.push_back(static_cast<uint32_t>(window.spans.spans.size()));
}

void blit(Canvas dst, const Picture& src, int32_t x, int32_t y, Tone tone) {
  const int64_t x0 = std::max<int64_t>(0, x), y0 = std::max<int64_t>(0, y);
  const int64_t x1 = std::min<int64_t>(dst.width, int64_t{x} + src.image.width);
  const int64_t y1 = std::min<int64_t>(dst.height, int64_t{y} + src.image.height);
  for (int64_t dy = y0; dy < y1; ++dy) {
    const auto sy = static_cast<size_t>(dy - y);
    for (uint32_t i = src.spans.first[sy]; i < src.spans.first[sy + 1]; ++i) {
      const Span& sp = src.spans.spans[i];
      const int64_t from = std::max<int64_t>(x0, int64_t{x} + sp.x0), to = std::min<int64_t>(x1, int64_t{x} + sp.x1);
      if (from >= to) continue;
      uint8_t* d = at(dst, static_cast<int32_t>(from), static_cast<int32_t>(dy));
      const uint8_t* s = at(src.image, static_cast<int32_t>(from - x), static_cast<int32_t>(sy));
      if (tone == kFullTone) {
        if (sp.kind == kOpaque)
          copy_run(d, s, to - from);
        else
          over_run(d, s, to - from);
        continue;
      }
      for (int64_t k = from; k < to; ++k, d += 4, s += 4) over_toned(d, s, tone);
    }
  }
}

void clear(Canvas dst) {
  for (int32_t y = 0; y < dst.height; ++y) std::memset(at(dst, 0, y), 0, static_cast<size_t>(dst.width) * 4);
}

void copy(Canvas dst, const Image& src) {
  const size_t row = static_cast<size_t>(src.width) * 4;
  if (dst.stride == static_cast<size_t>(src.width)) {
    std::memcpy(dst.data, src.rgba.data(), row * static_cast<size_t>(src.height));
    return;
  }
  for (int32_t y = 0; y < src.height; ++y) std::memcpy(at(dst, 0, y), at(src, 0, y), row);
}

void ground(Canvas dst, Rgba colour, const Image* picture, Tone tone, const Rect& within) {
  const Rect r = within.intersect(whole(dst));
  if (r.empty()) return;
  const uint32_t plain = premultiplied(colour);
  const auto fill = [plain](uint8_t* d, int64_t n) {
    for (int64_t k = 0; k < n; ++k) std::memcpy(d + k * 4, &plain, 4);
  };
  const int64_t n = r.x1 - r.x0;
  for (int32_t y = r.y0; y < r.y1; ++y) {
    uint8_t* d = at(dst, r.x0, y);
    if (picture == nullptr) {
      fill(d, n);
      continue;
    }
    const uint8_t* s = at(*picture, r.x0, y);
    if (tone != kFullTone) {
      fill(d, n);
      for (int64_t k = 0; k < n; ++k) over_toned(d + k * 4, s + k * 4, tone);
      continue;
    }
    // As blit() finds them: opaque runs copied whole, the colour where the
    // picture is transparent, and under the rest before it is blended.
    for (int64_t k = 0; k < n;) {
      const uint8_t a = s[k * 4 + 3];
      const int64_t end = a == 255 || a == 0 ? run_end(s, k + 1, n, a) : k + 1;
      if (a == 255) {
        std::memcpy(d + k * 4, s + k * 4, static_cast<size_t>(end - k) * 4);
      } else {
        fill(d + k * 4, end - k);
        if (a != 0) over(d + k * 4, s[k * 4], s[k * 4 + 1], s[k * 4 + 2], a);
      }
      k = end;
    }
  }
}

void draw_mapped(Canvas dst, const Image& src, const Affine& m, Rect area, Tone tone, const WindowMask* window,
                 int32_t wx, int32_t wy) {
  draw_mapped_rows(dst, src, nullptr, 0, whole(src), m, area, tone, window, wx, wy, nullptr, Edges{});
}

void draw_mapped(Canvas dst, const Picture& src, const Affine& m, Rect area, Tone tone, const WindowMask* window,
                 int32_t wx, int32_t wy, SampledLayer* layer, Edges edges) {
  if (!src.opaque_border) edges = {};
  draw_mapped_rows(dst, src.image, src.occupied.data(), src.block_columns, src.inked, m, area, tone, window, wx, wy,
                   layer, edges);
}

void blend_coverage(Canvas dst, const uint8_t* coverage, int32_t pitch, int32_t w, int32_t h, int32_t x, int32_t y,
                    const Rect& clip, Rgba colour, Tone tone, KeptText* keep) {
  const Rect r = Rect{x, y, static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{x} + w)),
                      static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{y} + h))}
                     .intersect(clip)
                     .intersect(whole(dst));
  const uint32_t cr = (colour.r * uint32_t{tone}) >> 8;
  const uint32_t cg = (colour.g * uint32_t{tone}) >> 8;
  const uint32_t cb = (colour.b * uint32_t{tone}) >> 8;
  for (int32_t py = r.y0; py < r.y1; ++py) {
    const uint8_t* c = coverage + static_cast<ptrdiff_t>(py - y) * pitch + (r.x0 - x);
    uint8_t* d = at(dst, r.x0, py);
    int32_t last = INT32_MIN;
    for (int32_t px = r.x0; px < r.x1; ++px, ++c, d += 4) {
      if (*c == 0) continue;  // no ink: over() would leave the pixel as it is
      const uint32_t a = div255(uint32_t{*c} * colour.a);
      const uint8_t pixel[4] = {static_cast<uint8_t>(div255(cr * a)), static_cast<uint8_t>(div255(cg * a)),
                                static_cast<uint8_t>(div255(cb * a)), static_cast<uint8_t>(a)};
      over(d, pixel[0], pixel[1], pixel[2], pixel[3]);
      if (keep == nullptr) continue;
      if (px != last + 1) keep->runs.push_back(KeptText::Run{px, px, py, static_cast<uint32_t>(keep->pixels.size())});
      keep->runs.back().x1 = px + 1;
      keep->pixels.insert(keep->pixels.end(), pixel, pixel + 4);
      last = px;
    }
  }
}

void join_rows(KeptText& text) {
  if (text.runs.empty()) return;
  int32_t x0 = INT32_MAX, x1 = INT32_MIN, y0 = INT32_MAX, y1 = INT32_MIN;
  for (const KeptText::Run& run : text.runs) {
    x0 = std::min(x0, run.x0);
    x1 = std::max(x1, run.x1);
    y0 = std::min(y0, run.y);
    y1 = std::max(y1, run.y + 1);
  }
  const auto width = static_cast<size_t>(x1 - x0), rows = static_cast<size_t>(y1 - y0);
  std::vector<uint8_t> box(width * rows * 4, 0), taken(width * rows, 0);
  std::vector<int32_t> lo(rows, INT32_MAX), hi(rows, INT32_MIN);
  for (const KeptText::Run& run : text.runs) {
    const auto row = static_cast<size_t>(run.y - y0);
    for (int32_t x = run.x0; x < run.x1; ++x) {
      const size_t at = row * width + static_cast<size_t>(x - x0);
      if (taken[at] != 0) return;  // blended twice: only the order of the runs gives its pixel
      taken[at] = 1;
      std::memcpy(&box[at * 4], &text.pixels[run.offset + static_cast<size_t>(x - run.x0) * 4], 4);
    }
    lo[row] = std::min(lo[row], run.x0 - x0);
    hi[row] = std::max(hi[row], run.x1 - x0);
  }
  KeptText joined;
  for (size_t row = 0; row < rows; ++row) {
    if (lo[row] >= hi[row]) continue;
    joined.runs.push_back(KeptText::Run{x0 + lo[row], x0 + hi[row], y0 + static_cast<int32_t>(row),
                                        static_cast<uint32_t>(joined.pixels.size())});
    const uint8_t* from = &box[(row * width + static_cast<size_t>(lo[row])) * 4];
    joined.pixels.insert(joined.pixels.end(), from, from + static_cast<size_t>(hi[row] - lo[row]) * 4);
  }
  text = std::move(joined);
}

void draw_kept(Canvas dst, const KeptText& text) {
  for (const KeptText::Run& run : text.runs) {
    uint8_t* d = at(dst, run.x0, run.y);
    const uint8_t* p = &text.pixels[run.offset];
    over_run(d, p, run.x1 - run.x0);
  }
}

}  // namespace vortane::host::render::raster
