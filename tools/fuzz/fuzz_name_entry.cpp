// Any sequence of input masks through the name entry's rules: the cursor stays on the grid,
// the name within eight characters of the set.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "records/ranking.h"
#include "screens/name_entry.h"
#include "screens/ranking_screens.h"

using namespace q4;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first bytes are a starting name as name.dat could hold it.
  size_t start_len = data[0] % 16;
  if (start_len + 1 > size) return 0;
  NameEntryState s = name_entry_start(std::string((const char*)data + 1, start_len));
  for (size_t i = 1 + start_len; i + 1 < size && !s.finished; i += 2) {
    int input = data[i] | (data[i + 1] & 0x0F) << 8;
    name_entry_step(s, input, 0x10, 0x20);
    if (s.cursor < 0 || s.cursor >= NAME_CELLS) std::abort();
    if (s.name.size() > (size_t)RANK_NAME_MAX) std::abort();
    for (int k = 0; k < NAME_CELLS; ++k)
      if (s.scale[k] < 255 || s.scale[k] > 512 || s.opacity[k] < 128 || s.opacity[k] > 384)
        std::abort();
  }
  for (char c : s.name)
    if (!stored_name_char((unsigned char)c)) std::abort();
  std::string result = name_entry_result(s.name);
  if (result.empty() || forbidden_name(result)) std::abort();
  return 0;
}
