/*
 * Parses a line-based "key = value" format into a TextFile. Entries before any header go into
 * sections[0], and each [kind name] header starts a new Section. An indented line without '=' is
 * added to the previous value. Look-ups scan a section's entries in order and return the first
 * match. num reports only the first malformed number through a shared error string.
 */
#include "textfile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace q4::snd {

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  // A string of only whitespace trims to empty.
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> split_ws(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// With duplicate keys, the first wins and later ones are never read.
const Entry* Section::find(const std::string& key) const {
  for (const auto& e : entries)
    if (e.key == key) return &e;
  return nullptr;
}

double Section::num(const std::string& key, double fallback, std::string& error) const {
  const Entry* e = find(key);
  if (!e) return fallback;
  char* end = nullptr;
  double v = std::strtod(e->value.c_str(), &end);
  // The whole value must be a number: "3.5" passes, "3.5x" and "" fail. An earlier message is
  // never overwritten, and the fallback is returned so callers can keep going.
  if (end == e->value.c_str() || trim(end) != "") {
    if (error.empty()) error = "line " + std::to_string(e->line) + ": '" + key + "' is not a number";
    return fallback;
  }
  return v;
}

std::string Section::str(const std::string& key, const std::string& fallback) const {
  const Entry* e = find(key);
  return e ? e->value : fallback;
}

bool read_text_file(const std::string& path, TextFile& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  out.path = path;
  out.sections.assign(1, Section{});
  std::string raw;
  int line_no = 0;
  while (std::getline(in, raw)) {
    ++line_no;
    // Continuation is judged from the raw line, before trimming removes the leading space.
    bool continued = !raw.empty() && (raw[0] == ' ' || raw[0] == '\t');
    // '#' opens a comment only at a word's start, so sharps (C#5) survive.
    for (size_t h = 0; h < raw.size(); ++h)
      if (raw[h] == '#' && (h == 0 || raw[h - 1] == ' ' || raw[h - 1] == '\t')) {
        raw.erase(h);
        break;
      }
    std::string line = trim(raw);
    if (line.empty()) continue;
    Section& cur = out.sections.back();
    if (line.front() == '[') {
      if (line.back() != ']') {
        error = path + ":" + std::to_string(line_no) + ": unclosed section header";
        return false;
      }
      // "[]" gives an empty kind; words after the second are ignored.
      auto words = split_ws(line.substr(1, line.size() - 2));
      Section s;
      s.kind = words.empty() ? "" : words[0];
      s.name = words.size() > 1 ? words[1] : "";
      s.line = line_no;
      out.sections.push_back(s);
      continue;
    }
    // An indented line that contains '=' starts a new entry. An indented line in a section with no
    // entries falls through to the "expected" error.
    if (continued && !cur.entries.empty() && line.find('=') == std::string::npos) {
      cur.entries.back().value += " " + line;
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      error = path + ":" + std::to_string(line_no) + ": expected 'key = value'";
      return false;
    }
    cur.entries.push_back({trim(line.substr(0, eq)), trim(line.substr(eq + 1)), line_no});
  }
  return true;
}

}  // namespace q4::snd
