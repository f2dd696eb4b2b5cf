// Sound handles: buffers used in turn, "still playing" kept by the virtual clock when there is
// no device, loops and loop points, volumes and deletion on a real (dummy-driver) mixer.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/platform_stats.h"
#include "platform/sound_clock.h"
#include "test_support.h"

namespace q4 {
namespace {

namespace fs = std::filesystem;

// A mono 8-bit 8 kHz PCM WAV of the given length (8 samples a millisecond).
std::string wav_bytes(int ms) {
  const uint32_t samples = (uint32_t)ms * 8;
  std::string w;
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w += (char)(v >> (8 * i)); };
  auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) w += (char)(v >> (8 * i)); };
  w += "RIFF";
  u32(36 + samples);
  w += "WAVEfmt ";
  u32(16);
  u16(1);     // PCM
  u16(1);     // mono
  u32(8000);  // rate
  u32(8000);  // bytes a second
  u16(1);     // block
  u16(8);     // bits
  w += "data";
  u32(samples);
  for (uint32_t i = 0; i < samples; ++i) w += (char)(128 + ((i / 8) % 2 ? 40 : -40));
  return w;
}

class SoundTest : public q4test::HeadlessTest {
 protected:
  int load(int ms, int buffers = 3, const std::string& name = "sound\\a.wav") {
    std::string rel = name;
    for (char& c : rel)
      if (c == '\\') c = '/';
    write_file(rel, wav_bytes(ms));
    return LoadSound(name.c_str(), buffers, -1);
  }
  static void advance(int ms) { headless::advance_clock(ms); }
};

TEST_F(SoundTest, HeadlessOpensNoDeviceButHandsOutHandles) {
  SetSoundLoadMode(2);
  int a = load(100, 3, "sound\\wav_hit.wav");
  int b = load(100, 3, "sound\\wav_get1.wav");
  EXPECT_GT(a, 0);  // never 0, which the sound slots use for "empty"
  EXPECT_GT(b, 0);
  EXPECT_NE(a, b);
  plat::AudioStats st = plat::audio_stats();
  EXPECT_FALSE(st.device);
  EXPECT_EQ(st.sounds, 2);
}

TEST_F(SoundTest, MissingOrUnreadableFilesGiveMinusOneAndItsOperationsDoNothing) {
  EXPECT_EQ(LoadSound("sound\\nothing.wav", 3, -1), -1);
  write_file("sound/junk.wav", "this is not a sound file at all");
  EXPECT_EQ(LoadSound("sound\\junk.wav", 3, -1), -1);
  write_file("sound/cut.ogg", "OggS\0\0\0");
  EXPECT_EQ(LoadSound("sound\\cut.ogg", 3, -1), -1);
  int deleted = load(100);
  ASSERT_EQ(DeleteSound(deleted), 0);
  for (int h : {-1, 0, deleted}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(PlaySoundHandle(h, PLAY_ONCE, 1), -1);
    EXPECT_EQ(StopSoundHandle(h), -1);
    EXPECT_EQ(IsSoundPlaying(h), 0);
    EXPECT_EQ(SetSoundVolume(128, h), -1);
    EXPECT_EQ(SetSoundLoopPoint(0, h), -1);
    EXPECT_EQ(DeleteSound(h), -1);
  }
  EXPECT_EQ(plat::audio_stats().sounds, 0);
}

TEST_F(SoundTest, PlayingLastsTheSoundsLengthByTheClock) {
  for (int ms : {40, 250, 1000}) {
    SCOPED_TRACE(ms);
    int h = load(ms);
    EXPECT_EQ(IsSoundPlaying(h), 0);
    ASSERT_EQ(PlaySoundHandle(h, PLAY_ONCE, 1), 0);
    EXPECT_EQ(IsSoundPlaying(h), 1);
    advance(ms - 1);
    EXPECT_EQ(IsSoundPlaying(h), 1);
    advance(1);
    EXPECT_EQ(IsSoundPlaying(h), 0);
    DeleteSound(h);
  }
}

