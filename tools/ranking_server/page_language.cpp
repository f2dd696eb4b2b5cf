/*
 * Chooses the ranking page's language and turns the Japanese page as rendered into English.
 * page_language reads an explicit ?lang= value first, then splits Accept-Language into weighted
 * ranges, sorts them by weight and lets the first ja or en range decide. localize_page replaces
 * fixed texts only together with the markup around them, so uploaded names in plain cells are left
 * alone. It then puts a link to the other language under the h1 heading and adds its style, so it
 * needs the exact strings the renderer writes.
 */
#include "page_language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace q4srv {

namespace {

// Each fixed text with the markup around it, so a player's name that happens to read the same
// is never matched: names sit in plain <td> cells, never in these places.
struct Phrase {
  const char* japanese;
  const char* english;
};
// Each Japanese side must match the rendered markup byte for byte, or that text stays Japanese.
// The footer sentence is split around its number: "（1本あたりCPU 40秒まで）。" becomes "(up to 40 CPU
// seconds each)." and the 40 is never touched.
const Phrase PHRASES[] = {
    {"<title>Quorvan４ ネットランキング</title>", "<title>Quorvan4 Net Ranking</title>"},
    {"<h1>ネットランキング</h1>", "<h1>Net Ranking</h1>"},
    {"<p class=\"empty\">まだ記録がありません</p>", "<p class=\"empty\">No records yet</p>"},
    {"<th class=\"n\">順位</th>", "<th class=\"n\">Rank</th>"},
    {"<th>名前</th>", "<th>Name</th>"},
    {"<th class=\"n\">得点</th>", "<th class=\"n\">Score</th>"},
    {"<th>パイロット</th>", "<th>Pilot</th>"},
    {"<th class=\"n\">到達</th>", "<th class=\"n\">Stage</th>"},
    {"<th>日付</th>", "<th>Date</th>"},
    {"<th>検証</th>", "<th>Verified</th>"},
    {"<th class=\"n wide\">時間</th>", "<th class=\"n wide\">Time</th>"},
    {"title=\"検証済みリプレイ\">", "title=\"Verified replay\">"},
    {"<span class=\"wide\"> 検証済</span>", "<span class=\"wide\"> Verified</span>"},
    {"<h3>検証済みリプレイ</h3>", "<h3>Verified replays</h3>"},
    {">ダウンロード</a>", ">Download</a>"},
    {"ステージ別</summary>", "By stage</summary>"},
    {"<th>面</th>", "<th>Stage</th>"},
    {"<th class=\"n\">ウチコミ</th>", "<th class=\"n\">Shots</th>"},
    {"<th class=\"n\">キンカイ</th>", "<th class=\"n\">Gold</th>"},
    {"<th class=\"n\">テキハカイ</th>", "<th class=\"n\">Kills</th>"},
    {"<th class=\"n\">クンショウ</th>", "<th class=\"n\">Medals</th>"},
    {"<th class=\"n\">ボム</th>", "<th class=\"n\">Bombs</th>"},
    {"<th class=\"n\">クリア</th>", "<th class=\"n\">Clear</th>"},
    {"<th class=\"n\">ゴウケイ</th>", "<th class=\"n\">Total</th>"},
    {"リプレイは <code>", "Send a replay with <code>"},
    {"quorvan4-replay --submit アドレス --name 名前 save/replay_01.dat</code> で送れます。",
     "quorvan4-replay --submit ADDRESS --name NAME save/replay_01.dat</code>. "},
    {"サーバーがゲームと同じコードで再生し、スコアが一致したものだけを載せます（1本あたりCPU ",
     "The server plays it with the game's own code and lists it only when the score matches (up to "},
    {"秒まで）。", " CPU seconds each)."},
};

// The nine categories, in the navigation and as section headings.
const Phrase CATEGORIES[] = {
    {"カンタン", "Easy"},
    {"フツウ", "Normal"},
    {"ムズカシイ", "Hard"},
    {"スコアアタック 1面", "Score Attack 1"},
    {"スコアアタック 2面", "Score Attack 2"},
    {"スコアアタック 3面", "Score Attack 3"},
    {"スコアアタック 4面", "Score Attack 4"},
    {"スコアアタック 5面", "Score Attack 5"},
    {"スコアアタック 6面", "Score Attack 6"},
};

// The pilots' names as the page draws them, in their coloured cells.
const Phrase PILOTS[] = {
    {"ﾚｲﾅ", "Reina"}, {"ｶｲﾄ", "Kaito"}, {"ﾋｽｲ", "Hisui"}, {"ｿｳﾏ", "Soma"}, {"ﾉｱ", "Noa"}, {"ﾕｷﾅ", "Yukina"},
};

// The next search starts after the inserted text, so a replacement is never searched again.
void replace_all(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// Casting to unsigned char keeps std::tolower defined for bytes above 0x7F.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = (char)std::tolower((unsigned char)c);
  return out;
}

// Only spaces and tabs are stripped; an item of blanks alone gives an empty string.
std::string trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

}  // namespace

