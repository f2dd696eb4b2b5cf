// quorvan4-replay [--game DIR] [--save-dir DIR] REPLAY_FILE
// Plays a replay headless, prints the final score, the frames played, the state hash and the
// speed, and compares them with the check fields the game stored when it saved the replay.
// Exit status: 0 verified (or nothing to verify), 1 the replay does not reproduce its game,
// 2 the file cannot be played.
//
// quorvan4-replay --submit URL [--name NAME] REPLAY_FILE
// Sends the replay to the ranking server at URL (its address, as in save\url.txt), which
// plays it the same way and keeps it when it verifies, as the run of NAME (default: the
// player's name in the game's save folder). Prints the server's answer.
// Exit status: 0 verified and kept, 1 refused, 2 not sent or no answer.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/globals.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "replay_check.h"
#include "screens/pilots.h"

using namespace q4;

namespace {

#ifndef Q4_VERSION
#define Q4_VERSION "1.04"
#endif

const char* const kUsage =
    "usage: quorvan4-replay [--game DIR] [--save-dir DIR] REPLAY_FILE\n"
    "       quorvan4-replay --submit URL [--name NAME] REPLAY_FILE\n"
    "Plays a replay headless and says whether it reproduces the game that saved it.\n"
    "  --game DIR      the game's data (default: the installed game, or this program's folder)\n"
    "  --save-dir DIR  the save folder whose options play a replay that records none\n"
    "                  (default: the game's)\n"
    "  --submit URL    send the replay to a ranking server, which plays it and lists it if verified\n"
    "  --name NAME     the player whose run it is (default: the name the game saved)\n"
    "  --help, --version\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

size_t collect(char* data, size_t size, size_t count, void* out) {
  std::string* s = static_cast<std::string*>(out);
  if (s->size() < 4096) s->append(data, std::min(size * count, 4096 - s->size()));
  return size * count;
}

int submit(const std::string& url, const std::string& name, const std::string& file,
           const std::vector<uint8_t>& bytes) {
  std::string target = url;
  if (target.empty() || target.back() != '/') target += '/';
  // The name-entry set: digits, capitals, small letters, ":;<=>?@" and "_".
  target += "replay?name=";
  for (unsigned char ch : name) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", ch);
    target += std::isalnum(ch) || ch == '_' ? std::string(1, (char)ch) : std::string(hex);
  }
  CURL* c = curl_easy_init();
  if (!c) return 2;
  std::string body;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(c, CURLOPT_URL, target.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, (const char*)bytes.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, (long)bytes.size());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "quorvan4-replay");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
  // The server may have a few replays to play before this one.
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 600L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  CURLcode rc = curl_easy_perform(c);
  long status = 0;
  if (rc == CURLE_OK) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(c);
  if (rc != CURLE_OK) {
    std::fprintf(stderr, "%s: not sent: %s\n", file.c_str(), curl_easy_strerror(rc));
    return 2;
  }
  std::printf("server:      %ld\n%s", status, body.c_str());
  if (!body.empty() && body.back() != '\n') std::printf("\n");
  if (status == 200) return 0;
  // Busy or rate limited: the replay was not judged.
  if (status == 429 || status == 503 || status >= 500) return 2;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string game, save_dir;
  std::string file, submit_url, name;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("quorvan4-replay %s\n", Q4_VERSION);
      return 0;
    } else if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
      game = argv[++i];
    } else if (std::strcmp(argv[i], "--save-dir") == 0 && i + 1 < argc) {
      save_dir = argv[++i];
    } else if (std::strcmp(argv[i], "--name") == 0 && i + 1 < argc) {
      name = argv[++i];
    } else if (std::strcmp(argv[i], "--submit") == 0 && i + 1 < argc) {
      submit_url = argv[++i];
    } else if (argv[i][0] == '-' || !file.empty()) {
      return usage();
    } else {
      file = argv[i];
    }
  }
  if (file.empty()) return usage();
  // The game's own data and save folder unless told otherwise: a replay that records no
  // options plays with those the player plays with.
  const bool own_game = game.empty();
  std::string own_saves = SaveFolder();
  if (own_game) game = DataFolder();

  // One byte more than a replay tells a long file from a whole one.
  std::vector<uint8_t> bytes(REPLAY_BYTES + 1, 0);
  FILE* fp = std::fopen(file.c_str(), "rb");
  if (!fp) {
    std::fprintf(stderr, "%s: cannot open\n", file.c_str());
    return 2;
  }
  size_t n = std::fread(bytes.data(), 1, bytes.size(), fp);
  std::fclose(fp);

  if (!submit_url.empty()) {
    std::string why;
    if (!replay_file_acceptable(bytes.data(), n, &why)) {
      std::fprintf(stderr, "%s: not a replay the server takes: %s\n", file.c_str(), why.c_str());
      return 2;
    }
    if (name.empty()) {
      // The name the game keeps for the network ranking: the first word of save/name.dat.
      std::ifstream saved(own_saves + "name.dat");
      saved >> name;
    }
    if (name.empty()) {
      std::fprintf(stderr, "%s: whose run is it? give --name NAME\n", file.c_str());
      return 2;
    }
    bytes.resize(n);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    int status = submit(submit_url, name, file, bytes);
    curl_global_cleanup();
    return status;
  }

  if (n < 33) {
    std::fprintf(stderr, "%s: too short to be a replay (%zu bytes)\n", file.c_str(), n);
    return 2;
  }
  // The game's own data and options unless told otherwise (for a replay that records none).
  const char* saves = !save_dir.empty() ? save_dir.c_str() : own_game ? own_saves.c_str() : nullptr;
  ReplayVerdict v = play_and_check(game.c_str(), bytes.data(), std::min(n, (size_t)REPLAY_BYTES), false, saves);
  if (v.status == ReplayVerdict::UNPLAYABLE) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), v.reason.c_str());
    return 2;
  }
  double fps = v.seconds > 0 ? v.frames / v.seconds : 0;
  std::printf("replay:      %s\n", file.c_str());
  std::printf("pilot:       %d %s, category %d\n", v.character,
              sjis_to_utf8(pilot_name(v.character)).c_str(), v.category);
  std::printf("final score: %d\n", v.score);
  std::printf("frames:      %u\n", v.frames);
  const bool attack = v.category >= 3;
  std::printf("stage:       %s %d%s\n", attack ? "score attack of stage" : "reached stage", v.stage_reached,
              v.cleared ? (attack ? ", cleared" : ", all cleared") : "");
  std::printf("state hash:  %016" PRIx64 "\n", v.state_hash);
  std::printf("options:     %s\n", describe_options(v).c_str());
  std::printf("speed:       %.0f frames/s (%.0f x real time)\n", fps, fps / 60.0);
  std::printf("check:       %s\n", v.reason.c_str());
  return v.status == ReplayVerdict::DIFFERS ? 1 : 0;
}
