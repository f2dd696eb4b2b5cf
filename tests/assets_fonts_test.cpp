// The four bitmap fonts as the game loads them: sizes, alpha, which cells hold glyphs and
// that each glyph stays inside the pen advance draw_text gives it.
#include <gtest/gtest.h>

#include <algorithm>

#include "assets_test_support.h"

namespace q4 {
namespace {

using assets_test::Pixels;

struct FontCase {
  const char* file;
  int cell_w, cell_h, advance;
  bool outlined;  // the title font's rim and shade may reach past the advance
};

const FontCase kFonts[] = {
    {"font_08.bmp", 8, 16, 8, false},
    {"font_16.bmp", 16, 16, 12, false},
    {"font_32.bmp", 32, 32, 24, true},
    {"font_08_06.bmp", 6, 8, 6, false},
};

void PrintTo(const FontCase& f, std::ostream* os) { *os << f.file; }

struct InkBox {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  bool empty() const { return right < 0; }
};

// Ink of one cell; `face_only` keeps only opaque, light pixels (the letter, not its rim).
InkBox ink(const Pixels& p, const FontCase& f, int code, bool face_only = false) {
  InkBox b;
  const int ox = (code % 16) * f.cell_w, oy = (code / 16) * f.cell_h;
  for (int y = 0; y < f.cell_h; ++y)
    for (int x = 0; x < f.cell_w; ++x) {
      uint8_t a = p.alpha(ox + x, oy + y);
      if (a == 0) continue;
      if (face_only) {
        uint32_t rgb = p.rgb(ox + x, oy + y);
        int lum = ((rgb >> 16) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
        if (a < 255 || lum < 128) continue;
      }
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
  return b;
}

class FontFile : public testing::TestWithParam<FontCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(assets_test::load_bmp(assets_test::game_dir() + "/data/" + GetParam().file, pixels_))
        << GetParam().file << ": " << SDL_GetError();
  }
  Pixels pixels_;
};

TEST_P(FontFile, IsA16By16GridOfCellsWithAlpha) {
  const FontCase& f = GetParam();
  EXPECT_EQ(pixels_.width, f.cell_w * 16);
  EXPECT_EQ(pixels_.height, f.cell_h * 16);
  EXPECT_EQ(pixels_.bits, 32);
  EXPECT_TRUE(pixels_.has_alpha);
  // Both clear background and solid glyph pixels survive loading.
  bool clear = false, solid = false;
  for (uint32_t p : pixels_.rgba) {
    clear |= (p & 0xFF) == 0;
    solid |= (p & 0xFF) == 0xFF;
  }
  EXPECT_TRUE(clear);
  EXPECT_TRUE(solid);
}

TEST_P(FontFile, NamedGlyphsHaveInkInsideTheirAdvance) {
  const FontCase& f = GetParam();
  // The game centres each cell on its advance slot, so the slot is the cell's middle.
  const int slot_left = (f.cell_w - f.advance) / 2, slot_right = slot_left + f.advance - 1;
  for (int code : std::initializer_list<int>{'A', '0', 'g', 0xBD /* ｽ */, 0xB1 /* ｱ */, 128, 129}) {
    SCOPED_TRACE(code);
    InkBox face = ink(pixels_, f, code, f.outlined);
    ASSERT_FALSE(face.empty());
    EXPECT_GE(face.left, slot_left);
    EXPECT_LE(face.right, slot_right);
    if (f.outlined) {
      InkBox all = ink(pixels_, f, code);
      EXPECT_GE(all.left, slot_left - 3);
      EXPECT_LE(all.right, slot_right + 3);
    }
  }
}

TEST_P(FontFile, EveryAsciiAndKatakanaCellIsDrawnAndNothingElse) {
  const FontCase& f = GetParam();
  for (int code = 0; code < 256; ++code) {
    bool drawn = (code >= 0x21 && code <= 0x7E) || (code >= 0xA1 && code <= 0xDF) || code == 128 || code == 129;
    // Glyph 0 matters most: draw_text draws it after every string.
    EXPECT_EQ(!ink(pixels_, f, code).empty(), drawn) << "code " << code;
  }
}

TEST_P(FontFile, GlyphFacesAreLightSoTintsWork) {
  const FontCase& f = GetParam();
  for (int code : std::initializer_list<int>{'A', 'z', 0xBD, 0xDD}) {
    const int ox = (code % 16) * f.cell_w, oy = (code / 16) * f.cell_h;
    int light = 0;
    for (int y = 0; y < f.cell_h; ++y)
      for (int x = 0; x < f.cell_w; ++x) {
        uint32_t rgb = pixels_.rgb(ox + x, oy + y);
        if (pixels_.alpha(ox + x, oy + y) == 255 && (rgb & 0xFF) == 0xFF && (rgb >> 16) >= 0xC0) ++light;
        if (!f.outlined && pixels_.alpha(ox + x, oy + y) != 0) {
          EXPECT_EQ(rgb, 0xFFFFFFu) << "code " << code;
        }
      }
    EXPECT_GT(light, 0) << "code " << code;
  }
}

TEST_P(FontFile, SoundMarksSitHighAndToTheLeftToJoinThePreviousLetter) {
  const FontCase& f = GetParam();
  const InkBox kana = ink(pixels_, f, 0xBC);  // ｼ, the letter the mark follows in ｼﾞ
  for (int code : {0xDE, 0xDF}) {
    SCOPED_TRACE(code);
    InkBox mark = ink(pixels_, f, code, f.outlined);
    ASSERT_FALSE(mark.empty());
    EXPECT_LT(mark.right, f.cell_w / 2 + 1);
    EXPECT_LE(mark.top, kana.top + 1);
    EXPECT_LT(mark.bottom, kana.top + (kana.bottom - kana.top) / 2);
  }
}

TEST_P(FontFile, LettersShareOneBaselineCentredInTheLine) {
  const FontCase& f = GetParam();
  const InkBox cap = ink(pixels_, f, 'H', f.outlined);
  EXPECT_EQ(ink(pixels_, f, 'E', f.outlined).bottom, cap.bottom);
  // Kana sit on the Latin baseline or a hair above it, as in the source fonts.
  const int kana_bottom = ink(pixels_, f, 0xB4 /* ｴ */, f.outlined).bottom;
  EXPECT_LE(kana_bottom, cap.bottom);
  EXPECT_GE(kana_bottom, cap.bottom - std::max(1, f.cell_h / 16));
  // Roughly as much room above the capitals as below the baseline plus descenders.
  const InkBox desc = ink(pixels_, f, 'g', f.outlined);
  int above = cap.top, below = f.cell_h - 1 - desc.bottom;
  EXPECT_LE(std::abs(above - below), f.cell_h / 4) << "above " << above << " below " << below;
}

INSTANTIATE_TEST_SUITE_P(AllFonts, FontFile, testing::ValuesIn(kFonts),
                         [](const testing::TestParamInfo<FontCase>& i) {
                           std::string n = i.param.file;
                           return n.substr(0, n.find('.'));
                         });

TEST(EditionMarker, FirstLineIsOneOfTheTwoWords) {
  auto bytes = assets_test::file_bytes(assets_test::game_dir() + "/data/q4.dat");
  std::string text(bytes.begin(), bytes.end());
  std::string first = text.substr(0, text.find("\r\n"));
  // The build's default is the full edition; Q4_ALL_AGES_EDITION=ON gives the other word.
  EXPECT_TRUE(first == "ZENEN" || first == "KANZN") << first;
}

}  // namespace
}  // namespace q4
