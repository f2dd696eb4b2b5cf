// The game in another language: the catalogue format and lookups, the choice of language, the
// settings file, every Japanese text with its English, English drawn only with glyphs the
// fonts have, and every screen's English text where its Japanese fits.
#include <gtest/gtest.h>

#include <SDL_ttf.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game.h"
#include "assets_test_support.h"
#include "base/globals.h"
#include "enemy/dialogue.h"
#include "player/draw_stage.h"
#include "platform/catalogue.h"
#include "platform/sjis.h"
#include "records/ranking.h"
#include "records/save_files.h"
#include "records/settings_file.h"
#include "screens/config_menu.h"
#include "screens/key_config.h"
#include "screens/name_entry.h"
#include "screens/options_menu.h"
#include "screens/ranking_screens.h"
#include "screens/replay_menus.h"
#include "screens/results.h"
#include "screens/select.h"
#include "screens/sound_mode.h"
#include "screens/story_script.h"
#include "screens/title.h"
#include "screens_support.h"
#include "world/stats.h"

using namespace q4;
using namespace q4test;
namespace fs = std::filesystem;

namespace {

constexpr int Z = PAD_Z, X = PAD_X, RIGHT = PAD_RIGHT, LEFT = PAD_LEFT, DOWN = PAD_DOWN;
constexpr char CONTEXT_MARK = '\x04';

std::string file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

fs::path english_catalogue() { return fs::path(Q4_GAME_DIR) / "data" / "lang" / "en.mo"; }

// key ("context\x04msgid" or "msgid") -> English
std::map<std::string, std::string> english() {
  std::vector<std::pair<std::string, std::string>> entries;
  EXPECT_TRUE(parse_catalogue(file_bytes(english_catalogue()), entries)) << english_catalogue();
  return std::map<std::string, std::string>(entries.begin(), entries.end());
}

bool ascii_text(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 0x20 && c <= 0x7E) || c == '\n'; });
}

// A compiled catalogue as msgfmt writes one, in either byte order.
std::string mo_file(const std::vector<std::pair<std::string, std::string>>& entries, bool big_endian) {
  std::string out;
  auto word = [&](uint32_t v) {
    for (int b = 0; b < 4; ++b) out += (char)(big_endian ? v >> (24 - 8 * b) : v >> (8 * b));
  };
  const uint32_t n = (uint32_t)entries.size(), ids = 28, strs = 28 + 8 * n;
  uint32_t data = strs + 8 * n;
  word(0x950412DEu);
  word(0);
  word(n);
  word(ids);
  word(strs);
  word(0);
  word(data + 0);  // no hash table
  std::string blob;
  std::vector<uint32_t> id_at, str_at;
  for (auto& e : entries) {
    id_at.push_back(data + (uint32_t)blob.size());
    blob += e.first + '\0';
  }
  for (auto& e : entries) {
    str_at.push_back(data + (uint32_t)blob.size());
    blob += e.second + '\0';
  }
  for (uint32_t i = 0; i < n; ++i) word((uint32_t)entries[i].first.size()), word(id_at[i]);
  for (uint32_t i = 0; i < n; ++i) word((uint32_t)entries[i].second.size()), word(str_at[i]);
  return out + blob;
}

// System text widths as the game's font draws them.
class TextWidths {
 public:
  TextWidths() { TTF_Init(); }
  ~TextWidths() {
    for (auto& f : fonts_) TTF_CloseFont(f.second);
  }
  int width(const std::string& utf8, int size) {
    TTF_Font* f = font(size);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return -1;
    return w;
  }
  // Rows the letters' ink takes below the text's top (exclusive bottom); {0, 0} if none.
  std::pair<int, int> ink_rows(const std::string& utf8, int size) {
    TTF_Font* f = font(size);
    int top = 1 << 20, bottom = -(1 << 20);
    for (size_t i = 0; f && i < utf8.size();) {
      const unsigned char c = (unsigned char)utf8[i];
      const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
      for (int k = 1; k < n && i + k < utf8.size(); ++k) cp = cp << 6 | ((unsigned char)utf8[i + k] & 0x3F);
      i += n;
      int minx, maxx, miny, maxy, advance;
      if (cp == ' ' || TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
      top = std::min(top, TTF_FontAscent(f) - maxy);
      bottom = std::max(bottom, TTF_FontAscent(f) - miny);
    }
    return top < bottom ? std::make_pair(top, bottom) : std::make_pair(0, 0);
  }

 private:
  TTF_Font* font(int size) {
    TTF_Font*& f = fonts_[size];
    if (!f) f = TTF_OpenFont("/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf", size);
    return f;
  }

 private:
  std::map<int, TTF_Font*> fonts_;
};

// Environment variables set for one test, restored after it.
class Environment {
 public:
  void set(const char* name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = getenv(name);
      saved_[name] = old ? std::make_pair(true, std::string(old)) : std::make_pair(false, std::string());
    }
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~Environment() {
    for (auto& [name, old] : saved_)
      if (old.first)
        setenv(name.c_str(), old.second.c_str(), 1);
      else
        unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::pair<bool, std::string>> saved_;
};

}  // namespace

// ---- the catalogue file ------------------------------------------------------------------------

TEST(Catalogue, ReadsEitherByteOrderAndLeavesOutTheHeaderPluralsAndUntranslated) {
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"", "Content-Type: text/plain; charset=UTF-8\n"},
      {"ｽﾀｰﾄ", "Start"},
      {std::string("options") + CONTEXT_MARK + "ﾓﾄﾞﾙ", "Back"},
      {std::string("one\0many", 8), std::string("1\0n", 3)},
      {"未訳", ""},
  };
  for (bool big : {false, true}) {
    std::vector<std::pair<std::string, std::string>> got;
    ASSERT_TRUE(parse_catalogue(mo_file(entries, big), got)) << big;
    const std::vector<std::pair<std::string, std::string>> want = {
        {"ｽﾀｰﾄ", "Start"}, {std::string("options") + CONTEXT_MARK + "ﾓﾄﾞﾙ", "Back"}};
    EXPECT_EQ(got, want) << big;
  }
}

