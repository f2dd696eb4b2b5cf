// Reading the asset builder's images back the way the game does (SDL_LoadBMP), and running
// the builder itself.
#pragma once
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace q4::assets_test {

struct Pixels {
  int width = 0, height = 0;
  bool has_alpha = false;  // the loaded surface kept an alpha channel
  int bits = 0;
  std::vector<uint32_t> rgba;  // 0xRRGGBBAA
  uint8_t alpha(int x, int y) const { return rgba[static_cast<size_t>(y) * width + x] & 0xFF; }
  uint32_t rgb(int x, int y) const { return rgba[static_cast<size_t>(y) * width + x] >> 8; }
};

inline bool load_bmp(const std::string& path, Pixels& out) {
  SDL_Surface* s = SDL_LoadBMP(path.c_str());
  if (!s) return false;
  out.width = s->w;
  out.height = s->h;
  out.bits = s->format->BitsPerPixel;
  out.has_alpha = s->format->Amask != 0;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA8888, 0);
  SDL_FreeSurface(s);
  if (!c) return false;
  out.rgba.resize(static_cast<size_t>(c->w) * c->h);
  for (int y = 0; y < c->h; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(c->pixels) + y * c->pitch);
    for (int x = 0; x < c->w; ++x) out.rgba[static_cast<size_t>(y) * c->w + x] = row[x];
  }
  SDL_FreeSurface(c);
  return true;
}

inline std::string game_dir() { return Q4_GAME_DIR; }
inline std::string asset_source_dir() { return std::string(Q4_SOURCE_DIR) + "/assets"; }
// The build puts the builder beside the game folder's parent: <build>/tools/assetbuild.
inline std::string builder_path() { return std::string(Q4_GAME_DIR) + "/../tools/assetbuild/quorvan4-assets"; }

inline std::vector<uint8_t> file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the builder; returns its exit status and what it printed on stderr.
inline int run_builder(const std::string& args, std::string* errors = nullptr) {
  // One log per call: ctest runs test processes side by side.
  std::string log = (std::filesystem::temp_directory_path() / "q4_assets_stderr_XXXXXX").string();
  const int fd = mkstemp(log.data());
  if (fd >= 0) close(fd);
  int rc = std::system((builder_path() + " " + args + " 2>" + log).c_str());
  if (errors) {
    auto bytes = file_bytes(log);
    errors->assign(bytes.begin(), bytes.end());
  }
  std::error_code ec;
  std::filesystem::remove(log, ec);
  return (rc != -1 && WIFEXITED(rc)) ? WEXITSTATUS(rc) : -1;
}

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "q4_assets_XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string str() const { return path.string(); }
};

}  // namespace q4::assets_test
