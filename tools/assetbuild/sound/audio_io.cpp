/*
 * Reads and writes audio: little-endian 16-bit PCM WAV, built and parsed byte by byte, and Ogg
 * Vorbis through libvorbis and libvorbisfile. Samples travel as interleaved floats in Pcm; the WAV
 * writer quantises them with to_s16, and the WAV reader divides by 32768. write_ogg feeds the
 * encoder in chunks of frames and drains finished packets into pages as it goes, so pages are
 * written while encoding.
 */
#include "audio_io.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace q4::snd {
namespace {

void put16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xff));
  b.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& b, uint32_t v) {
  put16(b, static_cast<uint16_t>(v & 0xffff));
  put16(b, static_cast<uint16_t>(v >> 16));
}
// p[3] is widened before the 24-bit shift, so a high byte of 0x80 or more does not shift into
// int's sign bit.
uint32_t get32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Rounds to nearest and saturates: 1.0 gives 32767, -1.0 gives -32767, and values below about
// -1.00003 give -32768.
int16_t to_s16(float v) {
  long q = std::lround(v * 32767.0f);
  if (q > 32767) q = 32767;
  if (q < -32768) q = -32768;
  return static_cast<int16_t>(q);
}

}  // namespace

bool write_wav(const std::string& path, const Pcm& pcm, std::string& error) {
  // Two bytes per sample; the standard header that follows takes 44 bytes, and the RIFF size of 36
  // + data_bytes is the file size minus 8.
  uint32_t data_bytes = static_cast<uint32_t>(pcm.samples.size() * 2);
  std::string b;
  b.reserve(44 + data_bytes);
  b += "RIFF";
  put32(b, 36 + data_bytes);
  b += "WAVEfmt ";
  put32(b, 16);
  put16(b, 1);
  put16(b, static_cast<uint16_t>(pcm.channels));
  put32(b, static_cast<uint32_t>(pcm.rate));
  // Byte rate and block align: mono at 44100 Hz gives 88200 bytes per second and 2 bytes per
  // frame.
  put32(b, static_cast<uint32_t>(pcm.rate * pcm.channels * 2));
  put16(b, static_cast<uint16_t>(pcm.channels * 2));
  put16(b, 16);
  b += "data";
  put32(b, data_bytes);
  // The cast keeps the two's-complement bit pattern of the signed sample.
  for (float s : pcm.samples) put16(b, static_cast<uint16_t>(to_s16(s)));
  std::ofstream out(path, std::ios::binary);
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
  // Checks the stream after the write, so a file that could not be opened also ends up here.
  if (!out) {
    error = path + ": write failed";
    return false;
  }
  return true;
}

bool read_wav(const std::string& path, Pcm& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A header shorter than the 44-byte minimum, or a missing RIFF or WAVE tag, is rejected before
  // any chunk is read.
  if (d.size() < 44 || std::memcmp(d.data(), "RIFF", 4) || std::memcmp(d.data() + 8, "WAVE", 4)) {
    error = path + ": not a RIFF/WAVE file";
    return false;
  }
  size_t pos = 12;
  bool have_fmt = false;
  while (pos + 8 <= d.size()) {
    uint32_t len = get32(&d[pos + 4]);
    const unsigned char* body = &d[pos + 8];
    // Stops at a chunk that claims to run past the end of the file.
    if (pos + 8 + len > d.size()) break;
    if (!std::memcmp(&d[pos], "fmt ", 4) && len >= 16) {
      // Requires format tag 1 (PCM) and 16 bits per sample at offset 14.
      if (get16(body) != 1 || get16(body + 14) != 16) {
        error = path + ": not 16-bit PCM";
        return false;
      }
      out.channels = get16(body + 2);
      out.rate = static_cast<int>(get32(body + 4));
      have_fmt = true;
    } else if (!std::memcmp(&d[pos], "data", 4) && have_fmt) {
      out.samples.resize(len / 2);
      for (size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = static_cast<int16_t>(get16(body + 2 * i)) / 32768.0f;
      return true;
    }
    // RIFF chunks are padded to an even length.
    pos += 8 + len + (len & 1);
  }
  error = path + ": no fmt/data chunk";
  return false;
}

bool write_ogg(const std::string& path, const Pcm& pcm, float quality, uint32_t serial,
               const std::string& title, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = path + ": cannot create";
    return false;
  }
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, pcm.channels, pcm.rate, quality) != 0) {
    error = "vorbis encoder refused the settings";
    std::fclose(f);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", title.c_str());
  vorbis_comment_add_tag(&vc, "ALBUM", "Quorvan4");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, static_cast<int>(serial));
  ogg_packet h0, h1, h2;
  // The three header packets are flushed onto their own pages before any audio page.
  vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
  ogg_stream_packetin(&os, &h0);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_page og;
  bool ok = true;
  // After the first short write, ok stays false and the && skips every later write.
  auto write_page = [&](const ogg_page& p) {
    ok = ok && std::fwrite(p.header, 1, p.header_len, f) == static_cast<size_t>(p.header_len);
    ok = ok && std::fwrite(p.body, 1, p.body_len, f) == static_cast<size_t>(p.body_len);
  };
  while (ogg_stream_flush(&os, &og)) write_page(og);

  const size_t frames = pcm.frames();
  const size_t chunk = 4096;
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    size_t n = std::min(chunk, frames - done);
    // Once every frame has been sent, wrote(0) marks the end of the stream; this pass drains the
    // last blocks, and the check at the bottom ends the loop even if no end-of-stream page came
    // out.
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < pcm.channels; ++c) buf[c][i] = pcm.samples[(done + i) * pcm.channels + c];
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          write_page(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    if (n == 0) eos = true;
  }
  while (ogg_stream_flush(&os, &og)) write_page(og);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // A failed close also counts as a write failure.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) error = path + ": write failed";
  return ok;
}

bool read_ogg(const std::string& path, Pcm& out, std::string& error) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) {
    error = path + ": not an Ogg Vorbis stream";
    return false;
  }
  // -1 asks for the info of the current link of the stream.
  vorbis_info* vi = ov_info(&vf, -1);
  out.rate = static_cast<int>(vi->rate);
  out.channels = vi->channels;
  out.samples.clear();
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    // Returns frames per channel, 0 at the end and a negative value on error; the planar buffers
    // are re-interleaved into out.samples.
    long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n < 0) {
      error = path + ": decode error";
      ov_clear(&vf);
      return false;
    }
    if (n == 0) break;
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][i]);
  }
  ov_clear(&vf);
  return true;
}

}  // namespace q4::snd
