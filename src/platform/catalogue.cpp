/*
 * Translates the game's Japanese UTF-8 texts through gettext catalogues. Each catalogue is read
 * once per language code into a process-wide cache and never freed, and at most one of them is
 * current (none means Japanese). A lookup builds a key with key_of and searches the current
 * catalogue's map. game_text then turns the result into Shift-JIS and keeps it per catalogue, so
 * the pointers it returns stay valid. All shared state sits behind one mutex; the helpers that
 * only probe files or parse bytes never take it.
 */
#include "platform/catalogue.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/platform.h"
#include "platform/sjis.h"

namespace q4 {
namespace {

// 8 MiB cap; read_catalogue refuses a file that fills the whole buffer, because it cannot tell
// whether the file was cut off.
constexpr int CATALOGUE_MAX_BYTES = 8 << 20;
constexpr char CONTEXT_MARK = '\x04';  // gettext's separator of context and msgid

struct Catalogue {
  std::string code = NATIVE_LANGUAGE;
  std::unordered_map<std::string, std::string> texts;
  // Shift-JIS results handed out for literals, by literal and context: they live as long as
  // the program, so a caller may keep the pointer.
  std::unordered_map<std::string, std::unique_ptr<std::string>> handed_out;
};

// Guards loaded, current, missing_hook and every Catalogue in loaded.
std::mutex lock;
// Entries are only ever added, so current, the strings in handed_out and pointers into texts stay
// valid for the program's life.
std::unordered_map<std::string, std::unique_ptr<Catalogue>> loaded;  // by code
Catalogue* current = nullptr;  // nullptr: the native language
MissingTextHook missing_hook = nullptr;

std::string catalogue_path(const std::string& code) { return "data\\lang\\" + code + ".mo"; }

// One to sixteen ASCII letters, digits or underscores, so a code cannot add separators or dots to
// catalogue_path.
bool valid_code(const std::string& code) {
  if (code.empty() || code.size() > 16) return false;
  return std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Returns nullptr for a bad code or a missing, empty, oversized or malformed file. Nothing is
// cached here; set_text_language and language_name do the caching.
std::unique_ptr<Catalogue> read_catalogue(const std::string& code) {
  if (!valid_code(code)) return nullptr;
  std::string bytes(CATALOGUE_MAX_BYTES, '\0');
  const int n = ReadFileBytes(catalogue_path(code).c_str(), bytes.data(), CATALOGUE_MAX_BYTES);
  if (n <= 0 || n >= CATALOGUE_MAX_BYTES) return nullptr;
  bytes.resize(n);
  std::vector<std::pair<std::string, std::string>> entries;
  if (!parse_catalogue(bytes, entries)) return nullptr;
  auto c = std::make_unique<Catalogue>();
  c->code = code;
  // emplace keeps the first entry when an id appears twice.
  for (auto& e : entries) c->texts.emplace(std::move(e.first), std::move(e.second));
  return c;
}

// Builds keys the same way parse_catalogue keeps ids that have a context: context "menu" and text
// "Start" give "menu\x04Start".
std::string key_of(const char* context, const std::string& utf8) {
  if (!context) return utf8;
  return std::string(context) + CONTEXT_MARK + utf8;
}

// Caller holds lock. The hook fires only while a catalogue is current and lacks the key.
const std::string* lookup(const char* context, const std::string& utf8) {
  if (!current) return nullptr;
  auto it = current->texts.find(key_of(context, utf8));
  if (it != current->texts.end()) return &it->second;
  if (missing_hook) missing_hook(context, utf8);
  return nullptr;
}

// The language part of a locale name: "de" of "de_DE.UTF-8@euro".
std::string language_part(const std::string& locale) {
  // With none of "_.@" present, find_first_of gives npos and substr takes the whole string: "en"
  // stays "en".
  size_t end = locale.find_first_of("_.@");
  return locale.substr(0, end);
}

}  // namespace

// Returns a reference to the current catalogue's code. That reference outlives the lock because
// catalogues are never freed.
const std::string& text_language() {
  static const std::string native = NATIVE_LANGUAGE;
  std::lock_guard<std::mutex> guard(lock);
  return current ? current->code : native;
}

// A failed read leaves current as it was and caches nothing, so a later call tries the file again.
bool set_text_language(const std::string& code) {
  std::lock_guard<std::mutex> guard(lock);
  if (code == NATIVE_LANGUAGE) {
    current = nullptr;
    return true;
  }
  auto it = loaded.find(code);
  if (it == loaded.end()) {
    auto c = read_catalogue(code);
    if (!c) return false;
    it = loaded.emplace(code, std::move(c)).first;
  }
  current = it->second.get();
  return true;
}

// The answer for each code is cached for the program's life in names, so the first result sticks.
// The catalogue is loaded into the shared cache but not made current.
const char* language_name(const std::string& code) {
  static const char* const NATIVE_NAME = "ﾆﾎﾝｺﾞ";
  std::lock_guard<std::mutex> guard(lock);
  if (code == NATIVE_LANGUAGE) return sjis_literal(NATIVE_NAME);
  static std::unordered_map<std::string, std::unique_ptr<std::string>> names;
  auto& slot = names[code];
  if (!slot) {
    auto it = loaded.find(code);
    if (it == loaded.end()) {
      auto c = read_catalogue(code);
      if (c) it = loaded.emplace(code, std::move(c)).first;
    }
    // Starts as the code itself and is replaced only when the catalogue has the entry.
    slot = std::make_unique<std::string>(code);
    if (it != loaded.end()) {
      auto t = it->second->texts.find(key_of("language", NATIVE_NAME));
      if (t != it->second->texts.end()) *slot = utf8_to_sjis(t->second);
    }
  }
  return slot->c_str();
}

// Only checks that the file opens; a malformed catalogue still counts.
bool language_has_catalogue(const std::string& code) {
  if (!valid_code(code)) return false;
  const int h = OpenFile(catalogue_path(code).c_str());
  if (h < 0) return false;
  CloseFile(h);
  return true;
}

// Uses the error_code overload, so a missing folder just gives an empty loop. Files de.mo, en.mo,
// ja.mo and x-y.mo give {"ja", "de", "en"}: ja.mo is skipped as native and x-y fails valid_code.
std::vector<std::string> text_languages() {
  std::vector<std::string> codes;
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(DataFolder()) / "data" / "lang";
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().extension() != ".mo") continue;
    const std::string code = entry.path().stem().string();
    if (valid_code(code) && code != NATIVE_LANGUAGE) codes.push_back(code);
  }
  std::sort(codes.begin(), codes.end());
  codes.insert(codes.begin(), NATIVE_LANGUAGE);
  return codes;
}

