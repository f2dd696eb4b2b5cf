// What the sound back ends share: a sound file's length without decoding it, and where a voice
// is by the clock. Without a device (or without SDL at all) a sound's buffers keep time this
// way, so the game gets the same "still playing" answers with or without sound.
#pragma once
#include <string>
#include <vector>

namespace q4::plat {

// The whole file; false when it cannot be opened or read.
bool read_whole_file(const std::string& path, std::vector<unsigned char>& out);

// Milliseconds of audio in a PCM WAV or Ogg Vorbis file; -1 for anything else.
int sound_length_ms(const std::vector<unsigned char>& file);

// Where a voice started at start_ms, offset_ms into the sound, is at now: once through, then
// round the loop part (from loop_ms; the whole sound when that is at or past the end).
int clock_position_ms(int length_ms, int loop_ms, bool loop, int offset_ms, int start_ms, int now);

}  // namespace q4::plat
