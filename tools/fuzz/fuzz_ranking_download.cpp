// Any answer body as a downloaded ranking table: the bytes the client keeps (the first 8191, up
// to the first zero) parsed into one category of a table whose other categories hold a marker,
// then shown in the download list view as the ranking menu shows it (headless).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "records/net_ranking_client.h"
#include "records/ranking.h"
#include "records/save_files.h"
#include "screens/ranking_screens.h"

using namespace q4;

namespace {
std::filesystem::path root;
RankingTable table, marker;

void check(bool ok) {
  if (!ok) std::abort();
}

bool empty_place(const RankingRow& r, int c) {
  return r.score[c] == 0 && r.character[c] == 0 && r.frame_rate[c] == 0 && r.name[c][0] == 0 &&
         r.date[c][0] == 0;
}

// A field as stored: at most eight bytes, zero-terminated, zeros after the end.
size_t stored_length(const char (&field)[RANK_NAME_BYTES]) {
  size_t n = strnlen(field, RANK_NAME_BYTES);
  check(n <= (size_t)RANK_NAME_MAX);
  for (size_t i = n; i < (size_t)RANK_NAME_BYTES; ++i) check(field[i] == 0);
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  root = std::filesystem::temp_directory_path() / ("q4fuzz_dl_" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "save");
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  });
  headless::enable(root.string());
  InitPlatform();
  default_keys();
  std::memset(&marker, 0xA5, sizeof marker);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int category = data[0] % RANK_CATEGORIES;
  // The kept body, with the zero the receive buffer ends in; ASan sees any read past it.
  const size_t kept = std::min(size - 1, (size_t)NET_RECEIVE_MAX);
  std::vector<char> body(data + 1, data + 1 + kept);
  body.push_back(0);
  const size_t text_len = std::strlen(body.data());
  const long line_feeds = std::count(body.begin(), body.begin() + text_len, '\n');

  table = marker;
  parse_ranking_text(body.data(), table, category);
  for (int g = 0; g < RANK_PLACES; ++g) {
    const RankingRow& r = table.rows[g];
    const RankingRow& m = marker.rows[g];
    for (int c = 0; c < RANK_COLUMNS; ++c) {
      if (c == category) continue;
      check(r.score[c] == m.score[c] && r.character[c] == m.character[c] &&
            r.frame_rate[c] == m.frame_rate[c] &&
            std::memcmp(r.name[c], m.name[c], RANK_NAME_BYTES) == 0 &&
            std::memcmp(r.date[c], m.date[c], RANK_NAME_BYTES) == 0);
    }
    check(std::memcmp(r.stages, m.stages, sizeof r.stages) == 0);
    const size_t name_len = stored_length(r.name[category]);
    const size_t date_len = stored_length(r.date[category]);
    check(std::memchr(r.name[category], ',', name_len) == nullptr);
    check(std::memchr(r.date[category], '\n', date_len) == nullptr);
    // Every place but the text's last one ends at a line feed: the places after are empty.
    if (g > line_feeds) check(empty_place(r, category));
  }

  // Two frames of the download list view: keys released, then cancel.
  headless::set_input(0);
  headless::set_frame_hook([](long flip) { headless::set_input(flip >= 1 ? key_config[1] : 0); });
  ranking_show(net_ranking, table, category, 1);
  headless::set_frame_hook(nullptr);
  return 0;
}
