// Difficulty, character and stage selection after "ｽﾀｰﾄ".
#pragma once

#include "screens/menu.h"

namespace q4 {

enum Difficulty : int { DIFF_EASY = 0, DIFF_NORMAL = 1, DIFF_HARD = 2, DIFF_SCORE_ATTACK = 3 };

constexpr int DIFFICULTY_TIMEOUT = 600;  // frames without a cursor move
constexpr int CHARACTER_TIMEOUT = 1200;  // frames without a cursor move
constexpr int STAGE_TIMEOUT = 300;       // frames from opening, whatever the player does

// What each screen offers, in display order, from the unlock flags in GameStats.
int difficulty_entries(int out[4]);
int character_entries(int out[6]);

// Each returns the identifier under the cursor when decided or timed out:
// difficulty 0..3, character 0..5, stage 1..6.
int select_difficulty(GameMenu& menu = game_menu);
int select_character(GameMenu& menu = game_menu);
int select_stage(GameMenu& menu = game_menu);

// The selection part of a new game: selection music, difficulty, character and, when offered
// (stage select option on, or score attack), the starting stage. Leaves in GameStats the
// DIFFICULTY, CHARACTER, STAGE_INDEX and CONTINUED words, and sets score_attack_stage and
// stage_id: a normal game started past stage 1 counts as continued; score attack plays the
// chosen stage alone at normal difficulty.
void choose_new_game(GameMenu& menu = game_menu);

}  // namespace q4
