// Placeholder until the SDL audio and text back ends land: silence, no text.
#include "app/platform.h"
#include "app/platform_internal.h"

namespace q4 {
namespace plat {
int audio_init() { return 0; }
void audio_shutdown() {}
int text_init() { return 0; }
void text_shutdown() {}
}  // namespace plat
int SetSoundLoadMode(int) { return 0; }
int LoadSound(const char*, int, int) { return -1; }
int PlaySoundHandle(int, int, int) { return -1; }
int StopSoundHandle(int) { return -1; }
int IsSoundPlaying(int) { return 0; }
int SetSoundVolume(int, int) { return -1; }
int SetSoundLoopPoint(int, int) { return -1; }
int DeleteSound(int, int) { return -1; }
int DrawSystemText(int x, int y, const char* text, unsigned, unsigned) {
  headless::DrawRecord r; r.op = headless::DrawRecord::Text; r.x = x; r.y = y; r.text = text ? text : "";
  plat::note_draw(r); return 0;
}
int SetTextSize(int) { return 0; }
}  // namespace q4
