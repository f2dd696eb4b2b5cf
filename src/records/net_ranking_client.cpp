/*
 * Exchanges high scores with the ranking server over plain HTTP GET. An upload builds one query
 * per category from place 1 of the table, with fields joined by "&", and appends it to the server
 * address and upload script. It sends them in order and stops at the first failure. A download
 * fetches one category's log file and reads its comma-separated lines into that category's places.
 * Each failure shows a message and returns -1. install_net_ranking stores both entry points in the
 * ranking hooks.
 */
#include "records/net_ranking_client.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/present.h"
#include "platform/http.h"
#include "platform/platform.h"
#include "platform/sjis.h"

namespace q4 {

// Both request paths pass these limits to every HttpGet call.
NetTimeouts net_timeouts;

namespace {
const char* const UPLOAD_AGENT = "data_up_down_test";
const char* const DOWNLOAD_AGENT = "quorvan_04_100";

// A whole-number field read as atol reads it: blanks, a sign, digits up to the first other
// byte, 0 without digits. Values beyond 32 bits stop at the nearest end instead of wrapping.
int32_t read_number(const std::string& field) {
  errno = 0;
  // strtoll gives 0 without digits and parses up to the first non-digit; the clamps then narrow
  // the result, so "5000000000" becomes INT32_MAX instead of wrapping.
  long long v = std::strtoll(field.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return (int32_t)v;
}

// Up to the separator, which is consumed; without one the field is all that is left.
std::string take_field(const char*& p, char separator) {
  // Without a separator, p moves to the terminating zero, so every later field read from this text
  // is empty and parses as 0 or as an empty name.
  const char* end = std::strchr(p, separator);
  if (!end) {
    std::string field(p);
    p += field.size();
    return field;
  }
  std::string field(p, (size_t)(end - p));
  p = end + 1;
  return field;
}

void copy_cut(char (&dst)[RANK_NAME_BYTES], const std::string& src) {
  std::memset(dst, 0, RANK_NAME_BYTES);
  // At most RANK_NAME_MAX bytes are copied; the memset leaves every later byte of dst zero.
  std::memcpy(dst, src.data(), src.size() < (size_t)RANK_NAME_MAX ? src.size() : RANK_NAME_MAX);
}
}  // namespace

std::string ranking_log_name(int category) {
  char name[32];
  // For example, category 3 gives "quorvan4_v102_03.log".
  std::snprintf(name, sizeof name, "quorvan4_v102_%02d.log", category);
  return name;
}

std::string query_escape(std::string_view text) {
  static const char HEX[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // Every other byte becomes "%" and two uppercase hex digits, so a space gives "%20" and "&"
    // gives "%26", and a name cannot split the "&"-separated fields.
    bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                 c == '_' || c == '-' || c == '.' || c == '~' || c == ':' || c == '@' || c == '/';
    if (plain) {
      out.push_back((char)c);
    } else {
      out.push_back('%');
      out.push_back(HEX[c >> 4]);
      out.push_back(HEX[c & 15]);
    }
  }
  return out;
}

std::string upload_query(const RankingTable& table, int category) {
  const RankingRow& row = table.rows[0];
  auto text = [](const char (&field)[RANK_NAME_BYTES]) {
    // strnlen stops at RANK_NAME_MAX, so a field with no zero byte is still cut there.
    return std::string(field, strnlen(field, RANK_NAME_MAX));
  };
  // Numbers as the game formats them: unsigned decimal.
  auto number = [](int32_t v) { return std::to_string((uint32_t)v); };
  return number(row.score[category]) + "&" + query_escape(text(row.name[category])) + "&" +
         number(row.character[category]) + "&" + number(row.frame_rate[category]) + "&" +
         query_escape(text(row.date[category])) + "&" + std::to_string(category) + "&0";
}

void parse_ranking_text(const char* text, RankingTable& table, int category) {
  const char* p = text;
  // Each place takes four comma-ended fields and one newline-ended field, in order; places past
  // the end of the text get empty fields.
  for (int g = 0; g < RANK_PLACES; ++g) {
    std::string fields[5];
    for (int f = 0; f < 4; ++f) fields[f] = take_field(p, ',');
    fields[4] = take_field(p, '\n');
    RankingRow& row = table.rows[g];
    row.score[category] = read_number(fields[0]);
    copy_cut(row.name[category], fields[1]);
    row.character[category] = read_number(fields[2]);
    row.frame_rate[category] = read_number(fields[3]);
    copy_cut(row.date[category], fields[4]);
  }
}

int http_get_script(NetRanking& ranking, const std::string& query) {
  // The script's answer is not read: that the server answered is all.
  const int o = HttpGet((ranking.server_address + ranking.upload_script + query).c_str(),
                        UPLOAD_AGENT, net_timeouts.connect_ms, net_timeouts.total_ms, nullptr, 0);
  // Only these two results count as failures; any other result returns 0.
  if (o == HTTP_NO_SESSION) {
    show_ranking_message(SJ("ｾﾂｿﾞｸｼｯﾊﾟｲ"), 60);
    return -1;
  }
  if (o == HTTP_NO_ANSWER) {
    show_ranking_message(SJ("ﾌｧｲﾙｵｰﾌﾟﾝｼｯﾊﾟｲ"), 30);
    return -1;
  }
  return 0;
}

int upload_high_scores(NetRanking& ranking) {
  ClearScreen();
  draw_text(16, 16, SJ("ｾﾂｿﾞｸﾁｭｳ..."), 2);
  present_frame();
  // The return value is the failing category's index, which equals the number of categories
  // already sent.
  for (int c = 0; c < RANK_CATEGORIES; ++c)
    if (http_get_script(ranking, upload_query(ranking.ranking_table, c)) != 0) return c;
  show_ranking_message(SJ("ｱｯﾌﾟﾛｰﾄﾞｶﾝﾘｮｳ!!"), 60);
  return RANK_CATEGORIES;
}

int download_ranking(NetRanking& ranking, RankingTable& table, int category) {
  // An out-of-range category fails without showing a message.
  if (category < 0 || category >= RANK_CATEGORIES) return -1;
  std::string body;
  const int o = HttpGet((ranking.server_address + ranking_log_name(category)).c_str(),
                        DOWNLOAD_AGENT, net_timeouts.connect_ms, net_timeouts.total_ms, &body,
                        NET_RECEIVE_MAX);
  // Unlike an upload, any result other than HTTP_ANSWERED counts as a failure here.
  if (o != HTTP_ANSWERED) {
    show_ranking_message(SJ("ｾﾂｿﾞｸｼｯﾊﾟｲ"), 60);
    return -1;
  }
  // The text ends at its first zero byte, as a zeroed receive buffer makes it.
  parse_ranking_text(body.c_str(), table, category);
  return 0;
}

void install_net_ranking() {
  // The lambda discards the sent-category count, so the hook's signature has no return value.
  ranking_upload_hook = [](NetRanking& r) { upload_high_scores(r); };
  ranking_download_hook = download_ranking;
}

}  // namespace q4
