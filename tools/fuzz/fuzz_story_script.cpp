// A story script holding any bytes: the reader, the "#g" fields and every page, as the scene
// screen walks them. Checks the limits the screen relies on.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "screens/story_script.h"

using namespace q4;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> lines = read_story_lines(data, size);
  if (lines.size() > (size_t)STORY_MAX_LINES) std::abort();
  for (const std::string& l : lines) {
    if (classify_story_line(l) != StoryLine::Text) continue;
    // A text line is at most 40 bytes, or 42 with a hanging mark at its end.
    if (l.size() > (size_t)STORY_LINE_BYTES + 2) std::abort();
    if (l.size() > (size_t)STORY_LINE_BYTES &&
        !story_hanging_mark((uint8_t)l[l.size() - 2], (uint8_t)l[l.size() - 1]))
      std::abort();
  }
  const std::vector<StoryPicture> pictures = story_pictures(lines);
  if (pictures.size() > (size_t)STORY_MAX_PICTURES) std::abort();
  for (const StoryPicture& p : pictures)
    if (p.line < 0 || p.line >= (int)lines.size()) std::abort();

  int start = 0, first = 0, count = 0;
  for (int pages = 0;; ++pages) {
    if (pages > (int)lines.size() + 1) std::abort();  // every page must consume a line
    const StoryPage page = collect_story_page(lines, start, first, count);
    if (page.text.size() > (size_t)STORY_PAGE_LINES) std::abort();
    if (count > STORY_MAX_VISIBLE || first > count || first < 0) std::abort();
    for (int t : page.text)
      if (t < start || t >= page.next_start || classify_story_line(lines[t]) != StoryLine::Text)
        std::abort();
    if (page.end_scene) break;
    if (page.next_start <= start) std::abort();
    start = page.next_start;
  }
  return 0;
}
