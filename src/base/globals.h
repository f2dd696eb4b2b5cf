// Program-wide values of start-up and the main loop.
#pragma once
#include <cstdint>

namespace q4 {

extern int edition;
extern int replay_playback;
extern int attract_demo;  // the playback is the title's attract demo (only its mark differs)
extern int stage_id;
extern int score_attack_stage;
extern int stage_phase;
extern int stage_loop_done;
extern int run_over;
extern int title_choice;
extern int run_milliseconds;
extern int run_frames;
extern int average_fps;
extern int game_cleared;
extern int music_mode;
extern int effect_volume;
extern int music_volume;
extern int item_score_rate;

constexpr int REPLAY_BYTES = 216000;
extern uint8_t replay_buffer[REPLAY_BYTES];

// Row 0 is the normal run, row n the score-attack run of stage n; 99 ends a run.
extern const int stage_table[7][7];

// The pilots a game can be played with (characters 0..5); row 6 of the attributes is not one.
constexpr int PILOT_COUNT = 6;

struct CharacterAttributes {
  int ship_kind;  // character field and sprite set of the ship
  int speed;
  int slow_speed;
  int bomb_max;
  int item_score_rate;  // -1: unchanged
};
extern const CharacterAttributes character_attributes[7];

}  // namespace q4
