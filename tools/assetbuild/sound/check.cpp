/*
 * Checks a folder of finished game audio against fixed expectations and prints one table per kind.
 * Each listed WAV effect is checked for rate, clipping, length range and peak level. Each listed
 * Ogg track is checked for format, clipping and length and, unless it is played once, for how
 * cleanly its end joins its start. measure() gives level and spectral-balance figures, and seam()
 * gives the loop-join figures. Each problem also goes to stderr, and the return value is 1 if any
 * file was missing or failed a check, else 0.
 */
#include "check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "audio_io.h"
#include "dsp.h"
#include "sfx.h"

namespace q4::snd {
namespace {

struct Expect {
  const char* file;
  double min_s, max_s;
};

// Every file the game loads, with the length its use allows.
const Expect kEffects[] = {
    {"wav_hit.wav", 0.02, 0.25},     {"wav_get1.wav", 0.05, 0.5},    {"wav_powerup.wav", 0.2, 1.2},
    {"wav_mid_03.wav", 0.2, 1.5},    {"wav_mid_04.wav", 0.2, 1.5},   {"wav_oto_save.wav", 0.1, 1.0},
    {"wav_extend.wav", 0.4, 2.0},    {"wav_bom1.wav", 0.15, 1.0},    {"wav_bom2.wav", 0.15, 1.0},
    {"wav_bom3.wav", 0.4, 2.0},      {"wav_bom4.wav", 1.5, 3.0},     {"wav_bom5.wav", 1.0, 2.5},
    {"wav_get_coin.wav", 0.05, 0.5}, {"wav_bom6.wav", 1.0, 2.5},     {"wav_bomjiki.wav", 1.0, 2.5},
    {"wav_kasuri.wav", 0.02, 0.15},  {"wav_mt1.wav", 0.1, 1.2},      {"wav_mt2.wav", 0.1, 1.2},
    {"wav_mt3.wav", 0.1, 1.2},       {"wav_bomber.wav", 0.3, 1.5},   {"wav_mt4.wav", 0.2, 1.5},
    {"wav_jisin.wav", 1.0, 3.0},     {"wav_shot_01.wav", 0.04, 0.35}, {"wav_shot_02.wav", 0.04, 0.35},
    {"wav_shot_03.wav", 0.04, 0.45}, {"wav_shot_04.wav", 0.04, 0.45}, {"wav_shot_05.wav", 0.04, 0.35},
    {"wav_shot_06.wav", 0.04, 0.5},
};
// Every entry is read with read_ogg; entries that are also in kOnce skip the seam checks and use
// their own length range.
const char* const kTracks[] = {
    "ogg_title.ogg",    "ogg_clear.ogg",    "ogg_continue.ogg", "ogg_sentaku.ogg", "ogg_gameover.ogg",
    "ogg_story.ogg",    "ogg_end.ogg",      "ogg_staff.ogg",    "ogg_boss.ogg",    "ogg_stage_01.ogg",
    "ogg_stage_02.ogg", "ogg_stage_03.ogg", "ogg_stage_04.ogg", "ogg_stage_05.ogg", "ogg_stage_06.ogg",
    "ogg_boss_02.ogg",
};

// Tracks the game plays once, with the length of what they go with; they have no seam.
const Expect kOnce[] = {
    {"ogg_staff.ogg", 290.2, 291.2},  // the staff roll: 17,101 frames of 17 ms
};

// Tracks not found here are treated as loops.
const Expect* played_once(const char* file) {
  for (const Expect& e : kOnce)
    if (std::string(e.file) == file) return &e;
  return nullptr;
}

struct Figures {
  double seconds = 0, peak_db = 0, rms_db = 0, loud_db = 0;
  double low = 0, high = 0;  // share of energy below 200 Hz and above 4 kHz
  size_t full_scale = 0;
};

Figures measure(const Pcm& pcm) {
  Figures f;
  const size_t frames = pcm.frames();
  f.seconds = static_cast<double>(frames) / pcm.rate;
  double peak = 0, sum = 0, e_low = 0, e_high = 0;
  float lp = 0, hp_lp = 0;
  // One-pole filter coefficient 1 - exp(-2 pi fc / rate): at 44100 Hz, 200 Hz gives about 0.0281.
  // lp is a 200 Hz low-pass, and mono minus a 4 kHz low-pass is a high-pass.
  const float a_low = static_cast<float>(1 - std::exp(-2 * kPi * 200.0 / pcm.rate));
  const float a_high = static_cast<float>(1 - std::exp(-2 * kPi * 4000.0 / pcm.rate));
  for (size_t i = 0; i < frames; ++i) {
    float mono = 0;
    for (int c = 0; c < pcm.channels; ++c) {
      float v = pcm.samples[i * pcm.channels + c];
      peak = std::max(peak, static_cast<double>(std::fabs(v)));
      sum += double(v) * v;
      // A magnitude at or above 32767 / 32768 is the largest a 16-bit sample holds, so it counts
      // as full scale.
      if (std::fabs(v) >= 32767.0f / 32768.0f) ++f.full_scale;
      mono += v / pcm.channels;
    }
    lp += a_low * (mono - lp);
    hp_lp += a_high * (mono - hp_lp);
    e_low += double(lp) * lp;
    e_high += double(mono - hp_lp) * (mono - hp_lp);
  }
  // Energy per channel, on the same footing as the mono filter energies that the low and high
  // shares are divided by.
  double total = sum / std::max(1, pcm.channels);
  f.peak_db = gain_to_db(peak);
  // RMS over every sample of every channel.
  f.rms_db = gain_to_db(std::sqrt(sum / std::max<size_t>(1, pcm.samples.size())));
  f.loud_db = gain_to_db(short_term_rms(pcm));
  // Silence gives shares of 0 instead of a division by zero.
  f.low = total > 0 ? e_low / total : 0;
  f.high = total > 0 ? e_high / total : 0;
  return f;
}

// Seam figures, all taken on the loop as the player hears it (end joined to start):
// jump: the step from the last frame to the first against the track's 99.9th
// percentile step; click: high-frequency energy of the 5 ms around the seam
// against the 99th percentile of all 5 ms windows; level: difference of the
// half-second levels either side of the seam.
struct Seam {
  double jump = 0, click = 0, level_db = 0;
};

Seam seam(const Pcm& pcm) {
  Seam s;
  const size_t frames = pcm.frames();
  const int ch = pcm.channels;
  // Indexes wrap modulo the frame count, so reading past the end continues at frame 0, as the loop
  // plays.
  auto at = [&](size_t i, int c) { return pcm.samples[(i % frames) * ch + c]; };
  std::vector<float> steps;
  steps.reserve(frames);
  std::vector<double> hf(frames);  // per-frame squared step, summed over channels
  for (size_t i = 0; i < frames; ++i) {
    double e = 0;
    for (int c = 0; c < ch; ++c) {
      float d = at(i + 1, c) - at(i, c);
      // The seam step (last frame to first) is left out of the percentile, so the reference
      // reflects the track itself, while hf keeps it.
      if (i + 1 < frames) steps.push_back(std::fabs(d));
      e += double(d) * d;
    }
    hf[i] = e;
  }
  // Index of the 99.9th percentile: 1,000,000 steps give k = 999,000, and nth_element puts that
  // value there.
  size_t k = steps.size() * 999 / 1000;
  std::nth_element(steps.begin(), steps.begin() + k, steps.end());
  double jump = 0;
  // The largest step across the seam over all channels; a result above 2 times the reference step
  // is flagged.
  for (int c = 0; c < ch; ++c) jump = std::max(jump, double(std::fabs(at(0, c) - at(frames - 1, c))));
  s.jump = steps[k] > 0 ? jump / steps[k] : 0;

  // 5 ms at 44100 Hz is 220 frames after truncation.
  const size_t w = static_cast<size_t>(0.005 * pcm.rate);
  std::vector<double> windows;
  for (size_t i = 0; i + w <= frames; i += w) {
    double e = 0;
    for (size_t j = 0; j < w; ++j) e += hf[i + j];
    windows.push_back(e);
  }
  double around = 0;
  // A window centred on the seam: with w = 220 it starts 110 frames before the end and wraps 110
  // frames into the start.
  for (size_t j = 0; j < w; ++j) around += hf[(frames - w / 2 + j) % frames];
  size_t p = windows.size() * 99 / 100;
  std::nth_element(windows.begin(), windows.begin() + p, windows.end());
  s.click = windows[p] > 0 ? around / windows[p] : 0;

  // Half a second each side: a sums the first half second and b the last, and their dB difference
  // is taken unsigned.
  const size_t half = static_cast<size_t>(0.5 * pcm.rate);
  double a = 0, b = 0;
  for (size_t i = 0; i < half; ++i)
    for (int c = 0; c < ch; ++c) {
      a += double(at(i, c)) * at(i, c);
      b += double(at(frames - 1 - i, c)) * at(frames - 1 - i, c);
    }
  s.level_db = std::fabs(gain_to_db(std::sqrt(a / half)) - gain_to_db(std::sqrt(b / half)));
  return s;
}

}  // namespace

int check_sound_dir(const std::string& dir) {
  int problems = 0;
  std::printf("%-20s %6s %3s %7s %7s %7s %5s %5s %s\n", "effect", "sec", "ch", "peak", "rms", "loud50", "<200", ">4k",
              "verdict");
  for (const Expect& e : kEffects) {
    Pcm pcm;
    std::string err;
    if (!read_wav(dir + "/" + e.file, pcm, err)) {
      std::printf("%-20s MISSING (%s)\n", e.file, err.c_str());
      std::fprintf(stderr, "%s\n", err.c_str());
      ++problems;
      continue;
    }
    Figures f = measure(pcm);
    std::string verdict;
    // Each failed check appends one word, so a single line names every failure of a file.
    if (pcm.rate != 44100) verdict += " rate";
    if (f.full_scale) verdict += " clipped";
    if (f.seconds < e.min_s || f.seconds > e.max_s) verdict += " length";
    // A peak above -0.9 dB counts as too hot even without clipping.
    if (f.peak_db > -0.9) verdict += " hot";
    if (!verdict.empty()) {
      ++problems;
      std::fprintf(stderr, "%s:%s\n", e.file, verdict.c_str());
    }
    std::printf("%-20s %6.3f %3d %7.2f %7.2f %7.2f %5.2f %5.2f %s\n", e.file, f.seconds, pcm.channels, f.peak_db,
                f.rms_db, f.loud_db, f.low, f.high, verdict.empty() ? "ok" : verdict.c_str());
  }
  std::printf("\n%-20s %6s %7s %7s %5s %5s %6s %6s %6s %s\n", "track", "sec", "peak", "rms", "<200", ">4k", "jump",
              "click", "levdB", "verdict");
  for (const char* t : kTracks) {
    Pcm pcm;
    std::string err;
    if (!read_ogg(dir + "/" + t, pcm, err)) {
      std::printf("%-20s MISSING (%s)\n", t, err.c_str());
      std::fprintf(stderr, "%s\n", err.c_str());
      ++problems;
      continue;
    }
    Figures f = measure(pcm);
    Seam sm = seam(pcm);
    std::string verdict;
    if (pcm.rate != 44100 || pcm.channels != 2) verdict += " format";
    if (f.full_scale) verdict += " clipped";
    if (const Expect* once = played_once(t)) {
      if (f.seconds < once->min_s || f.seconds > once->max_s) verdict += " length";
    } else {
      // Looping tracks must last 60 to 150 s; the seam limits are 2 for the jump ratio, 1 for the
      // click ratio and 9 dB for the level step.
      if (f.seconds < 60 || f.seconds > 150) verdict += " length";
      if (sm.jump > 2.0) verdict += " seam-jump";
      if (sm.click > 1.0) verdict += " seam-click";
      if (sm.level_db > 9.0) verdict += " seam-level";
    }
    if (!verdict.empty()) {
      ++problems;
      std::fprintf(stderr, "%s:%s\n", t, verdict.c_str());
    }
    std::printf("%-20s %6.1f %7.2f %7.2f %5.2f %5.2f %6.2f %6.2f %6.2f %s\n", t, f.seconds, f.peak_db, f.rms_db, f.low,
                f.high, sm.jump, sm.click, sm.level_db, verdict.empty() ? "ok" : verdict.c_str());
  }
  std::printf("\n%d problem(s)\n", problems);
  // Nonzero when any file was missing or got a verdict.
  return problems ? 1 : 0;
}

}  // namespace q4::snd