TEST_F(SoundTest, StopEndsEveryBufferAndAStopThenPlayRestarts) {
  int h = load(1000);
  PlaySoundHandle(h, PLAY_ONCE, 1);
  advance(100);
  PlaySoundHandle(h, PLAY_ONCE, 1);
  advance(100);
  ASSERT_EQ(StopSoundHandle(h), 0);
  EXPECT_EQ(IsSoundPlaying(h), 0);
  // the effect pattern: stop, then play from the top
  advance(300);
  StopSoundHandle(h);
  PlaySoundHandle(h, PLAY_ONCE, 1);
  advance(999);
  EXPECT_EQ(IsSoundPlaying(h), 1);
  advance(1);
  EXPECT_EQ(IsSoundPlaying(h), 0);
}

// Two buffers of a one-second sound, started at 0 and 100 ms; at 200 ms the next buffer
// (the first) still sounds.
TEST_F(SoundTest, ABusyNextBufferIsLeftAloneOrRestartedByFromTop) {
  struct Case {
    int from_top;
    int ends_at;  // when the sound falls silent
  } cases[] = {{0, 1100}, {1, 1200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from_top);
    int h = load(1000, 2);
    const int t0 = GetMilliseconds();
    PlaySoundHandle(h, PLAY_ONCE, 1);
    advance(100);
    PlaySoundHandle(h, PLAY_ONCE, 1);
    advance(100);
    EXPECT_EQ(PlaySoundHandle(h, PLAY_ONCE, c.from_top), 0);
    advance(c.ends_at - 1 - (GetMilliseconds() - t0));
    EXPECT_EQ(IsSoundPlaying(h), 1);
    advance(1);
    EXPECT_EQ(IsSoundPlaying(h), 0);
    DeleteSound(h);
  }
}

TEST_F(SoundTest, BuffersAreUsedInTurnSoOneBufferCannotOverlapItself) {
  int h = load(1000, 1);
  PlaySoundHandle(h, PLAY_ONCE, 1);
  advance(600);
  PlaySoundHandle(h, PLAY_ONCE, 0);  // busy: nothing
  advance(400);
  EXPECT_EQ(IsSoundPlaying(h), 0);
}

TEST_F(SoundTest, ALoopPlaysUntilStopped) {
  int h = load(300);
  PlaySoundHandle(h, PLAY_LOOP, 1);
  SetSoundLoopPoint(0, h);
  for (int i = 0; i < 10; ++i) {
    advance(299);
    EXPECT_EQ(IsSoundPlaying(h), 1);
  }
  StopSoundHandle(h);
  EXPECT_EQ(IsSoundPlaying(h), 0);
}

// Where a loop has got to shows when it is stopped and resumed (a play not from the top on an
// idle buffer goes on from where that buffer was stopped).
TEST_F(SoundTest, LoopsRepeatFromTheLoopPoint) {
  struct Case {
    int loop_ms, elapsed, remaining;
  } cases[] = {
      {0, 2300, 700},     // 300 into the third pass
      {400, 700, 300},    // still on the first pass
      {400, 2300, 500},   // 1000, then 600-long repeats: 400 + 1300 % 600 = 500
      {999, 1005, 1},     // a 1 ms loop part
      {5000, 2300, 700},  // past the end: the whole sound loops
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.loop_ms << " " << c.elapsed);
    int h = load(1000, 1);
    PlaySoundHandle(h, PLAY_LOOP, 1);
    SetSoundLoopPoint(c.loop_ms, h);
    advance(c.elapsed);
    StopSoundHandle(h);
    advance(5000);
    PlaySoundHandle(h, PLAY_ONCE, 0);
    advance(c.remaining - 1);
    EXPECT_EQ(IsSoundPlaying(h), 1);
    advance(1);
    EXPECT_EQ(IsSoundPlaying(h), 0);
    DeleteSound(h);
  }
}

TEST_F(SoundTest, ResumeAfterAStopGoesOnButAfterTheEndStartsOver) {
  int h = load(1000, 1);
  PlaySoundHandle(h, PLAY_ONCE, 1);
  advance(300);
  StopSoundHandle(h);
  PlaySoundHandle(h, PLAY_ONCE, 0);
  advance(699);
  EXPECT_EQ(IsSoundPlaying(h), 1);
  advance(1);
  EXPECT_EQ(IsSoundPlaying(h), 0);  // ended by itself
  PlaySoundHandle(h, PLAY_ONCE, 0);
  advance(999);
  EXPECT_EQ(IsSoundPlaying(h), 1);
}

