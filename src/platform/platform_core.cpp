// Start and stop, the clock, input dispatch, files and the program's exit.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/shell.h"
#include "platform/sjis.h"

namespace q4 {
namespace plat {

Core& core() {
  static Core c;
  return c;
}

// The folder of the running program, from the kernel's link to it.
static std::string program_folder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::string dir = ec || !exe.has_parent_path() ? "./" : exe.parent_path().string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

static bool is_folder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static std::string with_slash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

void locate_root() {
  Core& c = core();
  if (!c.root.empty()) return;
  c.root = program_folder();
  c.installed = false;
#ifdef Q4_INSTALLED_DATA
  // The portable folder has its data beside the program; an installed program finds it at
  // the same place relative to itself whatever the prefix (or DESTDIR) was.
  if (!is_folder(c.root + "data")) {
    std::error_code ec;
    auto data = std::filesystem::canonical(c.root + Q4_INSTALLED_DATA, ec);
    if (!ec && is_folder(data.string() + "/data")) {
      c.root = with_slash(data.string());
      c.installed = true;
    }
  }
#endif
}

// The user's data folder by the XDG rules: $XDG_DATA_HOME if it is an absolute path (a
// relative one is to be ignored), else ~/.local/share; empty without a home.
static std::string user_data_folder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return with_slash(xdg);
  const char* home = std::getenv("HOME");
  std::string dir = home && home[0] == '/' ? home : "";
  if (dir.empty())
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
      dir = pw->pw_dir;
  return dir.empty() ? dir : with_slash(dir) + ".local/share/";
}

std::string save_folder() {
  Core& c = core();
  if (!c.save_dir.empty()) return c.save_dir;
  locate_root();
  if (c.installed) {
    std::string base = user_data_folder();
    if (!base.empty()) return base + "quorvan4/";
  }
  return c.root + "save/";
}

static bool is_save_path(const std::string& p) { return p.compare(0, 5, "save/") == 0; }

std::string resolve(const char* game_path) {
  Core& c = core();
  locate_root();
  std::string p = game_path ? game_path : "";
  for (char& ch : p)
    if (ch == '\\') ch = '/';
  if (!p.empty() && p[0] == '/') return p;
  if (is_save_path(p)) return save_folder() + p.substr(5);
  return c.root + p;
}

// Where a save file shipped with the game is, when the save folder is elsewhere; "" if not.
static std::string shipped_save_file(const char* game_path) {
  std::string p = game_path ? game_path : "";
  for (char& ch : p)
    if (ch == '\\') ch = '/';
  if (!is_save_path(p)) return "";
  std::string shipped = core().root + p;
  return shipped == resolve(game_path) ? "" : shipped;
}

std::string utf8(const char* sjis) { return sjis_to_utf8(sjis ? sjis : ""); }

}  // namespace plat

using plat::core;

// ---- window and system ----

int InitPlatform() {
  auto& c = core();
  if (c.started) return 0;
  plat::locate_root();
  if (plat::video_init() != 0) return -1;
  if (plat::text_init() != 0) {
    plat::video_shutdown();
    return -1;
  }
  plat::audio_init();
  c.started = true;
  c.window_closed = false;
  return 0;
}

void ShutdownPlatform() {
  auto& c = core();
  if (!c.started) return;
  plat::audio_shutdown();
  plat::text_shutdown();
  plat::video_shutdown();
  c.started = false;
}

int ProcessMessage() {
  auto& c = core();
  if (!c.headless && !plat::video_pump_events()) c.window_closed = true;
  return c.window_closed ? -1 : 0;
}

// The logical screen is always 640 x 480 in 32-bit colour; other sizes are refused.
int SetScreenMode(int width, int height, int colour_bits, int refresh_rate) {
  if (width != 640 || height != 480) return -1;
  if (colour_bits != 16 && colour_bits != 24 && colour_bits != 32) return -1;
  return 0;
}

