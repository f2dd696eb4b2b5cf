/*
 * Loads the sound effects into fixed slots, fills the music table with file names, and plays
 * effects and music through the shared sound_slots array. Music plays through SLOT_MUSIC:
 * play_music loads its track on demand and loops it, while switch_music plays a handle that is
 * already loaded, such as the preloaded boss music. Each change stops the current music and frees
 * its handle unless it is the boss music or the handle about to play. load_sound_effects and
 * fill_music_table must run before anything is played.
 */
#include "base/sound.h"

#include <string>

#include "base/globals.h"
#include "platform/platform.h"

namespace q4 {

int sound_slots[SOUND_SLOTS];
MusicEntry music_table[MUSIC_TRACKS];

namespace {
struct EffectFile {
  int slot;
  const char* file;
};
// Slot order is load order.
constexpr EffectFile EFFECTS[] = {
    {1, "sound\\wav_hit.wav"},       {3, "sound\\wav_get1.wav"},    {4, "sound\\wav_powerup.wav"},
    {5, "sound\\wav_mid_03.wav"},    {6, "sound\\wav_mid_04.wav"},  {7, "sound\\wav_oto_save.wav"},
    {8, "sound\\wav_extend.wav"},    {11, "sound\\wav_bom1.wav"},   {12, "sound\\wav_bom2.wav"},
    {13, "sound\\wav_bom3.wav"},     {14, "sound\\wav_bom4.wav"},   {15, "sound\\wav_bom5.wav"},
    {16, "sound\\wav_get_coin.wav"}, {17, "sound\\wav_bom6.wav"},   {19, "sound\\wav_bomjiki.wav"},
    {20, "sound\\wav_kasuri.wav"},   {21, "sound\\wav_mt1.wav"},    {22, "sound\\wav_mt2.wav"},
    {23, "sound\\wav_mt3.wav"},      {24, "sound\\wav_bomber.wav"}, {25, "sound\\wav_mt4.wav"},
    {26, "sound\\wav_jisin.wav"},    {27, "sound\\wav_shot_01.wav"}, {28, "sound\\wav_shot_02.wav"},
    {29, "sound\\wav_shot_03.wav"},  {30, "sound\\wav_shot_04.wav"}, {31, "sound\\wav_shot_05.wav"},
    {32, "sound\\wav_shot_06.wav"},
};

struct TrackFile {
  int index;
  const char* file;
};
constexpr TrackFile TRACKS[] = {
    {0, "ogg_title.ogg"},     {1, "ogg_clear.ogg"},     {2, "ogg_continue.ogg"},
    {3, "ogg_sentaku.ogg"},   {4, "ogg_gameover.ogg"},  {5, "ogg_story.ogg"},
    {6, "ogg_end.ogg"},       {7, "ogg_staff.ogg"},     {8, "ogg_boss.ogg"},
    {16, "ogg_stage_01.ogg"}, {17, "ogg_stage_02.ogg"}, {18, "ogg_stage_03.ogg"},
    {19, "ogg_stage_04.ogg"}, {20, "ogg_stage_05.ogg"}, {21, "ogg_stage_06.ogg"},
    {22, "ogg_boss_02.ogg"},
};
}  // namespace

void load_sound_effects() {
  SetSoundLoadMode(2);
  for (const auto& e : EFFECTS) sound_slots[e.slot] = LoadSound(e.file, 3, -1);
  // Preloaded so that switch_music can start the boss music without a load; free_replaced never
  // deletes it.
  sound_slots[SLOT_BOSS_MUSIC] = LoadSound("sound\\ogg_boss.ogg", 3, -1);
}

void fill_music_table() {
  // Indexes with no track keep a null file, and play_music on one of them leaves the music slot
  // empty.
  for (auto& m : music_table) m = MusicEntry{nullptr, -1, 0};
  for (const auto& t : TRACKS) music_table[t.index] = MusicEntry{t.file, -1, 0};
}

void apply_effect_volume() {
  for (const auto& e : EFFECTS) SetSoundVolume(effect_volume, sound_slots[e.slot]);
}

void play_effect(int slot) {
  // A zero handle is skipped; stopping first restarts an effect that is still playing.
  if (slot < 0 || slot >= SOUND_SLOTS || sound_slots[slot] == 0) return;
  StopSoundHandle(sound_slots[slot]);
  PlaySoundHandle(sound_slots[slot], PLAY_ONCE, 1);
}

namespace {
void free_replaced(int previous, int keep) {
  if (previous <= 0 || previous == keep || previous == sound_slots[SLOT_BOSS_MUSIC]) return;
  DeleteSound(previous);
  // Table entries that hold the deleted handle go back to -1.
  for (auto& m : music_table)
    if (m.handle == previous) m.handle = -1;
}
}  // namespace

void play_music(int index) {
  if (index < 0 || index >= MUSIC_TRACKS) return;
  MusicEntry& entry = music_table[index];
  int previous = sound_slots[SLOT_MUSIC];
  if (previous != 0) StopSoundHandle(previous);
  // A replaced track is never played again; free it unless it is the preloaded boss music.
  free_replaced(previous, -1);
  if (!entry.file) {
    sound_slots[SLOT_MUSIC] = 0;
    return;
  }
  std::string file = std::string("sound\\") + entry.file;
  int handle = LoadSound(file.c_str(), 3, -1);
  // The entry keeps the new handle, which free_replaced clears when the track is replaced.
  entry.handle = handle;
  sound_slots[SLOT_MUSIC] = handle;
  SetSoundVolume(music_volume, handle);
  PlaySoundHandle(handle, PLAY_LOOP, 1);
  SetSoundLoopPoint(entry.loop_point_ms, handle);
}

void switch_music(int handle) {
  int previous = sound_slots[SLOT_MUSIC];
  if (previous != 0) StopSoundHandle(previous);
  free_replaced(previous, handle);
  sound_slots[SLOT_MUSIC] = handle;
  // Played once, not looped, unlike play_music.
  PlaySoundHandle(handle, PLAY_ONCE, 1);
}

}  // namespace q4
