// Sound playback on SDL2_mixer.
//
// A sound owns one mixer channel per playback buffer and uses them in turn, so it can overlap
// itself. Without an audio device (none present, or a headless run) nothing is opened: the
// buffers keep time by the platform clock and the sound's length, so the game gets the same
// handles and the same "still playing" answers with or without sound.
//
// Compressed sounds (load mode 2) keep their file bytes and are decoded by a worker thread, so
// loading a two-minute track costs a file read; a play that comes before its decode is
// finished starts as soon as the decode is done, without stalling the frame.
//
// Ogg Vorbis tracks already at the mixer's rate and layout (the music) are not decoded whole:
// a two-minute track is 20 MB of samples. Their channel plays a chunk of silence of the track's
// length that costs no memory (a read-only zero mapping), and an effect on the channel fills
// it with the track, decoded as it plays. Lengths, offsets, loops and volume stay the mixer's.
#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/platform_stats.h"
#include "platform/sound_clock.h"

namespace q4 {
namespace plat {
namespace {

constexpr int kHandleBase = 0x4000;  // never 0: the game's sound slots use 0 for "empty"
constexpr int kMaxBuffers = 16;
constexpr int kMaxChannels = 512;
constexpr int kMixRate = 44100;

// A compressed sound on its way to samples. Guarded by Audio::mu except `bytes`, which
// belongs to the worker once taken off the queue.
struct Decode {
  std::vector<unsigned char> bytes;
  bool cancelled = false;
  bool done = false;
};

// A voice's decoder of a streamed track. Once its channel plays, it is touched only under the
// mixer's lock (the effect and its end callback).
struct Stream {
  const std::vector<unsigned char>* file = nullptr;
  size_t read_at = 0;  // of the decoder's reads in file
  OggVorbis_File vf{};
  bool open = false;
  long long frame = 0;    // next frame of the track to write
  long long decoded = 0;  // where the decoder stands
  bool loop = false;
  const std::atomic<long long>* loop_frame = nullptr;
  long long frames = 0;   // of the whole track
};

struct Voice {  // one playback buffer
  int channel = -1;      // mixer channel, -1 without a device
  bool active = false;   // started and not stopped since
  bool deferred = false; // asked to play before its sound was decoded
  bool loop = false;
  int start_ms = 0;      // clock when it started
  int offset_ms = 0;     // where in the sound it started
  int resume_ms = 0;     // where a stop left it, for a play that is not from the top
  Mix_Chunk view{};      // the sound from offset_ms on; touched only while the channel is halted
  std::unique_ptr<Stream> stream;  // streamed tracks only
};

struct Sound {
  int length_ms = 0;
  int volume = 255;
  int loop_ms = 0;
  int next = 0;
  std::vector<Voice> voices;
  Mix_Chunk* pcm = nullptr;
  std::shared_ptr<Decode> decode;
  // Views of the loop part; the mixer may still read an old one, so they live as long as the sound.
  std::vector<std::unique_ptr<Mix_Chunk>> loop_views;
  Mix_Chunk* loop_view = nullptr;
  // Streamed tracks: the file, their length in frames, where loops go back to; pcm is silence.
  std::vector<unsigned char> file;
  bool streamed = false;
  long long frames = 0;
  std::atomic<long long> loop_frame{0};
};

struct Audio {
  std::mutex mu;
  bool device = false;
  int load_mode = 0;
  int rate = kMixRate;
  int frame_bytes = 4;
  Uint16 format = AUDIO_S16SYS;
  int channel_count = 2;
  int next_handle = kHandleBase;  // handles are never reused, even across restarts
  std::map<int, std::unique_ptr<Sound>> sounds;
  std::vector<int> free_channels;
  int channels = 0;
  // decoder
  std::thread worker;
  std::condition_variable cv, idle;
  std::deque<std::pair<int, std::shared_ptr<Decode>>> queue;
  int decoding = 0;
  bool stopping = false;

  // Stops and joins the decoder; `lk` holds `mu` before and after.
  void stop_worker(std::unique_lock<std::mutex>& lk) {
    if (!worker.joinable()) return;
    stopping = true;
    cv.notify_all();
    lk.unlock();
    worker.join();
    lk.lock();
  }