unsigned MakeColor(int r, int g, int b) {
  return (unsigned)(std::clamp(r, 0, 255) << 16 | std::clamp(g, 0, 255) << 8 | std::clamp(b, 0, 255));
}

int SetUseArchive(int) { return 0; }
int SetArchiveExtension(const char*) { return 0; }
int SetArchiveKey(const char*) { return 0; }

// ---- timing ----

int GetMilliseconds() {
  auto& c = core();
  if (c.headless) return c.virtual_ms;
  static const auto start = std::chrono::steady_clock::now();
  return (int)std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now() - start)
      .count();
}

namespace {
std::atomic<long long> slept_us{0};
}  // namespace

// 0 asks for a short nap (a fraction of a millisecond): the end of a frame wait.
void SleepMilliseconds(int milliseconds) {
  auto& c = core();
  if (c.headless) {
    c.virtual_ms += milliseconds > 0 ? milliseconds : 1;
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  if (milliseconds <= 0)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  slept_us += std::chrono::duration_cast<std::chrono::microseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
}

long long SleptMicroseconds() { return slept_us.load(std::memory_order_relaxed); }

int GetLocalDateTime(int* year, int* month, int* day, int* hour, int* minute, int* second) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (!localtime_r(&now, &tm)) return -1;
  if (year) *year = tm.tm_year + 1900;
  if (month) *month = tm.tm_mon + 1;
  if (day) *day = tm.tm_mday;
  if (hour) *hour = tm.tm_hour;
  if (minute) *minute = tm.tm_min;
  if (second) *second = tm.tm_sec;
  return 0;
}

// ---- input ----

int IsKeyDown(int scan_code) {
  auto& c = core();
  if (c.headless) return (scan_code >= 0 && scan_code < 256 && c.scripted_keys[scan_code]) ? 1 : 0;
  return plat::video_key_down(scan_code);
}

int ReadInputMask() {
  auto& c = core();
  if (c.headless) return c.scripted_mask;
  return plat::video_input_mask();
}

const char* InputBitName(int bit) { return plat::input_bit_name(bit); }

// ---- files ----

namespace {
std::vector<FILE*>& open_files() {
  static std::vector<FILE*> files;
  return files;
}
FILE* file_of(int handle) {
  auto& f = open_files();
  if (handle < 0 || handle >= (int)f.size()) return nullptr;
  return f[handle];
}
// Only a plain file counts: a folder of the same name opens on Linux but reads nothing, and
// would pass for an empty file.
FILE* open_for_reading(const char* path) {
  FILE* fp = std::fopen(plat::resolve(path).c_str(), "rb");
  if (!fp && errno == ENOENT) {
    std::string shipped = plat::shipped_save_file(path);
    if (!shipped.empty()) fp = std::fopen(shipped.c_str(), "rb");
  }
  if (!fp) return nullptr;
  struct stat st {};
  if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(fp);
    return nullptr;
  }
  return fp;
}
}  // namespace

int OpenFile(const char* path) {
  FILE* fp = open_for_reading(path);
  if (!fp) return -1;
  auto& f = open_files();
  for (size_t i = 0; i < f.size(); ++i)
    if (!f[i]) {
      f[i] = fp;
      return (int)i;
    }
  f.push_back(fp);
  return (int)f.size() - 1;
}

int CloseFile(int handle) {
  FILE* fp = file_of(handle);
  if (!fp) return -1;
  std::fclose(fp);
  open_files()[handle] = nullptr;
  return 0;
}

int ReadByte(int handle) {
  FILE* fp = file_of(handle);
  if (!fp) return -1;
  int ch = std::fgetc(fp);
  return ch == EOF ? -1 : ch;
}