TEST(Catalogue, RefusesWhatIsNotAWellFormedCatalogue) {
  const std::string good = mo_file({{"ｽﾀｰﾄ", "Start"}, {"ﾓﾄﾞﾙ", "Back"}}, false);
  std::vector<std::pair<std::string, std::string>> got;
  ASSERT_TRUE(parse_catalogue(good, got));
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string bad_magic = good;
  bad_magic[0] = 'x';
  std::string bad_revision = good;
  bad_revision[6] = 1;  // major revision 1
  std::string offset_past_end = good;
  offset_past_end[28 + 4] = (char)0xF0;  // the first msgid's offset
  std::string length_past_end = good;
  length_past_end[28 + 2] = 0x7F;  // the first msgid's length
  std::string huge_count = good;
  huge_count[11] = 0x7F;
  const Case cases[] = {
      {"empty", ""},
      {"shorter than the header", good.substr(0, 20)},
      {"cut inside the tables", good.substr(0, 40)},
      {"cut inside the texts", good.substr(0, good.size() - 4)},
      {"bad magic", bad_magic},
      {"unknown major revision", bad_revision},
      {"an offset past the end", offset_past_end},
      {"a length past the end", length_past_end},
      {"a count larger than the file", huge_count},
  };
  for (const Case& c : cases) EXPECT_FALSE(parse_catalogue(c.bytes, got)) << c.what;
}

// ---- the language chosen ------------------------------------------------------------------------

TEST(Language, FollowsTheSystemJapaneseForJaCPosixAndUnset) {
  struct Case {
    const char *lc_all, *lc_messages, *lang, *want;
  } cases[] = {
      {nullptr, nullptr, nullptr, "ja"},
      {nullptr, nullptr, "", "ja"},
      {nullptr, nullptr, "C", "ja"},
      {nullptr, nullptr, "C.UTF-8", "ja"},
      {nullptr, nullptr, "POSIX", "ja"},
      {nullptr, nullptr, "ja_JP.UTF-8", "ja"},
      {nullptr, nullptr, "ja", "ja"},
      {nullptr, nullptr, "en_US.UTF-8", "en"},
      {nullptr, nullptr, "en_GB", "en"},
      {nullptr, nullptr, "fr_FR.UTF-8", "en"},     // no French texts: English
      {nullptr, nullptr, "de_DE.UTF-8@euro", "de"},  // a language with a catalogue
      {"ja_JP.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "ja"},  // LC_ALL first
      {"", "en_US.UTF-8", "ja_JP.UTF-8", "en"},             // then LC_MESSAGES
      {nullptr, "C", "en_US.UTF-8", "ja"},
      {nullptr, "", "pt_BR.UTF-8", "en"},
  };
  for (const Case& c : cases) {
    Environment env;
    env.set("LC_ALL", c.lc_all);
    env.set("LC_MESSAGES", c.lc_messages);
    env.set("LANG", c.lang);
    EXPECT_EQ(language_from_environment([](const std::string& code) { return code == "de"; }), c.want)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_messages ? c.lc_messages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(Language, CommandLineTakesJaEnOrAnotherCode) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    const char* language;
  } cases[] = {
      {{"--lang", "en"}, true, "en"},
      {{"--lang=ja"}, true, "ja"},
      {{"--lang", "pt_BR", "--windowed"}, true, "pt_BR"},
      {{}, true, ""},
      {{"--lang"}, false, ""},
      {{"--lang", "english"}, false, ""},
      {{"--lang", "EN"}, false, ""},
      {{"--lang", ""}, false, ""},
      {{"--lang", "../en"}, false, ""},
  };
  for (const Case& c : cases) {
    const CommandLine cl = parse_command_line(c.args);
    EXPECT_EQ(cl.action != CommandLine::BAD, c.ok) << (c.args.empty() ? "" : c.args.back());
    if (c.ok) EXPECT_EQ(cl.options.language, c.language);
  }
  EXPECT_NE(std::string(game_usage()).find("--lang"), std::string::npos);
}

// ---- with the built catalogue in a game folder ----------------------------------------------

class LanguageTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    fs::create_directories(root / "data" / "lang");
    fs::copy_file(english_catalogue(), root / "data" / "lang" / "en.mo");
  }
  void TearDown() override {
    set_text_language(NATIVE_LANGUAGE);
    set_missing_text_hook(nullptr);
    FrontendTest::TearDown();
  }
};

