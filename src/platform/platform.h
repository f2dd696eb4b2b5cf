// The game's only door to the machine: window, drawing, input, sound, files, clock.
// Handles are ints, -1 on failure; other results are 0 or -1 unless said.
// Texts handed in are Shift-JIS bytes, as the game keeps them.
#pragma once
#include <cstdint>

namespace q4 {

// ---- window and system ----
int InitPlatform();
void ShutdownPlatform();
int ProcessMessage();  // negative once the window was closed
int ChangeWindowMode(int windowed);  // 1 windowed, 0 full screen
int SetWindowTitle(const char* text);
int SetWindowResizable(int flag);
int SetWindowScale(double scale);
int SetScreenMode(int width, int height, int colour_bits, int refresh_rate);
int GetVideoMemory(int* total_bytes, int* free_bytes);
// 0 when nobody will see or record the frames (a headless replay check): drawing that only
// makes the picture may then be left out. Anything else drawing changes must still be done.
int PicturesWanted();
int SetUseArchive(int flag);
int SetArchiveExtension(const char* ext);
int SetArchiveKey(const char* key);

// ---- timing ----
int GetMilliseconds();
int GetLocalDateTime(int* year, int* month, int* day, int* hour, int* minute, int* second);
// Gives the processor back for a while; 0 is a short nap (headless: the virtual clock moves on).
void SleepMilliseconds(int milliseconds);
// Wall time spent in SleepMilliseconds so far, in microseconds (0 headless): what a frame
// waited, for tools that time the rest of it.
long long SleptMicroseconds();

// ---- input ----
// Scan codes the game asks about.
enum : int { KEY_ESCAPE = 1, KEY_Q = 16, KEY_RETURN = 28, KEY_SPACE = 57 };
enum : int {
  PAD_DOWN = 0x1, PAD_LEFT = 0x2, PAD_RIGHT = 0x4, PAD_UP = 0x8,
  PAD_Z = 0x10, PAD_X = 0x20, PAD_C = 0x40, PAD_A = 0x80, PAD_S = 0x100, PAD_D = 0x200,
  PAD_Q = 0x400, PAD_W = 0x800, PAD_ESC = 0x1000, PAD_SPACE = 0x2000,
};
int IsKeyDown(int scan_code);
int ReadInputMask();
// What gives one button bit of the mask: the first key bound to it and the controller button,
// as "Z / PAD A"; "" for a bit nothing gives.
const char* InputBitName(int bit);

// ---- where the game's files are ----
// Game paths are relative to the data root, backslash separated; "save\\..." paths are in the
// save folder instead. The data root is the program's own folder when the data sits beside it
// (the portable game folder), else the installed data folder. The save folder is the data root's
// "save" in the portable folder, else $XDG_DATA_HOME/quorvan4 (~/.local/share/quorvan4).
// A save file missing from the save folder is read from the data root's "save" if it is there
// (files shipped with the game, such as the attract demo).
const char* DataFolder();  // host path, ending with '/'
const char* SaveFolder();  // host path, ending with '/'
// Another save folder, before anything is read; a relative path is taken from the current
// folder. -1 for an empty path or when the current folder is unknown.
int SetSaveFolder(const char* host_dir);
// Creates the save folder with any missing parents (new folders private to the user); 0 when
// it is there afterwards, else -1 with errno telling why.
int MakeSaveFolder();

// ---- files ----
// Only plain files open: a folder or an unreadable file is -1, as a missing one.
int OpenFile(const char* path);
int CloseFile(int handle);
int ReadLine(char* buffer, int size, int handle);  // length, -1 at end of file
int ReadByte(int handle);                         // 0..255, -1 at end of file
// Whole-file helpers for the save files: bytes read (up to max) or -1 when it cannot be opened
// or read; a write replaces the file atomically (temporary file, then rename), 0 or -1 with
// errno telling why and the old file untouched.
int ReadFileBytes(const char* path, void* buffer, int max_bytes);
int WriteFileAtomic(const char* path, const void* data, int size);
// Host path of a game path, for the rare caller that needs one (screenshots, replays).
const char* HostPath(const char* path);

// ---- images ----
int LoadSprite(const char* file, int flag = 0);
int LoadSpriteSheet(const char* file, int total, int columns, int rows, int cell_w, int cell_h,
                    int* out_handles, int flag = 0);
int MakeSubSprite(int x, int y, int width, int height, int source);
int DeleteSprite(int handle, int flag = 0);
int DeleteAllSprites(int flag = 0);
int SetSplitTextures(int flag);
int GetSpriteSize(int handle, int* width, int* height);

// ---- drawing ----
enum : int { DRAW_BACK_BUFFER = -2, DRAW_FRONT_BUFFER = -3 };
enum : int { BLEND_NONE = 0, BLEND_ALPHA = 1, BLEND_ADD = 2 };
int ClearScreen();
int SetDrawTarget(int target);
int FlipScreen();
int SetClipRect(int x1, int y1, int x2, int y2);
unsigned MakeColor(int r, int g, int b);
int SetBlendMode(int mode, int param);
int SetDrawTint(int r, int g, int b);
int DrawSprite(int x, int y, int handle, int transparent);
int DrawSpriteRotated(int cx, int cy, double scale, double angle, int handle, int transparent,
                      int mirror);
int DrawLineSegment(int x1, int y1, int x2, int y2, unsigned colour, int thickness);
int DrawSystemText(int x, int y, const char* text, unsigned colour, unsigned edge_colour);
int SetTextSize(int pixels);
int SaveScreenRegion(int x1, int y1, int x2, int y2, const char* file, int, int, int);

// ---- sound ----
enum : int { PLAY_ONCE = 1, PLAY_LOOP = 3 };
int SetSoundLoadMode(int mode);
int LoadSound(const char* file, int buffers, int = -1);
int PlaySoundHandle(int handle, int play_type, int from_top);
int StopSoundHandle(int handle);
int IsSoundPlaying(int handle);
int SetSoundVolume(int volume, int handle);
int SetSoundLoopPoint(int milliseconds, int handle);
int DeleteSound(int handle, int flag = 0);

// ---- message boxes ----
// Yes/No question: 1 for Yes, 0 for No; No also where no box can be drawn (headless, a driver
// named that shows nothing, no font). ASK_CLOSED: the box was closed or the program was told to
// quit (SIGTERM) without an answer. ASK_NO_DISPLAY: the display could not be reached (the reason
// is on standard error).
enum : int { ASK_NO_DISPLAY = -1, ASK_CLOSED = -2 };
int AskYesNo(const char* text, const char* title);
// OK notice. Without a display: written to standard error.
void ShowNotice(const char* text, const char* title);

}  // namespace q4
