// Score reader and renderer for the music tracks. The score format is told
// in docs/sound.md.
#pragma once
#include <string>
#include <vector>

#include "audio_io.h"
#include "dsp.h"
#include "textfile.h"

namespace q4::snd {

enum class Play { Melody, Grid, Chord, Drums };

struct Instrument {
  std::string name;
  Play play = Play::Melody;
  Wave wave = Wave::Saw;
  double duty = 0.5, detune = 0, sub = 0;
  int octave = 4;  // melody: added to written octaves - 4; grid/chord: octave of the root
  double attack = 0.005, decay = 0.2, sustain = 0.7, release = 0.15, gate = 0.9;
  double cutoff = 0, cutoff_env = 0, resonance = 0, keytrack = 0;  // cutoff 0 = open
  double vibrato = 0, vibrato_rate = 5.5, vibrato_delay = 0.25;
  double volume = 0.5, pan = 0, chorus = 0, reverb = 0.15, echo = 0;
  double kick_pitch = 50, snare_tone = 190, hat_decay = 0.02;  // drum kit
};

struct NoteEvent {
  double step = 0, len = 1;  // in sixteenth steps
  int midi = 60;             // for drums: the piece number
  float vel = 0.8f;
};

struct Song {
  std::string title;
  double tempo = 120, swing = 0, loudness_db = -16, ceiling_db = -2.5;  // Vorbis overshoots PCM peaks by up to ~1.5 dB
  int meter = 4, transpose = 0;
  double reverb = 0.3, room = 0.75, damping = 0.5;
  double echo_steps = 3, echo_feedback = 0.35;
  double ring = 0;  // > 0: played once; seconds kept after the last bar instead of looping
  double total_steps = 0;
  std::vector<Instrument> instruments;
  std::vector<std::vector<NoteEvent>> notes;  // per instrument
  double step_seconds() const { return 60.0 / tempo / 4.0; }
  double seconds() const { return total_steps * step_seconds(); }
};

bool parse_score(const TextFile& file, Song& out, std::string& error);
// Renders exactly one loop; sound that rings past the end is folded onto the start. A song
// with a ring is played once: it ends `ring` seconds after its last bar, fading out.
Pcm render_song(const Song& song);

// Exposed for tests of the format: chord names and note names.
bool parse_chord(const std::string& name, int& root_pc, int& bass_pc, std::vector<int>& intervals);
bool parse_note(const std::string& name, int& midi);

}  // namespace q4::snd
