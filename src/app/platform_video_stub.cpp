// Placeholder until the SDL video back end lands: headless-only behaviour.
#include "app/platform.h"
#include "app/platform_internal.h"

namespace q4 {
namespace plat {
// Succeeds only when the core was started headless; any windowed start gets -1, so it cannot come
// up without one.
int video_init() { return core().headless ? 0 : -1; }
void video_shutdown() {}
bool video_pump_events() { return true; }
SDL_Renderer* renderer() { return nullptr; }
void flush_batch() {}
const BlendState& blend_state() { static BlendState b; return b; }
int video_key_down(int) { return 0; }
int video_input_mask() { return 0; }
}  // namespace plat
// Only the windowed flag on the core's window state is kept, and success is always reported.
int ChangeWindowMode(int windowed) { plat::core().window.windowed = windowed != 0; return 0; }
int SetWindowTitle(const char*) { return 0; }
int SetWindowResizable(int) { return 0; }
int SetWindowScale(double) { return 0; }
int SetScreenMode(int, int, int, int) { return 0; }
// Either out-pointer may be null; each one given is set to 0.
int GetVideoMemory(int* t, int* f) { if (t) *t = 0; if (f) *f = 0; return 0; }
// Every load fails with -1, so later sprite draws carry negative handles.
int LoadSprite(const char*, int) { return -1; }
int LoadSpriteSheet(const char*, int, int, int, int, int, int* out, int) { return -1; }
int MakeSubSprite(int, int, int, int, int) { return -1; }
int DeleteSprite(int, int) { return -1; }
int DeleteAllSprites(int) { return 0; }
int SetSplitTextures(int) { return 0; }
int GetSpriteSize(int, int*, int*) { return -1; }
int ClearScreen() { ++plat::mutable_counters().clears; return 0; }
int SetDrawTarget(int) { return 0; }
// Each flip is counted, then runs the headless frame hook; that hook picks the next input, and
// anything it throws passes out through here.
int FlipScreen() { ++plat::mutable_counters().flips; headless::call_frame_hook(); return 0; }
int SetClipRect(int, int, int, int) { return 0; }
// Packs 0x00RRGGBB with no alpha, keeping the low byte of each channel: (255, 128, 300) gives
// 0xFF802C.
unsigned MakeColor(int r, int g, int b) { return (unsigned)((r & 255) << 16 | (g & 255) << 8 | (b & 255)); }
int SetBlendMode(int, int) { return 0; }
int SetDrawTint(int, int, int) { return 0; }
// The draw is recorded even for a negative handle, and only then reported as failed with -1.
int DrawSprite(int x, int y, int h, int) {
  headless::DrawRecord r; r.op = headless::DrawRecord::Sprite; r.handle = h; r.x = x; r.y = y;
  plat::note_draw(r); return h < 0 ? -1 : 0;
}
int DrawSpriteRotated(int cx, int cy, double s, double a, int h, int, int m) {
  headless::DrawRecord r; r.op = headless::DrawRecord::Rotated; r.handle = h; r.x = cx; r.y = cy;
  r.scale = s; r.angle = a; r.mirror = m; plat::note_draw(r); return h < 0 ? -1 : 0;
}
int DrawLineSegment(int, int, int, int, unsigned, int) { return 0; }
int SaveScreenRegion(int, int, int, int, const char*, int, int, int) { return -1; }
// The question is always answered 0.
int AskYesNo(const char*, const char*) { return 0; }
void ShowNotice(const char* text, const char* title) {}
namespace headless { int pixel(int, int) { return -1; } }
}  // namespace q4
