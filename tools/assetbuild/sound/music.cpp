/*
 * Turns a score text file into a Song and renders a Song to limited stereo PCM. parse_score reads
 * the head section's settings and collects the instrument, drum-pattern and section blocks. It
 * then walks the arrangement, placing each section's notes at a growing step offset, and melody,
 * drum and grid or chord parts each repeat to fill the section. render_song synthesises each
 * instrument into its own buffer, pans it and feeds shared echo and reverb sends. It then fades or
 * folds the tail onto the start, normalises loudness and applies a circular look-ahead limiter. A
 * bar is meter*4 steps.
 */
#include "music.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>

namespace q4::snd {

// ---------------------------------------------------------------- parsing

bool parse_note(const std::string& name, int& midi) {
  // Letters A..G map to pitch classes with C as 0.
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
  int pc = base[name[0] - 'A'];
  size_t i = 1;
  while (i < name.size() && (name[i] == '#' || name[i] == 'b')) pc += name[i++] == '#' ? 1 : -1;
  if (i >= name.size()) return false;
  char* end = nullptr;
  long oct = std::strtol(name.c_str() + i, &end, 10);
  // Rejects an octave with no digits or with trailing characters.
  if (*end || end == name.c_str() + i) return false;
  // C4 is MIDI 60: "C4" gives 12*5+0 = 60 and "A4" gives 12*5+9 = 69.
  midi = static_cast<int>(12 * (oct + 1) + pc);
  return true;
}

// Parses a root with accidentals, a quality suffix looked up in the table and an optional "/bass".
// For example "Am7/G" gives root 9, intervals {0,3,7,10} and bass 7.
bool parse_chord(const std::string& name, int& root_pc, int& bass_pc, std::vector<int>& intervals) {
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};
  auto pitch_class = [&](const std::string& s, size_t& i, int& pc) {
    if (i >= s.size() || s[i] < 'A' || s[i] > 'G') return false;
    pc = base[s[i++] - 'A'];
    while (i < s.size() && (s[i] == '#' || s[i] == 'b')) pc += s[i++] == '#' ? 1 : -1;
    // Wraps into 0..11, so "Cb" becomes 11.
    pc = (pc % 12 + 12) % 12;
    return true;
  };
  size_t i = 0;
  if (!pitch_class(name, i, root_pc)) return false;
  size_t slash = name.find('/', i);
  // The quality is the text between the root and the slash. An empty quality selects the major
  // triad.
  std::string quality = name.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
  static const std::map<std::string, std::vector<int>> qualities = {
      {"", {0, 4, 7}},          {"m", {0, 3, 7}},          {"7", {0, 4, 7, 10}},
      {"maj7", {0, 4, 7, 11}},  {"m7", {0, 3, 7, 10}},     {"sus4", {0, 5, 7}},
      {"sus2", {0, 2, 7}},      {"dim", {0, 3, 6}},        {"aug", {0, 4, 8}},
      {"add9", {0, 4, 7, 14}},  {"madd9", {0, 3, 7, 14}},  {"6", {0, 4, 7, 9}},
      {"m6", {0, 3, 7, 9}},     {"5", {0, 7, 12}},         {"7sus4", {0, 5, 7, 10}},
      {"m7b5", {0, 3, 6, 10}},  {"dim7", {0, 3, 6, 9}},    {"9", {0, 4, 7, 10, 14}},
      {"m9", {0, 3, 7, 10, 14}}, {"maj9", {0, 4, 7, 11, 14}},
  };
  auto q = qualities.find(quality);
  if (q == qualities.end()) return false;
  intervals = q->second;
  bass_pc = root_pc;
  if (slash != std::string::npos) {
    size_t j = slash + 1;
    // The bass note must end the string, so "C/G7" is rejected.
    if (!pitch_class(name, j, bass_pc) || j != name.size()) return false;
  }
  return true;
}

