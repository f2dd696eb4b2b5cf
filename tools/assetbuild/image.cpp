/*
 * Encodes Image buffers as uncompressed little-endian BMP files and writes bytes to disk only when
 * they differ from what is there. Both encoders emit the 14-byte file header, then their own info
 * header, then pixel rows from the bottom image row up, as a positive height requires. The 32-bit
 * form uses the 108-byte V4 header with channel masks, while the 24-bit form uses the 40-byte
 * header and pads each row to four bytes. write_file_if_changed uses read_file to compare with the
 * existing file before replacing it through a temporary file.
 */
#include "image.h"

#include <filesystem>
#include <fstream>

namespace q4::assets {

// Copies every channel including alpha, with no blending; pixels that fall outside this image are
// skipped, so negative offsets and oversized sources are allowed.
void Image::blit(const Image& src, int dx, int dy) {
  for (int y = 0; y < src.height; ++y) {
    int ty = dy + y;
    if (ty < 0 || ty >= height) continue;
    for (int x = 0; x < src.width; ++x) {
      int tx = dx + x;
      if (tx < 0 || tx >= width) continue;
      at(tx, ty) = src.at(x, y);
    }
  }
}

namespace {

// Low byte first, as BMP fields are little-endian; put32 writes the low half before the high half.
void put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(x & 0xFF);
  v.push_back((x >> 8) & 0xFF);
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kLcsSrgb = 0x73524742;  // 'sRGB'
constexpr uint32_t kPixelsPerMetre = 2835;  // 72 dpi

// Fields are the total file size, two reserved 16-bit words written as one zero, and the offset of
// the pixel data. For a 2x2 32-bit image that gives 14 + 108 + 16 = 138 bytes with pixels at 122.
void file_header(std::vector<uint8_t>& v, uint32_t header_size, uint32_t image_size) {
  v.push_back('B');
  v.push_back('M');
  put32(v, kFileHeaderSize + header_size + image_size);
  put32(v, 0);
  put32(v, kFileHeaderSize + header_size);
}

}  // namespace

std::vector<uint8_t> encode_bmp32(const Image& img) {
  // Four bytes per pixel make every row a multiple of four, so no padding is needed.
  const uint32_t image_size = static_cast<uint32_t>(img.width) * img.height * 4;
  std::vector<uint8_t> v;
  v.reserve(kFileHeaderSize + kV4HeaderSize + image_size);
  file_header(v, kV4HeaderSize, image_size);
  put32(v, kV4HeaderSize);
  put32(v, static_cast<uint32_t>(img.width));
  put32(v, static_cast<uint32_t>(img.height));  // positive: rows bottom-up, the form every reader knows
  put16(v, 1);
  put16(v, 32);
  // Then come the image size, horizontal and vertical resolution, and two zero palette counts,
  // ahead of the four channel masks.
  put32(v, kBiBitfields);
  put32(v, image_size);
  put32(v, kPixelsPerMetre);
  put32(v, kPixelsPerMetre);
  put32(v, 0);
  put32(v, 0);
  put32(v, 0x00FF0000);  // red
  put32(v, 0x0000FF00);  // green
  put32(v, 0x000000FF);  // blue
  put32(v, 0xFF000000);  // alpha
  put32(v, kLcsSrgb);
  // The 40 basic bytes, 16 of masks, 4 of colour space and these 48 add up to the 108 declared in
  // kV4HeaderSize.
  for (int i = 0; i < 9 + 3; ++i) put32(v, 0);  // endpoints and gamma, unused with sRGB
  for (int y = img.height - 1; y >= 0; --y) {
    for (int x = 0; x < img.width; ++x) {
      const Rgba& p = img.at(x, y);
      // Fully transparent pixels carry no colour, so equal images give equal files.
      if (p.a == 0) {
        put32(v, 0);
        continue;
      }
      // Little-endian words read with the masks above come out as bytes in blue, green, red, alpha
      // order.
      v.push_back(p.b);
      v.push_back(p.g);
      v.push_back(p.r);
      v.push_back(p.a);
    }
  }
  return v;
}

std::vector<uint8_t> encode_bmp24(const Image& img) {
  // Rounds 3 * width up to a multiple of four: width 5 gives 15, and (15 + 3) & ~3 = 16, so each
  // row carries one pad byte.
  const uint32_t stride = (static_cast<uint32_t>(img.width) * 3 + 3) & ~3u;
  const uint32_t image_size = stride * img.height;
  std::vector<uint8_t> v;
  v.reserve(kFileHeaderSize + kInfoHeaderSize + image_size);
  file_header(v, kInfoHeaderSize, image_size);
  put32(v, kInfoHeaderSize);
  put32(v, static_cast<uint32_t>(img.width));
  put32(v, static_cast<uint32_t>(img.height));
  put16(v, 1);
  put16(v, 24);
  put32(v, kBiRgb);
  put32(v, image_size);
  put32(v, kPixelsPerMetre);
  put32(v, kPixelsPerMetre);
  put32(v, 0);
  put32(v, 0);
  for (int y = img.height - 1; y >= 0; --y) {
    for (int x = 0; x < img.width; ++x) {
      const Rgba& p = img.at(x, y);
      v.push_back(p.b);
      v.push_back(p.g);
      v.push_back(p.r);
    }
    // Pads from the row's real byte count up to the stride with zeros.
    for (uint32_t pad = static_cast<uint32_t>(img.width) * 3; pad < stride; ++pad) v.push_back(0);
  }
  return v;
}

bool read_file(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Reads the whole stream as bytes; binary mode keeps line endings unchanged.
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool write_file_if_changed(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> old;
  std::error_code ec;
  // A missing or unreadable file simply falls through to a fresh write.
  if (read_file(path, old) && old == bytes) {
    // Same bytes: keep the file but mark it fresh, or the build would rerun us every time.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ec);
    return !ec;
  }
  std::filesystem::path p(path);
  // A failure here is not returned at once; it shows up as the open of the temporary file failing.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  // Write beside the target and rename, so an interrupted build never leaves half a file.
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    // Writes happen inside this block, so the stream is flushed and closed before the rename.
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  // std::filesystem::rename replaces an existing target.
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace q4::assets
