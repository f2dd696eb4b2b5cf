// The ranking server's web page: the nine tables and the verified replays, as HTML without
// script, in the game's colours.
#pragma once
#include <string>
#include <string_view>

#include "ranking_store.h"

namespace q4srv {

// Text for HTML: & < > " ' escaped.
std::string html_escape(std::string_view text);
// A name as the game stores it (Shift-JIS bytes) as UTF-8 for the page: bytes that are no
// Shift-JIS character and control characters become "?". Not escaped.
std::string name_for_page(std::string_view sjis);

struct PageSettings {
  bool verifying = false;  // replays are taken
  bool logo = false;       // /logo.png is served
  int cpu_seconds = 0;
};

std::string render_page(RankingStore& store, const PageSettings& settings);

}  // namespace q4srv