TEST_F(SoundTest, DeletedSoundsAreGoneAndOthersUnaffected) {
  int a = load(1000, 3, "sound\\a.wav");
  int b = load(1000, 3, "sound\\b.wav");
  PlaySoundHandle(a, PLAY_LOOP, 1);
  PlaySoundHandle(b, PLAY_LOOP, 1);
  ASSERT_EQ(DeleteSound(a), 0);
  EXPECT_EQ(IsSoundPlaying(a), 0);
  EXPECT_EQ(IsSoundPlaying(b), 1);
  EXPECT_EQ(plat::audio_stats().sounds, 1);
  int c = load(1000, 3, "sound\\c.wav");
  EXPECT_NE(c, a);  // a stale handle never reaches a newer sound
}

TEST_F(SoundTest, OggVorbisLengthComesFromTheStream) {
  fs::path ogg = root / "sound" / "ogg_test.ogg";
  std::string cmd = "sox -q -n -r 22050 -c 1 '" + ogg.string() + "' synth 1.5 sine 440 2>/dev/null";
  if (std::system(cmd.c_str()) != 0 || !fs::exists(ogg)) GTEST_SKIP() << "sox cannot write Ogg Vorbis here";
  SetSoundLoadMode(2);
  int h = LoadSound("sound\\ogg_test.ogg", 3, -1);
  ASSERT_GT(h, 0);
  PlaySoundHandle(h, PLAY_ONCE, 1);
  advance(1490);
  EXPECT_EQ(IsSoundPlaying(h), 1);
  advance(20);
  EXPECT_EQ(IsSoundPlaying(h), 0);
}

// A sound's length without decoding it (what both platform back ends time sounds by) is what
// SDL reads from the same WAV: whole sample frames of the data at the format's rate.
struct WavCase {
  const char* name;
  uint16_t tag, channels, bits;
  uint32_t rate, data_bytes;
  int odd_chunk_before_data;  // bytes of an odd-sized LIST chunk (padded) before the data; 0: none
  int cut;                    // bytes of the data missing from the end of the file
};

std::vector<unsigned char> make_wav(const WavCase& c) {
  std::vector<unsigned char> w;
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back((unsigned char)(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) w.push_back((unsigned char)(v >> (8 * i))); };
  auto text = [&](const char* t) { for (int i = 0; i < 4; ++i) w.push_back((unsigned char)t[i]); };
  const uint16_t block = (uint16_t)(c.channels * c.bits / 8);
  text("RIFF");
  u32(0);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(c.tag);
  u16(c.channels);
  u32(c.rate);
  u32(c.rate * block);
  u16(block);
  u16(c.bits);
  if (c.odd_chunk_before_data) {
    text("LIST");
    u32((uint32_t)c.odd_chunk_before_data);
    w.insert(w.end(), (size_t)c.odd_chunk_before_data + (c.odd_chunk_before_data & 1), 'x');
  }
  text("data");
  u32(c.data_bytes);
  for (uint32_t i = 0; i < c.data_bytes; ++i) w.push_back((unsigned char)(i * 37));
  w.resize(w.size() - (size_t)c.cut);
  const uint32_t riff = (uint32_t)w.size() - 8;
  for (int i = 0; i < 4; ++i) w[4 + i] = (unsigned char)(riff >> (8 * i));
  return w;
}

// SDL's own reading of the file: -1 when it refuses it.
int sdl_length_ms(const std::vector<unsigned char>& f) {
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(f.data(), (int)f.size()), 1, &spec, &buf, &len)) return -1;
  SDL_FreeWAV(buf);
  const int frame = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  return (int)((uint64_t)(len / frame) * 1000 / (uint64_t)spec.freq);
}

