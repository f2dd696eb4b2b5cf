/*
 * Checks a UTF-8 story script and converts it to the Shift-JIS bytes the game reads. compile_story
 * converts each line and joins the results with CR LF: command lines stay ASCII, and text lines
 * must be full-width and fit the line width. It then reads the bytes back with the game's own
 * readers to catch line counts, pages and pictures the game would get wrong. Errors go through
 * ctx.fail, and success means no new error was added. build_story loads the file and writes the
 * bytes under data/.
 */
#include "story_compiler.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sjis.h"
#include "build_context.h"
#include "screens/story_script.h"

namespace q4::assets {

namespace {

// Splits on LF and drops one CR before it. "a\r\nb\n" gives {"a", "b"} and "a\n\nb" gives {"a",
// "", "b"}; a trailing newline adds no empty line.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// Every two-byte step must begin with a lead byte, and an odd length fails; an empty line passes.
bool full_width_only(const std::string& sjis) {
  for (size_t i = 0; i < sjis.size(); i += 2)
    if (i + 1 >= sjis.size() || !sjis_lead_byte((unsigned char)sjis[i])) return false;
  return true;
}

}  // namespace

bool compile_story(BuildContext& ctx, const std::string& path, const std::string& utf8,
                   std::vector<uint8_t>& out) {
  // ctx.fail only appends, so success is measured by comparing the error count against this value.
  const size_t errors_before = ctx.errors.size();
  auto fail = [&](size_t line, const std::string& why) {
    ctx.fail(path + ":" + std::to_string(line) + ": " + why);
  };
  const std::vector<std::string> source = split_lines(utf8);
  // Source line of each display line, for messages about pages.
  std::vector<size_t> origin;
  std::string bytes;
  for (size_t n = 0; n < source.size(); ++n) {
    const std::string& s = source[n];
    const size_t at = n + 1;
    std::string line;
    if (!s.empty() && s[0] == '#') {
      for (unsigned char c : s)
        if (c >= 0x80) fail(at, "a command line is ASCII");
      line = s;
      if (line.size() < 2) fail(at, "a command needs its letter");
      if (line.size() % 2) line.push_back(' ');  // read two bytes at a time: keep CR LF paired
      if (line.size() > 2 + STORY_COMMAND_REST) fail(at, "command line too long");
    } else {
      line = utf8_to_sjis(s);
      if (sjis_to_utf8(line) != s) fail(at, "a character Shift-JIS does not have");
      if (!full_width_only(line)) fail(at, "text lines are full-width characters only");
      // A line two bytes over the limit is still allowed when its last character is a hanging
      // mark.
      const bool hang = line.size() == STORY_LINE_BYTES + 2 &&
                        story_hanging_mark((uint8_t)line[line.size() - 2], (uint8_t)line.back());
      if (line.size() > STORY_LINE_BYTES && !hang)
        fail(at, "more than 20 characters: the line would wrap; break it by hand");
    }
    bytes += line;
    bytes += "\r\n";
    origin.push_back(at);
  }

  const std::vector<uint8_t> raw(bytes.begin(), bytes.end());
  const std::vector<std::string> lines = read_story_lines(raw.data(), raw.size());
  // A line-count mismatch is reported only when nothing else failed.
  if (lines.size() != source.size() && ctx.errors.size() == errors_before)
    fail(source.size(), "the game reads " + std::to_string(lines.size()) + " of " +
                            std::to_string(source.size()) + " lines (at most 256, up to \"#e\")");
  // Maps an index into the read lines back to a source line number; an index past the end points
  // at the last source line.
  auto where = [&](int i) { return i < (int)origin.size() ? origin[i] : source.size(); };

  // Pages as the game shows them.
  bool ended = false;
  // Walks pages the way the game does. The walk stops at the end of the scene, and `ended` is set
  // only if that end came before the lines ran out. Text between the last page and "#e" is flagged
  // because no wait ever shows it.
  for (int start = 0, first = 0, count = 0; !ended;) {
    const StoryPage page = collect_story_page(lines, start, first, count);
    const int next = page.next_start;
    if (page.end_scene) {
      ended = start < (int)lines.size();
      for (int i = start; i < (int)lines.size() && classify_story_line(lines[i]) != StoryLine::End; ++i)
        if (classify_story_line(lines[i]) == StoryLine::Text && !lines[i].empty())
          fail(where(i), "text before \"#e\" without \"#w\" is never shown");
      break;
    }
    // After a full page, a following text line would start a page with no wait, and a following
    // wait would show an empty page.
    if ((int)page.text.size() == STORY_PAGE_LINES && next < (int)lines.size()) {
      const StoryLine after = classify_story_line(lines[next]);
      if (after == StoryLine::Text) fail(where(next), "a page holds five lines; this one starts a page without a \"#w\"");
      if (after == StoryLine::Wait) fail(where(next), "\"#w\" after a full page shows an empty page");
    }
    start = next;
  }
  if (!ended) fail(source.size(), "the script does not end with \"#e\"");

  for (const StoryPicture& p : story_pictures(lines)) {
    const std::string sheet = ctx.source_dir + "/images/data/" + p.name + ".sheet";
    // Each picture needs an existing .sheet file under images/data in the source directory.
    if (p.name.empty() || !std::filesystem::exists(sheet))
      fail(where(p.line), "picture \"" + p.name + "\" is not made by the builder");
  }
  // out is filled even when checks failed; callers must look at the return value.
  out = raw;
  return ctx.errors.size() == errors_before;
}

bool build_story(BuildContext& ctx, const std::string& target) {
  const std::string path = ctx.source_dir + "/" + target;
  ctx.read(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ctx.fail(path + ": cannot read");
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<uint8_t> out;
  if (!compile_story(ctx, path, text.str(), out)) return false;
  // Only the target's file name is kept, so targets in different directories with the same file
  // name write to the same output.
  const std::string name = std::filesystem::path(target).filename().string();
  return ctx.write("data/" + name, out);
}

}  // namespace q4::assets
