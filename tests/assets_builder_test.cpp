// The asset builder as a program: same sources give the same bytes, sheet manifests put
// SVG drawings and generated art where they say, bad manifests are refused with a line
// number, and previews are written.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "assets_test_support.h"

namespace q4 {
namespace {

namespace fs = std::filesystem;
using assets_test::Pixels;
using assets_test::TempDir;

// Writes in binary mode so the text reaches disk byte for byte with no newline translation,
// creating any missing parent folders first.
void write_text(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Maps each regular file's path, relative to root and with forward slashes, to its bytes; folders
// are skipped, and the sorted std::map lets two trees be compared with one equality test.
std::map<std::string, std::vector<uint8_t>> tree(const fs::path& root) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = assets_test::file_bytes(e.path());
  return files;
}

TEST(AssetBuilder, TwoBuildsGiveIdenticalBytesAndMatchTheGameFolder) {
  TempDir a, b;
  const std::string src = "--src " + assets_test::asset_source_dir();
  ASSERT_EQ(assets_test::run_builder(src + " --out " + a.str()), 0);
  ASSERT_EQ(assets_test::run_builder(src + " --out " + b.str()), 0);
  auto first = tree(a.path), second = tree(b.path);
  // An empty output folder would make the two trees trivially equal, so the build must have
  // produced something.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  // The build's own outputs are the same products (its marker follows the Q4_ALL_AGES_EDITION setting).
#ifdef Q4_GAME_FROM_ANOTHER_BUILD
  return;
#endif
  // Every built file must match the game folder byte for byte, except the edition marker, whose
  // word depends on the edition the game folder was built with.
  for (const auto& [name, bytes] : first) {
    // A leftover .tmp file is reported but still compared, so one bad name gives two failures.
    if (name.ends_with(".tmp")) ADD_FAILURE() << "left a temporary file " << name;
    if (name == "data/q4.dat") continue;
    EXPECT_EQ(assets_test::file_bytes(fs::path(assets_test::game_dir()) / name), bytes) << name;
  }
}

TEST(AssetBuilder, EditionMarkerWordsFitTheFiveLetterRead) {
  // The trailing "edition" is the target, so only the marker is built for each edition value.
  for (auto [edition, word] : {std::pair{"all-ages", "ZENEN"}, std::pair{"full", "KANZN"}}) {
    TempDir out;
    ASSERT_EQ(assets_test::run_builder("--src " + assets_test::asset_source_dir() + " --out " + out.str() +
                                       " --edition " + edition + " edition"),
              0);
    auto bytes = assets_test::file_bytes(out.path / "data/q4.dat");
    // The marker must be exactly the five letters and CRLF, seven bytes with nothing after them.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string(word) + "\r\n");
  }
}

// The whole drawing is red over the 10x10 view box; f0 and f1 lie outside it at 20 and 30, so they
// show only when picked by id and scaled into a cell.
constexpr const char* kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">
  <rect id="whole" x="0" y="0" width="10" height="10" fill="#ff0000"/>
  <rect id="f0" x="20" y="20" width="4" height="4" fill="#00ff00"/>
  <rect id="f1" x="30" y="30" width="4" height="4" fill="#0000ff" fill-opacity="0.5"/>
</svg>
)";

class SheetManifest : public testing::Test {
 protected:
  void SetUp() override { write_text(src_.path / "images/data/parts.svg", kSvg); }
  // Each build writes the manifest as images/data/test.sheet, builds only that target and returns
  // the builder's exit code, passing its error text back through errors when asked.
  int build(const std::string& manifest_text, std::string* errors = nullptr) {
    write_text(src_.path / "images/data/test.sheet", manifest_text);
    return assets_test::run_builder("--src " + src_.str() + " --out " + out_.str() + " images/data/test.sheet",
                                    errors);
  }
  // A failed load only records a failure and returns an empty Pixels, so later checks in the test
  // still run.
  Pixels load() {
    Pixels p;
    EXPECT_TRUE(assets_test::load_bmp((out_.path / "data/test.bmp").string(), p)) << SDL_GetError();
    return p;
  }
  TempDir src_, out_;
};

TEST_F(SheetManifest, PlacesSvgDocumentsElementsAndGeneratorsInTheirCells) {
  // The frames cell at x 32, 16 wide, with grid 2x1 gives frame 0 at x 32..47 from #f0 and frame 1
  // at 48..63 from #f1; the glow fills x 64..127 with its centre at (96, 32).
  ASSERT_EQ(build("# test sheet\n"
                  "sheet 128x64\n"
                  "cell whole 0 0 32 32 svg parts.svg\n"
                  "cell frames 32 0 16 16 grid 2x1 svg parts.svg#f{i}\n"
                  "cell glow 64 0 64 64 gen radial_glow colour=#ffcc00 radius=1 core=0.25\n"),
            0);
  Pixels p = load();
  ASSERT_EQ(p.width, 128);
  ASSERT_EQ(p.height, 64);
  EXPECT_TRUE(p.has_alpha);
  // rgba packs red in the top byte and alpha in the low byte, so 0xFF0000FF is opaque red.
  EXPECT_EQ(p.rgba[0], 0xFF0000FFu);                       // the document fills its cell
  EXPECT_EQ(p.rgba[31 * 128 + 31], 0xFF0000FFu);
  // Row 20 lies below the 16-pixel frames, so those pixels stay clear.
  EXPECT_EQ(p.alpha(32, 20), 0);                           // below the frames: untouched
  EXPECT_EQ(p.rgba[8 * 128 + 40], 0x00FF00FFu);            // frame 0: element f0 scaled to the cell
  EXPECT_EQ(p.rgb(56, 8), 0x0000FFu);                      // frame 1: element f1, half transparent
  // fill-opacity 0.5 gives 0.5 x 255 = 127.5, so 127 and 128 are both accepted.
  EXPECT_NEAR(p.alpha(56, 8), 128, 1);
  EXPECT_EQ(p.rgba[32 * 128 + 96], 0xFFCC00FFu);           // glow: solid core
  EXPECT_EQ(p.alpha(64, 0), 0);                            // glow: nothing in the corner
  // x 116 is 20 pixels right of the glow's centre, so the alpha there must be partial.
  uint8_t mid = p.alpha(96 + 20, 32);
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 255);
}

