// File formats: 16-bit PCM WAV in and out, Ogg Vorbis out and (for checks) in.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace q4::snd {

struct Pcm {
  int rate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved, -1..1
  size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// Quantises with rounding and saturates; the callers keep peaks below full scale.
bool write_wav(const std::string& path, const Pcm& pcm, std::string& error);
bool read_wav(const std::string& path, Pcm& out, std::string& error);

// Fixed serial number and comment block so two builds give identical bytes.
bool write_ogg(const std::string& path, const Pcm& pcm, float quality, uint32_t serial,
               const std::string& title, std::string& error);
bool read_ogg(const std::string& path, Pcm& out, std::string& error);

}  // namespace q4::snd
