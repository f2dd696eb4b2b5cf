#include "records/save_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "base/globals.h"
#include "base/sound.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "world/stats.h"

namespace q4 {

namespace {
const char* CONFIG_FILE = "save\\config.dat";
const char* KEY_FILE = "save\\key.dat";

// Little-endian words, whatever the host.
void put_words(uint8_t* out, const int32_t* words, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t v = (uint32_t)words[i];
    for (int b = 0; b < 4; ++b) out[i * 4 + b] = (uint8_t)(v >> (8 * b));
  }
}
void get_words(const uint8_t* in, int32_t* words, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= (uint32_t)in[i * 4 + b] << (8 * b);
    words[i] = (int32_t)v;
  }
}
}  // namespace

namespace {
std::set<std::string>& failed_saves() {
  static std::set<std::string> files;
  return files;
}
}  // namespace

int write_save_file(const char* path, const void* data, int size) {
  if (WriteFileAtomic(path, data, size) == 0) return 0;
  const int why = errno;
  std::fprintf(stderr, "Quorvan4: could not save %s (%s); the previous file is kept\n",
               HostPath(path), std::strerror(why));
  // Once per file and run: a save that keeps failing must not stop play with a box each time.
  if (failed_saves().insert(path).second) {
    std::string text = std::string(SJ("セーブデータを書き込めませんでした。\n")) + path +
                       SJ("\n以前のファイルはそのまま残っています。");
    ShowNotice(text.c_str(), SJ("ファイル書き込みエラー"));
  }
  return -1;
}

void forget_save_failures() { failed_saves().clear(); }

void reset_config() {
  for (const ConfigItemRow& item : CONFIG_ITEMS)
    if (item.option != NO_OPTION) config_options[item.option] = item.default_value;
}

void load_config() {
  uint8_t bytes[CONFIG_FILE_BYTES] = {};
  int n = ReadFileBytes(CONFIG_FILE, bytes, CONFIG_FILE_BYTES);
  if (n < 0) {
    std::memset(config_options, 0, sizeof config_options);
    reset_config();
    return;
  }
  // The bytes the file did not hold stay zero, as the design reads a short file.
  get_words(bytes, config_options, CONFIG_WORDS);
  get_words(bytes + 128, play_time, 2);
  get_words(bytes + 136, play_counts, 8);
  get_words(bytes + 168, unlocks(), 16);
}

int save_config() {
  uint8_t bytes[CONFIG_FILE_BYTES];
  put_words(bytes, config_options, CONFIG_WORDS);
  put_words(bytes + 128, play_time, 2);
  put_words(bytes + 136, play_counts, 8);
  put_words(bytes + 168, unlocks(), 16);
  return write_save_file(CONFIG_FILE, bytes, CONFIG_FILE_BYTES);
}

void reset_game_data() {
  for (int i = 0; i < 16; ++i) unlocks()[i] = 0;
  for (const ConfigItemRow& item : CONFIG_ITEMS)
    if (item.option != NO_OPTION && item.game_data_reset == OFF_ON_RESET) config_options[item.option] = 0;
  play_time[0] = play_time[1] = 0;
  for (int32_t& c : play_counts) c = 0;
}

void default_keys() {
  for (int i = 0; i < 8; ++i) key_config[i] = 0x10 << i;
}

void load_keys() {
  uint8_t bytes[KEY_FILE_BYTES] = {};
  int n = ReadFileBytes(KEY_FILE, bytes, KEY_FILE_BYTES);
  if (n < 0) {
    default_keys();
    return;
  }
  get_words(bytes, key_config, 8);
  // An entry that is not one button bit would make the menus decide or cancel with nothing
  // held (a short or damaged file gives 0): such an entry gets its default back.
  for (int i = 0; i < 8; ++i) {
    uint32_t v = (uint32_t)key_config[i];
    bool one_bit = v != 0 && (v & (v - 1)) == 0;
    if (!one_bit || v < 0x10 || v > 0x800) key_config[i] = 0x10 << i;
  }
}

int save_keys() {
  uint8_t bytes[KEY_FILE_BYTES];
  put_words(bytes, key_config, 8);
  return write_save_file(KEY_FILE, bytes, KEY_FILE_BYTES);
}

void apply_sound_options() {
  music_mode = config_options[OPT_MUSIC_MODE];
  effect_volume = config_options[OPT_EFFECT_VOLUME];
  music_volume = config_options[OPT_MUSIC_VOLUME];
  apply_effect_volume();
  SetSoundVolume(music_volume, sound_slots[SLOT_BOSS_MUSIC]);
}

}  // namespace q4
