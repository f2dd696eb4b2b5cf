// Sound effect slots and the music table.
#pragma once

namespace q4 {

constexpr int SOUND_SLOTS = 100;
// Both music slots lie above the effect slots that load_sound_effects fills (1..32), so music
// handles never overwrite an effect.
constexpr int SLOT_BOSS_MUSIC = 69;
constexpr int SLOT_MUSIC = 96;
extern int sound_slots[SOUND_SLOTS];

struct MusicEntry {
  const char* file;  // nullptr: empty entry
  int handle;
  int loop_point_ms;
};
// Indexes 9..15 and those above 22 have no file, so play_music on them leaves silence.
constexpr int MUSIC_TRACKS = 32;
extern MusicEntry music_table[MUSIC_TRACKS];

enum MusicIndex : int {
  MUSIC_TITLE = 0, MUSIC_CLEAR = 1, MUSIC_CONTINUE = 2, MUSIC_SELECT = 3, MUSIC_GAME_OVER = 4,
  MUSIC_STORY = 5, MUSIC_ENDING = 6, MUSIC_STAFF = 7, MUSIC_BOSS = 8, MUSIC_STAGE_1 = 16,
  MUSIC_FINAL_BOSS = 22,
};

void load_sound_effects();
void fill_music_table();
void apply_effect_volume();
void play_effect(int slot);
void play_music(int index);
void switch_music(int handle);

}  // namespace q4