  // Reached when the program exits without shutting the platform down (Xlib exits the process
  // when the display goes away): the worker must be stopped first, or destroying the condition
  // it waits on blocks the exit for ever.
  ~Audio() {
    std::unique_lock<std::mutex> lk(mu);
    stop_worker(lk);
  }
};

Audio& audio() {
  static Audio a;
  return a;
}

// What a channel plays once its current chunk ends: the loop part of a looping sound. Read and
// cleared by the mixer's finished callback, which runs under the mixer's own lock.
std::array<std::atomic<Mix_Chunk*>, kMaxChannels> g_chain{};

void SDLCALL channel_finished(int channel) {
  if (channel < 0 || channel >= kMaxChannels) return;
  Mix_Chunk* next = g_chain[channel].exchange(nullptr);
  // Starting the loop part from here keeps the seam gapless: the mixer goes on filling the
  // same output block with the new chunk.
  if (next) Mix_PlayChannel(channel, next, -1);
}

// 0..255 to the mixer's 0..128, linear in amplitude; rounded up so that a quiet nonzero
// setting is never silent.
int mix_volume(int volume) { return (std::clamp(volume, 0, 255) * MIX_MAX_VOLUME + 254) / 255; }

Mix_Chunk* decode_bytes(const std::vector<unsigned char>& bytes) {
  return Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), (int)bytes.size()), 1);
}

// ---- streamed tracks ----

size_t vf_read(void* out, size_t size, size_t count, void* user) {
  Stream& st = *(Stream*)user;
  const size_t n = std::min(size * count, st.file->size() - st.read_at);
  std::memcpy(out, st.file->data() + st.read_at, n);
  st.read_at += n;
  return size ? n / size : 0;
}
int vf_seek(void* user, ogg_int64_t offset, int whence) {
  Stream& st = *(Stream*)user;
  const long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (long long)st.read_at
                                                                     : (long long)st.file->size();
  const long long to = base + offset;
  if (to < 0 || to > (long long)st.file->size()) return -1;
  st.read_at = (size_t)to;
  return 0;
}
long vf_tell(void* user) { return (long)((Stream*)user)->read_at; }
const ov_callbacks kMemoryCallbacks = {vf_read, vf_seek, nullptr, vf_tell};

bool stream_open(Stream& st) {
  if (st.open) return true;
  st.read_at = 0;
  if (ov_open_callbacks(&st, &st.vf, nullptr, 0, kMemoryCallbacks) != 0) return false;
  st.open = true;
  st.decoded = 0;
  return true;
}
void stream_close(Stream& st) {
  if (st.open) ov_clear(&st.vf);
  st.open = false;
}

// Frames of an Ogg Vorbis file the mixer can take as it is (its rate, 16-bit stereo); 0 when
// it must be decoded and converted whole.
long long streamable_frames(const Audio& a, const std::vector<unsigned char>& file) {
  if (a.format != AUDIO_S16SYS || a.channel_count != 2 || a.frame_bytes != 4) return 0;
  if (file.size() < 4 || std::memcmp(file.data(), "OggS", 4) != 0) return 0;
  Stream probe;
  probe.file = &file;
  if (!stream_open(probe)) return 0;
  const vorbis_info* info = ov_info(&probe.vf, -1);
  long long frames = 0;
  if (info && info->rate == a.rate && info->channels == 2 && ov_streams(&probe.vf) == 1)
    frames = std::max<long long>(0, ov_pcm_total(&probe.vf, -1));
  stream_close(probe);
  return frames;
}

// The channel's samples: the track from where the voice stands, round the loop part when it
// loops; silence past the end of a play that does not.
void SDLCALL stream_effect(int, void* out, int len, void* user) {
  Stream& st = *(Stream*)user;
  char* at = (char*)out;
  int left = len;
  constexpr int kBigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN;
  while (left >= 4) {
    if (st.frame >= st.frames) {
      if (!st.loop) break;
      const long long from = st.loop_frame->load();
      st.frame = from < st.frames ? from : 0;
    }
    if (!st.open && !stream_open(st)) break;
    if (st.decoded != st.frame) {
      if (ov_pcm_seek(&st.vf, st.frame) != 0) break;
      st.decoded = st.frame;
    }
    const long long room = (st.frames - st.frame) * 4;
    int bitstream = 0;
    const long got = ov_read(&st.vf, at, (int)std::min<long long>(left & ~3, room), kBigEndian, 2,
                             1, &bitstream);
    if (got == OV_HOLE) continue;  // a gap in the data: the decoder goes on after it
    if (got <= 0) {
      st.frame = st.decoded = st.frames;  // a damaged or short stream ends here
      if (!st.loop) break;
      continue;
    }
    at += got;
    left -= (int)got;
    st.frame += got / 4;
    st.decoded = st.frame;
  }
  if (left > 0) std::memset(at, 0, (size_t)left);
}

