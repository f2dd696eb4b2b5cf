#include "platform/sound_clock.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace q4::plat {
namespace {

uint16_t le16(const unsigned char* p) { return (uint16_t)(p[0] | p[1] << 8); }
uint32_t le32(const unsigned char* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
uint64_t le64(const unsigned char* p) { return (uint64_t)le32(p) | (uint64_t)le32(p + 4) << 32; }

// Length of an Ogg Vorbis stream without decoding it: the sample rate comes from the
// identification header, the sample count from the granule position of the stream's last page.
int ogg_length_ms(const std::vector<unsigned char>& f) {
  const size_t n = f.size();
  if (n < 28 || std::memcmp(f.data(), "OggS", 4) != 0) return -1;
  const size_t body = 27 + (size_t)f[26];
  if (body + 16 > n || std::memcmp(&f[body], "\x01vorbis", 7) != 0) return -1;
  const uint32_t rate = le32(&f[body + 12]);
  const uint32_t serial = le32(&f[14]);
  if (rate == 0) return -1;
  for (size_t i = n - 27 + 1; i-- > 0;) {
    if (f[i] != 'O' || std::memcmp(&f[i], "OggS", 4) != 0 || f[i + 4] != 0) continue;
    if (le32(&f[i + 14]) != serial) continue;
    const uint64_t granule = le64(&f[i + 6]);
    if (granule == ~(uint64_t)0) continue;  // a page where no packet ends
    return (int)std::min<uint64_t>(granule * 1000 / rate, INT32_MAX);
  }
  return -1;
}

// Whole sample frames of the data chunk (as much of it as the file holds) at the format's rate.
// Only uncompressed formats: integer PCM, float, and their extensible form.
int wav_length_ms(const std::vector<unsigned char>& f) {
  const size_t n = f.size();
  uint32_t rate = 0;
  uint16_t block = 0;
  bool format_known = false;
  for (size_t at = 12; at + 8 <= n;) {
    const uint32_t size = le32(&f[at + 4]);
    const size_t body = at + 8;
    if (std::memcmp(&f[at], "fmt ", 4) == 0) {
      if (size < 16 || body + 16 > n) return -1;
      const uint16_t tag = le16(&f[body]);
      if (tag != 1 && tag != 3 && tag != 0xFFFE) return -1;
      rate = le32(&f[body + 4]);
      block = le16(&f[body + 12]);
      format_known = true;
    } else if (std::memcmp(&f[at], "data", 4) == 0) {
      if (!format_known || rate == 0 || block == 0) return -1;
      const uint64_t bytes = std::min<uint64_t>(size, n - body);
      return (int)std::min<uint64_t>(bytes / block * 1000 / rate, INT32_MAX);
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return -1;
}

}  // namespace

bool read_whole_file(const std::string& path, std::vector<unsigned char>& out) {
  FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return false;
  bool ok = std::fseek(fp, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(fp) : -1;
  ok = ok && size >= 0 && std::fseek(fp, 0, SEEK_SET) == 0;
  if (ok) {
    out.resize((size_t)size);
    ok = size == 0 || std::fread(out.data(), 1, (size_t)size, fp) == (size_t)size;
  }
  std::fclose(fp);
  return ok;
}

int sound_length_ms(const std::vector<unsigned char>& f) {
  if (f.size() >= 12 && std::memcmp(f.data(), "RIFF", 4) == 0 && std::memcmp(&f[8], "WAVE", 4) == 0)
    return wav_length_ms(f);
  if (f.size() >= 4 && std::memcmp(f.data(), "OggS", 4) == 0) return ogg_length_ms(f);
  return -1;
}

int clock_position_ms(int length_ms, int loop_ms, bool loop, int offset_ms, int start_ms, int now) {
  const long long elapsed = (long long)offset_ms + std::max(0, now - start_ms);
  if (elapsed < length_ms) return (int)elapsed;
  if (!loop) return length_ms;
  const int from = loop_ms < length_ms ? loop_ms : 0;
  const int span = length_ms - from;
  if (span <= 0) return 0;
  return from + (int)((elapsed - length_ms) % span);
}

}  // namespace q4::plat
