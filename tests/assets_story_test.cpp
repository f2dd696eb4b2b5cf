// Story scripts through the asset builder: UTF-8 in, the game's Shift-JIS CR LF out, and
// the scripts that would show wrong are refused with their line.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/sjis.h"
#include "assets_test_support.h"
#include "screens/story_script.h"

namespace q4 {
namespace {

namespace fs = std::filesystem;
using assets_test::TempDir;

// Outcome of one builder run: its exit status, its stderr text and the converted script's bytes,
// which stay empty when the builder wrote no output file.
struct Built {
  int status;
  std::string errors;
  std::vector<uint8_t> bytes;
};

// Each call makes a fresh source tree that holds only the script and one picture sheet named
// "pic". A "#g" command naming pic therefore resolves and any other name does not. Both TempDirs
// are removed on return, after the output has been read.
Built build(const std::string& script) {
  TempDir src, out;
  fs::create_directories(src.path / "story");
  fs::create_directories(src.path / "images" / "data");
  std::ofstream(src.path / "images" / "data" / "pic.sheet") << "sheet 8x8\n";
  // Written in binary so the test's LF line ends reach the builder unchanged; the conversion to CR
  // LF is the builder's job.
  std::ofstream(src.path / "story" / "demo_09_09.txt", std::ios::binary) << script;
  Built b;
  b.status = assets_test::run_builder("--src " + src.str() + " --out " + out.str() + " story/demo_09_09.txt",
                                      &b.errors);
  // A refused script may leave no output file, so the bytes are read only if it exists.
  if (fs::exists(out.path / "data" / "demo_09_09.txt"))
    b.bytes = assets_test::file_bytes(out.path / "data" / "demo_09_09.txt");
  return b;
}

TEST(StoryScripts, ConvertedToShiftJisWithCrLfAndEvenCommandLines) {
  Built b = build("#g,pic,320,158,0;\n一行目の文章。\n#w\n#e\n");
  ASSERT_EQ(b.status, 0) << b.errors;
  // The "#g" command is 17 bytes and gains one trailing space to reach an even 18; "#w" and "#e"
  // are already 2 bytes and are left as they are.
  const std::string want = "#g,pic,320,158,0; \r\n" + utf8_to_sjis("一行目の文章。") + "\r\n#w\r\n#e\r\n";
  EXPECT_EQ(std::string(b.bytes.begin(), b.bytes.end()), want);
  // Reading the output back with the game's own line reader confirms it splits into four lines and
  // that the picture reference is found.
  auto lines = read_story_lines(b.bytes.data(), b.bytes.size());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(story_pictures(lines).at(0).name, "pic");
}

TEST(StoryScripts, ScriptsThatWouldShowWrongAreRefusedWithTheirLine) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"abc\n#w\n#e\n", "demo_09_09.txt:1: text lines are full-width"},
      {"あいうえおかきくけこさしすせそたちつてとな\n#w\n#e\n", ":1: more than 20 characters"},
      {"一\n二\n三\n四\n五\n#w\n#e\n", ":6: \"#w\" after a full page"},
      {"一\n二\n三\n四\n五\n六\n#w\n#e\n", ":6: a page holds five lines"},
      {"一\n#w\n二\n#e\n", ":3: text before \"#e\""},
      {"一\n#w\n", "does not end with \"#e\""},
      {"一\n#w\n#e\n二\n", "the game reads 3 of 4 lines"},
      {"#g,nothere,1,1,0;\n一\n#w\n#e\n", ":1: picture \"nothere\""},
      {"#gé\n#e\n", ":1: a command line is ASCII"},
  };
  for (auto& c : cases) {
    Built b = build(c.script);
    EXPECT_EQ(b.status, 1) << c.script;
    EXPECT_NE(b.errors.find(c.message), std::string::npos) << c.script << "\n" << b.errors;
  }
  // A line of 20 characters and a closing mark hangs: accepted.
  EXPECT_EQ(build("あいうえおかきくけこさしすせそたちつてと。\n#w\n#e\n").status, 0);
}

}  // namespace
}  // namespace q4
