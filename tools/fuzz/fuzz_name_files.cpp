// name.dat, url.txt, rank_list2.dat and a replay slot holding any bytes, read through the
// platform's file layer as the game reads them at start-up and in the slot list.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/globals.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "records/ranking.h"
#include "records/replay.h"

using namespace q4;

namespace {
// Shared by initialisation, the exit handler and every input, so all inputs write into the same
// scratch save folder.
std::filesystem::path root;

// Truncates the file, so each input replaces the whole of the previous input's file.
void write(const char* rel, const uint8_t* data, size_t size) {
  std::ofstream(root / rel, std::ios::binary | std::ios::trunc).write((const char*)data, size);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  root = std::filesystem::temp_directory_path() / ("q4fuzz_" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "save");
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  });
  headless::enable(root.string());
  InitPlatform();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks which file receives the input, and the remaining bytes become that file's
  // contents.
  const uint8_t which = data[0] % 4;
  ++data;
  --size;
  switch (which) {
    case 0: {
      write("save/name.dat", data, size);
      load_player_name(net_ranking);
      const std::string& n = net_ranking.player_name;
      // The loaded name must be non-empty, within RANK_NAME_MAX, and made only of characters the
      // name set stores.
      if (n.empty() || n.size() > (size_t)RANK_NAME_MAX) std::abort();
      for (char c : n)
        if (!stored_name_char((unsigned char)c)) std::abort();
      break;
    }
    case 1:
      write("save/url.txt", data, size);
      load_server_address(net_ranking);
      for (char c : net_ranking.server_address)
        if (c == ' ' || c == '\n' || c == 0) std::abort();
      break;
    case 2:
      write("save/rank_list2.dat", data, size);
      ranking_load(net_ranking);
      break;
    default: {
      write("save/replay_01.dat", data, size);
      ReplaySlotInfo infos[REPLAY_SLOTS];
      read_replay_slots(infos);
      // replay_01.dat is slot 1 and is listed in infos[0]; if the slot reads without error, the
      // list must also mark it playable.
      if (replay_read_slot(1, replay_buffer) == 0 && !infos[0].playable) std::abort();
      break;
    }
  }
  return 0;
}
