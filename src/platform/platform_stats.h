// What the sound and system-text back ends hold right now, for tests, benchmarks and a
// debug overlay. Reading them changes nothing.
#pragma once
#include <string>

namespace q4::plat {

struct AudioStats {
  bool device = false;     // a real mixer is open (false: silent, timed by the clock)
  int sounds = 0;          // live sound handles
  int channels = 0;        // mixer channels reserved by them
  int pending_decodes = 0; // compressed sounds still waiting for the decoder
  long long bytes = 0;     // sample and compressed bytes held by all sounds
};
AudioStats audio_stats();
// Blocks until every queued decode has finished (benchmarks; the game never waits).
void audio_wait_decodes();

struct TextStats {
  std::string font_path;  // empty when no font could be opened
  int cached = 0;         // rendered texts kept as textures
  long renders = 0;       // texts rasterised since text_init
  long hits = 0;          // draws served from the cache
};
TextStats text_stats();

}  // namespace q4::plat
