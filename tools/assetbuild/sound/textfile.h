// Reader for the readable "key = value" files with [section] headers that
// hold the effect parameters and the music scores.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace q4::snd {

struct Entry {
  std::string key, value;
  int line = 0;
};

struct Section {
  std::string kind;  // word inside the brackets, e.g. "layer" or "section"
  std::string name;  // optional second word, e.g. "A"
  int line = 0;
  std::vector<Entry> entries;

  const Entry* find(const std::string& key) const;
  // Typed look-ups with a default; a malformed number is reported through `error`.
  double num(const std::string& key, double fallback, std::string& error) const;
  std::string str(const std::string& key, const std::string& fallback) const;
};

struct TextFile {
  std::string path;
  std::vector<Section> sections;  // sections[0] is the header before any [..]
};

// Lines are "key = value"; a "#" at the start of a word begins a comment; a line that starts with
// whitespace continues the previous value (for long note lists).
bool read_text_file(const std::string& path, TextFile& out, std::string& error);

std::vector<std::string> split_ws(const std::string& s);
std::string trim(const std::string& s);

}  // namespace q4::snd
