// Story scene scripts: the reader that turns a Shift-JIS script into display lines, the
// "#g" picture fields, and the page logic. Pure functions over bytes, so the scene screen,
// the asset builder's checks, the tests and the fuzz target all share one reading.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace q4 {

constexpr int STORY_MAX_LINES = 256;         // display lines, and source lines read
constexpr int STORY_MAX_PICTURES = 128;      // "#g" lines that load a picture
constexpr int STORY_MAX_VISIBLE = 127;       // a page never counts past this many pictures
constexpr int STORY_LINE_BYTES = 40;         // 20 full-width characters
constexpr int STORY_SOURCE_LINE_BYTES = 1019;  // a longer source line is cut after this
constexpr int STORY_COMMAND_REST = 255;      // bytes of a command line after its "#x"
constexpr int STORY_PAGE_LINES = 5;
constexpr int STORY_FIELD_BYTES = 256;       // bytes of a "#g" line its fields are read from

// What a display line is: text, or the command named by the letter after its first "#".
enum class StoryLine { Text, End, Wait, Picture, Clear, Other };
StoryLine classify_story_line(const std::string& line);

// Source lines -> display lines (Shift-JIS, without line ends). Text wraps at 40 bytes, a
// closing mark may hang at the end of a full line; a command line is one display line;
// reading stops after "#e", 256 source lines, 256 display lines or the end of the bytes.
std::vector<std::string> read_story_lines(const uint8_t* bytes, size_t size);

// The script with every page of text (the text lines between two command lines) replaced by
// `translate`'s answer for it, when it has one: both are UTF-8 with the page's lines joined by
// line ends, the script Shift-JIS in and out. Command lines stay as they are.
std::vector<uint8_t> translate_story_script(
    const std::vector<uint8_t>& script,
    const std::function<const std::string*(const std::string& utf8_page)>& translate);

// The six marks that may hang past a full line: ！「」。、…
bool story_hanging_mark(uint8_t lead, uint8_t trail);

struct StoryPicture {
  int line = 0;   // display line of its "#g"
  std::string name;  // "data\" + name + ".bmp"
  int x = 0, y = 0, n = 0;
};
// The "#g" lines in order, at most 128: fields split at "," up to ";", field 2 the name,
// fields 3..5 x, y, n (decimal; what is not a number reads as 0).
std::vector<StoryPicture> story_pictures(const std::vector<std::string>& lines);

// One page, collected from display line `start`. Pictures from `first` to `count` - 1 are
// visible; both carry over from page to page and are updated here.
struct StoryPage {
  std::vector<int> text;  // display lines shown, at most five
  int next_start = 0;     // the first line the page did not consume
  bool end_scene = false; // "#e" (the page collected so far is not shown) or nothing left
};
StoryPage collect_story_page(const std::vector<std::string>& lines, int start, int& first,
                             int& count);

}  // namespace q4
