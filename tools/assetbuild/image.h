// Pixel buffers and the BMP files the game reads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace q4::assets {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

// Straight (not premultiplied) RGBA, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
  Rgba& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  const Rgba& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  void blit(const Image& src, int dx, int dy);  // plain copy, clipped
};

// 32-bit BMP with a BITMAPV4 header and an alpha mask, so loaders that honour the mask
// (SDL_LoadBMP among them) keep per-pixel alpha.
std::vector<uint8_t> encode_bmp32(const Image& img);
// 24-bit BMP for opaque pictures; alpha is dropped.
std::vector<uint8_t> encode_bmp24(const Image& img);

// Writes only when the bytes differ, so timestamps stay put for unchanged outputs.
bool write_file_if_changed(const std::string& path, const std::vector<uint8_t>& bytes);
bool read_file(const std::string& path, std::vector<uint8_t>& out);

}  // namespace q4::assets
