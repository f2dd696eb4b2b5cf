/*
 * Turns a parsed effect description into a mono sound. parse_sfx fills SfxParams from the header
 * section, one or more [effects] sections and any number of [layer] sections. render_sfx then has
 * render_layer add every layer into one dry buffer, each layer with its own noise seed. It extends
 * that buffer with echo and reverb, trims the quiet tail and fades the end. Finally it scales the
 * result toward a loudness target, capped by a peak ceiling, using the loudest window from
 * short_term_rms.
 */
#include "sfx.h"

#include <algorithm>
#include <cmath>

namespace q4::snd {

// Returns the category's dB target and sets known; an unlisted name gives -18 with known false,
// which parse_sfx treats as an error.
double category_loudness(const std::string& category, bool& known) {
  // Ticks and enemy fire repeat many times a second, so they sit lowest; the
  // big booms carry the weight of the mix.
  static const struct {
    const char* name;
    double db;
  } table[] = {
      {"tick", -17}, {"shot", -18}, {"ui", -14}, {"pickup", -14}, {"cue", -12},
      {"explosion", -12}, {"big", -9}, {"quake", -10},
  };
  for (const auto& t : table)
    if (category == t.name) {
      known = true;
      return t.db;
    }
  known = false;
  return -18;
}

bool parse_sfx(const TextFile& file, SfxParams& out, std::string& error) {
  // read_text_file always creates sections[0], so indexing it is valid even for a file with no
  // header entries.
  const Section& head = file.sections[0];
  out.category = head.str("category", "ui");
  bool known = false;
  out.loudness_db = category_loudness(out.category, known);
  if (!known) {
    error = file.path + ": unknown category '" + out.category + "'";
    return false;
  }
  // The category's target is only the default here; an explicit "loudness" key overrides it.
  out.loudness_db = head.num("loudness", out.loudness_db, error);
  out.peak_db = head.num("peak", -1, error);
  out.seed = static_cast<uint32_t>(head.num("seed", 1, error));
  out.fade_out = head.num("fade_out", 0.005, error);
  out.tail_db = head.num("tail", -48, error);
  // A later [effects] section overwrites every effects field of an earlier one, and any section
  // that is not [effects] must be [layer].
  for (size_t si = 1; si < file.sections.size(); ++si) {
    const Section& s = file.sections[si];
    if (s.kind == "effects") {
      out.echo_time = s.num("echo_time", 0, error);
      out.echo_feedback = s.num("echo_feedback", 0, error);
      out.echo_mix = s.num("echo_mix", 0, error);
      out.reverb = s.num("reverb", 0, error);
      out.room = s.num("room", 0.7, error);
      out.damping = s.num("damping", 0.5, error);
      continue;
    }
    if (s.kind != "layer") {
      error = file.path + ":" + std::to_string(s.line) + ": unknown section [" + s.kind + "]";
      return false;
    }
    SfxLayer l;
    if (!parse_wave(s.str("wave", "square"), l.wave)) {
      error = file.path + ":" + std::to_string(s.line) + ": unknown wave";
      return false;
    }
// Each field's SfxLayer default is its fallback and the key is the field's own name, so keys in
// the file must match the member names.
#define NUM(field) l.field = s.num(#field, l.field, error)
    NUM(freq); NUM(slide); NUM(slide_accel); NUM(freq_min); NUM(freq_max);
    NUM(duty); NUM(duty_sweep); NUM(vibrato_depth); NUM(vibrato_rate);
    NUM(arp); NUM(arp_time); NUM(repeat);
    NUM(attack); NUM(decay); NUM(sustain); NUM(hold); NUM(release); NUM(punch); NUM(curve);
    NUM(volume); NUM(start); NUM(lowpass); NUM(lowpass_end); NUM(resonance); NUM(highpass);
    NUM(noise_pitch); NUM(detune);
#undef NUM
    // This list has to stay in step with "wave" and the NUM lines above, or a valid key is
    // rejected or a rejected key is silently read.
    for (const Entry& e : s.entries) {
      static const char* known_keys[] = {
          "wave", "freq", "slide", "slide_accel", "freq_min", "freq_max", "duty", "duty_sweep",
          "vibrato_depth", "vibrato_rate", "arp", "arp_time", "repeat", "attack", "decay",
          "sustain", "hold", "release", "punch", "curve", "volume", "start", "lowpass",
          "lowpass_end", "resonance", "highpass", "noise_pitch", "detune"};
      if (std::find_if(std::begin(known_keys), std::end(known_keys),
                       [&](const char* k) { return e.key == k; }) == std::end(known_keys)) {
        error = file.path + ":" + std::to_string(e.line) + ": unknown key '" + e.key + "'";
        return false;
      }
    }
    out.layers.push_back(l);
  }
  // Section::num keeps only the first bad number and does not stop parsing, so bad numbers are
  // reported here, after every section was checked.
  if (!error.empty()) {
    error = file.path + ": " + error;
    return false;
  }
  if (out.layers.empty()) {
    error = file.path + ": no [layer]";
    return false;
  }
  return true;
}

namespace {

// Linear attack from 0 to 1, then decay from 1+punch down to sustain, flat hold, release from
// sustain to 0, then silence; decay and release are shaped by pow(x, curve). Example: attack
// 0.002, decay 0.05, sustain 0.5, punch 0, curve 1, t = 0.027 gives t = 0.025 into the decay, x =
// 0.5 and level 0.5 + 0.5 * 0.5 = 0.75.
double envelope(const SfxLayer& l, double t) {
  if (t < 0) return 0;
  if (t < l.attack) return t / l.attack;
  t -= l.attack;
  auto fall = [&](double x) { return std::pow(x, l.curve); };  // x: 1 -> 0
  if (t < l.decay) {
    double x = 1.0 - t / l.decay;
    return l.sustain + (1.0 + l.punch - l.sustain) * fall(x);
  }
  t -= l.decay;
  if (t < l.hold) return l.sustain;
  t -= l.hold;
  if (t < l.release) return l.sustain * fall(1.0 - t / l.release);
  return 0;
}

// Adds the layer into out starting at `start` seconds and grows out to fit, so overlapping layers
// sum; the layer lasts its envelope length.
void render_layer(const SfxLayer& l, uint32_t seed, std::vector<float>& out) {
  Noise noise(seed);
  Svf lp;
  OnePoleHp hp;
  if (l.highpass > 0) hp.set(static_cast<float>(l.highpass));
  const size_t first = static_cast<size_t>(l.start * kRate);
  const size_t n = static_cast<size_t>(l.length() * kRate);
  if (out.size() < first + n) out.resize(first + n, 0.0f);
  double phase = 0, phase2 = 0;
  float held = 0;
  double held_phase = 0;
  const double detune_ratio = std::pow(2.0, l.detune / 1200.0);
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    // With repeat set, only the pitch path (slide, acceleration, arp) restarts each period;
    // vibrato, duty sweep and the envelope keep using the absolute time t.
    double tp = l.repeat > 0 ? std::fmod(t, l.repeat) : t;
    double semis = l.slide * tp + 0.5 * l.slide_accel * tp * tp;
    if (l.arp_time > 0 && tp >= l.arp_time) semis += l.arp;
    if (l.vibrato_depth > 0) semis += l.vibrato_depth * std::sin(2 * kPi * l.vibrato_rate * t);
    // Example: freq 440 and slide -12 at tp = 0.5 give semis = -6 and 440 * 2^-0.5 ≈ 311 Hz, then
    // clamped into [freq_min, freq_max].
    double f = std::clamp(l.freq * std::pow(2.0, semis / 12.0), l.freq_min, l.freq_max);
    double dt = f / kRate;
    double duty = std::clamp(l.duty + l.duty_sweep * t, 0.05, 0.95);
    float v;
    if (l.wave == Wave::Noise && l.noise_pitch > 0) {
      // Sample-and-hold noise: its pitch follows the slide, the sfxr way to a crunchy boom.
      held_phase += dt;
      // A new noise value is drawn each time the phase wraps, so about f times a second; i == 0
      // draws the first one so the output does not start at zero.
      if (held_phase >= 1.0 || i == 0) {
        held_phase -= std::floor(held_phase);
        held = noise.next();
      }
      v = held;
    } else {
      v = osc_sample(l.wave, static_cast<float>(phase), static_cast<float>(dt), static_cast<float>(duty), noise);
      // The second oscillator runs at 2^(cents/1200) times the frequency (1200 cents doubles it),
      // and the two are averaged to keep the level near one oscillator's.
      if (l.detune != 0) {
        v = 0.5f * (v + osc_sample(l.wave, static_cast<float>(phase2), static_cast<float>(dt * detune_ratio),
                                   static_cast<float>(duty), noise));
        phase2 += dt * detune_ratio;
        phase2 -= std::floor(phase2);
      }
    }
    phase += dt;
    phase -= std::floor(phase);
    if (l.lowpass > 0) {
      // The filter is retuned every 16 samples, sweeping exponentially from lowpass to lowpass_end
      // over the layer; for 4000 to 1000 Hz, halfway gives 4000 * 0.25^0.5 = 2000 Hz.
      if ((i & 15) == 0) {
        double end = l.lowpass_end > 0 ? l.lowpass_end : l.lowpass;
        double x = std::min(1.0, t / std::max(1e-6, l.length()));
        lp.set(static_cast<float>(l.lowpass * std::pow(end / l.lowpass, x)), static_cast<float>(l.resonance));
      }
      v = lp.process(v);
    }
    if (l.highpass > 0) v = hp.process(v);
    out[first + i] += static_cast<float>(v * envelope(l, t) * l.volume);
  }
}

}  // namespace

