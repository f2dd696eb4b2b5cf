// The liveness sweep: a stage flown headless by an adversarial pilot, watched for every boss
// fight's start, phases and end, and stopped at the stage's frame bound. Whatever the pilot
// does, the stage must reach its tally (or the game its end) within the bound.
//
// Needs a platform started over a built game folder (start_up_headless). The game's state is
// global: one stage at a time per process.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace q4::liveness {

enum class Pilot : int {
  HUNTER,        // shielded, full power, shot held; strikes shootable enemies at random moments
  SLEEPER,       // shielded, full power; leaves each boss alone for a while, then hunts
  PHASE_BOMBER,  // shielded, full power, shot held; bombs whenever a boss changes phase
  NEVER_FIRES,   // drifts at random and never presses a button
  CORNER_TL,     // parked in a corner with shot held
  CORNER_TR,
  CORNER_BL,
  CORNER_BR,
  GRAZER,        // goes for grazes and never fires
  RANDOM_BYTES,  // random input bytes, each held a random while
  COUNT
};
constexpr int PILOT_KINDS = (int)Pilot::COUNT;
const char* pilot_name(Pilot p);
// By name; false when there is no such pilot.
bool pilot_by_name(const std::string& name, Pilot* out);
// Shielded pilots cannot be hit, so they must clear the stage; the others are mortal once the
// end boss has fought a while (their lives are kept topped up before that, so that they reach
// every fight), and must clear it or lose the game.
bool shielded(Pilot p);

struct RunPlan {
  int stage = 1;       // 1..6
  int difficulty = 1;  // 0..2
  Pilot pilot = Pilot::HUNTER;
  uint32_t seed = 0;   // everything random about the run: pilot's choices, character, options
};

// The stages' boss types: mid-stage bosses and end bosses with their later forms.
struct StageBosses {
  std::vector<int> mid, end;
};
const StageBosses& stage_bosses(int stage);
bool is_boss(int stage, int kind);

// World steps the stage may take, whatever the pilot: by then a shielded pilot must have
// cleared it and a mortal one cleared it or lost the game.
uint32_t stage_bound(int stage);

// One boss slot's fight, from its first frame in the pool to its dying or leaving.
struct Fight {
  int kind = 0;
  uint32_t begin = 0, end = 0;  // world steps
  bool ended = false;
  bool shot_down = false;       // dying with its hit points spent
  bool died = false;            // dying for another reason (its group, its core, its parts)
  int longest_phase = -1;       // the phase it spent longest in, and how long
  uint32_t longest_phase_frames = 0;
  uint32_t frames() const { return end - begin; }
};

struct RunResult {
  RunPlan plan;
  int character = 0;
  bool story = false, effects = false;
  bool ended = false;      // the stage loop ended within the bound
  bool cleared = false;    // ... with the stage's tally
  bool game_over = false;  // ... with the game lost
  bool ok = false;         // as the pilot's kind requires (see shielded)
  uint32_t frames = 0;     // world steps played
  uint32_t bound = 0;
  int strikes = 0, bombs = 0, deaths = 0;
  std::vector<Fight> fights;
  uint64_t state_hash = 0;
  std::string stuck;  // when not ok: what was on the field at the end, one enemy a line
};

// Flies one stage. `trace`, when given, gets a line for every fight event as it happens.
RunResult fly(const RunPlan& plan, std::string* trace = nullptr);

// One line: "stage 2 hard HUNTER seed 17 (pilot 3): cleared in 15800 of 40000 frames".
std::string describe(const RunResult& r);
// The command that replays the run with its trace.
std::string reproduce_command(const RunPlan& plan);

}  // namespace q4::liveness