TEST_F(SheetManifest, OpaqueSheetsAre24BitOverTheirBackground) {
  ASSERT_EQ(build("sheet 16x8 opaque background #203040\n"
                  "cell a 0 0 8 8 svg parts.svg\n"),
            0);
  Pixels p = load();
  EXPECT_EQ(p.bits, 24);
  EXPECT_EQ(p.rgb(0, 0), 0xFF0000u);
  // Pixel (12, 4) lies right of the 8-wide cell, so it shows the background colour and reads as
  // fully opaque.
  EXPECT_EQ(p.rgb(12, 4), 0x203040u);
  EXPECT_EQ(p.alpha(12, 4), 255);
}

TEST_F(SheetManifest, RefusesBadManifestsNamingTheLine) {
  struct Bad {
    const char* text;
    const char* message;
  };
  // Messages are matched as substrings; in the second case five 16-wide frames need 80 pixels,
  // more than the sheet's 64.
  const Bad cases[] = {
      {"sheet 64x64\ncell a 32 32 64 64 gen radial_glow\n", "test.sheet:2: cell a lies outside the sheet"},
      {"sheet 64x64\ncell a 0 0 16 16 grid 5x1 gen radial_glow\n", "test.sheet:2: cell a lies outside"},
      {"sheet 64x64\ncell a 0 0 16 16 gen sparkles\n", "test.sheet:2: no generator named 'sparkles'"},
      {"sheet 64x64\ncell a 0 0 16 16 gen radial_glow colour=red\n", "colour=red is not #rrggbb"},
      {"cell a 0 0 16 16 gen radial_glow\n", "test.sheet:1: cell before sheet"},
      {"sheet 64\n", "test.sheet:1: sheet needs a size"},
      {"sheet 64x64\ncell a 0 0 16 16 svg missing.svg\n", "missing.svg"},
      {"sheet 64x64\ncell a 0 0 16 16 svg parts.svg#nothere\n", "#nothere"},
      {"sheet 64x64\nsprite a\n", "test.sheet:2: unknown line 'sprite'"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.text);
    std::string errors;
    EXPECT_EQ(build(c.text, &errors), 1);
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    // A refused manifest must leave no sheet behind.
    EXPECT_FALSE(fs::exists(out_.path / "data/test.bmp"));
  }
}

TEST(AssetBuilder, PreviewWritesAPngPerImage) {
  TempDir out, preview;
  ASSERT_EQ(assets_test::run_builder("--src " + assets_test::asset_source_dir() + " --out " + out.str() +
                                     " --preview " + preview.str() + " fonts"),
            0);
  for (const char* name : {"font_08", "font_16", "font_32", "font_08_06"}) {
    auto png = assets_test::file_bytes(preview.path / "data" / (std::string(name) + ".png"));
    ASSERT_GT(png.size(), 8u) << name;
    // Bytes 1 to 3 of the PNG signature spell "PNG".
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG") << name;
  }
}

TEST(AssetBuilder, UnknownTargetsAndOptionsFail) {
  TempDir out;
  std::string errors;
  EXPECT_EQ(assets_test::run_builder("--src " + assets_test::asset_source_dir() + " --out " + out.str() + " sprites",
                                     &errors),
            1);
  EXPECT_NE(errors.find("unknown target 'sprites'"), std::string::npos);
  // An unknown edition value exits with 2, apart from the 1 of a failed target.
  EXPECT_EQ(assets_test::run_builder("--src x --out " + out.str() + " --edition adult"), 2);
}

}  // namespace
}  // namespace q4