namespace {

// step and len are in steps, measured from the start of the current section.
struct Chord {
  double step, len;
  int root_pc, bass_pc;
  std::vector<int> intervals;
};

struct DrumPattern {
  // Each row pairs an index into kPieces with one hit character per step. length is the longest
  // row.
  std::vector<std::pair<int, std::string>> rows;  // piece, hits
  int length = 0;
};

// The order sets the piece indices that render_drum switches on: 0 is kick and 7 is clap.
const char* const kPieces[] = {"kick", "snare", "hat", "ohat", "crash", "tom", "tomh", "clap"};
constexpr int kPieceCount = 8;

std::string where(const TextFile& f, int line) { return f.path + ":" + std::to_string(line) + ": "; }

bool parse_instrument(const TextFile& f, const Section& s, Instrument& in, std::string& error) {
  in.name = s.name;
  // An absent play defaults to melody and an absent wave defaults to saw.
  std::string play = s.str("play", "melody");
  if (play == "melody") in.play = Play::Melody;
  else if (play == "grid") in.play = Play::Grid;
  else if (play == "chord") in.play = Play::Chord;
  else if (play == "drums") in.play = Play::Drums;
  else {
    error = where(f, s.line) + "unknown play '" + play + "'";
    return false;
  }
  if (!parse_wave(s.str("wave", "saw"), in.wave)) {
    error = where(f, s.line) + "unknown wave";
    return false;
  }
  // Any key outside this list is an error. "octave" is listed even though it is read separately
  // below.
  static const char* keys[] = {"play", "wave", "duty", "detune", "sub", "octave", "attack", "decay",
                               "sustain", "release", "gate", "cutoff", "cutoff_env", "resonance",
                               "keytrack", "vibrato", "vibrato_rate", "vibrato_delay", "volume",
                               "pan", "chorus", "reverb", "echo", "kick_pitch", "snare_tone",
                               "hat_decay"};
  for (const Entry& e : s.entries)
    if (std::find_if(std::begin(keys), std::end(keys), [&](const char* k) { return e.key == k; }) ==
        std::end(keys)) {
      error = where(f, e.line) + "unknown instrument key '" + e.key + "'";
      return false;
    }
  std::string err;
// Each field's existing Instrument value serves as the default. Parse errors collect in err and
// are checked once after every read.
#define NUM(field) in.field = s.num(#field, in.field, err)
  NUM(duty); NUM(detune); NUM(sub); NUM(attack); NUM(decay); NUM(sustain); NUM(release);
  NUM(gate); NUM(cutoff); NUM(cutoff_env); NUM(resonance); NUM(keytrack); NUM(vibrato);
  NUM(vibrato_rate); NUM(vibrato_delay); NUM(volume); NUM(pan); NUM(chorus); NUM(reverb);
  NUM(echo); NUM(kick_pitch); NUM(snare_tone); NUM(hat_decay);
#undef NUM
  in.octave = static_cast<int>(s.num("octave", in.octave, err));
  if (!err.empty()) {
    error = f.path + ": " + err;
    return false;
  }
  return true;
}

// "name:steps" with the steps optional.
bool split_len(const std::string& tok, std::string& head, double& len, bool& has_len) {
  // For example "C4:2" gives head "C4" and len 2. Without a colon, len is left untouched, which
  // lets melody lengths carry over to later tokens. A length that is not a number or is not above
  // 0 fails.
  size_t c = tok.find(':');
  has_len = c != std::string::npos;
  head = tok.substr(0, c);
  if (!has_len) return true;
  char* end = nullptr;
  len = std::strtod(tok.c_str() + c + 1, &end);
  return *end == 0 && len > 0;
}

// Pitch of chord tone `c` in the grid alphabet; root placed in `octave`.
bool grid_pitch(char c, const Chord& ch, int octave, int& midi) {
  // The bass is placed at or below the root. For example, octave 3 with chord C/G gives root 48,
  // and the bass 55 is dropped to 43.
  int root = 12 * (octave + 1) + ch.root_pc;
  int bass = 12 * (octave + 1) + ch.bass_pc;
  if (bass > root) bass -= 12;
  // Chords with fewer tones fall back, so on a plain triad '7' plays the octave.
  auto tone = [&](size_t k, int fallback) { return k < ch.intervals.size() ? ch.intervals[k] : fallback; };
  switch (c) {
    case '1': midi = bass; return true;
    case '3': midi = root + tone(1, 4); return true;
    case '5': midi = root + tone(2, 7); return true;
    case '7': midi = root + tone(3, 12); return true;
    case '8': midi = root + 12; return true;
    case '9': midi = root + 12 + tone(1, 4); return true;
    case 'v': midi = root + tone(2, 7) - 12; return true;
  }
  return false;
}

}  // namespace

