// The game's texts in the player's language. The sources hold the Japanese (UTF-8); every
// other language is a compiled gettext catalogue, data\lang\<code>.mo, built from po/<code>.po.
// A text is looked up by its Japanese wording (and a context where one wording needs two
// translations); a text the catalogue lacks stays Japanese. Only what is drawn changes.
#pragma once
#include <string>
#include <vector>

namespace q4 {

// The game's own language, whose texts are the sources' and need no catalogue.
constexpr const char* NATIVE_LANGUAGE = "ja";

// "ja" unless another language was chosen.
const std::string& text_language();
// Switches to `code` ("ja", or a language with a catalogue); false (and nothing changes) when
// its catalogue cannot be read.
bool set_text_language(const std::string& code);
// "ja", then every language with a catalogue in data\lang, in name order.
std::vector<std::string> text_languages();

// A language's own name as its catalogue gives it (context "language", the Japanese name
// "ﾆﾎﾝｺﾞ"), Shift-JIS; the code itself when the catalogue has none.
const char* language_name(const std::string& code);

// The language the system asks for: LC_ALL, then LC_MESSAGES, then LANG, the first that is
// set and not empty. Japanese for ja*, C, POSIX (C.UTF-8 too) and when none is set; otherwise
// the language part ("de" of de_DE.UTF-8) when `has_catalogue` says it has one, else "en".
std::string language_from_environment(bool (*has_catalogue)(const std::string& code));
bool language_has_catalogue(const std::string& code);

// A literal's text in the current language, as Shift-JIS bytes kept for the program's life.
// `context` may be nullptr (no context).
const char* game_text(const char* context, const char* utf8_literal);
// Any UTF-8 text (not only literals): its translation in UTF-8, or nullptr when the current
// language is Japanese or the catalogue has none.
const std::string* find_translation(const char* context, const std::string& utf8);

// A picture with words in the current language: "data\lang\<code>\<name>" for
// "data\<name>" (and so for up_data01) when that file is there, else `path` itself.
std::string localized_file(const char* path);

// Called with every text looked up in vain while a catalogue is in use (tests listen).
using MissingTextHook = void (*)(const char* context, const std::string& utf8);
void set_missing_text_hook(MissingTextHook hook);

// Reads a compiled catalogue (the GNU .mo format, either byte order): msgid (with
// "context\x04" in front when it has one) -> msgstr, the header entry and plural forms
// left out. False for anything that is not a well-formed catalogue.
bool parse_catalogue(const std::string& bytes, std::vector<std::pair<std::string, std::string>>& out);

}  // namespace q4

// A game text in the player's language (Shift-JIS); TR gives it a context.
#define TR(context, utf8_literal) (::q4::game_text(context, utf8_literal))
