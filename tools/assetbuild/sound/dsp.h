// Small building blocks shared by the effect and music synthesisers.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace q4::snd {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// xorshift32: every noise source is seeded, so builds are byte-identical.
struct Noise {
  uint32_t s;
  explicit Noise(uint32_t seed = 0x9e3779b9u) : s(seed ? seed : 1u) {}
  float next() {  // uniform in [-1, 1)
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(static_cast<int32_t>(s)) * (1.0f / 2147483648.0f);
  }
};

enum class Wave { Square, Saw, Sine, Triangle, Noise };
bool parse_wave(const std::string& name, Wave& out);

// Band-limited step correction so square and saw do not alias audibly.
inline float poly_blep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

// One oscillator sample at phase (0..1) with phase increment dt; duty for the square.
inline float osc_sample(Wave w, float phase, float dt, float duty, Noise& noise) {
  switch (w) {
    case Wave::Square: {
      float v = phase < duty ? 1.0f : -1.0f;
      v += poly_blep(phase, dt);
      float p2 = phase - duty;
      if (p2 < 0) p2 += 1.0f;
      v -= poly_blep(p2, dt);
      return v;
    }
    case Wave::Saw:
      return 2.0f * phase - 1.0f - poly_blep(phase, dt);
    case Wave::Sine:
      return std::sin(2.0f * static_cast<float>(kPi) * phase);
    case Wave::Triangle:
      return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    case Wave::Noise:
      return noise.next();
  }
  return 0.0f;
}

// Topology-preserving state-variable filter (Zavalishin); stable under fast cutoff sweeps.
struct Svf {
  float ic1 = 0, ic2 = 0, g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0;
  void set(float cutoff_hz, float resonance) {  // resonance 0..1
    if (cutoff_hz < 10.0f) cutoff_hz = 10.0f;
    if (cutoff_hz > kRate * 0.45f) cutoff_hz = kRate * 0.45f;
    g = std::tan(static_cast<float>(kPi) * cutoff_hz / kRate);
    k = 2.0f - 1.96f * resonance;
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  // Returns low-pass; band and high are written when asked.
  float process(float v0, float* band = nullptr, float* high = nullptr) {
    float v3 = v0 - ic2;
    float v1 = a1 * ic1 + a2 * v3;
    float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    if (band) *band = v1;
    if (high) *high = v0 - k * v1 - v2;
    return v2;
  }
};

struct OnePoleHp {
  float a = 0, x1 = 0, y1 = 0;
  void set(float cutoff_hz) { a = std::exp(-2.0f * static_cast<float>(kPi) * cutoff_hz / kRate); }
  float process(float x) {
    float y = a * (y1 + x - x1);
    x1 = x;
    y1 = y;
    return y;
  }
};

// Freeverb-style room: eight damped combs and four all-passes per side.
class Reverb {
 public:
  Reverb(float room_size, float damping, float stereo_spread = 23);
  // Adds the wet signal of mono input `in` into the stereo pair.
  void process(const float* in, float* out_l, float* out_r, size_t n, float wet);

 private:
  struct Comb {
    std::vector<float> buf;
    size_t pos = 0;
    float store = 0;
  };
  struct Allpass {
    std::vector<float> buf;
    size_t pos = 0;
  };
  Comb comb_[2][8];
  Allpass ap_[2][4];
  float feedback_, damp_;
};

inline double db_to_gain(double db) { return std::pow(10.0, db / 20.0); }
inline double gain_to_db(double g) { return g > 1e-12 ? 20.0 * std::log10(g) : -240.0; }

}  // namespace q4::snd
