/*
 * Turns story script bytes into display lines and page data without touching the platform.
 * read_story_lines walks the bytes in pairs, wrapping text at 40 bytes and copying each "#"
 * command whole. story_pictures and collect_story_page then work on its lines, each classified by
 * the letter after its first "#". translate_story_script runs on the raw bytes before the reader
 * and writes every line back with CR LF at an even length, so the pair reader stays aligned.
 */
#include "screens/story_script.h"

#include <cstdlib>

#include "platform/sjis.h"

namespace q4 {

namespace {
constexpr uint8_t CR = 0x0D, LF = 0x0A;

// Leading digits of a field, with an optional sign; anything else reads as 0.
int field_number(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > 1000000) v = 1000000;  // far off screen already; keeps the sum in range
  }
  return (int)(negative ? -v : v);
}
}  // namespace

bool story_hanging_mark(uint8_t lead, uint8_t trail) {
  if (lead != 0x81) return false;
  // ！ 8149, 「 8175, 」 8176, 。 8142, 、 8141, … 8163
  return trail == 0x49 || trail == 0x75 || trail == 0x76 || trail == 0x42 || trail == 0x41 ||
         trail == 0x63;
}

StoryLine classify_story_line(const std::string& line) {
  // The first "#" anywhere in the line decides it, so text containing "#" counts as a command; a
  // "#" that ends the line gives letter 0 and the kind Other.
  const size_t hash = line.find('#');
  if (hash == std::string::npos) return StoryLine::Text;
  const char c = hash + 1 < line.size() ? line[hash + 1] : 0;
  switch (c) {
    case 'e': return StoryLine::End;
    case 'w': return StoryLine::Wait;
    case 'g': return StoryLine::Picture;
    case 'c': return StoryLine::Clear;
    default: return StoryLine::Other;
  }
}

// Only pairs that start at an even offset are examined, so a CR LF at an odd offset is not seen as
// a line end. A final odd byte is dropped, because the loop needs pos + 1 < size.
std::vector<std::string> read_story_lines(const uint8_t* bytes, size_t size) {
  std::vector<std::string> lines;
  if (!bytes) return lines;
  std::string cur;
  bool open = false;  // cur holds something that has to become a display line
  size_t pos = 0;
  int source_lines = 0, source_bytes = 0;
  bool stop = false;

  // Pushes even an empty cur, so a blank source line becomes an empty display line. Reaching 256
  // lines sets stop.
  auto end_display_line = [&]() {
    if ((int)lines.size() < STORY_MAX_LINES) lines.push_back(cur);
    cur.clear();
    open = false;
    if ((int)lines.size() >= STORY_MAX_LINES) stop = true;
  };
  auto end_source_line = [&]() {
    source_bytes = 0;
    if (++source_lines >= STORY_MAX_LINES) stop = true;
  };

  while (!stop && pos + 1 < size) {
    const uint8_t a = bytes[pos], b = bytes[pos + 1];
    pos += 2;
    if (a == CR && b == LF) {
      end_display_line();
      end_source_line();
      continue;
    }
    // A "#" in the first byte of a pair starts a command that runs up to the LF, taking at most
    // 255 more bytes. When b is LF the command is the bare "#".
    if (a == '#') {
      // The command and the rest of its source line, through the line end.
      std::string command{(char)a, (char)b};
      bool line_ended = b == LF;
      if (line_ended) command.pop_back();
      for (int k = 0; !line_ended && k < STORY_COMMAND_REST && pos < size; ++k) {
        const uint8_t c = bytes[pos++];
        if (c == LF) {
          line_ended = true;
          break;
        }
        command.push_back((char)c);
      }
      if (!command.empty() && command.back() == (char)CR) command.pop_back();
      // Text already pending in cur stays in front of the command, in the same display line.
      cur += command;
      source_bytes += (int)command.size();
      end_display_line();
      // Without an LF within the 255 bytes, the source line goes on and the bytes after it are
      // read as ordinary pairs.
      if (line_ended || source_bytes > STORY_SOURCE_LINE_BYTES) end_source_line();
      if (b == 'e') stop = true;
      continue;
    }
    const int len = (int)cur.size();
    // len 39 or 40 wraps before the next pair. The one exception is a hanging mark on exactly 40
    // bytes, which makes a 42-byte line: for example 40 bytes followed by 8142.
    if (len + 2 > STORY_LINE_BYTES && !(len == STORY_LINE_BYTES && story_hanging_mark(a, b))) {
      end_display_line();
      if (stop) break;
    }
    cur.push_back((char)a);
    cur.push_back((char)b);
    open = true;
    source_bytes += 2;
    if (source_bytes > STORY_SOURCE_LINE_BYTES) {
      end_display_line();
      end_source_line();
    }
  }
  // Text after the last CR LF is kept as a final line.
  if (!stop && open) end_display_line();
  return lines;
}

