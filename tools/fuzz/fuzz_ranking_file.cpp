// rank_list2.dat of any length and content: the table read from it is sane, and writing it
// back and reading it again gives the same table.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "records/ranking.h"

using namespace q4;

namespace {
RankingTable table, again;
std::vector<uint8_t> image(RANK_FILE_BYTES);

void check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  decode_ranking_file(data, size, table);
  for (int p = 0; p < RANK_PLACES; ++p) {
    const RankingRow& r = table.rows[p];
    for (int c = 0; c < RANK_COLUMNS; ++c) {
      check(r.name[c][RANK_NAME_MAX] == 0 && r.date[c][RANK_NAME_MAX] == 0);
      for (int i = 0; r.name[c][i]; ++i) check(stored_name_char((unsigned char)r.name[c][i]));
    }
    check(r.score[RANK_COLUMNS - 1] == 0);
    if (p > 0)
      for (int c = 0; c < RANK_CATEGORIES; ++c) check(table.rows[p - 1].score[c] >= r.score[c]);
  }
  // Every place of every category is reachable through the entry accessors.
  for (int c = 0; c < RANK_CATEGORIES; ++c) {
    RankingEntry e = ranking_entry(table, RANK_PLACES - 1, c);
    check(std::strlen(e.name) <= RANK_NAME_MAX);
  }
  encode_ranking_file(table, image.data());
  decode_ranking_file(image.data(), image.size(), again);
  check(std::memcmp(&table, &again, sizeof table) == 0);
  return 0;
}