std::vector<std::string> missing_texts;

TEST_F(LanguageTest, TextsSwitchAndTheJapaneseStaysByteForByte) {
  const char* japanese = SJ("ｽﾀｰﾄ");
  EXPECT_EQ(std::string(japanese), utf8_to_sjis("ｽﾀｰﾄ"));
  EXPECT_EQ(text_languages(), (std::vector<std::string>{"ja", "en"}));
  EXPECT_STREQ(language_name("ja"), sjis_literal("ﾆﾎﾝｺﾞ"));
  EXPECT_STREQ(language_name("en"), "English");

  ASSERT_TRUE(set_text_language("en"));
  EXPECT_EQ(text_language(), "en");
  EXPECT_STREQ(SJ("ｽﾀｰﾄ"), "Start");
  EXPECT_STREQ(SJ("ﾓﾄﾞﾙ"), "Back");
  EXPECT_STREQ(TR("options", "ｵﾌﾟｼｮﾝ"), "OPTIONS");  // the context picks the other entry
  EXPECT_STREQ(SJ("ｵﾌﾟｼｮﾝ"), "Options");
  // A text the catalogue lacks is drawn in Japanese, and said.
  missing_texts.clear();
  set_missing_text_hook([](const char*, const std::string& t) { missing_texts.push_back(t); });
  EXPECT_EQ(std::string(SJ("カタログにない文")), utf8_to_sjis("カタログにない文"));
  EXPECT_EQ(missing_texts, std::vector<std::string>{"カタログにない文"});

  EXPECT_FALSE(set_text_language("xx"));
  EXPECT_FALSE(set_text_language("../../etc/passwd"));
  EXPECT_EQ(text_language(), "en");
  ASSERT_TRUE(set_text_language("ja"));
  EXPECT_EQ(SJ("ｽﾀｰﾄ"), japanese);  // the same bytes, the same pointer
}

// Every Japanese literal of the sources (outside comments) is a msgid of the English
// catalogue; the dialogue table's rows are checked panel by panel below.
TEST(LanguageCoverage, EveryJapaneseTextOfTheSourcesHasItsEnglish) {
  std::set<std::string> msgids;
  for (auto& [key, text] : english()) {
    const size_t mark = key.find(CONTEXT_MARK);
    msgids.insert(mark == std::string::npos ? key : key.substr(mark + 1));
  }
  int literals = 0;
  std::vector<std::string> missing;
  for (auto& e : fs::recursive_directory_iterator(fs::path(Q4_SOURCE_DIR) / "src")) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name == "dialogue_text.cpp") continue;
    if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
    const std::string src = file_bytes(e.path());
    bool block_comment = false;
    for (size_t i = 0; i < src.size(); ++i) {
      if (block_comment) {
        if (src.compare(i, 2, "*/") == 0) block_comment = false, ++i;
        continue;
      }
      if (src.compare(i, 2, "//") == 0) {
        i = src.find('\n', i);
        if (i == std::string::npos) break;
        continue;
      }
      if (src.compare(i, 2, "/*") == 0) {
        block_comment = true;
        continue;
      }
      if (src[i] == '\'') {  // a character literal: '"' is no string
        i = src.find('\'', i + (src[i + 1] == '\\' ? 3 : 2));
        continue;
      }
      if (src[i] != '"') continue;
      std::string lit;
      size_t j = i + 1;
      for (; j < src.size() && src[j] != '"'; ++j) {
        if (src[j] == '\\' && j + 1 < src.size()) {
          const char n = src[++j];
          lit += n == 'n' ? '\n' : n == 't' ? '\t' : n;
        } else {
          lit += src[j];
        }
      }
      i = j;
      if (std::none_of(lit.begin(), lit.end(), [](char c) { return (unsigned char)c >= 0x80; })) continue;
      ++literals;
      if (!msgids.count(lit)) missing.push_back(e.path().filename().string() + ": " + lit);
    }
  }
  EXPECT_GT(literals, 150);  // the scan saw the game's texts
  EXPECT_TRUE(missing.empty()) << "no English for:\n" << ::testing::PrintToString(missing);
}