bool parse_score(const TextFile& f, Song& song, std::string& error) {
  // Section 0 is the head, holding the song-wide settings and the arrangement.
  const Section& head = f.sections[0];
  std::string err;
  song.title = head.str("title", f.path);
  song.tempo = head.num("tempo", 120, err);
  song.meter = static_cast<int>(head.num("meter", 4, err));
  song.swing = head.num("swing", 0, err);
  song.transpose = static_cast<int>(head.num("transpose", 0, err));
  song.loudness_db = head.num("loudness", -16, err);
  song.reverb = head.num("reverb", 0.3, err);
  song.room = head.num("room", 0.75, err);
  song.damping = head.num("damping", 0.5, err);
  song.echo_steps = head.num("echo_steps", 3, err);
  song.echo_feedback = head.num("echo_feedback", 0.35, err);
  song.ring = head.num("ring", 0, err);
  if (!err.empty()) {
    error = f.path + ": " + err;
    return false;
  }
  // ring is in seconds and may be 0..30. render_song uses it both as the tail length and as the
  // switch between a played-once track and a loop.
  if (song.tempo < 30 || song.tempo > 300 || song.meter < 2 || song.meter > 8 || song.ring < 0 ||
      song.ring > 30) {
    error = f.path + ": tempo or meter out of range";
    return false;
  }
  // In 4/4 a bar is 16 steps.
  const int bar_steps = song.meter * 4;

  std::map<std::string, DrumPattern> drums;
  std::map<std::string, const Section*> sections;
  // Instruments keep their order of appearance, which is also their index into song.notes. Drum
  // patterns are stored by name, and a repeated name replaces the earlier pattern.
  for (size_t i = 1; i < f.sections.size(); ++i) {
    const Section& s = f.sections[i];
    if (s.kind == "instrument") {
      Instrument in;
      if (!parse_instrument(f, s, in, error)) return false;
      song.instruments.push_back(in);
    } else if (s.kind == "drums") {
      DrumPattern p;
      for (const Entry& e : s.entries) {
        int piece = -1;
        for (int k = 0; k < kPieceCount; ++k)
          if (e.key == kPieces[k]) piece = k;
        if (piece < 0) {
          error = where(f, e.line) + "unknown drum '" + e.key + "'";
          return false;
        }
        std::string hits;
        // Spaces and bar lines are dropped, so each remaining character is one step.
        for (char c : e.value)
          if (c != ' ' && c != '|') hits.push_back(c);
        p.rows.push_back({piece, hits});
        p.length = std::max<int>(p.length, static_cast<int>(hits.size()));
      }
      if (p.length == 0) {
        error = where(f, s.line) + "empty drum pattern";
        return false;
      }
      drums[s.name] = p;
    } else if (s.kind == "section") {
      // Only a pointer is kept, so these sections are read from f itself during the arrangement
      // pass below.
      sections[s.name] = &s;
    } else {
      error = where(f, s.line) + "unknown section kind [" + s.kind + "]";
      return false;
    }
  }
  song.notes.assign(song.instruments.size(), {});

  auto arrangement = split_ws(head.str("arrangement", ""));
  if (arrangement.empty()) {
    error = f.path + ": no arrangement";
    return false;
  }
  // at is the start step of the current section within the whole song.
  double at = 0;
  for (const std::string& name : arrangement) {
    auto it = sections.find(name);
    if (it == sections.end()) {
      error = f.path + ": arrangement names unknown section '" + name + "'";
      return false;
    }
    const Section& s = *it->second;
    const double bars = s.num("bars", 0, err);
    if (bars <= 0 || !err.empty()) {
      error = where(f, s.line) + "section needs 'bars'";
      return false;
    }
    const double len = bars * bar_steps;
    // Chords: one per bar unless lengths are written.
    std::vector<Chord> chords;
    {
      auto toks = split_ws(s.str("chords", ""));
      double pos = 0;
      for (const auto& t : toks) {
        if (t == "|") continue;
        std::string nm;
        // A chord without a written length lasts one bar.
        double l = bar_steps;
        bool has = false;
        if (!split_len(t, nm, l, has)) {
          error = where(f, s.line) + "bad chord length '" + t + "'";
          return false;
        }
        Chord c;
        if (!parse_chord(nm, c.root_pc, c.bass_pc, c.intervals)) {
          error = where(f, s.line) + "unknown chord '" + nm + "'";
          return false;
        }
        // Adding 1200 keeps the value non-negative before the modulo for any transpose down to
        // -1200.
        c.root_pc = (c.root_pc + song.transpose + 1200) % 12;
        c.bass_pc = (c.bass_pc + song.transpose + 1200) % 12;
        c.step = pos;
        c.len = l;
        pos += l;
        chords.push_back(c);
      }
      // Example: 4 bars in 4/4 (64 steps) with "C G" gives C at 0, G at 16, then the copies C at
      // 32 and G at 48. The last copy may run past len.
      if (!chords.empty() && pos < len) {  // a short progression repeats
        size_t n = chords.size();
        for (size_t k = 0; pos < len; ++k) {
          Chord c = chords[k % n];
          c.step = pos;
          pos += c.len;
          chords.push_back(c);
        }
      }
    }
    // Linear search returning the chord whose span holds the step, or nullptr if none does.
    auto chord_at = [&](double step) -> const Chord* {
      for (const Chord& c : chords)
        if (step >= c.step && step < c.step + c.len) return &c;
      return nullptr;
    };
    for (const Entry& e : s.entries) {
      // These keys are section settings, not instrument parts.
      if (e.key == "bars" || e.key == "chords") continue;
      size_t idx = song.instruments.size();
      for (size_t k = 0; k < song.instruments.size(); ++k)
        if (song.instruments[k].name == e.key) idx = k;
      if (idx == song.instruments.size()) {
        error = where(f, e.line) + "no instrument '" + e.key + "'";
        return false;
      }
      const Instrument& in = song.instruments[idx];
      auto& out = song.notes[idx];
      // "off" silences this part for the section. The check comes after the lookup, so a misspelt
      // name still fails.
      if (e.value == "off") continue;
      if (in.play == Play::Melody) {
        // Note list; a shorter list repeats to fill the section.
        std::vector<NoteEvent> seq;
        // last_len starts at 4 steps and persists across tokens until a later ":n" changes it.
        double pos = 0, last_len = 4;
        for (const auto& t : split_ws(e.value)) {
          if (t == "|") {
            // A bar line must fall exactly on a multiple of bar_steps.
            if (std::fmod(pos, bar_steps) != 0) {
              error = where(f, e.line) + "bar line at step " + std::to_string(pos) + " is not on a bar";
              return false;
            }
            continue;
          }
          std::string nm;
          bool has = false;
          if (!split_len(t, nm, last_len, has)) {
            error = where(f, e.line) + "bad length in '" + t + "'";
            return false;
          }
          float vel = 0.8f;
          // The marks are stripped from the end, so with several marks the leftmost one sets the
          // velocity: "!" gives 1.0 and "?" gives 0.55.
          while (!nm.empty() && (nm.back() == '!' || nm.back() == '?')) {
            vel = nm.back() == '!' ? 1.0f : 0.55f;
            nm.pop_back();
          }
          // "-" extends the previous note by the current length, and "." is a rest. Both still
          // advance pos.
          if (nm == "-") {  // tie
            if (!seq.empty()) seq.back().len += last_len;
          } else if (nm != ".") {
            int midi = 0;
            if (!parse_note(nm, midi)) {
              error = where(f, e.line) + "bad note '" + nm + "'";
              return false;
            }
            // The instrument octave shifts the written pitch relative to 4, so at octave 3 a
            // written C4 sounds at 48.
            seq.push_back({pos, last_len, midi + 12 * (in.octave - 4) + song.transpose, vel});
          }
          pos += last_len;
        }
        // A small tolerance absorbs rounding in fractional lengths.
        if (pos > len + 1e-9) {
          error = where(f, e.line) + "melody is " + std::to_string(pos) + " steps, section only " +
                  std::to_string(len);
          return false;
        }
        // Example: a 16-step melody in a 64-step section is laid down at 0, 16, 32 and 48, and
        // notes crossing the end are shortened. The pos > 0 test stops a loop when the part
        // contains only bar lines.
        for (double base = 0; pos > 0 && base < len; base += pos)
          for (NoteEvent n : seq)
            if (base + n.step < len) {
              n.len = std::min(n.len, len - base - n.step);
              n.step += at + base;
              out.push_back(n);
            }
      } else if (in.play == Play::Drums) {
        std::vector<const DrumPattern*> seq;
        for (const auto& t : split_ws(e.value)) {
          std::string nm = t;
          // "name*3" repeats a pattern three times. A non-numeric count reads as 0 and is rejected
          // below.
          int times = 1;
          size_t star = t.find('*');
          if (star != std::string::npos) {
            nm = t.substr(0, star);
            times = std::atoi(t.c_str() + star + 1);
          }
          auto d = drums.find(nm);
          if (d == drums.end() || times < 1) {
            error = where(f, e.line) + "unknown drum pattern '" + t + "'";
            return false;
          }
          for (int k = 0; k < times; ++k) seq.push_back(&d->second);
        }
        double pos = 0;
        // Patterns cycle until the section is full. Each pattern advances by its own length, so
        // its shorter rows leave silent steps, and hits at or past len are dropped.
        for (size_t k = 0; !seq.empty() && pos < len; ++k) {
          const DrumPattern& p = *seq[k % seq.size()];
          for (const auto& [piece, hits] : p.rows)
            for (size_t j = 0; j < hits.size() && pos + j < len; ++j) {
              char c = hits[j];
              // X is 1.0, x is 0.78 and o is 0.45. Any other character is a rest. The drum event's
              // midi field carries the piece index.
              float vel = c == 'X' ? 1.0f : c == 'x' ? 0.78f : c == 'o' ? 0.45f : 0.0f;
              if (vel > 0) out.push_back({at + pos + j, 1, piece, vel});
            }
          pos += p.length;
        }
      } else {
        // Grid over chord tones (or chord stabs); repeats to fill the section.
        std::string grid;
        // The value "chord" on a chord part holds each chord for its whole span instead of
        // following a grid.
        if (in.play == Play::Chord && e.value == "chord") grid = "x";
        else
          for (char c : e.value)
            if (c != ' ' && c != '|') grid.push_back(c);
        const bool held = in.play == Play::Chord && e.value == "chord";
        if (grid.empty()) continue;
        for (char c : grid)
          if (std::string(in.play == Play::Chord ? "xX.-" : "13578v9.-").find(c) == std::string::npos) {
            error = where(f, e.line) + "unexpected '" + std::string(1, c) + "' in grid";
            return false;
          }
        if (chords.empty()) {
          error = where(f, e.line) + "grid part in a section without chords";
          return false;
        }
        auto emit = [&](char c, double step, double l) {
          const Chord* ch = chord_at(step);
          if (!ch) return;
          float vel = c == 'X' ? 1.0f : 0.8f;
          if (in.play == Play::Grid) {
            int midi = 60;
            grid_pitch(c, *ch, in.octave, midi);
            out.push_back({at + step, l, midi, vel});
          } else {
            // Voiced around the octave's E so chord changes move by small steps.
            int centre = 12 * (in.octave + 1) + 4;
            // The centre is the octave's E (octave 3 gives 52), and every tone is folded into
            // centre-6..centre+5.
            for (int iv : ch->intervals) {
              int pc = (ch->root_pc + iv) % 12;
              // Example: C major with centre 52 gives 48, 52 and 55, and an add9 tone (pc 2) lands
              // on 50.
              int m = centre - 6 + ((pc - (centre - 6)) % 12 + 12) % 12;
              out.push_back({at + step, l, m, vel * 0.8f});
            }
          }
        };
        if (held) {
          for (const Chord& ch : chords)
            if (ch.step < len) emit('x', ch.step, std::min(ch.len, len - ch.step));
          continue;
        }
        const size_t g = grid.size();
        // The grid is indexed by step modulo its length, so a 4-character grid repeats every 4
        // steps. '-' characters extend the preceding hit.
        for (double step = 0; step < len; ++step) {
          char c = grid[static_cast<size_t>(step) % g];
          if (c == '.' || c == '-') continue;
          double l = 1;
          while (step + l < len && grid[static_cast<size_t>(step + l) % g] == '-') ++l;
          // A held note does not cross a chord change.
          const Chord* ch = chord_at(step);
          // Clips the note so it ends at the next chord change.
          if (ch) l = std::min(l, ch->step + ch->len - step);
          emit(c, step, l);
        }
      }
    }
    at += len;
  }
  // The song's full length in steps is the sum of all arranged section lengths.
  song.total_steps = at;
  return true;
}

