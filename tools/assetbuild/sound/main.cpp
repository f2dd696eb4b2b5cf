// quorvan4-sound: builds the game's sound effects and music from the readable
// sources under assets/, and checks a finished sound folder.
//
//   quorvan4-sound sfx <effect.sfx> <out.wav>
//   quorvan4-sound music <track.score> <out.ogg> [--wav <out.wav>]
//   quorvan4-sound --check <sound dir>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio_io.h"
#include "check.h"
#include "music.h"
#include "sfx.h"
#include "textfile.h"

namespace {

using namespace q4::snd;

int usage() {
  std::fprintf(stderr,
               "usage: quorvan4-sound sfx <in.sfx> <out.wav>\n"
               "       quorvan4-sound music <in.score> <out.ogg> [--wav <out.wav>]\n"
               "       quorvan4-sound --check <sound dir>\n");
  return 2;
}

uint32_t fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

std::string base_name(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string b = slash == std::string::npos ? path : path.substr(slash + 1);
  return b.substr(0, b.find('.'));
}

int build_sfx(const std::string& in, const std::string& out) {
  TextFile file;
  SfxParams params;
  std::string error;
  if (!read_text_file(in, file, error) || !parse_sfx(file, params, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  Pcm pcm = render_sfx(params);
  if (!write_wav(out, pcm, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

int build_music(const std::string& in, const std::string& out, const char* wav) {
  TextFile file;
  Song song;
  std::string error;
  if (!read_text_file(in, file, error) || !parse_score(file, song, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  Pcm pcm = render_song(song);
  // The serial number comes from the track's name so rebuilds are byte-identical.
  if (!write_ogg(out, pcm, 0.4f, fnv1a(base_name(out)) & 0x7fffffff, song.title, error) ||
      (wav && !write_wav(wav, pcm, error))) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && !std::strcmp(argv[1], "--check")) return q4::snd::check_sound_dir(argv[2]);
  if (argc == 4 && !std::strcmp(argv[1], "sfx")) return build_sfx(argv[2], argv[3]);
  if ((argc == 4 || (argc == 6 && !std::strcmp(argv[4], "--wav"))) && !std::strcmp(argv[1], "music"))
    return build_music(argv[2], argv[3], argc == 6 ? argv[5] : nullptr);
  return usage();
}