// English is drawn with the bitmap fonts and the system font: printable ASCII only, and every
// printable ASCII byte has ink in each of the four built fonts.
TEST(LanguageCoverage, EveryEnglishTextUsesOnlyGlyphsTheFontsHave) {
  for (auto& [key, text] : english()) EXPECT_TRUE(ascii_text(text)) << key << " -> " << text;
  struct Font {
    const char* file;
    int cell_w, cell_h;
  } fonts_built[] = {{"font_08.bmp", 8, 16}, {"font_16.bmp", 16, 16}, {"font_32.bmp", 32, 32},
                     {"font_08_06.bmp", 6, 8}};
  for (const Font& f : fonts_built) {
    assets_test::Pixels p;
    ASSERT_TRUE(assets_test::load_bmp((fs::path(Q4_GAME_DIR) / "data" / f.file).string(), p)) << f.file;
    for (int code = 0x21; code <= 0x7E; ++code) {
      const int ox = (code % 16) * f.cell_w, oy = (code / 16) * f.cell_h;
      bool ink = false;
      for (int y = 0; y < f.cell_h && !ink; ++y)
        for (int x = 0; x < f.cell_w && !ink; ++x) ink = p.alpha(ox + x, oy + y) != 0 && p.rgb(ox + x, oy + y) != 0;
      EXPECT_TRUE(ink) << f.file << " has no glyph for '" << (char)code << "'";
    }
  }
}

// Every panel of both pilots has its English, in at most four rows no wider than the widest
// Japanese row of the table.
TEST_F(LanguageTest, EveryDialoguePanelHasItsEnglishAndFitsThePanel) {
  TextWidths widths;
  std::vector<int> lines(dialogue_line_numbers, dialogue_line_numbers + 53);
  lines.push_back(98);
  int widest_japanese = 0, panels = 0;
  for (int character : {0, 1})
    for (int line : lines)
      if (const DialogueLine* d = dialogue_line(character, line))
        for (const char* row : d->rows)
          if (row) widest_japanese = std::max(widest_japanese, widths.width(row, 24));
  ASSERT_GT(widest_japanese, 200);
  ASSERT_TRUE(set_text_language("en"));
  for (int character : {0, 1})
    for (int line : lines) {
      const DialogueLine* d = dialogue_line(character, line);
      if (!d) continue;
      ++panels;
      const char* rows[4];
      shown_dialogue_rows(d->rows, rows);
      int shown = 0;
      for (const char* row : rows) {
        if (!row) continue;
        ++shown;
        EXPECT_TRUE(ascii_text(row)) << "pilot " << character << " line " << line << ": " << sjis_to_utf8(row);
        EXPECT_LE(widths.width(row, 24), widest_japanese) << row;
      }
      EXPECT_GT(shown, 0) << "pilot " << character << " line " << line;
    }
  EXPECT_EQ(panels, 54 + 53);  // Reina's last line, 98, is hers alone
}

// Every page of the five story scenes has its English: the same pages (a line that wraps or a
// page of five lines would add one), the same pictures, no wider than the widest Japanese line.
TEST_F(LanguageTest, EveryStoryPageHasItsEnglishAndKeepsThePages) {
  TextWidths widths;
  auto pages = [](const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> out;
    int first = 0, count = 0, start = 0;
    for (;;) {
      StoryPage p = collect_story_page(lines, start, first, count);
      if (p.end_scene) break;
      std::vector<std::string> text;
      for (int i : p.text) text.push_back(lines[i]);
      out.push_back(text);
      start = p.next_start;
    }
    return out;
  };
  ASSERT_TRUE(set_text_language("en"));
  for (const char* scene : {"demo_01_01", "demo_02_01", "demo_02_02", "demo_03_01", "demo_03_02"}) {
    const std::string bytes = file_bytes(fs::path(Q4_GAME_DIR) / "data" / (std::string(scene) + ".txt"));
    ASSERT_FALSE(bytes.empty()) << scene;
    const std::vector<uint8_t> script(bytes.begin(), bytes.end());
    const std::vector<uint8_t> english_script = translate_story_script(
        script, [](const std::string& page) { return find_translation("story", page); });
    const auto ja_lines = read_story_lines(script.data(), script.size());
    const auto en_lines = read_story_lines(english_script.data(), english_script.size());
    EXPECT_EQ(story_pictures(en_lines).size(), story_pictures(ja_lines).size()) << scene;
    const auto ja_pages = pages(ja_lines), en_pages = pages(en_lines);
    ASSERT_EQ(en_pages.size(), ja_pages.size()) << scene;
    int widest_japanese = 0;
    for (const auto& page : ja_pages)
      for (const auto& l : page) widest_japanese = std::max(widest_japanese, widths.width(sjis_to_utf8(l), 24));
    for (size_t p = 0; p < en_pages.size(); ++p)
      for (const auto& l : en_pages[p]) {
        EXPECT_TRUE(ascii_text(l)) << scene << " page " << p + 1 << ": " << sjis_to_utf8(l);
        EXPECT_LE(widths.width(l, 24), widest_japanese) << scene << ": " << l;
      }
    // Untranslated, the script reads as it always did.
    const std::vector<uint8_t> same = translate_story_script(script, [](const std::string&) { return nullptr; });
    EXPECT_EQ(read_story_lines(same.data(), same.size()), ja_lines) << scene;
  }
}