// ---------------------------------------------------------------- rendering

namespace {

// A parabolic approximation of sin(2π·phase). For example phase 0.25 gives x = -0.5 and y = -1, so
// it returns 1.
inline float fast_sine(float phase) {  // phase 0..1
  float x = phase * 2.0f - 1.0f;       // -1..1, sine of pi*(x) negated
  float y = 4.0f * x * (1.0f - std::fabs(x));
  y = 0.225f * (y * std::fabs(y) - y) + y;
  return -y;
}

// MIDI 69 is 440 Hz, and each semitone is a factor of 2^(1/12).
double midi_hz(double m) { return 440.0 * std::pow(2.0, (m - 69.0) / 12.0); }

struct Buffer {
  std::vector<float> v;
  // Writes past the end are ignored, so late notes are cut at the buffer's end.
  void add(size_t i, float x) {
    if (i < v.size()) v[i] += x;
  }
};

// The note sounds for gate samples and then releases for in.release seconds, starting at sample
// start.
void render_voice(const Instrument& in, const NoteEvent& n, size_t start, size_t gate, uint32_t seed,
                  Buffer& out) {
  const size_t rel = static_cast<size_t>(in.release * kRate);
  const size_t total = gate + rel;
  const double base_hz = midi_hz(n.midi);
  // Both are at least one sample, so the divisions below stay finite when attack or decay is 0.
  const double att = std::max(1.0, in.attack * kRate), dec = std::max(1.0, in.decay * kRate);
  Noise noise(seed);
  Svf filt;
  double ph1 = 0, ph2 = 0.37, ph3 = 0;
  float level = 0, rel_from = 0;
  // Per sample, the excess over sustain shrinks so that it reaches e^-3 (about 5 %) after the
  // decay time.
  const double dec_k = std::exp(-3.0 / dec);
  double dec_e = 1.0;
  const double detune = std::pow(2.0, in.detune / 1200.0);
  // Pitch, vibrato and filter cutoff are recomputed once every 32 samples, not per sample.
  const size_t block = 32;
  for (size_t b = 0; b < total; b += block) {
    const double t = static_cast<double>(b) / kRate;
    double semis = 0;
    if (in.vibrato > 0 && t > in.vibrato_delay) {
      // Vibrato depth is in semitones and fades in over 0.3 s once vibrato_delay has passed.
      double ramp = std::min(1.0, (t - in.vibrato_delay) / 0.3);
      semis = in.vibrato * ramp * std::sin(2 * kPi * in.vibrato_rate * t);
    }
    const double hz = base_hz * std::pow(2.0, semis / 12.0);
    const float dt = static_cast<float>(hz / kRate);
    const float dt2 = static_cast<float>(hz * detune / kRate);
    if (in.cutoff > 0) {
      // Cutoff scales with pitch relative to middle C by the keytrack exponent, so keytrack 1
      // doubles the cutoff an octave up. cutoff_env adds a boost that decays on the same time as
      // the envelope.
      double c = in.cutoff * std::pow(hz / 261.63, in.keytrack) + in.cutoff_env * std::exp(-t * kRate / dec);
      filt.set(static_cast<float>(c), static_cast<float>(in.resonance));
    }
    const size_t end = std::min(total, b + block);
    for (size_t i = b; i < end; ++i) {
      // Envelope: linear attack, exponential-ish decay to sustain, squared release.
      if (i < gate) {
        const double ti = static_cast<double>(i);
        if (ti < att) level = static_cast<float>(ti / att);
        else {
          level = static_cast<float>(in.sustain + (1 - in.sustain) * dec_e);
          dec_e *= dec_k;
        }
        // Remembers the level reached so far, so an early release starts from it instead of
        // jumping.
        rel_from = level;
      } else {
        // Falls from rel_from to 0 along a squared curve. The max guards against a release of 0.
        float x = 1.0f - static_cast<float>(i - gate) / static_cast<float>(std::max<size_t>(rel, 1));
        level = rel_from * x * x;
      }
      float v;
      if (in.wave == Wave::Sine) v = fast_sine(static_cast<float>(ph1));
      else v = osc_sample(in.wave, static_cast<float>(ph1), dt, static_cast<float>(in.duty), noise);
      if (in.detune != 0) {
        float v2 = in.wave == Wave::Sine ? fast_sine(static_cast<float>(ph2))
                                         : osc_sample(in.wave, static_cast<float>(ph2), dt2,
                                                      static_cast<float>(in.duty), noise);
        // The second oscillator starts at phase 0.37, so the pair begins offset. The sum is scaled
        // by 0.6.
        v = 0.6f * (v + v2);
        ph2 += dt2;
        if (ph2 >= 1) ph2 -= 1;
      }
      if (in.sub > 0) {
        v += static_cast<float>(in.sub) * fast_sine(static_cast<float>(ph3));
        // The sub sine runs at half the main increment, one octave below.
        ph3 += dt * 0.5;
        if (ph3 >= 1) ph3 -= 1;
      }
      ph1 += dt;
      if (ph1 >= 1) ph1 -= 1;
      if (in.cutoff > 0) v = filt.process(v);
      out.add(start + i, v * level * n.vel);
    }
  }
}

// n.midi holds the kPieces index, not a pitch.
void render_drum(const Instrument& in, const NoteEvent& n, size_t start, uint32_t seed, Buffer& out) {
  Noise noise(seed);
  OnePoleHp hp1, hp2;
  Svf bp;
  auto put = [&](size_t i, float v) { out.add(start + i, v * n.vel); };
  switch (n.midi) {
    case 0: {  // kick: falling sine with a click
      const size_t len = static_cast<size_t>(0.42 * kRate);
      double ph = 0;
      for (size_t i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        // The kick pitch sweeps from kick_pitch+140 Hz down to kick_pitch with a 28 ms time
        // constant.
        double hz = in.kick_pitch + 140.0 * std::exp(-t / 0.028);
        ph += hz / kRate;
        if (ph >= 1) ph -= 1;
        float env = static_cast<float>(std::exp(-t / 0.16));
        // Adds a fading noise click over the first 200 samples.
        float click = i < 200 ? noise.next() * 0.3f * (1.0f - i / 200.0f) : 0.0f;
        put(i, fast_sine(static_cast<float>(ph)) * env * 1.1f + click);
      }
      break;
    }
    case 1:    // snare: tone plus bright noise
    case 7: {  // clap: noise bursts
      const bool clap = n.midi == 7;
      const size_t len = static_cast<size_t>(0.32 * kRate);
      hp1.set(clap ? 900.0f : 1500.0f);
      bp.set(clap ? 1400.0f : 5000.0f, 0.2f);
      double ph = 0;
      for (size_t i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        float nz = hp1.process(noise.next());
        float env_n;
        if (clap) {
          // During the first 30 ms the clap envelope restarts every 10 ms (three sharp bursts),
          // and after that a single 90 ms tail follows.
          double tt = t < 0.03 ? std::fmod(t, 0.01) : t - 0.03;
          env_n = static_cast<float>(std::exp(-tt / (t < 0.03 ? 0.004 : 0.09)));
        } else {
          env_n = static_cast<float>(std::exp(-t / 0.09));
        }
        float band = 0;
        bp.process(nz, &band);
        float v = (nz * 0.6f + band * 0.6f) * env_n;
        if (!clap) {
          // The snare tone starts at 1.5× snare_tone and drops to it within about 10 ms.
          double hz = in.snare_tone * (1.0 + 0.5 * std::exp(-t / 0.01));
          ph += hz / kRate;
          if (ph >= 1) ph -= 1;
          v += fast_sine(static_cast<float>(ph)) * static_cast<float>(std::exp(-t / 0.05)) * 0.7f;
        }
        put(i, v);
      }
      break;
    }
    case 2:    // closed hat
    case 3:    // open hat
    case 4: {  // crash
      const double decay = n.midi == 2 ? in.hat_decay : n.midi == 3 ? 0.16 : 0.9;
      // Lasts six decay times plus 10 ms, so the crash (0.9 s) runs 5.41 s.
      const size_t len = static_cast<size_t>((decay * 6.0 + 0.01) * kRate);
      hp1.set(n.midi == 4 ? 3500.0f : 6500.0f);
      hp2.set(n.midi == 4 ? 3500.0f : 6500.0f);
      const float gain = n.midi == 2 ? 0.55f : n.midi == 3 ? 0.4f : 0.45f;
      for (size_t i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        // Two one-pole high-passes in series give a steeper slope than one.
        float v = hp2.process(hp1.process(noise.next()));
        // A 40-sample fade-in keeps the noise from starting with a step.
        float atk = std::min(1.0f, static_cast<float>(i) / 40.0f);
        put(i, v * gain * atk * static_cast<float>(std::exp(-t / decay)));
      }
      break;
    }
    case 5:
    case 6: {  // toms
      const double base = n.midi == 5 ? 100.0 : 150.0;
      const size_t len = static_cast<size_t>(0.5 * kRate);
      double ph = 0;
      for (size_t i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        ph += base * (1.0 + 0.6 * std::exp(-t / 0.04)) / kRate;
        if (ph >= 1) ph -= 1;
        put(i, fast_sine(static_cast<float>(ph)) * static_cast<float>(std::exp(-t / 0.15)) * 0.9f);
      }
      break;
    }
  }
}

// Two modulated delay taps give a gentle stereo widening.
void chorus(const std::vector<float>& in, std::vector<float>& l, std::vector<float>& r, float wet) {
  // Delays of 12 ms ± 3 ms, swept at 0.31 Hz and 0.23 Hz with a quarter-cycle offset, feed left
  // and right.
  const size_t n = in.size();
  const double base = 0.012 * kRate, depth = 0.003 * kRate;
  double a1 = 0, a2 = kPi * 0.5;
  const double w1 = 2 * kPi * 0.31 / kRate, w2 = 2 * kPi * 0.23 / kRate;
  for (size_t i = 0; i < n; ++i) {
    double d[2] = {base + depth * std::sin(a1), base + depth * std::sin(a2)};
    a1 += w1;
    a2 += w2;
    for (int s = 0; s < 2; ++s) {
      double pos = static_cast<double>(i) - d[s];
      // Skipped until enough history exists for the delay.
      if (pos < 0) continue;
      size_t k = static_cast<size_t>(pos);
      float fr = static_cast<float>(pos - k);
      // Linear interpolation between neighbouring samples. Since the delay is at least 9 ms, k+1
      // is never past i.
      float v = in[k] * (1 - fr) + in[k + 1] * fr;
      (s ? r : l)[i] += v * wet;
    }
  }
}

}  // namespace