// Averages squared samples over the channels of each frame, then slides a w-frame running sum to
// find the loudest window and returns sqrt(best / w). w is clamped to [1, frames], so a sound
// shorter than the window is measured over its whole length. max(0, best) guards against rounding
// drift in the running sum.
double short_term_rms(const Pcm& pcm, double window_s) {
  const size_t frames = pcm.frames();
  if (!frames) return 0;
  const size_t w = std::max<size_t>(1, std::min(frames, static_cast<size_t>(window_s * pcm.rate)));
  std::vector<double> energy(frames);
  for (size_t i = 0; i < frames; ++i) {
    double e = 0;
    for (int c = 0; c < pcm.channels; ++c) e += double(pcm.samples[i * pcm.channels + c]) * pcm.samples[i * pcm.channels + c];
    energy[i] = e / pcm.channels;
  }
  double sum = 0, best = 0;
  for (size_t i = 0; i < frames; ++i) {
    sum += energy[i];
    if (i >= w) sum -= energy[i - w];
    if (i + 1 >= w) best = std::max(best, sum);
  }
  return std::sqrt(std::max(0.0, best) / static_cast<double>(w));
}

Pcm render_sfx(const SfxParams& p) {
  std::vector<float> dry;
  // Each layer's seed is the previous one plus a fixed step, so layers get different noise that is
  // the same on every build for a given seed.
  uint32_t seed = p.seed * 2654435761u;
  for (const SfxLayer& l : p.layers) render_layer(l, seed += 0x6d2b79f5u, dry);
  // Room for echoes and the reverb tail; trimmed below.
  double tail = 0;
  // Echoes get eight echo times and reverb 0.8 + 2 * room seconds of extra space; room 0.7 adds
  // 2.2 s.
  if (p.echo_mix > 0 && p.echo_time > 0) tail += p.echo_time * 8;
  if (p.reverb > 0) tail += 0.8 + 2.0 * p.room;
  std::vector<float> mix(dry.size() + static_cast<size_t>(tail * kRate), 0.0f);
  std::copy(dry.begin(), dry.end(), mix.begin());
  if (p.echo_mix > 0 && p.echo_time > 0) {
    const size_t d = static_cast<size_t>(p.echo_time * kRate);
    std::vector<float> echo(mix.size(), 0.0f);
    // A feedback delay fed only by the dry signal: each repeat is `echo_feedback` times the one d
    // samples before it.
    for (size_t i = d; i < mix.size(); ++i)
      echo[i] = static_cast<float>((i - d < dry.size() ? dry[i - d] : 0.0f) + p.echo_feedback * echo[i - d]);
    for (size_t i = 0; i < mix.size(); ++i) mix[i] += static_cast<float>(p.echo_mix * echo[i]);
  }
  if (p.reverb > 0) {
    Reverb rv(static_cast<float>(p.room), static_cast<float>(p.damping), 0);
    std::vector<float> wet(mix.size(), 0.0f), unused(mix.size(), 0.0f);
    // The reverb runs on dry plus echo, and only its first output buffer is mixed back.
    rv.process(mix.data(), wet.data(), unused.data(), mix.size(), 1.0f);
    for (size_t i = 0; i < mix.size(); ++i) mix[i] += static_cast<float>(p.reverb * wet[i]);
  }
  // Trim the tail once it has fallen `tail_db` below the peak (the game plays
  // effects at a low volume, so lower is inaudible), then fade so it ends on zero.
  float peak = 0;
  for (float v : mix) peak = std::max(peak, std::fabs(v));
  size_t end = mix.size();
  // Samples from the end that are below this fraction of the peak are cut, keeping at least one
  // sample.
  const float floor_level = peak * static_cast<float>(db_to_gain(p.tail_db));
  while (end > 1 && std::fabs(mix[end - 1]) < floor_level) --end;
  mix.resize(std::max<size_t>(end, 1));
  const size_t fade = std::min(mix.size(), static_cast<size_t>(p.fade_out * kRate));
  // The fade is linear, and the last sample is scaled by 0, so the sound ends exactly on zero.
  for (size_t i = 0; i < fade; ++i) mix[mix.size() - 1 - i] *= static_cast<float>(i) / fade;

  Pcm out;
  out.channels = 1;
  out.samples = std::move(mix);
  // Loudness target first, then the peak ceiling wins if the two disagree.
  double rms = short_term_rms(out);
  peak = 0;
  for (float v : out.samples) peak = std::max(peak, std::fabs(v));
  if (peak > 0 && rms > 0) {
    // Example: RMS at -24 dB against a -18 target asks for +6 dB, but a peak at -4 dB under a -1
    // ceiling allows only +3 dB, so +3 dB is used. A silent buffer is left unscaled.
    double gain = std::min(db_to_gain(p.loudness_db) / rms, db_to_gain(p.peak_db) / peak);
    for (float& v : out.samples) v = static_cast<float>(v * gain);
  }
  return out;
}

}  // namespace q4::snd
