/*
 * Keeps the settings file as an ordered list of key and value pairs held in one static list.
 * load_settings reads the file and hands the text to parse_settings, which stores each line
 * through set_setting, so reading and setting apply the same key rules. setting and has_setting
 * find keys by a linear scan. settings_text writes every pair back in list order under the header,
 * including keys this build never reads. save_settings writes whatever the list holds at that
 * moment.
 */
#include "records/settings_file.h"

#include <string>
#include <utility>
#include <vector>

#include "base/options.h"
#include "platform/platform.h"
#include "records/save_files.h"

namespace q4 {
namespace {

// The size of the read buffer: load_settings asks the platform for at most this many bytes.
constexpr int SETTINGS_MAX_BYTES = 64 * 1024;
constexpr const char* HEADER =
    "# Quorvan4 settings. The game rewrites this file when a setting changes.\n"
    "# One setting a line: key = value.\n";

// A function-local static, so the list exists on first use. Its insertion order is the order in
// which settings_text writes the keys.
std::vector<std::pair<std::string, std::string>>& entries() {
  static std::vector<std::pair<std::string, std::string>> e;
  return e;
}

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Values stay on their line: a line end in a value would split it when read again.
std::string one_line(const std::string& v) {
  // Removing line ends before trimming means a value such as "a\nb" is stored as "ab".
  std::string out;
  for (char c : v)
    if (c != '\n' && c != '\r') out += c;
  return trim(out);
}

}  // namespace

void parse_settings(const std::string& text) {
  entries().clear();
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    // Trimming also drops '\r', so a file with CRLF line ends reads the same as one with LF.
    const std::string line = trim(text.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = trim(line.substr(0, eq));
    if (key.empty()) continue;
    // Everything after the first '=' is the value, so "a = b = c" stores key "a" with value "b =
    // c". Going through set_setting makes a repeated key overwrite the earlier one.
    set_setting(key.c_str(), trim(line.substr(eq + 1)));
  }
}

void load_settings() {
  std::string bytes(SETTINGS_MAX_BYTES, '\0');
  const int n = ReadFileBytes(SETTINGS_FILE, bytes.data(), SETTINGS_MAX_BYTES);
  // A failed read (count 0 or negative) leaves an empty text, and parsing it clears every key.
  bytes.resize(n > 0 ? n : 0);
  parse_settings(bytes);
}

bool has_setting(const char* key) {
  for (const auto& e : entries())
    if (e.first == key) return true;
  return false;
}

std::string setting(const char* key, const std::string& fallback) {
  for (const auto& e : entries())
    if (e.first == key) return e.second;
  return fallback;
}

void set_setting(const char* key, const std::string& value) {
  const std::string k = one_line(key), v = one_line(value);
  // A key that starts with '#' or contains '=' could not be read back as the same key, so it is
  // dropped without a message.
  if (k.empty() || k[0] == '#' || k.find('=') != std::string::npos) return;
  for (auto& e : entries())
    if (e.first == k) {
      e.second = v;
      return;
    }
  // New keys go to the end, so keys already in the file keep their places when it is written
  // again.
  entries().emplace_back(k, v);
}

std::string settings_text() {
  std::string text = HEADER;
  for (const auto& e : entries()) text += e.first + " = " + e.second + "\n";
  return text;
}

namespace {
int setting_number(const char* key, int count) {
  const std::string v = setting(key, "0");
  // Only a single digit below count is accepted. With count 5, "4" gives 4, while "5", "12" or an
  // empty value give 0.
  if (v.size() != 1 || v[0] < '0' || v[0] >= '0' + count) return 0;
  return v[0] - '0';
}
}  // namespace

void apply_comfort_settings() {
  comfort.bullet_palette = setting_number(SETTING_BULLET_PALETTE, BULLET_PALETTES);
  comfort.shake = setting_number(SETTING_SHAKE, SHAKE_LEVELS);
  comfort.calm_flashes = setting_number(SETTING_CALM_FLASHES, 2) == 1;
  comfort.auto_fire = setting_number(SETTING_AUTO_FIRE, 2) == 1;
  comfort.contrast_menus = setting_number(SETTING_CONTRAST_MENUS, 2) == 1;
  comfort.button_help = setting_number(SETTING_BUTTON_HELP, 2) == 1;
}

void keep_comfort_settings() {
  set_setting(SETTING_BULLET_PALETTE, std::to_string(comfort.bullet_palette));
  set_setting(SETTING_SHAKE, std::to_string(comfort.shake));
  set_setting(SETTING_CALM_FLASHES, comfort.calm_flashes ? "1" : "0");
  set_setting(SETTING_AUTO_FIRE, comfort.auto_fire ? "1" : "0");
  set_setting(SETTING_CONTRAST_MENUS, comfort.contrast_menus ? "1" : "0");
  set_setting(SETTING_BUTTON_HELP, comfort.button_help ? "1" : "0");
}

// Writes only what the list holds: the comfort values reach the list through
// keep_comfort_settings.
int save_settings() {
  const std::string text = settings_text();
  return write_save_file(SETTINGS_FILE, text.data(), (int)text.size());
}

}  // namespace q4