std::vector<StoryPicture> story_pictures(const std::vector<std::string>& lines) {
  std::vector<StoryPicture> out;
  for (int i = 0; i < (int)lines.size() && (int)out.size() < STORY_MAX_PICTURES; ++i) {
    const std::string& line = lines[i];
    if (classify_story_line(line) != StoryLine::Picture) continue;
    // Field 0 holds the "#g" itself, so index 1 is the name; only the first 256 bytes are split.
    std::vector<std::string> fields(1);
    for (size_t k = 0; k < line.size() && k < (size_t)STORY_FIELD_BYTES; ++k) {
      const char c = line[k];
      if (c == ';') break;
      if (c == ',')
        fields.emplace_back();
      else
        fields.back().push_back(c);
    }
    StoryPicture p;
    p.line = i;
    if (fields.size() > 1) p.name = fields[1];
    if (fields.size() > 2) p.x = field_number(fields[2]);
    if (fields.size() > 3) p.y = field_number(fields[3]);
    if (fields.size() > 4) p.n = field_number(fields[4]);
    out.push_back(p);
  }
  return out;
}

// Splits the bytes at LF and drops every CR. A page starts at a non-empty text line and takes in
// blank lines that follow it. Blank lines outside a page are copied back as bare CR LF.
std::vector<uint8_t> translate_story_script(
    const std::vector<uint8_t>& script,
    const std::function<const std::string*(const std::string& utf8_page)>& translate) {
  std::vector<std::string> lines;
  {
    std::string line;
    for (uint8_t b : script) {
      if (b == '\n') {
        lines.push_back(line);
        line.clear();
      } else if (b != '\r') {
        line += (char)b;
      }
    }
    if (!line.empty()) lines.push_back(line);
  }
  std::string out;
  std::vector<std::string> page;  // Shift-JIS lines of the page being read
  auto flush = [&] {
    if (page.empty()) return;
    std::string utf8;
    // The page's lines are converted to UTF-8 one by one and joined with "\n" for the lookup.
    for (size_t i = 0; i < page.size(); ++i) utf8 += (i ? "\n" : "") + sjis_to_utf8(page[i]);
    const std::string* t = translate(utf8);
    if (t) {
      // The reader takes a line two bytes at a time, as full-width text is: a line of
      // single-byte letters is made even with a trailing blank so its line end stays whole.
      size_t at = 0;
      for (;;) {
        const size_t end = t->find('\n', at);
        std::string line = utf8_to_sjis(t->substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (line.size() % 2) line += ' ';
        out += line + "\r\n";
        if (end == std::string::npos) break;
        at = end + 1;
      }
    } else {
      // With no translation the page goes back as it was, with CR LF endings.
      for (const std::string& l : page) out += l + "\r\n";
    }
    page.clear();
  };
  for (const std::string& l : lines) {
    // The pending page is written out first, so the command keeps its place after it.
    if (!l.empty() && l[0] == '#') {
      flush();
      out += l + "\r\n";
    } else if (!l.empty() || !page.empty()) {
      page.push_back(l);
    } else {
      out += "\r\n";
    }
  }
  flush();
  return std::vector<uint8_t>(out.begin(), out.end());
}

// Collects text lines from start until five are taken, a "#w" or the end of the lines. "#g" lines
// raise count to at most 127, "#c" hides every shown picture by setting first = count, and other
// lines are skipped.
StoryPage collect_story_page(const std::vector<std::string>& lines, int start, int& first,
                             int& count) {
  StoryPage page;
  const int total = (int)lines.size();
  if (start < 0) start = 0;
  if (start >= total) {  // nothing left: a script without "#e" ends after its last line
    page.end_scene = true;
    page.next_start = total;
    return page;
  }
  int i = start;
  while (i < total) {
    const StoryLine kind = classify_story_line(lines[i]);
    // i is not advanced, so next_start points at the "#e" line itself.
    if (kind == StoryLine::End) {
      page.end_scene = true;
      page.text.clear();
      break;
    }
    ++i;
    if (kind == StoryLine::Text) {
      page.text.push_back(i - 1);
      // Breaking after the fifth text line makes next_start the line that follows it.
      if ((int)page.text.size() >= STORY_PAGE_LINES) break;
    } else if (kind == StoryLine::Wait) {
      break;
    } else if (kind == StoryLine::Picture) {
      if (count < STORY_MAX_VISIBLE) ++count;
    } else if (kind == StoryLine::Clear) {
      first = count;
    }
  }
  page.next_start = i;
  return page;
}

}  // namespace q4