// ---- the settings file -------------------------------------------------------------------------

TEST_F(LanguageTest, SettingsFileKeepsUnknownKeysAndReadsLeniently) {
  parse_settings(
      "# comment\n"
      "  language =  en \r\n"
      "palette = deuteranopia\n"
      "no equals sign here\n"
      " = value without key\n"
      "language = ja\n");
  EXPECT_EQ(setting(SETTING_LANGUAGE), "ja");  // the later line wins
  EXPECT_EQ(setting("palette"), "deuteranopia");
  EXPECT_FALSE(has_setting("no equals sign here"));
  EXPECT_EQ(setting("missing", "fallback"), "fallback");
  set_setting(SETTING_LANGUAGE, "en\nlanguage = xx");  // a value never makes a second line
  EXPECT_EQ(setting(SETTING_LANGUAGE), "enlanguage = xx");
  set_setting(SETTING_LANGUAGE, "en");
  ASSERT_EQ(save_settings(), 0);
  const std::string text = read_file("save/settings.ini");
  EXPECT_NE(text.find("language = en\n"), std::string::npos) << text;
  EXPECT_NE(text.find("palette = deuteranopia\n"), std::string::npos) << text;
  parse_settings("");
  EXPECT_FALSE(has_setting(SETTING_LANGUAGE));
  load_settings();
  EXPECT_EQ(setting(SETTING_LANGUAGE), "en");
  EXPECT_EQ(setting("palette"), "deuteranopia");
}

// The language at start: --lang for the run, else the saved choice, else the system's.
TEST_F(LanguageTest, StartUpTakesTheCommandLineThenTheSavedChoiceThenTheSystem) {
  struct Case {
    const char* saved;  // nullptr: no settings file
    const char* lang_env;
    const char* asked;
    const char* want;
  } cases[] = {
      {nullptr, "en_US.UTF-8", "", "en"},     {nullptr, nullptr, "", "ja"},
      {nullptr, "ja_JP.UTF-8", "", "ja"},     {"language = ja\n", "en_US.UTF-8", "", "ja"},
      {"language = en\n", "C", "", "en"},     {"language = en\n", "C", "ja", "ja"},
      {nullptr, "ja_JP.UTF-8", "en", "en"},   {"language = xx\n", "en_GB.UTF-8", "", "en"},
      {nullptr, "en_US.UTF-8", "xx", "ja"},  // no such texts: Japanese, said on stderr
  };
  for (const Case& c : cases) {
    Environment env;
    env.set("LC_ALL", nullptr);
    env.set("LC_MESSAGES", nullptr);
    env.set("LANG", c.lang_env);
    fs::remove(root / "save" / "settings.ini");
    if (c.saved) write_file("save/settings.ini", c.saved);
    set_text_language(NATIVE_LANGUAGE);
    choose_language(c.asked);
    EXPECT_EQ(text_language(), c.want) << (c.saved ? c.saved : "-") << " " << (c.lang_env ? c.lang_env : "-")
                                       << " " << c.asked;
    EXPECT_EQ(fs::exists(root / "save" / "settings.ini"), c.saved != nullptr);  // start-up writes nothing
  }
}

// The options page: right on the language line switches at once; leaving writes the choice to
// settings.ini and never touches config.dat.
TEST_F(LanguageTest, OptionsPageSwitchesTheLanguageAndSavesItBesideConfigDat) {
  play(Script().idle(2).press(RIGHT).idle(2).press(PAD_UP).press(Z));  // up from the first: "ﾓﾄﾞﾙ"
  options_menu(game_menu);
  EXPECT_EQ(text_language(), "en");
  EXPECT_EQ(read_file("save/settings.ini").find("language = en\n") != std::string::npos, true);
  EXPECT_FALSE(fs::exists(root / "save" / "config.dat"));
  // The page was drawn in English from the frame after the switch.
  bool english_seen = false;
  for (auto& f : frames)
    for (auto& t : texts(f)) english_seen |= t.text == "Language";
  EXPECT_TRUE(english_seen);

  // Left again and cancel: back to Japanese, saved so.
  play(Script().idle(2).press(LEFT).idle(2).press(X));
  options_menu(game_menu);
  EXPECT_EQ(text_language(), "ja");
  EXPECT_NE(read_file("save/settings.ini").find("language = ja\n"), std::string::npos);

  // Nothing changed: nothing written.
  fs::remove(root / "save" / "settings.ini");
  play(Script().idle(2).press(X));
  options_menu(game_menu);
  EXPECT_FALSE(fs::exists(root / "save" / "settings.ini"));
}

