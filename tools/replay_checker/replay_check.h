// Plays a replay headless with the game's own code and compares it with what the game
// recorded: the check fields (frames played, final state hash) and the header's score.
// Used by quorvan4-replay and, in a resource-limited child process, by the ranking server.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "records/replay.h"

namespace q4 {

struct ReplayVerdict {
  enum Status {
    VERIFIED = 0,   // frames, state hash and score all as recorded
    NO_CHECK = 1,   // played, but the file carries no check fields
    DIFFERS = 2,    // played, and something is not as recorded
    UNPLAYABLE = 3  // not played: the file or the game folder is unusable
  };
  Status status = UNPLAYABLE;
  std::string reason;  // one line, for a person
  int character = 0, category = 0;
  int header_score = 0;  // what the file claims
  int score = 0;         // what the playback scored
  int stage_reached = 0;  // 1..6
  bool cleared = false;   // the score attack's stage, or a whole game's last one
  int year = 0, month = 0, day = 0;  // the header's date
  uint32_t frames = 0;
  uint64_t state_hash = 0;  // of the replay's layout (a first-layout hash covers every word)
  // The options played with, and whence: the replay's own, or (a first-layout replay, or one
  // without check fields) the save folder's.
  bool options_recorded = false;
  ReplayOptions options;
  double seconds = 0;  // wall time of the playback alone
  // Points of stages 1..6 by category (shoot-in, gold, destruction, medals, bomb, clear).
  int32_t stage_scores[6][6] = {};
};

// "story off, effects plain, as recorded in the replay", or "... from the save folder (the
// replay records none)".
std::string describe_options(const ReplayVerdict& v);

// The file must be exactly a replay buffer: REPLAY_BYTES bytes, a header naming a pilot
// 0..5 and a category 0..8. False with the reason otherwise.
bool replay_file_acceptable(const uint8_t* bytes, size_t size, std::string* why);

// Starts the platform headless over `game_folder` (once per process; the game's state is
// global), plays the replay to its end and judges it. A short file is played with its
// missing inputs as 0, as the game loads one; `require_whole` refuses anything but a whole
// buffer instead.
// `save_folder` (nullptr: the game folder's own) gives the options of a replay that records
// none; nothing else of it reaches the verdict.
ReplayVerdict play_and_check(const char* game_folder, const uint8_t* bytes, size_t size,
                             bool require_whole = false, const char* save_folder = nullptr);

}  // namespace q4