Pcm render_song(const Song& song) {
  const double step_s = song.step_seconds();
  const size_t n = static_cast<size_t>(std::llround(song.total_steps * step_s * kRate));
  // The working tail is at least 6 s, so reverb and echo have room to ring out before being folded
  // or cut.
  const size_t tail = static_cast<size_t>(std::max(6.0, song.ring) * kRate);
  const size_t len = n + tail;
  std::vector<float> L(len, 0.0f), R(len, 0.0f), rev_send(len, 0.0f), echo_send(len, 0.0f);

  auto sample_of = [&](double step) {
    double s = step;
    double frac = s - std::floor(s);
    // Swing delays only notes that start exactly on an odd step. With swing 0.2, step 3 plays at
    // 3.2.
    if (static_cast<long>(std::floor(s)) % 2 == 1 && frac == 0) s += song.swing;  // off-beat sixteenth
    return static_cast<size_t>(std::llround(s * step_s * kRate));
  };

  Buffer buf;
  for (size_t k = 0; k < song.instruments.size(); ++k) {
    const Instrument& in = song.instruments[k];
    if (song.notes[k].empty()) continue;
    buf.v.assign(len, 0.0f);
    // Seeds depend only on the instrument index and note order, so renders repeat exactly. The LCG
    // below gives each note its own noise.
    uint32_t seed = 0x1234567u + static_cast<uint32_t>(k) * 7919u;
    for (const NoteEvent& e : song.notes[k]) {
      size_t start = sample_of(e.step);
      seed = seed * 1664525u + 1013904223u;
      if (in.play == Play::Drums) {
        render_drum(in, e, start, seed, buf);
      } else {
        // Note length × step duration × gate fraction, with at least 64 samples.
        size_t gate = static_cast<size_t>(e.len * step_s * in.gate * kRate);
        render_voice(in, e, start, std::max<size_t>(gate, 64), seed, buf);
      }
    }
    const float vol = static_cast<float>(in.volume);
    // Equal-power pan scaled by √2: pan 0 gives 1.0 on both sides, and pan -1 gives 1.414 left and
    // 0 right.
    const float pl = static_cast<float>(std::cos((in.pan + 1) * kPi / 4) * std::sqrt(2.0));
    const float pr = static_cast<float>(std::sin((in.pan + 1) * kPi / 4) * std::sqrt(2.0));
    std::vector<float> cl, cr;
    if (in.chorus > 0) {
      cl.assign(len, 0.0f);
      cr.assign(len, 0.0f);
      chorus(buf.v, cl, cr, static_cast<float>(in.chorus));
    }
    for (size_t i = 0; i < len; ++i) {
      float v = buf.v[i] * vol;
      float l = v * pl, r = v * pr;
      if (in.chorus > 0) {
        l += cl[i] * vol;
        r += cr[i] * vol;
      }
      L[i] += l;
      R[i] += r;
      // The sends take the unpanned signal after volume.
      rev_send[i] += v * static_cast<float>(in.reverb);
      echo_send[i] += v * static_cast<float>(in.echo);
    }
  }
  // Ping-pong echo, tempo-locked.
  {
    // The echo delay is echo_steps steps long. A delay of 0 disables the echo.
    const size_t d = static_cast<size_t>(song.echo_steps * step_s * kRate);
    const float fb = static_cast<float>(song.echo_feedback);
    std::vector<float> el(len, 0.0f), er(len, 0.0f);
    float lp = 0;
    for (size_t i = d; d > 0 && i < len; ++i) {
      // A one-pole low-pass on the input makes each repeat darker.
      lp += 0.5f * (echo_send[i - d] - lp);  // darker repeats
      // Ping-pong: the left line takes the new input plus the right line's delayed output, and the
      // right line takes the left line delayed. Repeats therefore alternate sides.
      el[i] = lp + fb * er[i - d];
      er[i] = fb * el[i - d];
      L[i] += el[i];
      R[i] += er[i];
      rev_send[i] += 0.3f * (el[i] + er[i]);
    }
  }
  Reverb rv(static_cast<float>(song.room), static_cast<float>(song.damping));
  // The reverb adds into L and R, which already hold the dry mix and the echo.
  rv.process(rev_send.data(), L.data(), R.data(), len, static_cast<float>(song.reverb) * 3.0f);

  if (song.ring > 0) {
    // Played once: keep the ringing after the last bar and fade the last of it to silence.
    const size_t ring = static_cast<size_t>(song.ring * kRate);
    const size_t fade = std::min(ring, static_cast<size_t>(1.5 * kRate));
    for (size_t i = 0; i < fade; ++i) {
      const float k = static_cast<float>(0.5 + 0.5 * std::cos(kPi * (i + 1) / fade));
      // A raised-cosine fade from just under 1 down to exactly 0 at the file's last sample.
      L[n + ring - fade + i] *= k;
      R[n + ring - fade + i] *= k;
    }
    L.resize(n + ring);
    R.resize(n + ring);
  } else {
    // Fold the ringing past the loop end back onto the start: the loop is seamless.
    for (size_t i = 0; i < tail; ++i) {
      // Each tail sample is added onto the loop start. i % n wraps again if the tail is longer
      // than the loop.
      L[i % n] += L[n + i];
      R[i % n] += R[n + i];
    }
    L.resize(n);
    R.resize(n);
  }

  const size_t m = L.size();  // the samples of the file
  // Loudness to the track's target, then a look-ahead peak limiter (circular, like the loop).
  double sum = 0;
  for (size_t i = 0; i < m; ++i) sum += double(L[i]) * L[i] + double(R[i]) * R[i];
  // RMS over both channels together.
  const double rms = std::sqrt(sum / (2.0 * m));
  // Scales so the RMS equals the target: loudness -16 dB gives RMS 0.158. Silence is left at unity
  // gain.
  const float gain = rms > 0 ? static_cast<float>(db_to_gain(song.loudness_db) / rms) : 1.0f;
  const float ceiling = static_cast<float>(db_to_gain(song.ceiling_db));
  std::vector<float> need(m);
  for (size_t i = 0; i < m; ++i) {
    float p = std::max(std::fabs(L[i]), std::fabs(R[i])) * gain;
    // The gain factor each sample needs so that its louder channel stays at or below the ceiling.
    need[i] = p > ceiling ? ceiling / p : 1.0f;
  }
  // Sliding minimum over the look-ahead window, then smooth release.
  const size_t look = static_cast<size_t>(0.005 * kRate);
  std::vector<float> g(m, 1.0f);
  std::deque<size_t> q;
  // A monotonic deque gives g[i] as the minimum of need over i..i+look. The index runs past m and
  // wraps, so the window at the end sees the start of the file, as it does when looping.
  for (size_t j = 0; j < m + look; ++j) {
    size_t idx = j % m;
    while (!q.empty() && need[q.back() % m] >= need[idx]) q.pop_back();
    q.push_back(j);
    while (q.front() + look < j) q.pop_front();
    if (j >= look) g[(j - look) % m] = need[q.front() % m];
  }
  // Averaging the windowed minimum over the same window keeps every sample under the
  // ceiling and turns each gain step into a ramp across the look-ahead.
  {
    std::vector<float> avg(m);
    double acc = 0;
    // Seeded with the last look entries, so the moving average wraps around like the loop.
    for (size_t j = 0; j < look; ++j) acc += g[m - look + j];
    for (size_t i = 0; i < m; ++i) {
      // avg[i] is the mean of g over the look samples ending at i, circularly.
      acc += g[i] - g[(i + m - look) % m];
      avg[i] = static_cast<float>(acc / look);
    }
    g.swap(avg);
  }
  // Release: the gain recovers over ~80 ms.
  const float rel = static_cast<float>(1.0 - std::exp(-1.0 / (0.08 * kRate)));
  float cur = 1.0f;
  // The first pass only warms cur over the whole file, so the start continues from the loop's end
  // state.
  for (size_t pass = 0; pass < 2; ++pass)  // second pass settles the wrap-around
    for (size_t i = 0; i < m; ++i) {
      // Gain drops instantly and recovers exponentially toward the target.
      cur = g[i] < cur ? g[i] : cur + (g[i] - cur) * rel;
      if (pass == 1) g[i] = cur;
    }
  Pcm out;
  out.channels = 2;
  out.samples.resize(2 * m);
  for (size_t i = 0; i < m; ++i) {
    float k = gain * g[i];
    // The clamp bounds every output sample by the ceiling whatever the gain curve gives.
    out.samples[2 * i] = std::clamp(L[i] * k, -ceiling, ceiling);
    out.samples[2 * i + 1] = std::clamp(R[i] * k, -ceiling, ceiling);
  }
  return out;
}

}  // namespace q4::snd