// ---- every screen's English fits where its Japanese does ----------------------------------------

namespace {

struct Placed {
  int x, y, right;
  int font;  // -1: system text
  std::string text;
};

// Right edge a text may reach from where it starts: the side panel it is in, or the field.
int region_right(int x) { return x < 120 ? 120 : x < 520 ? 520 : 640; }

}  // namespace

class LanguageFitTest : public LanguageTest {
 protected:
  TextWidths widths;

  std::vector<Placed> placed() {
    std::vector<Placed> out;
    for (auto& f : frames) {
      for (auto& t : texts(f))
        out.push_back({t.x, t.y, t.x + font_metrics(t.font).advance * (int)t.text.size(), t.font, t.text});
      for (auto& r : f)
        if (r.op == headless::DrawRecord::Text)
          out.push_back({r.x, r.y, r.x + widths.width(sjis_to_utf8(r.text), r.size ? r.size : 24), -1, r.text});
    }
    return out;
  }

  // Runs `screen` in Japanese, then in English, and checks every English text: it ends where
  // its Japanese did or inside the side panel or field it starts in (the whole width on a
  // screen without side panels), and a translated text is ASCII.
  void check(const char* name, const Script& script, const std::function<void()>& screen,
             bool full_width = false) {
    std::vector<Placed> japanese, english_texts;
    for (const char* code : {"ja", "en"}) {
      ASSERT_TRUE(set_text_language(code));
      play(script);
      try {
        screen();
      } catch (const Runaway&) {
        ADD_FAILURE() << name << " did not end";
      }
      (std::string(code) == "ja" ? japanese : english_texts) = placed();
    }
    set_text_language(NATIVE_LANGUAGE);
    ASSERT_FALSE(english_texts.empty()) << name;
    int translated = 0;
    for (const Placed& e : english_texts) {
      int limit = full_width ? 640 : region_right(e.x);
      bool as_in_japanese = false;
      for (const Placed& j : japanese)
        if (j.x == e.x && j.y == e.y && j.font == e.font) {
          limit = std::max(limit, j.right);
          as_in_japanese |= j.text == e.text;
        }
      EXPECT_LE(e.right, limit) << name << ": \"" << sjis_to_utf8(e.text) << "\" at " << e.x << "," << e.y
                                << " runs to " << e.right;
      // Names, digits and the name-entry letters are the same in both languages.
      if (!as_in_japanese) EXPECT_TRUE(ascii_text(e.text)) << name << ": " << sjis_to_utf8(e.text);
      translated += !as_in_japanese;
    }
    EXPECT_GT(translated, 0) << name << " showed no English";
  }
};

// Every front-end screen with its fixed texts: a name, the input that walks it and closes it,
// the screen, and whether it has the whole width (no side panels).
struct FitScreen {
  const char* name;
  Script script;
  std::function<void()> run;
  bool full_width = false;
};

std::vector<FitScreen> fit_screens() {
  // The config menu walks its cursor over every listed line, so every help text is shown.
  Script config_walk = Script().idle(4);
  for (int i = 0; i < 20; ++i) config_walk.press(DOWN).idle(2);  // more than the longest list
  std::vector<FitScreen> out = {
      {"title menu", Script().idle(4).press(X), [] { run_title_menu(game_menu); }, true},
      {"config menu", config_walk.press(X), [] { config_menu(game_menu); }},
      {"options page", Script().idle(4).press(X), [] { options_menu(game_menu); }},
      {"key config", Script().idle(4).press(Z), [] { key_config_menu(game_menu); }},
      // The two text screens cover the whole screen.
      {"unlock conditions", Script().idle(4).press(Z), [] { show_unlock_conditions(game_menu); }, true},
      {"CG password", Script().idle(4).press(Z), [] { show_cg_password(game_menu); }, true},
      {"config question", Script().idle(4).press(X),
       [] { config_confirm(game_menu, SJ("コンフィグをデフォルト状態に戻しますか？")); }},
      {"difficulty", Script().idle(4).press(Z), [] { select_difficulty(game_menu); }},
      {"pilot", Script().idle(4).press(Z), [] { select_character(game_menu); }},
      {"sound mode", Script().idle(4).presses({PAD_UP, Z}), [] { sound_mode_menu(game_menu); }},
      {"replay slots", Script().idle(4).press(X), [] { replay_load_menu(game_menu); }},
      {"unlock notices", Script().idle(4).press(Z), [] { show_unlock_notices(0x1FF0); }},
      {"ranking menu", Script().idle(4).press(X), [] { ranking_menu_screen(game_menu); }},
  };
  for (int attack : {0, 1})
    out.push_back({attack ? "side panels, score attack" : "side panels", Script(), [attack] {
                     score_attack_stage = attack;
                     GameStats[DIFFICULTY] = 1;
                     config_options[OPT_SCORE_TABLE] = 1;
                     draw_stage();
                     present_frame();
                     score_attack_stage = 0;
                   }});
  out.push_back({"name entry", Script(),
                 [] {
                   NameEntryState s = name_entry_start("PILOT");
                   name_entry_draw(s);
                   present_frame();
                 },
                 true});
  out.push_back({"ranking list", Script().idle(4).press(X),
                 [] {
                   static RankingTable table{};
                   table.rows[0].score[1] = 1234567;
                   table.rows[0].character[1] = 1;
                   ranking_show(net_ranking, table, 1, 0);
                 },
                 true});
  return out;
}

