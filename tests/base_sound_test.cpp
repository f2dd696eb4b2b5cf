#include <gtest/gtest.h>

#include <cstring>

#include "base/globals.h"
#include "base/sound.h"
#include "platform/platform_stats.h"
#include "test_support.h"

using namespace q4;

namespace {
// A mono 16-bit WAV of the given length, silent.
std::string wav(int milliseconds) {
  int samples = 22050 * milliseconds / 1000;
  std::string out = "RIFF";
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back((char)(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { out.push_back((char)v); out.push_back((char)(v >> 8)); };
  put32(36 + samples * 2);
  out += "WAVEfmt ";
  put32(16); put16(1); put16(1); put32(22050); put32(44100); put16(2); put16(16);
  out += "data";
  put32(samples * 2);
  out.append(samples * 2, '\0');
  return out;
}
}  // namespace

class SoundSlotsTest : public q4test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    std::memset(sound_slots, 0, sizeof sound_slots);
    write_file("sound/wav_get_coin.wav", wav(500));
    write_file("sound/ogg_title.ogg", "");  // unreadable: a -1 handle
    // Music files need not be Ogg for the slot logic: the platform reads WAV the same way.
    write_file("sound/ogg_clear.ogg", wav(1000));
    write_file("sound/ogg_boss.ogg", wav(2000));
    effect_volume = 32;
    music_volume = 192;
    load_sound_effects();
    fill_music_table();
  }
};

TEST_F(SoundSlotsTest, SlotsHoldTheirFilesAndMissingOnesAreHarmless) {
  EXPECT_GT(sound_slots[16], 0);
  EXPECT_GT(sound_slots[SLOT_BOSS_MUSIC], 0);
  EXPECT_EQ(sound_slots[1], -1);  // file missing
  EXPECT_EQ(sound_slots[2], 0);   // never a slot
  play_effect(1);
  play_effect(2);
  play_effect(-5);
  play_effect(500);
  apply_effect_volume();
  EXPECT_EQ(IsSoundPlaying(sound_slots[1]), 0);
}

TEST_F(SoundSlotsTest, PlayingAnEffectAgainRestartsIt) {
  play_effect(16);
  headless::advance_clock(400);
  play_effect(16);  // cuts the first one off: one play, from the top
  headless::advance_clock(400);
  EXPECT_EQ(IsSoundPlaying(sound_slots[16]), 1) << "restarted 400 ms ago, 500 ms long";
  headless::advance_clock(150);
  EXPECT_EQ(IsSoundPlaying(sound_slots[16]), 0) << "nothing layered behind it";
}

TEST_F(SoundSlotsTest, MusicChangesRestartAndFreeTheReplacedTrack) {
  play_music(MUSIC_CLEAR);
  int first = sound_slots[SLOT_MUSIC];
  ASSERT_GT(first, 0);
  EXPECT_EQ(music_table[MUSIC_CLEAR].handle, first);
  headless::advance_clock(900);
  play_music(MUSIC_CLEAR);  // the same index again: a new sound from the top
  int second = sound_slots[SLOT_MUSIC];
  EXPECT_NE(second, first);
  EXPECT_EQ(SetSoundVolume(10, first), -1) << "the replaced track is freed";
  headless::advance_clock(900);
  EXPECT_EQ(IsSoundPlaying(second), 1) << "looping music keeps playing past its length";
  headless::advance_clock(900);
  EXPECT_EQ(IsSoundPlaying(second), 1);

  int sounds_before = plat::audio_stats().sounds;
  play_music(MUSIC_TITLE);  // unreadable file: silence, and the old track is still freed
  EXPECT_EQ(sound_slots[SLOT_MUSIC], -1);
  EXPECT_EQ(plat::audio_stats().sounds, sounds_before - 1);
  play_music(9);  // an empty entry
  EXPECT_EQ(sound_slots[SLOT_MUSIC], 0);
}

TEST_F(SoundSlotsTest, BossMusicPlaysOnceAndIsNeverFreed) {
  play_music(MUSIC_CLEAR);
  int stage_track = sound_slots[SLOT_MUSIC];
  switch_music(sound_slots[SLOT_BOSS_MUSIC]);
  EXPECT_EQ(sound_slots[SLOT_MUSIC], sound_slots[SLOT_BOSS_MUSIC]);
  EXPECT_EQ(IsSoundPlaying(stage_track), 0);
  headless::advance_clock(1900);
  EXPECT_EQ(IsSoundPlaying(sound_slots[SLOT_BOSS_MUSIC]), 1);
  headless::advance_clock(200);
  EXPECT_EQ(IsSoundPlaying(sound_slots[SLOT_BOSS_MUSIC]), 0) << "played once, not looped";
  play_music(MUSIC_CLEAR);  // leaving the boss keeps the preloaded track for the next boss
  EXPECT_EQ(SetSoundVolume(10, sound_slots[SLOT_BOSS_MUSIC]), 0);
}