// LANG=de_DE.UTF-8 gives "de" when has_catalogue("de") is true, else "en". C.UTF-8 cuts to "C" and
// gives Japanese. A null has_catalogue sends every other language to "en".
std::string language_from_environment(bool (*has_catalogue)(const std::string& code)) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) {
      locale = v;
      break;
    }
  }
  const std::string lang = language_part(locale);
  if (lang.empty() || lang == "C" || lang == "POSIX" || lang == NATIVE_LANGUAGE) return NATIVE_LANGUAGE;
  if (has_catalogue && valid_code(lang) && has_catalogue(lang)) return lang;
  return "en";
}

std::string localized_file(const char* path) {
  std::string code;
  {
    std::lock_guard<std::mutex> guard(lock);
    // Japanese returns path unchanged; a null path gives "".
    if (!current || !path) return path ? path : "";
    code = current->code;
  }
  // "folder\\name" -> "folder\\lang\\<code>\\name", for the two picture folders.
  const std::string p = path;
  // Only the first component is replaced: "data\\sub\\x.bmp" with code "de" becomes
  // "data\\lang\\de\\sub\\x.bmp", because substr(slash) keeps the backslash.
  const size_t slash = p.find('\\');
  if (slash == std::string::npos) return p;
  const std::string folder = p.substr(0, slash);
  if (folder != "data" && folder != "up_data01") return p;
  const std::string variant = folder + "\\lang\\" + code + p.substr(slash);
  const int h = OpenFile(variant.c_str());
  if (h < 0) return p;
  CloseFile(h);
  return variant;
}

