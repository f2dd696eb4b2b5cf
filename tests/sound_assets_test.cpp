// Checks the built sound folder: every effect and track the game loads is
// there, well formed, of a length that fits its use, and never at full scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
std::string sound_dir() { return std::string(Q4_GAME_DIR) + "/sound/"; }

struct EffectCase {
  const char* file;
  double min_s, max_s;
};

// Lengths by use: ticks that repeat constantly stay short, the big blasts ring.
const EffectCase kEffects[] = {
    {"wav_hit.wav", 0.02, 0.15},      {"wav_get1.wav", 0.05, 0.4},     {"wav_powerup.wav", 0.2, 1.2},
    {"wav_mid_03.wav", 0.2, 1.5},     {"wav_mid_04.wav", 0.2, 1.5},    {"wav_oto_save.wav", 0.1, 1.0},
    {"wav_extend.wav", 0.4, 2.0},     {"wav_bom1.wav", 0.15, 1.0},     {"wav_bom2.wav", 0.15, 0.6},
    {"wav_bom3.wav", 0.4, 2.0},       {"wav_bom4.wav", 1.5, 2.5},      {"wav_bom5.wav", 1.0, 2.5},
    {"wav_get_coin.wav", 0.05, 0.3},  {"wav_bom6.wav", 1.0, 2.5},      {"wav_bomjiki.wav", 1.0, 2.5},
    {"wav_kasuri.wav", 0.02, 0.15},   {"wav_mt1.wav", 0.1, 1.2},       {"wav_mt2.wav", 0.1, 1.2},
    {"wav_mt3.wav", 0.1, 1.2},        {"wav_bomber.wav", 0.3, 1.5},    {"wav_mt4.wav", 0.2, 1.5},
    {"wav_jisin.wav", 1.0, 3.0},      {"wav_shot_01.wav", 0.04, 0.3},  {"wav_shot_02.wav", 0.04, 0.3},
    {"wav_shot_03.wav", 0.04, 0.3},   {"wav_shot_04.wav", 0.04, 0.3},  {"wav_shot_05.wav", 0.04, 0.3},
    {"wav_shot_06.wav", 0.04, 0.5},
};

void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.file; }

class SoundEffectFile : public ::testing::TestWithParam<EffectCase> {};

TEST_P(SoundEffectFile, IsPcmWavOfFittingLengthBelowFullScale) {
  const EffectCase& c = GetParam();
  auto d = slurp(sound_dir() + c.file);
  ASSERT_GE(d.size(), 44u) << c.file << " missing or truncated";
  ASSERT_EQ(0, std::memcmp(d.data(), "RIFF", 4));
  ASSERT_EQ(0, std::memcmp(d.data() + 8, "WAVE", 4));
  EXPECT_EQ(le32(&d[4]) + 8, d.size()) << "RIFF size disagrees with the file";
  size_t pos = 12;
  int channels = 0, bits = 0, format = 0;
  uint32_t rate = 0;
  const unsigned char* data = nullptr;
  uint32_t data_len = 0;
  while (pos + 8 <= d.size()) {
    uint32_t len = le32(&d[pos + 4]);
    ASSERT_LE(pos + 8 + len, d.size()) << "chunk runs past the end";
    if (!std::memcmp(&d[pos], "fmt ", 4)) {
      format = le16(&d[pos + 8]);
      channels = le16(&d[pos + 10]);
      rate = le32(&d[pos + 12]);
      bits = le16(&d[pos + 22]);
      EXPECT_EQ(le32(&d[pos + 16]), rate * channels * 2) << "byte rate";
      EXPECT_EQ(le16(&d[pos + 20]), channels * 2) << "block align";
    } else if (!std::memcmp(&d[pos], "data", 4)) {
      data = &d[pos + 8];
      data_len = len;
    }
    pos += 8 + len + (len & 1);
  }
  ASSERT_EQ(format, 1);
  ASSERT_EQ(bits, 16);
  ASSERT_TRUE(channels == 1 || channels == 2);
  ASSERT_EQ(rate, 44100u);
  ASSERT_NE(data, nullptr);
  const size_t samples = data_len / 2;
  const double seconds = double(samples) / channels / rate;
  EXPECT_GE(seconds, c.min_s) << c.file;
  EXPECT_LE(seconds, c.max_s) << c.file;
  int peak = 0;
  for (size_t i = 0; i < samples; ++i) peak = std::max(peak, std::abs(int(int16_t(le16(data + 2 * i)))));
  EXPECT_LT(peak, 32767) << c.file << " reaches full scale";
  EXPECT_GT(peak, 32768 / 8) << c.file << " is nearly silent";  // above -18 dBFS
}