TEST_F(LanguageFitTest, EveryScreenInEnglishFitsWhereItsJapaneseDoes) {
  frame_limit = 600;
  for (auto& w : GameStats) w = 1;  // everything unlocked: every config line listed
  for (const FitScreen& f : fit_screens()) check(f.name, f.script, f.run, f.full_width);
}

// ---- every fixed text clear of the others and of the panels -------------------------------------

namespace {

// What a text's letters cover on the screen: a bitmap text by its glyph cells, a system text
// by its letters' ink; a wrapped text's lines are one text.
struct InkBox {
  int x1, y1, x2, y2;  // exclusive right and bottom
  int start_x;         // where the text was placed
  std::string text;
  int font;  // -1: system text
};

// The ink of every glyph of the built bitmap fonts, in its cell's pixels: its light letter.
class GlyphInk {
 public:
  struct Rect {
    int x1, y1, x2, y2;  // exclusive; x1 == x2: no ink
  };
  GlyphInk() {
    const char* files[FONT_COUNT] = {"font_08.bmp", "font_16.bmp", "font_32.bmp", "font_08_06.bmp"};
    for (int f = 0; f < FONT_COUNT; ++f) {
      SDL_Surface* loaded = SDL_LoadBMP((fs::path(Q4_GAME_DIR) / "data" / files[f]).c_str());
      EXPECT_NE(loaded, nullptr) << files[f];
      if (!loaded) continue;
      SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(loaded);
      cell_w[f] = s->w / 16, cell_h[f] = s->h / 16;
      for (int b = 0; b < 256; ++b) {
        Rect r{1 << 20, 1 << 20, -1, -1};
        for (int y = 0; y < cell_h[f]; ++y)
          for (int x = 0; x < cell_w[f]; ++x) {
            const Uint32 p = ((const Uint32*)((const char*)s->pixels + (b / 16 * cell_h[f] + y) * s->pitch))
                [b % 16 * cell_w[f] + x];
            // The letter itself, not the dark rim round it (system text is measured so too).
            const int light = std::max({(int)(p >> 16 & 255), (int)(p >> 8 & 255), (int)(p & 255)});
            if ((p >> 24) == 0 || light < 96) continue;
            r = {std::min(r.x1, x), std::min(r.y1, y), std::max(r.x2, x + 1), std::max(r.y2, y + 1)};
          }
        ink[f][b] = r.x2 < 0 ? Rect{0, 0, 0, 0} : r;
      }
      SDL_FreeSurface(s);
    }
  }
  Rect ink[FONT_COUNT][256]{};
  int cell_w[FONT_COUNT]{}, cell_h[FONT_COUNT]{};
};

}  // namespace

class TextLayoutTest : public LanguageFitTest {
 protected:
  static constexpr int CLEAR = 4;  // pixels between a text and a panel, or a text of another font
  GlyphInk glyphs;