// The lock is held across the whole call, including the missing-text hook.
const char* game_text(const char* context, const char* utf8_literal) {
  std::lock_guard<std::mutex> guard(lock);
  if (!current) {
    // For Japanese the context is ignored and results are keyed by the literal's address, not its
    // bytes.
    static std::unordered_map<const char*, const char*> native;
    const char*& slot = native[utf8_literal];
    if (!slot) slot = sjis_literal(utf8_literal);
    return slot;
  }
  const std::string key = key_of(context, utf8_literal);
  // Kept per catalogue, so switching away and back reuses the Shift-JIS strings. The hook fires
  // only on the first miss of each key per catalogue.
  auto& slot = current->handed_out[key];
  if (!slot) {
    const std::string* t = lookup(context, utf8_literal);
    slot = std::make_unique<std::string>(t ? utf8_to_sjis(*t) : std::string(sjis_literal(utf8_literal)));
  }
  return slot->c_str();
}

// Unlike game_text nothing is cached, so every miss calls the hook.
const std::string* find_translation(const char* context, const std::string& utf8) {
  std::lock_guard<std::mutex> guard(lock);
  return lookup(context, utf8);
}

void set_missing_text_hook(MissingTextHook hook) {
  std::lock_guard<std::mutex> guard(lock);
  missing_hook = hook;
}

bool parse_catalogue(const std::string& bytes, std::vector<std::pair<std::string, std::string>>& out) {
  out.clear();
  // 28 bytes is the .mo header: magic, revision, count, and the offsets of the original and
  // translated string tables, followed by the hash table's size and offset.
  if (bytes.size() < 28) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  auto word_le = [&](size_t at) {
    return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
  };
  bool swapped;
  // The .mo magic number read little-endian; its byte-swapped form marks a big-endian file.
  if (word_le(0) == 0x950412DEu) swapped = false;
  else if (word_le(0) == 0xDE120495u) swapped = true;
  else return false;
  auto word = [&](size_t at) -> uint64_t {
    // UINT64_MAX marks a read past the end; no 32-bit word can equal it. size - 4 cannot wrap,
    // since size is at least 28.
    if (at > bytes.size() - 4) return UINT64_MAX;
    const uint32_t w = word_le(at);
    return swapped ? __builtin_bswap32(w) : w;
  };
  // The major revision sits in the upper 16 bits.
  if (word(4) >> 16 != 0) return false;  // major revision 0 is the only one there is
  const uint64_t count = word(8), ids = word(12), strs = word(16);
  // Each entry needs two 8-byte descriptors, so a count above size/16 cannot fit.
  if (count > bytes.size() / 16 || ids == UINT64_MAX || strs == UINT64_MAX) return false;
  auto string_at = [&](uint64_t table, uint64_t i, std::string& s) {
    const uint64_t len = word(table + 8 * i), off = word(table + 8 * i + 4);
    // Leaves room for the NUL .mo stores after each string. With a size of 100 and off 90, len may
    // be at most 9; off equal to size is always refused.
    if (len == UINT64_MAX || off == UINT64_MAX || off > bytes.size() || len >= bytes.size() - off) return false;
    s.assign(bytes, off, len);
    return true;
  };
  for (uint64_t i = 0; i < count; ++i) {
    std::string id, str;
    if (!string_at(ids, i, id) || !string_at(strs, i, str)) return false;
    if (id.empty()) continue;                                // the header
    // A plural entry holds msgid and msgid_plural separated by NUL.
    if (id.find('\0') != std::string::npos) continue;        // plural forms: the game has none
    // An empty msgstr is skipped, so the text stays Japanese instead of becoming blank.
    if (str.empty()) continue;                               // untranslated
    out.emplace_back(std::move(id), std::move(str));
  }
  return true;
}

}  // namespace q4
