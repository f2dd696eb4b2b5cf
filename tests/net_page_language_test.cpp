// The ranking page in the reader's language: the choice from ?lang= and Accept-Language, and
// the English page with no Japanese left but the link back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "page_language.h"
#include "ranking_page.h"
#include "ranking_store.h"

using q4srv::PageLanguage;

namespace {

// Code points of kana and kanji (full- and half-width) in UTF-8 text.
bool has_japanese(const std::string& utf8) {
  // Only three-byte UTF-8 sequences are decoded, and continuation bytes are masked without
  // checking. For example, E6 97 A5 gives 0x6000 | 0x5C0 | 0x25 = 0x65E5, inside the kanji range.
  // A lead byte with fewer than two bytes after it is skipped.
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = utf8[i];
    if ((c & 0xF0) != 0xE0 || i + 2 >= utf8.size()) continue;
    const unsigned cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
    if ((cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xFF61 && cp <= 0xFF9F)) return true;
  }
  return false;
}

}  // namespace

// A recognised argument, en or ja in any case, decides alone. Otherwise Accept-Language weights
// decide: English only when en outranks ja or ja is absent, and Japanese when neither is wanted or
// the header is missing, empty or malformed.
TEST(PageLanguage, ChosenByTheArgumentThenTheBrowserJapaneseByDefault) {
  struct Case {
    const char *argument, *accept;
    PageLanguage want;
  } cases[] = {
      {nullptr, nullptr, PageLanguage::Japanese},
      {nullptr, "", PageLanguage::Japanese},
      {nullptr, "en-US,en;q=0.9", PageLanguage::English},
      {nullptr, "ja,en-US;q=0.9,en;q=0.8", PageLanguage::Japanese},
      {nullptr, "en;q=0.5, ja;q=0.8", PageLanguage::Japanese},
      {nullptr, "ja;q=0.3, EN-gb;q=0.7", PageLanguage::English},
      {nullptr, "de-DE,de;q=0.9,en;q=0.5", PageLanguage::English},  // German readers: English
      {nullptr, "de-DE,fr;q=0.9", PageLanguage::Japanese},           // neither asked for
      {nullptr, "en;q=0,ja;q=0", PageLanguage::Japanese},            // both refused
      {nullptr, "*", PageLanguage::Japanese},
      {nullptr, "english", PageLanguage::Japanese},
      {"en", "ja", PageLanguage::English},
      {"ja", "en-US", PageLanguage::Japanese},
      {"EN", nullptr, PageLanguage::English},
      {"xx", "en", PageLanguage::English},  // an unknown argument leaves it to the browser
  };
  for (const Case& c : cases)
    EXPECT_EQ(q4srv::page_language(c.argument, c.accept), c.want)
        << (c.argument ? c.argument : "-") << " / " << (c.accept ? c.accept : "-");
  EXPECT_STREQ(q4srv::page_language_code(PageLanguage::English), "en");
  EXPECT_STREQ(q4srv::page_language_code(PageLanguage::Japanese), "ja");
}

TEST(PageLanguage, TheEnglishPageHasNoJapaneseButTheLinkBackAndTheSameTables) {
  // The folder name includes the process id, and the folder is removed first, so each run starts
  // from an empty store.
  auto dir = std::filesystem::temp_directory_path() / ("q4page_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  q4srv::RankingStore store;
  ASSERT_TRUE(store.open(dir.string(), nullptr));
  // Stores one upload in each of categories 0, 1, 3 and 8; the other categories stay empty, which
  // gives the English page its "No records yet".
  for (int category : {0, 1, 3, 8}) {
    q4srv::Upload u;
    u.score = 123456 + category;
    u.name = "Nanasi";
    u.character = category % 6;
    u.frame_rate = 60;
    u.date = "26/12/13";
    u.category = category;
    ASSERT_EQ(store.store(u), q4srv::StoreResult::Stored);
  }
  q4srv::PageSettings settings;
  settings.verifying = true;
  settings.cpu_seconds = 30;
  const std::string japanese = q4srv::render_page(store, settings);
  ASSERT_TRUE(has_japanese(japanese));

  const std::string ja = q4srv::localize_page(japanese, PageLanguage::Japanese);
  EXPECT_NE(ja.find("<html lang=\"ja\">"), std::string::npos);
  EXPECT_NE(ja.find("<a href=\"/?lang=en\" hreflang=\"en\" lang=\"en\">English</a>"), std::string::npos);
  std::string ja_without_link = ja;
  // Cuts the language paragraph from its opening tag through its closing </p> (4 bytes). Then the
  // .lang style rule is removed, and what remains must equal the unlocalised page.
  ja_without_link.erase(ja.find("<p class=\"lang\">"), ja.find("</p>", ja.find("<p class=\"lang\">")) + 4 - ja.find("<p class=\"lang\">"));
  EXPECT_EQ(ja_without_link.replace(ja_without_link.find(".lang{"), std::string(".lang{margin:6px 0 0}.lang a{color:#9fc8ff}").size(), ""),
            japanese) << "the Japanese page gains only its link";

  const std::string en = q4srv::localize_page(japanese, PageLanguage::English);
  EXPECT_NE(en.find("<html lang=\"en\">"), std::string::npos);
  const std::string back = "<a href=\"/?lang=ja\" hreflang=\"ja\" lang=\"ja\">日本語</a>";
  ASSERT_NE(en.find(back), std::string::npos);
  std::string rest = en;
  // The back link's label is the one place Japanese may remain, so it is removed before the check.
  rest.erase(rest.find(back), back.size());
  EXPECT_FALSE(has_japanese(rest)) << rest;
  for (const char* want : {"<h1>Net Ranking</h1>", "<h2>Score Attack 6</h2>", ">Normal</a>", "<th>Name</th>",
                           ">Reina</td>", ">Kaito</td>", "No records yet", "30 CPU seconds each"})
    EXPECT_NE(en.find(want), std::string::npos) << want;
  // The same rows: every uploaded score and name is still there.
  for (const char* kept : {"123,456", "123,457", "123,459", "123,464", "Nanasi", "26/12/13"})
    EXPECT_NE(en.find(kept), std::string::npos) << kept;
  std::filesystem::remove_all(dir);
}
