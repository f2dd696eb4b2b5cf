// Effect synthesiser in the manner of sfxr: a few layered oscillators with
// pitch slides, vibrato, envelopes and filters, then echo and room.
#pragma once
#include <string>
#include <vector>

#include "audio_io.h"
#include "dsp.h"
#include "textfile.h"

namespace q4::snd {

struct SfxLayer {
  Wave wave = Wave::Square;
  double freq = 440;          // Hz at the start
  double slide = 0;           // semitones per second
  double slide_accel = 0;     // semitones per second squared
  double freq_min = 20, freq_max = 20000;
  double duty = 0.5, duty_sweep = 0;  // duty sweep per second
  double vibrato_depth = 0, vibrato_rate = 0;  // semitones, Hz
  double arp = 0, arp_time = 0;  // jump by `arp` semitones after `arp_time` seconds
  double repeat = 0;             // restart the pitch path every `repeat` seconds
  double attack = 0.002, decay = 0.05, sustain = 0.5, hold = 0.05, release = 0.1;
  double punch = 0;              // extra level at the start of the decay
  double curve = 1;              // >1 makes decay and release fall faster at first
  double volume = 1, start = 0;  // level and start time in seconds
  double lowpass = 0, lowpass_end = 0, resonance = 0;  // 0 = off
  double highpass = 0;
  double noise_pitch = 0;        // for noise: sample-and-hold rate follows the pitch when 1
  double detune = 0;             // cents of a second oscillator, 0 = single
  double length() const { return attack + decay + hold + release; }
};

struct SfxParams {
  std::string category = "ui";
  double loudness_db = -18;  // target of the loudest 50 ms window
  double peak_db = -1;
  double echo_time = 0, echo_feedback = 0, echo_mix = 0;
  double reverb = 0, room = 0.7, damping = 0.5;
  double fade_out = 0.005;  // seconds
  double tail_db = -48;     // trim point below the peak
  uint32_t seed = 1;
  std::vector<SfxLayer> layers;
};

// Loudness targets per category (dBFS of the loudest 50 ms window).
double category_loudness(const std::string& category, bool& known);

bool parse_sfx(const TextFile& file, SfxParams& out, std::string& error);
Pcm render_sfx(const SfxParams& p);
// Loudest 50 ms window RMS of a mono or stereo buffer, as a linear value.
double short_term_rms(const Pcm& pcm, double window_s = 0.05);

}  // namespace q4::snd
