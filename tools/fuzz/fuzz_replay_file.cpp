// A replay file of any length and content, through the same steps as the slot list and the
// load menu: the header decode, the check fields and the playback set-up.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/globals.h"
#include "records/replay.h"
#include "world/stats.h"

using namespace q4;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // As a file read into the buffer: at most 216000 bytes, the rest zero.
  std::vector<uint8_t> buffer(REPLAY_BYTES, 0);
  std::memcpy(buffer.data(), data, std::min(size, (size_t)REPLAY_BYTES));
  int held = (int)std::min(size, (size_t)REPLAY_BYTES);
  ReplaySlotInfo info = decode_replay_header(buffer.data(), held);
  if (info.playable && !info.present) std::abort();
  ReplayCheck check;
  if (replay_get_check(buffer.data(), &check) && check.frames > (uint32_t)REPLAY_MAX_FRAMES)
    std::abort();
  GameStats[CHARACTER] = GameStats[DIFFICULTY] = -1;
  int r = replay_apply_header(buffer.data());
  if (r == 0 && (GameStats[CHARACTER] < 0 || GameStats[CHARACTER] > 5 ||
                 GameStats[DIFFICULTY] < 0 || GameStats[DIFFICULTY] > 8))
    std::abort();
  if (r != 0 && GameStats[CHARACTER] != -1) std::abort();
  // A check written into the buffer reads back as written, options included.
  ReplayOptions options;
  options.story = (int32_t)(size & 1);
  options.effects = (int32_t)(size >> 1 & 1);
  replay_put_check(buffer.data(), (uint32_t)size, 0x9E3779B97F4A7C15ull ^ size, options);
  if (!replay_get_check(buffer.data(), &check) || check.layout != REPLAY_LAYOUT_OPTIONS ||
      !(check.options == options))
    std::abort();
  return 0;
}