TEST(SoundLength, WavLengthsAreSdlsWithoutDecoding) {
  const WavCase cases[] = {
      {"mono 16-bit 44.1 kHz, as the game's effects", 1, 1, 16, 44100, 44100 * 2 * 3 / 10, 0, 0},
      {"stereo 8-bit 8 kHz", 1, 2, 8, 8000, 8000 * 2, 0, 0},
      {"stereo 16-bit 22.05 kHz, a frame and a half over a second", 1, 2, 16, 22050, 22050 * 4 + 6, 0, 0},
      {"float 32-bit mono 48 kHz", 3, 1, 32, 48000, 48000 * 4 / 2, 0, 0},
      {"an odd-sized chunk, padded, before the data", 1, 1, 16, 11025, 11025 * 2, 5, 0},
      {"a data chunk cut short by the end of the file", 1, 1, 16, 8000, 8000 * 2, 0, 4000},
  };
  for (const WavCase& c : cases) {
    const auto wav = make_wav(c);
    const int ours = plat::sound_length_ms(wav);
    EXPECT_GT(ours, 0) << c.name;
    EXPECT_EQ(ours, sdl_length_ms(wav)) << c.name;
  }
  // Compressed WAV (IMA ADPCM) is no format of ours: refused rather than timed wrongly.
  EXPECT_EQ(plat::sound_length_ms(make_wav({"adpcm", 0x11, 1, 4, 8000, 4000, 0, 0})), -1);
}

TEST(SoundLength, EveryWavOfTheGameIsTimedAsSdlReadsIt) {
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(Q4_GAME_DIR) / "sound")) {
    if (entry.path().extension() != ".wav") continue;
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(plat::read_whole_file(entry.path().string(), bytes)) << entry.path();
    EXPECT_EQ(plat::sound_length_ms(bytes), sdl_length_ms(bytes)) << entry.path();
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no WAV in the game's sound folder";
}

// ---- a real mixer, on SDL's dummy driver (silent, but mixing at the real rate) ----

class MixerTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    char tmpl[] = "/tmp/q4mixXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(plat::audio_init(), 0);
    if (!plat::audio_stats().device) GTEST_SKIP() << "no dummy audio driver";
  }
  void TearDown() override {
    plat::audio_shutdown();
    unsetenv("SDL_AUDIODRIVER");
    fs::remove_all(dir);
  }
  int load(int ms, int buffers, const char* name = "a.wav") {
    std::ofstream(dir / name, std::ios::binary) << wav_bytes(ms);
    return LoadSound((dir / name).c_str(), buffers, -1);
  }
  static int channels_playing() {
    int n = 0;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) n += Mix_Playing(ch) != 0;
    return n;
  }
};

