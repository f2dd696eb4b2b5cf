#include "world/game_setup.h"

#include <cstring>
#include <initializer_list>

#include "base/globals.h"
#include "world/pools.h"
#include "world/stage_loop.h"
#include "world/stats.h"

namespace q4 {

void reset_run() {
  GameStats[SCORE] = 0;
  GameStats[OPTION_COUNT] = 0;
  GameStats[EXTEND_PROGRESS] = 0;
  GameStats[PAUSED] = 0;
  for (int w = PAUSE_RELEASE; w <= CRABS; ++w) GameStats[w] = 0;
  GameStats[BOMBS] = GameStats[BOMB_MAX] < 3 ? GameStats[BOMB_MAX] : 3;
  replay_frame = 32;
  run_over = 0;
  player_pool.lives[0] = 3;
  PointsLog = PointsLogRing{};
  for (auto& row : StageScores)
    for (int32_t& v : row) v = 0;
}

void apply_character_attributes(int character) {
  if (character < 0 || character > 6) return;
  const CharacterAttributes& a = character_attributes[character];
  player_pool.kind[0] = a.ship_kind;
  player_pool.sprite[0] = a.ship_kind;
  player_pool.speed[0] = a.speed;
  player_pool.slow_speed[0] = a.slow_speed;
  GameStats[BOMB_MAX] = a.bomb_max;
  if (a.item_score_rate >= 0) item_score_rate = a.item_score_rate;
}

void reset_for_new_game() {
  // Stage resets keep some of the pools' words (children lists, group numbers, slots left
  // behind); a new game must start from the pools a fresh program has, or its replay would not
  // reproduce it there. Only the loaded sprite sets and the slot counts stay.
  for (ObjectPool& p : pools) {
    static ObjectPool keep;
    std::memcpy(keep.sprite_table, p.sprite_table, sizeof keep.sprite_table);
    const int32_t slots = p.slot_count;
    std::memset(&p, 0, sizeof p);
    std::memcpy(p.sprite_table, keep.sprite_table, sizeof keep.sprite_table);
    p.slot_count = slots;
  }
  reset_pool(player_pool);
  for (int w : {16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 28, 29, 30, 32, 33, 34, 35, 37, 38})
    GameStats[w] = 0;
  GameStats[EXTEND_STEP] = 1000000;
  GameStats[CREDITS_START] = 10;
}

void start_playback() {
  if (GameStats[DIFFICULTY] > 2) {
    score_attack_stage = GameStats[DIFFICULTY] - 2;
    GameStats[DIFFICULTY] = 1;
  } else {
    score_attack_stage = 0;
  }
  replay_playback = 1;
  GameStats[CONTINUED] = 0;
  GameStats[STAGE_INDEX] = 1;
  stage_id = stage_table[score_attack_stage][0];
}

}  // namespace q4