// Leaves the decoder closed once the channel stops: it is opened again at the next play.
void SDLCALL stream_done(int, void* user) { stream_close(*(Stream*)user); }

// The stand-in the mixer plays: frames x 4 bytes of silence that are never resident.
Mix_Chunk* silent_chunk(long long frames) {
  const size_t bytes = (size_t)frames * 4;
  if (bytes == 0 || bytes > 0x7FFFFFFFu) return nullptr;
  void* zero = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (zero == MAP_FAILED) return nullptr;
  auto* chunk = (Mix_Chunk*)SDL_malloc(sizeof(Mix_Chunk));
  if (!chunk) {
    munmap(zero, bytes);
    return nullptr;
  }
  *chunk = Mix_Chunk{0, (Uint8*)zero, (Uint32)bytes, MIX_MAX_VOLUME};
  return chunk;
}
void free_silent_chunk(Mix_Chunk* chunk) {
  munmap(chunk->abuf, chunk->alen);
  SDL_free(chunk);
}

Sound* find(int handle) {
  auto& s = audio().sounds;
  auto it = s.find(handle);
  return it == s.end() ? nullptr : it->second.get();
}

// ---- time ----

// Where a started voice is now, by the clock: once through, then round the loop part.
int position_ms(const Sound& s, const Voice& v, int now) {
  return clock_position_ms(s.length_ms, s.loop_ms, v.loop, v.offset_ms, v.start_ms, now);
}

bool uses_mixer(const Sound& s, const Voice& v) { return audio().device && s.pcm && v.channel >= 0; }

bool busy(const Sound& s, const Voice& v, int now) {
  if (!v.active) return false;
  if (v.deferred || v.loop) return true;  // loops end only when stopped
  if (uses_mixer(s, v)) return Mix_Playing(v.channel) != 0;
  return (long long)v.offset_ms + (now - v.start_ms) < s.length_ms;
}

// ---- mixer ----

size_t byte_offset(const Audio& a, const Mix_Chunk* pcm, int ms) {
  const size_t frames = (size_t)((long long)std::max(0, ms) * a.rate / 1000);
  return std::min<size_t>(frames * (size_t)a.frame_bytes, pcm->alen);
}

void halt(Voice& v) {
  if (!audio().device || v.channel < 0) return;
  g_chain[v.channel].store(nullptr);
  Mix_HaltChannel(v.channel);
}

// The view of the loop part for the current loop point (the whole sound for 0).
void update_loop_view(Sound& s) {
  Audio& a = audio();
  if (!s.pcm) return;
  if (s.streamed) {
    s.loop_frame.store(byte_offset(a, s.pcm, s.loop_ms < s.length_ms ? s.loop_ms : 0) / 4);
    return;
  }
  Mix_Chunk* old = s.loop_view;
  const size_t off = byte_offset(a, s.pcm, s.loop_ms < s.length_ms ? s.loop_ms : 0);
  if (off == 0) {
    s.loop_view = s.pcm;
  } else {
    auto view = std::make_unique<Mix_Chunk>();
    view->allocated = 0;
    view->abuf = s.pcm->abuf + off;
    view->alen = s.pcm->alen - (Uint32)off;
    view->volume = MIX_MAX_VOLUME;
    s.loop_view = view.get();
    s.loop_views.push_back(std::move(view));
  }
  // Voices still on their first pass pick up the new loop part when they get there.
  if (old && old != s.loop_view)
    for (Voice& v : s.voices)
      if (v.channel >= 0) {
        Mix_Chunk* expected = old;
        g_chain[v.channel].compare_exchange_strong(expected, s.loop_view);
      }
}