TEST_F(MixerTest, VolumeMapsLinearlyOntoTheMixerAndZeroIsSilent) {
  int h = load(1000, 3);
  ASSERT_GT(h, 0);
  struct Case {
    int volume, mix;
  } cases[] = {{0, 0}, {1, 1}, {32, 17}, {128, 65}, {192, 97}, {254, 128}, {255, 128},
               {400, 128}, {-3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    SetSoundVolume(c.volume == 0 ? 255 : 0, h);  // move away first
    ASSERT_EQ(SetSoundVolume(c.volume, h), 0);
    int with = 0, total = Mix_AllocateChannels(-1);
    for (int ch = 0; ch < total; ++ch) with += Mix_Volume(ch, -1) == c.mix;
    // the sound's three channels, plus the untouched ones when the value is the default 128
    EXPECT_EQ(with, c.mix == MIX_MAX_VOLUME ? total : 3);
  }
}

TEST_F(MixerTest, EachBufferIsAChannelAndABusyNextBufferFollowsFromTop) {
  SetSoundLoadMode(0);
  int h = load(5000, 2);
  ASSERT_GT(h, 0);
  EXPECT_EQ(plat::audio_stats().channels, 2);
  PlaySoundHandle(h, PLAY_ONCE, 1);
  PlaySoundHandle(h, PLAY_ONCE, 1);
  EXPECT_EQ(channels_playing(), 2);
  EXPECT_EQ(PlaySoundHandle(h, PLAY_ONCE, 0), 0);
  EXPECT_EQ(PlaySoundHandle(h, PLAY_ONCE, 1), 0);
  EXPECT_EQ(channels_playing(), 2);
  EXPECT_EQ(IsSoundPlaying(h), 1);
  StopSoundHandle(h);
  EXPECT_EQ(channels_playing(), 0);
  EXPECT_EQ(IsSoundPlaying(h), 0);
}

TEST_F(MixerTest, CompressedLoadsDecodeLaterAndDeletionFreesEverything) {
  SetSoundLoadMode(2);
  int a = load(2000, 3, "a.wav");
  int b = load(2000, 3, "b.wav");
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  PlaySoundHandle(b, PLAY_LOOP, 1);
  EXPECT_EQ(IsSoundPlaying(b), 1);  // playing, or about to as soon as it is decoded
  plat::audio_wait_decodes();
  plat::AudioStats st = plat::audio_stats();
  EXPECT_EQ(st.pending_decodes, 0);
  EXPECT_EQ(st.channels, 6);
  EXPECT_GE(st.bytes, 2LL * 2 * 44100 * 2);  // two seconds of 16-bit samples, each
  EXPECT_EQ(channels_playing(), 1);
  ASSERT_EQ(DeleteSound(b), 0);
  EXPECT_EQ(channels_playing(), 0);
  ASSERT_EQ(DeleteSound(a), 0);
  st = plat::audio_stats();
  EXPECT_EQ(st.sounds, 0);
  EXPECT_EQ(st.channels, 0);
  EXPECT_EQ(st.bytes, 0);
  // freed channels are reused rather than grown
  const int allocated = Mix_AllocateChannels(-1);
  load(100, 3, "c.wav");
  EXPECT_EQ(Mix_AllocateChannels(-1), allocated);
}

TEST_F(MixerTest, DeletingASoundStillWaitingForItsDecodeIsSafe) {
  SetSoundLoadMode(2);
  for (int i = 0; i < 20; ++i) {
    int h = load(3000, 3, "a.wav");
    PlaySoundHandle(h, PLAY_LOOP, 1);
    DeleteSound(h);
  }
  plat::audio_wait_decodes();
  EXPECT_EQ(plat::audio_stats().bytes, 0);
}

// The loop part takes over when the first pass ends, on the same channel, by itself.
TEST_F(MixerTest, ALoopHandsOverToItsLoopPartOnTheSameChannel) {
  SetSoundLoadMode(0);
  int h = load(60, 1);
  SetSoundLoopPoint(30, h);
  PlaySoundHandle(h, PLAY_LOOP, 1);
  int ch = -1;
  for (int i = 0; i < Mix_AllocateChannels(-1); ++i)
    if (Mix_Playing(i)) ch = i;
  ASSERT_GE(ch, 0);
  Mix_Chunk* first = Mix_GetChunk(ch);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Mix_GetChunk(ch) == first && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  Mix_Chunk* loop = Mix_GetChunk(ch);
  ASSERT_NE(loop, first) << "the first pass never ended";
  EXPECT_EQ(first->alen - loop->alen, 30u * 44100 / 1000 * 4);  // 30 ms of 16-bit stereo
  EXPECT_EQ(Mix_Playing(ch), 1);
  EXPECT_EQ(IsSoundPlaying(h), 1);
  StopSoundHandle(h);
  EXPECT_EQ(Mix_Playing(ch), 0);
}


// ---- long Ogg Vorbis tracks: streamed, and heard exactly as their whole decode ----

std::mutex g_heard_mu;
std::vector<int16_t> g_heard;
void SDLCALL hear(void*, Uint8* stream, int len) {
  std::lock_guard<std::mutex> lk(g_heard_mu);
  const int16_t* s = (const int16_t*)stream;
  g_heard.insert(g_heard.end(), s, s + len / 2);
}

class StreamTest : public MixerTest {
 protected:
  std::vector<int16_t> whole;  // the track decoded whole, as a short sound is
  std::string file;
  void SetUp() override {
    MixerTest::SetUp();
    if (IsSkipped()) return;
    file = (dir / "track.ogg").string();
    // A sweep, so that any sample out of place shows.
    std::string cmd = "sox -q -n -r 44100 -c 2 '" + file + "' synth 0.3 sine 200-3000 sine 500 2>/dev/null";
    if (std::system(cmd.c_str()) != 0 || !fs::exists(file)) GTEST_SKIP() << "sox cannot write Ogg Vorbis here";
    Mix_Chunk* c = Mix_LoadWAV(file.c_str());
    ASSERT_NE(c, nullptr);
    whole.assign((const int16_t*)c->abuf, (const int16_t*)(c->abuf + c->alen));
    Mix_FreeChunk(c);
    {
      std::lock_guard<std::mutex> lk(g_heard_mu);
      g_heard.clear();
    }
    Mix_SetPostMix(hear, nullptr);
  }
  void TearDown() override {
    Mix_SetPostMix(nullptr, nullptr);
    MixerTest::TearDown();
  }
  // What the mixer put out from the first sound on, once `ms` have passed.
  std::vector<int16_t> heard_after(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    std::lock_guard<std::mutex> lk(g_heard_mu);
    size_t first = 0;
    while (first < g_heard.size() && g_heard[first] == 0) ++first;
    return std::vector<int16_t>(g_heard.begin() + (long)(first & ~(size_t)1), g_heard.end());
  }
  // The whole decode from its first sound on (samples, both channels).
  size_t lead() const {
    size_t first = 0;
    while (first < whole.size() && whole[first] == 0) ++first;
    return first & ~(size_t)1;
  }
};

TEST_F(StreamTest, APlayIsTheWholeDecodeSampleForSampleAndHoldsOnlyTheFile) {
  SetSoundLoadMode(2);
  int h = LoadSound(file.c_str(), 3, -1);
  ASSERT_GT(h, 0);
  plat::AudioStats st = plat::audio_stats();
  EXPECT_EQ(st.pending_decodes, 0);  // nothing to decode ahead
  EXPECT_EQ(st.bytes, (long long)fs::file_size(file));
  EXPECT_LT(st.bytes, (long long)whole.size() * 2 / 4);
  PlaySoundHandle(h, PLAY_ONCE, 1);
  EXPECT_EQ(IsSoundPlaying(h), 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (IsSoundPlaying(h) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(IsSoundPlaying(h), 0) << "the play did not end with the track";
  std::vector<int16_t> heard = heard_after(100);
  const std::vector<int16_t> want(whole.begin() + (long)lead(), whole.end());
  ASSERT_GE(heard.size(), want.size());
  EXPECT_TRUE(std::equal(want.begin(), want.end(), heard.begin()));
  for (size_t i = want.size(); i < heard.size(); ++i) ASSERT_EQ(heard[i], 0) << "after the end, at " << i;
}

TEST_F(StreamTest, ALoopGoesBackToItsLoopPointEachTime) {
  SetSoundLoadMode(2);
  int h = LoadSound(file.c_str(), 1, -1);
  ASSERT_GT(h, 0);
  SetSoundLoopPoint(100, h);
  PlaySoundHandle(h, PLAY_LOOP, 1);
  std::vector<int16_t> heard = heard_after(800);  // the track (0.3 s) and more than two rounds
  StopSoundHandle(h);
  const size_t loop_at = 100 * 44100 / 1000 * 2;
  std::vector<int16_t> want(whole.begin() + (long)lead(), whole.end());
  for (int round = 0; round < 2; ++round) want.insert(want.end(), whole.begin() + (long)loop_at, whole.end());
  ASSERT_GE(heard.size(), want.size());
  EXPECT_TRUE(std::equal(want.begin(), want.end(), heard.begin()));
}

TEST_F(StreamTest, AfterAStopPlaysFromTopOrGoOnFromWhereItWas) {
  SetSoundLoadMode(2);
  int h = LoadSound(file.c_str(), 1, -1);
  ASSERT_GT(h, 0);
  const std::vector<int16_t> want(whole.begin() + (long)lead(), whole.end());
  for (int from_top : {1, 0}) {
    SCOPED_TRACE(from_top);
    PlaySoundHandle(h, PLAY_ONCE, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    StopSoundHandle(h);
    {
      std::lock_guard<std::mutex> lk(g_heard_mu);
      g_heard.clear();
    }
    PlaySoundHandle(h, PLAY_ONCE, from_top);
    std::vector<int16_t> heard = heard_after(500);
    ASSERT_GT(heard.size(), 256u);
    // Where in the track the play began: the start, or a part way in.
    size_t at = 0;
    while (at + 256 <= want.size() && !std::equal(heard.begin(), heard.begin() + 256, want.begin() + (long)at))
      at += 2;
    ASSERT_LE(at + 256, want.size()) << "what was heard is not the track";
    if (from_top) EXPECT_EQ(at, 0u);
    else EXPECT_GT(at, 0u);
    const size_t n = want.size() - at;
    ASSERT_GE(heard.size(), n);
    EXPECT_TRUE(std::equal(want.begin() + (long)at, want.end(), heard.begin()));
  }
}

}  // namespace
}  // namespace q4