INSTANTIATE_TEST_SUITE_P(AllEffects, SoundEffectFile, ::testing::ValuesIn(kEffects),
                         [](const auto& info) {
                           std::string n = info.param.file;
                           return n.substr(0, n.find('.'));
                         });

const char* const kTracks[] = {
    "ogg_title",    "ogg_clear",    "ogg_continue", "ogg_sentaku",  "ogg_gameover", "ogg_story",
    "ogg_end",      "ogg_staff",    "ogg_boss",     "ogg_stage_01", "ogg_stage_02", "ogg_stage_03",
    "ogg_stage_04", "ogg_stage_05", "ogg_stage_06", "ogg_boss_02",
};

class MusicTrackFile : public ::testing::TestWithParam<const char*> {};

// Without a decoder the Ogg pages still tell the format (Vorbis id header) and
// the length (the granule position of the last page is the sample count).
TEST_P(MusicTrackFile, IsStereoVorbisAt44100OfMusicLength) {
  const std::string name = GetParam();
  auto d = slurp(sound_dir() + name + ".ogg");
  ASSERT_GE(d.size(), 58u) << name << " missing or truncated";
  ASSERT_EQ(0, std::memcmp(d.data(), "OggS", 4));
  EXPECT_EQ(d[5] & 2, 2) << "first page is not marked beginning-of-stream";
  const size_t body = 27 + d[26];  // header plus segment table
  ASSERT_GT(d.size(), body + 16);
  ASSERT_EQ(d[body], 1);
  ASSERT_EQ(0, std::memcmp(&d[body + 1], "vorbis", 6));
  EXPECT_EQ(d[body + 11], 2) << "channels";
  EXPECT_EQ(le32(&d[body + 12]), 44100u) << "sample rate";

  // Walk every page: all of one stream, the last one marked end-of-stream.
  const uint32_t serial = le32(&d[14]);
  size_t pos = 0, pages = 0;
  uint64_t granule = 0;
  unsigned last_flags = 0;
  while (pos + 27 <= d.size()) {
    ASSERT_EQ(0, std::memcmp(&d[pos], "OggS", 4)) << "page " << pages << " out of sync";
    EXPECT_EQ(le32(&d[pos + 14]), serial);
    granule = le32(&d[pos + 6]) | uint64_t(le32(&d[pos + 10])) << 32;
    last_flags = d[pos + 5];
    size_t len = 27 + d[pos + 26];
    for (int i = 0; i < d[pos + 26]; ++i) len += d[pos + 27 + i];
    pos += len;
    ++pages;
  }
  EXPECT_EQ(pos, d.size()) << "trailing bytes after the last page";
  EXPECT_EQ(last_flags & 4, 4u) << "last page is not marked end-of-stream";
  const double seconds = double(granule) / 44100.0;
  // Looping tracks are a minute or two; the staff roll's is played once and lasts as long as
  // the roll: 17,101 frames of 17 ms.
  const bool staff = name == "ogg_staff";
  EXPECT_GE(seconds, staff ? 17101 * 0.017 - 0.5 : 60.0) << name;
  EXPECT_LE(seconds, staff ? 17101 * 0.017 + 0.5 : 150.0) << name;
}

INSTANTIATE_TEST_SUITE_P(AllTracks, MusicTrackFile, ::testing::ValuesIn(kTracks),
                         [](const auto& info) { return std::string(info.param); });

// Every track is its own piece: identical encodings would mean a copied score.
TEST(MusicTracks, NoTwoTracksAreTheSame) {
  std::vector<std::vector<unsigned char>> seen;
  for (const char* t : kTracks) {
    auto d = slurp(sound_dir() + t + ".ogg");
    ASSERT_FALSE(d.empty()) << t;
    // Compare audio pages only: skip the header pages, which hold the title.
    std::vector<unsigned char> tail(d.end() - std::min<size_t>(d.size(), 65536), d.end());
    for (const auto& s : seen) EXPECT_NE(s, tail) << t << " duplicates another track";
    seen.push_back(tail);
  }
}

}  // namespace