void start_mixer(Sound& s, Voice& v) {
  Audio& a = audio();
  if (!uses_mixer(s, v)) return;
  halt(v);
  Mix_Chunk* first = s.pcm;
  const size_t off = byte_offset(a, s.pcm, v.offset_ms);
  if (off > 0 && off < s.pcm->alen) {
    v.view = Mix_Chunk{0, s.pcm->abuf + off, s.pcm->alen - (Uint32)off, MIX_MAX_VOLUME};
    first = &v.view;
  }
  Mix_Volume(v.channel, mix_volume(s.volume));
  if (s.streamed) {
    // The silence only keeps the time: a loop plays on for ever and the effect goes round.
    Stream& st = *v.stream;
    stream_close(st);
    st.frame = first == s.pcm ? 0 : (long long)(off / 4);  // where the stand-in starts
    st.loop = v.loop;
    // Opened (and moved to the start) here rather than in the mixer's callback, which must
    // keep up with the device.
    if (stream_open(st) && st.frame > 0 && ov_pcm_seek(&st.vf, st.frame) == 0) st.decoded = st.frame;
    if (Mix_RegisterEffect(v.channel, stream_effect, stream_done, &st) == 0) return;
    if (Mix_PlayChannel(v.channel, first, v.loop ? -1 : 0) < 0) Mix_UnregisterAllEffects(v.channel);
    return;
  }
  if (v.loop) g_chain[v.channel].store(s.loop_view);
  if (Mix_PlayChannel(v.channel, first, 0) < 0) g_chain[v.channel].store(nullptr);
}

bool decode_pending(const Sound& s) { return s.decode != nullptr; }

void start(Sound& s, Voice& v, int offset_ms, bool loop, int now) {
  halt(v);
  v.active = true;
  v.loop = loop;
  v.offset_ms = std::clamp(offset_ms, 0, std::max(0, s.length_ms));
  v.resume_ms = 0;
  v.start_ms = now;
  v.deferred = decode_pending(s);
  if (!v.deferred) start_mixer(s, v);
}

void stop(Sound& s, Voice& v, int now) {
  if (busy(s, v, now)) {
    int at = v.deferred ? v.offset_ms : position_ms(s, v, now);
    v.resume_ms = (!v.loop && at >= s.length_ms) ? 0 : at;
  }
  v.active = false;
  v.deferred = false;
  halt(v);
}

// Samples have arrived (or the decode failed: the sound then keeps time silently).
void install(Sound& s, Mix_Chunk* pcm) {
  Audio& a = audio();
  s.decode.reset();
  s.pcm = pcm;
  if (pcm) {
    s.length_ms = (int)((long long)(pcm->alen / (Uint32)a.frame_bytes) * 1000 / a.rate);
    update_loop_view(s);
  }
  const int now = GetMilliseconds();
  for (Voice& v : s.voices)
    if (v.active && v.deferred) {
      v.deferred = false;
      v.start_ms = now;
      start_mixer(s, v);
    }
}

void worker_main() {
  // Decoding ahead must not slow the frame loop (or start-up) on a machine with few cores.
  setpriority(PRIO_PROCESS, (id_t)syscall(SYS_gettid), 10);
  Audio& a = audio();
  std::unique_lock<std::mutex> lk(a.mu);
  for (;;) {
    a.cv.wait(lk, [&] { return a.stopping || !a.queue.empty(); });
    if (a.stopping) break;
    auto [handle, job] = a.queue.front();
    a.queue.pop_front();
    if (job->cancelled) continue;
    ++a.decoding;
    lk.unlock();
    Mix_Chunk* pcm = decode_bytes(job->bytes);  // nobody else touches the bytes meanwhile
    lk.lock();
    --a.decoding;
    job->done = true;
    std::vector<unsigned char>().swap(job->bytes);
    Sound* s = job->cancelled ? nullptr : find(handle);
    if (s && s->decode == job) {
      if (!pcm) std::fprintf(stderr, "sound: cannot decode sound %d: %s\n", handle, Mix_GetError());
      install(*s, pcm);
    } else if (pcm) {
      Mix_FreeChunk(pcm);
    }
    if (a.queue.empty() && a.decoding == 0) a.idle.notify_all();
  }
}

void reserve_channels(Sound& s) {
  Audio& a = audio();
  for (Voice& v : s.voices) {
    if (a.free_channels.empty() && a.channels < kMaxChannels) {
      const int grown = std::min(kMaxChannels, a.channels + std::max<int>(8, (int)s.voices.size()));
      Mix_AllocateChannels(grown);
      for (int ch = grown - 1; ch >= a.channels; --ch) a.free_channels.push_back(ch);
      a.channels = grown;
    }
    // Past the limit a buffer stays silent but still keeps time.
    if (a.free_channels.empty()) break;
    v.channel = a.free_channels.back();
    a.free_channels.pop_back();
    Mix_Volume(v.channel, mix_volume(s.volume));
  }
}