// Up to size - 1 bytes, up to the line end (CR LF, or a bare LF, consumed); a two-byte
// Shift-JIS character that does not fit whole is left for the next read.
int ReadLine(char* buffer, int size, int handle) {
  FILE* fp = file_of(handle);
  if (!fp || !buffer || size <= 0) return -1;
  int len = 0;
  bool any = false;
  while (len < size - 1) {
    int ch = std::fgetc(fp);
    if (ch == EOF) break;
    any = true;
    if (ch == '\n') break;
    if (ch == '\r') {
      int next = std::fgetc(fp);
      if (next == '\n' || next == EOF) break;
      std::ungetc(next, fp);
      // a lone CR is kept as text
    }
    if (sjis_lead_byte((unsigned char)ch)) {
      if (len + 2 > size - 1) {
        std::ungetc(ch, fp);
        break;
      }
      int trail = std::fgetc(fp);
      buffer[len++] = (char)ch;
      if (trail == EOF) break;
      buffer[len++] = (char)trail;
      continue;
    }
    buffer[len++] = (char)ch;
  }
  buffer[len] = 0;
  if (!any) return -1;
  return len;
}

int ReadFileBytes(const char* path, void* buffer, int max_bytes) {
  FILE* fp = open_for_reading(path);
  if (!fp) return -1;
  size_t n = max_bytes > 0 ? std::fread(buffer, 1, (size_t)max_bytes, fp) : 0;
  // A read that failed part way is no file at all, not a short one.
  const bool failed = std::ferror(fp) != 0;
  std::fclose(fp);
  return failed ? -1 : (int)n;
}

int WriteFileAtomic(const char* path, const void* data, int size) {
  std::string target = plat::resolve(path);
  std::string temp = target + ".tmp";
  FILE* fp = std::fopen(temp.c_str(), "wb");
  if (!fp) return -1;
  int why = 0;  // the first failure's errno, kept for the caller's report
  auto check = [&](bool ok) {
    if (!ok && why == 0) why = errno ? errno : EIO;
  };
  check(size <= 0 || std::fwrite(data, 1, (size_t)size, fp) == (size_t)size);
  check(std::fflush(fp) == 0);
  check(fsync(fileno(fp)) == 0);
  check(std::fclose(fp) == 0);
  if (why == 0) check(std::rename(temp.c_str(), target.c_str()) == 0);
  if (why != 0) {
    std::remove(temp.c_str());
    errno = why;
    return -1;
  }
  return 0;
}

const char* HostPath(const char* path) {
  static thread_local std::string last;
  last = plat::resolve(path);
  return last.c_str();
}

// ---- where the game's files are ----

const char* DataFolder() {
  static thread_local std::string last;
  plat::locate_root();
  last = core().root;
  return last.c_str();
}

const char* SaveFolder() {
  static thread_local std::string last;
  last = plat::save_folder();
  return last.c_str();
}

int SetSaveFolder(const char* host_dir) {
  if (!host_dir || !*host_dir) return -1;
  std::filesystem::path dir = host_dir;
  if (dir.is_relative()) {
    std::error_code ec;
    auto here = std::filesystem::current_path(ec);
    if (ec) return -1;
    dir = here / dir;
  }
  core().save_dir = plat::with_slash(dir.lexically_normal().string());
  return 0;
}

int MakeSaveFolder() {
  std::string dir = plat::save_folder();
  // Each missing folder on the way, as mkdir -p would, but private: saves and screenshots are
  // nobody else's business.
  for (size_t at = 1; at <= dir.size(); ++at) {
    if (at < dir.size() && dir[at] != '/') continue;
    std::string part = dir.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  }
  if (!plat::is_folder(dir)) {
    errno = ENOTDIR;
    return -1;
  }
  return 0;
}

// ---- exit ----

namespace {
std::function<void(int)>& exit_handler() {
  static std::function<void(int)> handler;
  return handler;
}
}  // namespace

void set_exit_handler(std::function<void(int)> handler) { exit_handler() = std::move(handler); }

void exit_program(int status) {
  ShutdownPlatform();
  if (exit_handler()) exit_handler()(status);
  std::fflush(nullptr);
  std::exit(status);
}

}  // namespace q4
