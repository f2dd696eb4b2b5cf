// save\settings.ini: the settings of our own that config.dat has no room for, as
// "key = value" lines. config.dat keeps its fixed layout; this file grows a key at a time.
// Keys this build does not know are kept as they were when the file is written again, so an
// older and a newer game can share one save folder.
#pragma once
#include <string>

namespace q4 {

constexpr const char* SETTINGS_FILE = "save\\settings.ini";

// The keys, in the order a new file lists them. A further setting adds its name here and
// reads and writes it through setting() and set_setting().
constexpr const char* SETTING_LANGUAGE = "language";  // "ja", "en" or another catalogue's code
// The comfort settings (base/options.h), each "0" or absent when off.
constexpr const char* SETTING_BULLET_PALETTE = "bullet_palette";  // 0 design .. 4 contrast
constexpr const char* SETTING_SHAKE = "shake";                    // 0 full, 1 half, 2 none
constexpr const char* SETTING_CALM_FLASHES = "calm_flashes";      // 0 or 1
constexpr const char* SETTING_AUTO_FIRE = "auto_fire";            // 0 or 1
constexpr const char* SETTING_CONTRAST_MENUS = "contrast_menus";  // 0 or 1
constexpr const char* SETTING_BUTTON_HELP = "button_help";        // 0 or 1

// Forgets what was read, then reads the file (a missing or unreadable file leaves no keys).
void load_settings();
// The value of `key`, or `fallback` when the file does not have it.
std::string setting(const char* key, const std::string& fallback = "");
bool has_setting(const char* key);
void set_setting(const char* key, const std::string& value);
// Sets the comfort values from the keys held now (a value out of range counts as off), and
// the keys from the values.
void apply_comfort_settings();
void keep_comfort_settings();
// Writes the file (through write_save_file); 0 or -1.
int save_settings();

// The file's text for the keys held now, and the reading of such a text: one "key = value"
// a line, blanks around both trimmed, '#' lines and lines without '=' ignored, a later line
// of the same key winning. Exposed for the tests.
std::string settings_text();
void parse_settings(const std::string& text);

}  // namespace q4