// The argument is compared without case, so "EN" counts; any other value falls through to the
// header.
PageLanguage page_language(const char* lang_argument, const char* accept_language) {
  if (lang_argument) {
    const std::string a = lower(lang_argument);
    if (a == "en") return PageLanguage::English;
    if (a == "ja") return PageLanguage::Japanese;
  }
  // With no header and no usable argument the page stays Japanese.
  if (!accept_language) return PageLanguage::Japanese;
  struct Range {
    std::string tag;
    double q;
    size_t order;
  };
  std::vector<Range> ranges;
  const std::string header(accept_language);
  size_t at = 0;
  // Using <= lets the text after a trailing comma be read as an empty item, which is then dropped.
  // At most 64 ranges are kept, however long the header is.
  while (at <= header.size() && ranges.size() < 64) {
    size_t end = header.find(',', at);
    if (end == std::string::npos) end = header.size();
    const std::string item = header.substr(at, end - at);
    // After the last item this becomes size() + 1, which ends the loop.
    at = end + 1;
    const size_t semi = item.find(';');
    Range r{lower(trim(item.substr(0, semi))), 1.0, ranges.size()};
    if (semi != std::string::npos) {
      const std::string param = lower(trim(item.substr(semi + 1)));
      // Only the text right after the first ';' is read as a weight. A weight strtod cannot read
      // gives 0, so that range is dropped like q=0.
      if (param.rfind("q=", 0) == 0) r.q = std::strtod(param.c_str() + 2, nullptr);
    }
    if (!r.tag.empty() && r.q > 0) ranges.push_back(r);
  }
  // A stable sort keeps header order among equal weights: "en;q=0.8, ja;q=0.9, fr" orders fr (1),
  // ja, en, and ja decides because fr is neither language.
  std::stable_sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.q > b.q; });
  for (const Range& r : ranges) {
    // The primary subtag is the text before the first '-', so "en-GB" counts as en; "*" matches
    // neither language.
    const std::string primary = r.tag.substr(0, r.tag.find('-'));
    if (primary == "ja") return PageLanguage::Japanese;
    if (primary == "en") return PageLanguage::English;
  }
  return PageLanguage::Japanese;
}

const char* page_language_code(PageLanguage language) {
  return language == PageLanguage::English ? "en" : "ja";
}

std::string localize_page(std::string page, PageLanguage language) {
  const bool english = language == PageLanguage::English;
  if (english) {
    replace_all(page, "<html lang=\"ja\">", "<html lang=\"en\">");
    for (const Phrase& p : PHRASES) replace_all(page, p.japanese, p.english);
    for (const Phrase& p : CATEGORIES) {
      // Categories are replaced only inside a nav link or an h2, so a player whose name reads
      // "フツウ" keeps it.
      replace_all(page, std::string("\">") + p.japanese + "</a>", std::string("\">") + p.english + "</a>");
      replace_all(page, std::string("<h2>") + p.japanese + "</h2>", std::string("<h2>") + p.english + "</h2>");
    }
    // A pilot cell's opening tag carries a varying --hue style, so matching starts at the '>' that
    // closes the tag, and it must be followed by exactly the name and </td>.
    for (const Phrase& p : PILOTS)
      for (size_t at = page.find("<td class=\"pilot\""); at != std::string::npos;
           at = page.find("<td class=\"pilot\"", at + 1)) {
        const size_t open_end = page.find('>', at);
        if (open_end == std::string::npos) break;
        const std::string from = std::string(">") + p.japanese + "</td>";
        if (page.compare(open_end, from.size(), from) == 0)
          page.replace(open_end, from.size(), std::string(">") + p.english + "</td>");
      }
  }
  // The way to the other language, right under the heading.
  const std::string link = english
      ? "<p class=\"lang\"><a href=\"/?lang=ja\" hreflang=\"ja\" lang=\"ja\">日本語</a></p>"
      : "<p class=\"lang\"><a href=\"/?lang=en\" hreflang=\"en\" lang=\"en\">English</a></p>";
  // The link goes right after "</h1>", which is five characters long; a page without an h1 gets no
  // link.
  const size_t heading_end = page.find("</h1>");
  if (heading_end != std::string::npos) page.insert(heading_end + 5, link);
  // The link's style is added before every </style>.
  replace_all(page, "</style>", ".lang{margin:6px 0 0}.lang a{color:#9fc8ff}</style>");
  return page;
}

}  // namespace q4srv
