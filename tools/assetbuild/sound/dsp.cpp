/*
 * Maps wave names to the Wave enum and implements the stereo room reverb. The constructor sizes
 * eight comb and four all-pass delay lines per side and derives feedback and damping. process then
 * sends each mono sample through the parallel combs and the serial all-passes, and adds the result
 * into the existing left and right buffers.
 */
#include <string>

#include "dsp.h"

namespace q4::snd {

bool parse_wave(const std::string& name, Wave& out) {
  // "pulse" and "tri" are aliases. An unknown name returns false and leaves out untouched.
  if (name == "square" || name == "pulse") out = Wave::Square;
  else if (name == "saw") out = Wave::Saw;
  else if (name == "sine") out = Wave::Sine;
  else if (name == "triangle" || name == "tri") out = Wave::Triangle;
  else if (name == "noise") out = Wave::Noise;
  else return false;
  return true;
}

Reverb::Reverb(float room_size, float damping, float stereo_spread) {
  static const int comb_len[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int ap_len[4] = {556, 441, 341, 225};
  for (int side = 0; side < 2; ++side) {
    // The right side's lines are longer by stereo_spread samples (23 by default), so the two sides
    // decorrelate.
    int spread = side ? static_cast<int>(stereo_spread) : 0;
    for (int i = 0; i < 8; ++i) comb_[side][i].buf.assign(comb_len[i] + spread, 0.0f);
    for (int i = 0; i < 4; ++i) ap_[side][i].buf.assign(ap_len[i] + spread, 0.0f);
  }
  // room_size 0 gives feedback 0.7 and room_size 1 gives 0.98.
  feedback_ = 0.7f + 0.28f * room_size;
  damp_ = 0.4f * damping;
}

void Reverb::process(const float* in, float* out_l, float* out_r, size_t n, float wet) {
  float* outs[2] = {out_l, out_r};
  for (size_t i = 0; i < n; ++i) {
    float x = in[i] * 0.015f;
    for (int side = 0; side < 2; ++side) {
      float acc = 0;
      for (auto& c : comb_[side]) {
        float y = c.buf[c.pos];
        // This is a one-pole low-pass inside the feedback path, so a larger damp_ makes later
        // repeats darker.
        c.store = y * (1 - damp_) + c.store * damp_;
        c.buf[c.pos] = x + c.store * feedback_;
        if (++c.pos == c.buf.size()) c.pos = 0;
        acc += y;
      }
      for (auto& a : ap_[side]) {
        float b = a.buf[a.pos];
        a.buf[a.pos] = acc + b * 0.5f;
        if (++a.pos == a.buf.size()) a.pos = 0;
        acc = b - acc;
      }
      outs[side][i] += acc * wet;
    }
  }
}

}  // namespace q4::snd