  std::vector<InkBox> boxes(const std::vector<headless::DrawRecord>& frame) {
    std::vector<InkBox> out;
    // Bitmap glyphs: a text ends with its terminator, or where the next glyph does not follow.
    bool open = false;
    int prev_x = 0, prev_y = 0, prev_font = -1;
    for (const auto& r : frame) {
      const int g = r.handle - FAKE_GLYPH_BASE;
      if (r.op == headless::DrawRecord::Text) {
        if (r.text.empty()) continue;
        const auto rows = widths.ink_rows(sjis_to_utf8(r.text), r.size ? r.size : 24);
        if (rows.first == rows.second) continue;
        InkBox b{r.x, r.y + rows.first, r.x + widths.width(sjis_to_utf8(r.text), r.size ? r.size : 24),
                 r.y + rows.second, r.x, r.text, -1};
        InkBox* last = out.empty() ? nullptr : &out.back();
        // The next line of a wrapped text joins it.
        if (last && last->start_x == r.x && wrapped_next_ == r.y && wrapped_size_ == r.size) {
          last->x2 = std::max(last->x2, b.x2);
          last->y2 = std::max(last->y2, b.y2);
          last->text += "/" + r.text;
        } else {
          out.push_back(b);
        }
        wrapped_next_ = r.y + 16;  // the wrapped line pitch
        wrapped_size_ = r.size;
        continue;
      }
      if (r.op != headless::DrawRecord::Rotated || g < 0 || g >= FONT_COUNT * 256) continue;
      const int font = g / 256, byte = g % 256;
      // A number's digits are drawn right to left, a text's letters left to right.
      if (open && (r.y != prev_y || font != prev_font || std::abs(r.x - prev_x) > 2 * glyphs.cell_w[font]))
        open = false;
      prev_x = r.x, prev_y = r.y, prev_font = font;
      if (byte == 0) {
        open = false;
        continue;
      }
      const GlyphInk::Rect& k = glyphs.ink[font][byte];
      if (k.x1 == k.x2) continue;
      const double left = r.x - glyphs.cell_w[font] * r.scale / 2, top = r.y - glyphs.cell_h[font] * r.scale / 2;
      const InkBox cell{(int)std::floor(left + k.x1 * r.scale), (int)std::floor(top + k.y1 * r.scale),
                        (int)std::ceil(left + k.x2 * r.scale), (int)std::ceil(top + k.y2 * r.scale),
                        r.x - font_metrics(font).advance / 2, std::string(1, (char)byte), font};
      if (open) {
        InkBox& b = out.back();
        b.x1 = std::min(b.x1, cell.x1), b.y1 = std::min(b.y1, cell.y1);
        b.x2 = std::max(b.x2, cell.x2), b.y2 = std::max(b.y2, cell.y2);
        b.text += cell.text;
      } else {
        out.push_back(cell);
        open = true;
      }
    }
    return out;
  }

  // Runs `screen` and checks each frame: every text ends clear of the edge of the side panel
  // or field it starts in, and no two texts cover a common pixel or touch.
  void check_layout(const std::string& name, const FitScreen& f) {
    play(f.script);
    try {
      f.run();
    } catch (const Runaway&) {
      ADD_FAILURE() << name << " did not end";
    }
    std::set<std::string> said;
    for (const auto& frame : frames) {
      const std::vector<InkBox> list = boxes(frame);
      for (size_t i = 0; i < list.size(); ++i) {
        const InkBox& a = list[i];
        const int limit = f.full_width ? 640 : region_right(a.start_x);
        std::string fault;
        if (a.x2 > limit - CLEAR)
          fault = "\"" + sjis_to_utf8(a.text) + "\" at " + std::to_string(a.start_x) + "," +
                  std::to_string(a.y1) + " runs to " + std::to_string(a.x2) + ", closer than " + std::to_string(CLEAR) + " px to " + std::to_string(limit);
        for (size_t j = i + 1; j < list.size() && fault.empty(); ++j) {
          const InkBox& b = list[j];
          // The same text leaving where it comes in (the pilot screen's play count) is one text.
          if (a.text == b.text) continue;
          // Lines of one font may stand as close as its own rows do; texts of two fonts keep
          // a clear gap, or they read as one.
          const int gap = a.font == b.font ? 0 : CLEAR;
          if (a.x1 < b.x2 + gap && b.x1 < a.x2 + gap && a.y1 < b.y2 + gap && b.y1 < a.y2 + gap)
            fault = "\"" + sjis_to_utf8(a.text) + "\" (" + std::to_string(a.x1) + "," + std::to_string(a.y1) +
                    ".." + std::to_string(a.x2) + "," + std::to_string(a.y2) + ") and \"" +
                    sjis_to_utf8(b.text) + "\" (" + std::to_string(b.x1) + "," + std::to_string(b.y1) +
                    ".." + std::to_string(b.x2) + "," + std::to_string(b.y2) + ") overlap or touch";
        }
        if (!fault.empty() && said.insert(fault).second) ADD_FAILURE() << name << ": " << fault;
      }
    }
  }

 private:
  int wrapped_next_ = -1, wrapped_size_ = -1;
};

// Every screen in both languages with no unlocks, with each unlock alone and with all of them:
// the lists, and so the texts shown, change with the unlocks.
TEST_F(TextLayoutTest, EveryFixedTextFitsItsPlaceInEveryUnlockState) {
  frame_limit = 1200;
  std::vector<std::pair<std::string, std::vector<int>>> states = {{"no unlocks", {}}};
  for (int flag = 0; flag < 13; ++flag) states.push_back({"unlock " + std::to_string(flag), {flag}});
  std::vector<int> all;
  for (int flag = 0; flag < 16; ++flag) all.push_back(flag);
  states.push_back({"everything unlocked", all});
  for (const char* code : {"ja", "en"}) {
    ASSERT_TRUE(set_text_language(code));
    for (const auto& [state, flags] : states)
      for (const FitScreen& f : fit_screens()) {
        for (int k = 0; k < 16; ++k) unlocks()[k] = 0;
        for (int flag : flags) unlocks()[flag] = 1;
        check_layout(std::string(f.name) + " (" + code + ", " + state + ")", f);
      }
  }
  set_text_language(NATIVE_LANGUAGE);
}
