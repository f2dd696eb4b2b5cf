// The network ranking: the high-score upload and the download of one category's table from
// the ranking server, over plain HTTP GET (the platform's HttpGet).
#pragma once
#include <string>
#include <string_view>

#include "records/ranking.h"

namespace q4 {

// A request may not hang the game: it gives up after these and counts as failed.
struct NetTimeouts {
  long connect_ms = 5000;
  long total_ms = 15000;
};
extern NetTimeouts net_timeouts;

// The largest body a download keeps; the rest of the answer is ignored.
constexpr int NET_RECEIVE_MAX = 8191;

// Server file of a category: "quorvan4_v102_00.log" .. "quorvan4_v102_08.log".
std::string ranking_log_name(int category);

// Percent-encodes every byte a query value cannot carry as it is; digits, letters, "_",
// "-", ".", "~", ":", "@" and "/" stay.
std::string query_escape(std::string_view text);
// "score&name&character&frame rate&date&category&0" from place 1 of the category.
std::string upload_query(const RankingTable& table, int category);

// Fills places 0..99 of one category of `table` from a server log text (up to its first zero
// byte), the other categories untouched.
void parse_ranking_text(const char* text, RankingTable& table, int category);

// One request to the upload script. 0 when the server answered at all (its body is not
// read), -1 after the failure message was shown.
int http_get_script(NetRanking& ranking, const std::string& query);

// The upload screen: place 1 of every category, one request each, stopping at the first
// failure. Returns the number of categories sent (9 when complete).
int upload_high_scores(NetRanking& ranking);

// Downloads the server's table of a category into `table`. 0, or -1 after the failure
// message was shown.
int download_ranking(NetRanking& ranking, RankingTable& table, int category);

// Plugs the two functions above into the ranking menu and the title.
void install_net_ranking();

}  // namespace q4
