/*
 * Builds the whole network ranking page as one Japanese HTML string. It writes the styles, the
 * logo and a navigation bar of the nine categories, then one section per category, then a footer.
 * Each section ranks RankingStore::entries(c) and marks a row verified when its replay_id names
 * one of replays(c). It then lists those replays with download links and a per-stage score
 * breakdown. Names are cleaned by name_for_page and every stored text passes through html_escape.
 * The fixed texts here are matched as they stand by localize_page.
 */
#include "ranking_page.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <tuple>

#include "platform/sjis.h"
#include "screens/pilots.h"

namespace q4srv {

namespace {

// The index is the category number: it gives the #cN anchors, and from 3 on the ranking table
// takes category c as score-attack stage c - 2.
const char* const CATEGORY_NAMES[CATEGORIES] = {
    "カンタン", "フツウ", "ムズカシイ", "スコアアタック 1面", "スコアアタック 2面",
    "スコアアタック 3面", "スコアアタック 4面", "スコアアタック 5面", "スコアアタック 6面"};
// The pilots' own hues (ships, portraits, name plates).
const char* const PILOT_HUES[6] = {"#d8283c", "#2f6fe0", "#23b57a", "#e08a1e", "#8a4ee0", "#58c8e8"};
// The order must match the second index of stage_scores, which stage_detail prints in this order.
const char* const SCORE_LABELS[6] = {"ウチコミ", "キンカイ", "テキハカイ", "クンショウ", "ボム", "クリア"};

const char* const STYLE = R"CSS(
:root{color-scheme:dark}
*{box-sizing:border-box}
body{margin:0;background:#0a1020 linear-gradient(180deg,#0a1020 0,#161e36 40%,#283048 100%) fixed;
color:#dfe8ff;font:15px/1.45 "VL Gothic","Noto Sans CJK JP",sans-serif}
header{text-align:center;padding:18px 10px 8px;border-bottom:2px solid #4fb8ff;
background:radial-gradient(ellipse at 50% 120%,#1d3a6e 0,#0a1020 70%)}
header img{max-width:100%;height:auto}
h1{margin:4px 0 0;font-size:1.25em;letter-spacing:.2em;color:#4fb8ff;text-shadow:0 0 8px #1d5fa8}
.logo-text{font-size:2.4em;font-style:italic;font-weight:bold;color:#e6f0ff;
text-shadow:0 0 2px #3aa8ff,2px 2px 0 #0b0d1c}
nav{display:flex;flex-wrap:wrap;justify-content:center;gap:6px;padding:10px}
nav a{color:#dfe8ff;text-decoration:none;border:1px solid #4fb8ff;border-radius:3px;padding:2px 8px;
background:#0b0d1c}
nav a:hover,nav a:focus{background:#1d3a6e}
main{max-width:980px;margin:0 auto;padding:0 8px 24px}
section{margin:18px 0;border:1px solid #2b3a5c;border-left:3px solid #4fb8ff;background:rgba(11,13,28,.72);
padding:6px 8px 10px}
h2{margin:4px 0 8px;font-size:1.1em;color:#fff}
h3{margin:10px 0 4px;font-size:.95em;color:#9fc8ff}
.scroll{overflow-x:auto}
table{border-collapse:collapse;width:100%}
th{color:#4fb8ff;font-weight:normal;text-align:left;border-bottom:1px solid #4fb8ff;padding:2px 6px;white-space:nowrap}
td{padding:2px 6px;border-bottom:1px solid #1c2540;white-space:nowrap}
td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}
td.score{color:#ffe08a;font-weight:bold}
tr.v td{background:rgba(35,181,122,.10)}
.mark{color:#23b57a;font-weight:bold;text-decoration:none}
.pilot::before{content:"";display:inline-block;width:.7em;height:.7em;border-radius:50%;margin-right:.3em;
background:var(--hue);box-shadow:0 0 4px var(--hue)}
.empty{color:#7f8cab;padding:4px 0}
details{margin:2px 0}
summary{cursor:pointer;color:#9fc8ff}
.detail td,.detail th{font-size:.9em}
a.dl{color:#4fb8ff}
footer{text-align:center;color:#7f8cab;font-size:.85em;padding:0 10px 20px}
code{color:#dfe8ff}
tr.sub td{border-bottom:1px solid #2b3a5c;padding-bottom:6px}
@media (max-width:600px){body{font-size:13px}.wide{display:none}td,th{padding:2px 3px}
section{padding:4px 4px 8px}main{padding:0 4px 20px}}
)CSS";

void add(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void add(std::string& out, const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  // vsnprintf returns the full length even when it cuts the output, so the append is clamped to
  // the 1023 bytes the buffer holds; an error (n < 0) appends nothing.
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n > 0) out.append(buf, std::min<size_t>((size_t)n, sizeof buf - 1));
}

// A character outside 0..5 gets a plain "-" cell. Otherwise the hue is handed to the
// .pilot::before dot through the --hue variable.
std::string pilot_cell(int character) {
  if (character < 0 || character > 5) return "<td>-</td>";
  return std::string("<td class=\"pilot\" style=\"--hue:") + PILOT_HUES[character] + "\">" +
         html_escape(q4::sjis_to_utf8(q4::pilot_name(character))) + "</td>";
}

// A comma goes before a digit whenever the digits still to come number a multiple of three:
// 1234567 gives "1,234,567", and -1000 gives "-1,000".
std::string grouped(long long v) {
  std::string digits = std::to_string(v < 0 ? -v : v), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return v < 0 ? "-" + out : out;
}

// Counts 60 frames as a second, and minutes are not folded into hours: 7265 frames is 121 s, so
// "2:01".
std::string play_time(uint32_t frames) {
  uint32_t s = frames / 60;
  char t[32];
  std::snprintf(t, sizeof t, "%u:%02u", s / 60, s % 60);
  return t;
}

void stage_detail(std::string& out, const VerifiedReplay& r, bool open) {
  out += open ? "<details open><summary>" : "<details><summary>";
  out += "ステージ別</summary><div class=\"scroll\"><table class=\"detail\"><tr><th>面</th>";
  for (const char* label : SCORE_LABELS) add(out, "<th class=\"n\">%s</th>", label);
  out += "<th class=\"n\">ゴウケイ</th></tr>";
  for (int s = 0; s < 6; ++s) {
    long long sum = 0;
    for (int k = 0; k < 6; ++k) sum += r.stage_scores[s][k];
    // Stages with an all-zero total are left out, except the stage reached, so the stage a run
    // ended on shows even when it scored nothing.
    if (sum == 0 && s + 1 != r.stage_reached) continue;
    add(out, "<tr><td>%d</td>", s + 1);
    for (int k = 0; k < 6; ++k) add(out, "<td class=\"n\">%s</td>", grouped(r.stage_scores[s][k]).c_str());
    add(out, "<td class=\"n\">%s</td></tr>", grouped(sum).c_str());
  }
  out += "</table></div></details>";
}

}  // namespace

// Escapes all five characters that matter in both text and quoted attribute values.
std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string name_for_page(std::string_view sjis) {
  // Control bytes out first: the converter keeps them.
  std::string clean(sjis);
  // Shift_JIS trail bytes are never below 0x40, so replacing bytes below 0x20 and 0x7F cannot
  // split a double-byte character.
  for (char& c : clean)
    if ((unsigned char)c < 0x20 || c == 0x7F) c = '?';
  std::string utf8 = q4::sjis_to_utf8(clean);
  // The converter answers a table it cannot open with its input: keep only ASCII then.
  std::string out;
  // The lead byte fixes the length (1 to 4), and every following byte must have the form 10xxxxxx.
  // Each byte that breaks this becomes '?' on its own, so a raw Shift_JIS byte such as 0x82 comes
  // out as '?'.
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = (unsigned char)utf8[i];
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= utf8.size();
    for (size_t k = 1; ok && k < len; ++k) ok = ((unsigned char)utf8[i + k] >> 6) == 2;
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    out.append(utf8, i, len);
    i += len;
  }
  return out;
}

std::string render_page(RankingStore& store, const PageSettings& settings) {
  std::string out;
  out.reserve(64 * 1024);
  out +=
      "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
      "<title>Quorvan４ ネットランキング</title><style>";
  out += STYLE;
  out += "</style></head><body><header>";
  if (settings.logo)
    out += "<img src=\"/logo.png\" width=\"240\" height=\"80\" alt=\"Quorvan４\">";
  else
    out += "<div class=\"logo-text\">Quorvan４</div>";
  out += "<h1>ネットランキング</h1></header><nav>";
  // The anchors #c0 to #c8 match the section ids written below.
  for (int c = 0; c < CATEGORIES; ++c) add(out, "<a href=\"#c%d\">%s</a>", c, CATEGORY_NAMES[c]);
  out += "</nav><main>";

  for (int c = 0; c < CATEGORIES; ++c) {
    // A row's place is its position in the order entries(c) returns.
    std::vector<Upload> rows = store.entries(c);
    std::vector<VerifiedReplay> replays = store.replays(c);
    // The replay that proves an entry is the one bound to it, never one of equal numbers.
    std::map<int64_t, const VerifiedReplay*> proof;
    // The map points into replays, which is not changed again while this category is being
    // written.
    for (const VerifiedReplay& r : replays) proof.emplace(r.id, &r);

    add(out, "<section id=\"c%d\"><h2>%s</h2>", c, CATEGORY_NAMES[c]);
    if (rows.empty()) {
      out += "<p class=\"empty\">まだ記録がありません</p>";
    } else {
      out +=
          "<div class=\"scroll\"><table><tr><th class=\"n\">順位</th><th>名前</th><th class=\"n\">得点</th>"
          "<th>パイロット</th><th class=\"n\">到達</th><th>日付</th><th class=\"n wide\">FPS</th><th>検証</th></tr>";
      int place = 0;
      for (const Upload& u : rows) {
        ++place;
        // A replay_id of 0, or an id not among this category's replays, leaves the row unverified.
        auto it = u.replay_id ? proof.find(u.replay_id) : proof.end();
        const VerifiedReplay* r = it == proof.end() ? nullptr : it->second;
        // Without a replay, only score-attack categories know their stage: c = 3 gives 1 and c = 8
        // gives 6; others give 0, shown as "-".
        int reached = r ? r->stage_reached : c >= 3 ? c - 2 : 0;
        add(out, "<tr%s><td class=\"n\">%d</td><td>", r ? " class=\"v\"" : "", place);
        out += html_escape(name_for_page(u.name));
        add(out, "</td><td class=\"n score\">%s</td>", grouped(u.score).c_str());
        out += pilot_cell(u.character);
        if (reached > 0) add(out, "<td class=\"n\">%d</td>", reached);
        else out += "<td class=\"n\">-</td>";
        out += "<td>" + html_escape(u.date) + "</td>";
        add(out, "<td class=\"n wide\">%d</td>", u.frame_rate);
        // The mark links to the #r<id> row of the replay table below.
        if (r)
          add(out,
              "<td><a class=\"mark\" href=\"#r%lld\" title=\"検証済みリプレイ\">✔<span class=\"wide\">"
              " 検証済</span></a></td>",
              (long long)r->id);
        else
          out += "<td></td>";
        out += "</tr>";
      }
      out += "</table></div>";
    }
    // The replay list is written even when the ranking above is empty.
    if (!replays.empty()) {
      out +=
          "<h3>検証済みリプレイ</h3><div class=\"scroll\"><table><tr><th>名前</th><th class=\"n\">得点</th><th>パイロット</th>"
          "<th class=\"n\">到達</th><th class=\"n wide\">時間</th><th>日付</th><th></th></tr>";
      bool first = true;
      for (const VerifiedReplay& r : replays) {
        add(out, "<tr id=\"r%lld\"><td>", (long long)r.id);
        // A replay with no name shows "-".
        out += r.name.empty() ? "-" : html_escape(name_for_page(r.name));
        add(out, "</td><td class=\"n score\">%s</td>", grouped(r.score).c_str());
        out += pilot_cell(r.character);
        add(out, "<td class=\"n\">%d</td><td class=\"n wide\">%s</td>", r.stage_reached,
            play_time(r.frames).c_str());
        out += "<td>" + html_escape(r.date) + "</td>";
        // The id is used twice: once in the download path and once in the saved file name.
        add(out,
            "<td><a class=\"dl\" href=\"/replay/%lld.dat\" download=\"quorvan4_%lld.dat\">"
            "ダウンロード</a></td></tr><tr class=\"sub\"><td colspan=\"7\">",
            (long long)r.id, (long long)r.id);
        // The best replay's detail is open: the one most people look for.
        stage_detail(out, r, first);
        // Only the first replay in the order replays(c) returns starts open.
        first = false;
        out += "</td></tr>";
      }
      out += "</table></div>";
    }
    out += "</section>";
  }
  out += "</main><footer>";
  // The submit instructions and the CPU limit appear only when the server verifies replays.
  if (settings.verifying)
    add(out,
        "リプレイは <code>quorvan4-replay --submit アドレス --name 名前 save/replay_01.dat</code> で送れます。"
        "サーバーがゲームと同じコードで再生し、スコアが一致したものだけを載せます"
        "（1本あたりCPU %d秒まで）。",
        settings.cpu_seconds);
  out += "</footer></body></html>\n";
  return out;
}

}  // namespace q4srv
