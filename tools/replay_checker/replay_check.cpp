/*
 * Checks a replay by playing it through the game's own code with no window and comparing the
 * outcome with what the file records. replay_file_acceptable screens a whole buffer, and
 * play_and_check copies the file into the global replay buffer, applies its header and options,
 * runs the game to its end and then reads the global stats into a verdict. The status is chosen in
 * a fixed order: missing check fields, frame count, state hash, header score. Once start-up
 * succeeds, every return shuts the platform down.
 */
#include "replay_check.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/game.h"
#include "base/globals.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "records/replay.h"
#include "world/stage_loop.h"
#include "world/state_hash.h"
#include "world/stats.h"

namespace q4 {

bool replay_file_acceptable(const uint8_t* bytes, size_t size, std::string* why) {
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  // Only an exact size passes: longer files are refused as well as shorter ones.
  if (size != (size_t)REPLAY_BYTES)
    return refuse("a replay file is " + std::to_string(REPLAY_BYTES) + " bytes, not " +
                  std::to_string(size));
  ReplaySlotInfo info = decode_replay_header(bytes, (int)size);
  if (!info.playable) return refuse("the header names no pilot or category the game knows");
  // Every byte from REPLAY_FILL up to, but not including, REPLAY_CHECK must be 0xFF.
  for (int i = REPLAY_FILL; i < REPLAY_CHECK; ++i)
    if (bytes[i] != 0xFF) return refuse("the header's fill bytes are not those the game writes");
  // This is only a range check, so 31 passes for any month and the year is a two-digit value.
  if (info.month < 1 || info.month > 12 || info.day < 1 || info.day > 31 || info.year > 99)
    return refuse("the header's date is no date");
  return true;
}

std::string describe_options(const ReplayVerdict& v) {
  return std::string("story ") + (v.options.story != 0 ? "on" : "off") + ", effects " +
         (v.options.effects == 1 ? "showy" : "plain") +
         (v.options_recorded ? ", as recorded in the replay"
                             : ", from the save folder (the replay records none)");
}

ReplayVerdict play_and_check(const char* game_folder, const uint8_t* bytes, size_t size,
                             bool require_whole, const char* save_folder) {
  ReplayVerdict v;
  if (require_whole) {
    if (!replay_file_acceptable(bytes, size, &v.reason)) return v;
  } else if (size < (size_t)REPLAY_FIRST_INPUT) {
    v.reason = "too short to be a replay (" + std::to_string(size) + " bytes)";
    return v;
  }
  // Without require_whole, a short file's missing bytes stay 0, and a longer file keeps only its
  // first REPLAY_BYTES.
  std::vector<uint8_t> whole(REPLAY_BYTES, 0);
  std::memcpy(whole.data(), bytes, std::min(size, (size_t)REPLAY_BYTES));
  ReplaySlotInfo info = decode_replay_header(whole.data(), REPLAY_BYTES);
  v.header_score = info.score;
  v.year = info.year;
  v.month = info.month;
  v.day = info.day;

  // The game's own start-up, minus the window, the sound device and every save file but
  // the options and keys (a replay that records no options plays with the folder's).
  if (start_up_headless(game_folder, save_folder) != 0) {
    v.reason = "cannot start the platform over the game folder";
    return v;
  }
  // Only the game's state is judged: its pictures need not be made.
  headless::set_pictures_unwanted(true);
  std::memcpy(replay_buffer, whole.data(), REPLAY_BYTES);
  reset_for_new_game();
  if (replay_apply_header(replay_buffer) != 0) {
    v.reason = "the header names no pilot or category the game knows";
    ShutdownPlatform();
    return v;
  }
  v.character = GameStats[CHARACTER];
  v.category = GameStats[DIFFICULTY];
  start_playback();
  // Options are applied after start_playback, and the result says whether the replay carried any;
  // if not, the save folder's options stay in force.
  v.options_recorded = replay_apply_options(replay_buffer);
  v.options = play_options();
  apply_character_attributes(v.character);

  auto t0 = std::chrono::steady_clock::now();
  play_run();
  v.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  // Frames are counted from frame 32, and anything lower reads as 0: replay_frame 1032 gives 1000.
  v.frames = replay_frame > 32 ? (uint32_t)(replay_frame - 32) : 0;
  ReplayCheck check;
  const bool checked = replay_get_check(replay_buffer, &check);
  // The hash covers every stats word only for a checked first-layout replay; every other replay
  // hashes the play words alone.
  v.state_hash = state_hash(checked && check.layout == REPLAY_LAYOUT_FIRST
                                ? HashedStats::EVERY_STATS_WORD
                                : HashedStats::PLAY_WORDS);
  v.score = GameStats[SCORE];
  // A score attack is one stage, kept in the first row.
  const bool attack = v.category >= 3;
  // For a score attack, the stage is category minus 2, so category 4 gives stage 2; otherwise the
  // game's stage index is used. Both are clamped to 1..6.
  int reached = attack ? v.category - 2 : GameStats[STAGE_INDEX];
  v.stage_reached = reached < 1 ? 1 : reached > 6 ? 6 : reached;
  // A score attack ends after its clear with the index one past its only row.
  v.cleared = attack ? GameStats[STAGE_INDEX] > 1 : game_cleared != 0;
  for (int s = 0; s < 6; ++s)
    for (int k = 0; k < 6; ++k)
      v.stage_scores[s][k] = attack ? (s == v.stage_reached - 1 ? StageScores[1][k] : 0)
                                    : StageScores[s + 1][k];

  char line[160];
  // Only the first mismatch in this order is reported, so a wrong frame count hides any hash or
  // score difference.
  if (!checked) {
    v.status = ReplayVerdict::NO_CHECK;
    v.reason = "no check fields (nothing to verify)";
  } else if (check.frames != v.frames) {
    v.status = ReplayVerdict::DIFFERS;
    std::snprintf(line, sizeof line, "DIFFERS: the game played %u frames, this playback %u",
                  check.frames, v.frames);
    v.reason = line;
  } else if (check.state_hash != v.state_hash) {
    v.status = ReplayVerdict::DIFFERS;
    std::snprintf(line, sizeof line,
                  "DIFFERS: same length, but the final state hash was %016" PRIx64,
                  check.state_hash);
    v.reason = line;
  } else if (v.header_score != v.score) {
    // The header's score is outside the check fields: a changed score would play the same.
    v.status = ReplayVerdict::DIFFERS;
    std::snprintf(line, sizeof line, "DIFFERS: the header claims score %d, the playback scored %d",
                  v.header_score, v.score);
    v.reason = line;
  } else {
    v.status = ReplayVerdict::VERIFIED;
    v.reason = "verified";
  }
  ShutdownPlatform();
  return v;
}

}  // namespace q4