void release(Sound& s) {
  Audio& a = audio();
  for (Voice& v : s.voices) {
    halt(v);
    if (v.channel >= 0) a.free_channels.push_back(v.channel);
    v.channel = -1;
  }
  if (s.decode) {
    s.decode->cancelled = true;
    s.decode.reset();
  }
  if (s.pcm && s.streamed) {
    for (Voice& v : s.voices)
      if (v.stream) stream_close(*v.stream);
    free_silent_chunk(s.pcm);
  } else if (s.pcm) {
    Mix_FreeChunk(s.pcm);
  }
  s.pcm = nullptr;
}

}  // namespace

int audio_init() {
  Audio& a = audio();
  std::lock_guard<std::mutex> lk(a.mu);
  a.device = false;
  a.load_mode = 0;
  a.stopping = false;
  // Tests and tools run without a device so that timing follows the virtual clock.
  if (core().headless) return 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "sound: no audio (%s); playing silently\n", SDL_GetError());
    return 0;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(kMixRate, AUDIO_S16SYS, 2, 1024) != 0) {
    std::fprintf(stderr, "sound: no audio device (%s); playing silently\n", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  int rate = kMixRate, channels = 2;
  Uint16 format = AUDIO_S16SYS;
  Mix_QuerySpec(&rate, &format, &channels);
  a.rate = rate > 0 ? rate : kMixRate;
  a.frame_bytes = std::max(1, SDL_AUDIO_BITSIZE(format) / 8 * channels);
  a.format = format;
  a.channel_count = channels;
  a.channels = Mix_AllocateChannels(0);
  a.free_channels.clear();
  for (auto& c : g_chain) c.store(nullptr);
  Mix_ChannelFinished(channel_finished);
  a.device = true;
  a.worker = std::thread(worker_main);
  return 0;
}

void audio_shutdown() {
  Audio& a = audio();
  std::unique_lock<std::mutex> lk(a.mu);
  a.stop_worker(lk);
  for (auto& [handle, s] : a.sounds) release(*s);
  a.sounds.clear();
  a.queue.clear();
  a.free_channels.clear();
  a.channels = 0;
  a.decoding = 0;
  a.idle.notify_all();
  if (a.device) {
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  for (auto& c : g_chain) c.store(nullptr);
  a.device = false;
  a.stopping = false;
  a.load_mode = 0;
}

AudioStats audio_stats() {
  Audio& a = audio();
  std::lock_guard<std::mutex> lk(a.mu);
  AudioStats st;
  st.device = a.device;
  st.sounds = (int)a.sounds.size();
  for (auto& [handle, s] : a.sounds) {
    for (const Voice& v : s->voices) st.channels += v.channel >= 0;
    if (s->streamed) st.bytes += (long long)s->file.size();
    else if (s->pcm) st.bytes += s->pcm->alen;
    if (s->decode) {
      st.bytes += (long long)s->decode->bytes.size();
      ++st.pending_decodes;
    }
  }
  return st;
}

void audio_wait_decodes() {
  Audio& a = audio();
  std::unique_lock<std::mutex> lk(a.mu);
  a.idle.wait(lk, [&] { return !a.worker.joinable() || (a.queue.empty() && a.decoding == 0); });
}

}  // namespace plat

using plat::audio;

// 2 keeps compressed sounds compressed until they are needed; 0 decodes while loading.
int SetSoundLoadMode(int mode) {
  std::lock_guard<std::mutex> lk(audio().mu);
  audio().load_mode = mode;
  return 0;
}

int LoadSound(const char* file, int buffers, int) {
  if (!file) return -1;
  auto& a = audio();
  std::vector<unsigned char> bytes;
  if (!plat::read_whole_file(plat::resolve(file), bytes)) return -1;
  const int length = plat::sound_length_ms(bytes);
  if (length < 0) {
    std::fprintf(stderr, "sound: not a WAV or Ogg Vorbis file: %s\n", file);
    return -1;
  }
  auto s = std::make_unique<plat::Sound>();
  s->length_ms = length;
  s->voices.resize((size_t)std::clamp(buffers, 1, plat::kMaxBuffers));
  std::lock_guard<std::mutex> lk(a.mu);
  const int handle = a.next_handle;
  const long long stream_frames = a.device ? plat::streamable_frames(a, bytes) : 0;
  Mix_Chunk* silence = stream_frames > 0 ? plat::silent_chunk(stream_frames) : nullptr;
  if (silence) {
    s->streamed = true;
    s->frames = stream_frames;
    s->file = std::move(bytes);
    for (plat::Voice& v : s->voices) {
      v.stream = std::make_unique<plat::Stream>();
      v.stream->file = &s->file;
      v.stream->frames = stream_frames;
      v.stream->loop_frame = &s->loop_frame;
    }
    plat::install(*s, silence);
    plat::reserve_channels(*s);
  } else if (a.device) {
    if (a.load_mode == 0) {
      s->pcm = plat::decode_bytes(bytes);
      if (!s->pcm) {
        std::fprintf(stderr, "sound: cannot decode %s: %s\n", file, Mix_GetError());
        return -1;
      }
      plat::install(*s, s->pcm);
    } else {
      s->decode = std::make_shared<plat::Decode>();
      s->decode->bytes = std::move(bytes);
      a.queue.emplace_back(handle, s->decode);
      a.cv.notify_one();
    }
    plat::reserve_channels(*s);
  }
  ++a.next_handle;
  a.sounds.emplace(handle, std::move(s));
  return handle;
}

int PlaySoundHandle(int handle, int play_type, int from_top) {
  auto& a = audio();
  std::lock_guard<std::mutex> lk(a.mu);
  plat::Sound* s = plat::find(handle);
  if (!s) return -1;
  const int now = GetMilliseconds();
  plat::Voice& v = s->voices[(size_t)s->next];
  const bool loop = play_type == PLAY_LOOP;
  if (plat::busy(*s, v, now)) {
    if (!from_top) return 0;
    plat::start(*s, v, 0, loop, now);
  } else {
    plat::start(*s, v, from_top ? 0 : v.resume_ms, loop, now);
  }
  s->next = (s->next + 1) % (int)s->voices.size();
  if (v.deferred) {
    // Wanted now: decode it before anything merely preloaded.
    auto it = std::find_if(a.queue.begin(), a.queue.end(),
                           [&](const auto& job) { return job.first == handle; });
    if (it != a.queue.end() && it != a.queue.begin()) {
      auto job = *it;
      a.queue.erase(it);
      a.queue.push_front(job);
    }
  }
  return 0;
}

int StopSoundHandle(int handle) {
  auto& a = audio();
  std::lock_guard<std::mutex> lk(a.mu);
  plat::Sound* s = plat::find(handle);
  if (!s) return -1;
  const int now = GetMilliseconds();
  for (plat::Voice& v : s->voices) plat::stop(*s, v, now);
  return 0;
}

int IsSoundPlaying(int handle) {
  auto& a = audio();
  std::lock_guard<std::mutex> lk(a.mu);
  plat::Sound* s = plat::find(handle);
  if (!s) return 0;
  const int now = GetMilliseconds();
  for (const plat::Voice& v : s->voices)
    if (plat::busy(*s, v, now)) return 1;
  return 0;
}

int SetSoundVolume(int volume, int handle) {
  auto& a = audio();
  std::lock_guard<std::mutex> lk(a.mu);
  plat::Sound* s = plat::find(handle);
  if (!s) return -1;
  s->volume = std::clamp(volume, 0, 255);
  for (const plat::Voice& v : s->voices)
    if (v.channel >= 0) Mix_Volume(v.channel, plat::mix_volume(s->volume));
  return 0;
}

// A loop point at or past the end loops the whole sound.
int SetSoundLoopPoint(int milliseconds, int handle) {
  auto& a = audio();
  std::lock_guard<std::mutex> lk(a.mu);
  plat::Sound* s = plat::find(handle);
  if (!s) return -1;
  s->loop_ms = std::max(0, milliseconds);
  plat::update_loop_view(*s);
  return 0;
}

int DeleteSound(int handle, int) {
  auto& a = audio();
  std::lock_guard<std::mutex> lk(a.mu);
  auto it = a.sounds.find(handle);
  if (it == a.sounds.end()) return -1;
  plat::release(*it->second);
  a.queue.erase(std::remove_if(a.queue.begin(), a.queue.end(),
                               [&](const auto& job) { return job.first == handle; }),
                a.queue.end());
  a.sounds.erase(it);
  if (a.queue.empty() && a.decoding == 0) a.idle.notify_all();
  return 0;
}

}  // namespace q4
