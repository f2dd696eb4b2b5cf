// Reaching the display. When the display SDL is pointed at does not answer, SDL quietly takes
// its invisible `offscreen` driver instead, and the game would run for ever with nothing on
// screen. So only a driver that shows something on the configured display is taken (unless the
// player named a driver), a display that does not answer is tried again for a short while (a
// busy X server refuses a connection now and then), and then the player is told why.
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/platform_video.h"

namespace q4::plat {
namespace {

constexpr int kRetryWindowMs = 2500;
constexpr int kFirstDelayMs = 50, kLongestDelayMs = 800;

const char* env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

const char* const kAdvice =
    "Start the game from a desktop session, or set DISPLAY to a running X server "
    "(WAYLAND_DISPLAY for a Wayland compositor).\n";

// Whether SDL's driver shows on a display that DISPLAY / WAYLAND_DISPLAY name.
bool driver_shows_display(const char* driver, const char* x_display, const char* wayland_display) {
  if (!driver) return false;
  return (x_display && !strcasecmp(driver, "x11")) ||
         (wayland_display && !strcasecmp(driver, "wayland"));
}

}  // namespace

int start_video() {
  const char* named = env("SDL_VIDEODRIVER");
  const char* x_display = env("DISPLAY");
  const char* wayland_display = env("WAYLAND_DISPLAY");
  if (!named && !x_display && !wayland_display) {
    std::fprintf(stderr,
                 "Quorvan4: cannot open the game window: no display is set (DISPLAY and "
                 "WAYLAND_DISPLAY are both empty).\n%s",
                 kAdvice);
    return -1;
  }

  // Unless the player named a driver, SDL tries only the drivers of the displays that are set,
  // in its own order of preference: no invisible fallback, and no Wayland probe (which
  // complains on stderr) where only X is set.
  if (!named) {
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
      const char* driver = SDL_GetVideoDriver(i);
      if (!driver_shows_display(driver, x_display, wayland_display)) continue;
      if (!drivers.empty()) drivers += ',';
      drivers += driver;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.empty() ? "x11" : drivers.c_str());
  }

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto elapsed_ms = [&] {
    return (int)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
        .count();
  };
  std::string why;
  int delay = kFirstDelayMs, attempts = 0;
  for (;;) {
    ++attempts;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      const char* driver = SDL_GetCurrentVideoDriver();
      if (named || driver_shows_display(driver, x_display, wayland_display)) {
        if (attempts > 1)
          std::fprintf(stderr, "video: the display answered at attempt %d, after %d ms\n",
                       attempts, elapsed_ms());
        return 0;
      }
      why = std::string("SDL could only offer its '") + (driver ? driver : "?") +
            "' driver, which shows nothing";
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    } else {
      why = SDL_GetError();
    }
    const int spent = elapsed_ms();
    if (spent >= kRetryWindowMs) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(delay, kRetryWindowMs - spent)));
    delay = std::min(delay * 2, kLongestDelayMs);
  }

  std::string where;
  if (named) where = std::string("the video driver '") + named + "' (SDL_VIDEODRIVER)";
  if (x_display) where += (where.empty() ? "" : " on ") + std::string("the X display '") +
                          x_display + "' (DISPLAY)";
  if (wayland_display) where += (where.empty() ? "" : x_display ? " or " : " on ") +
                                std::string("the Wayland display '") + wayland_display +
                                "' (WAYLAND_DISPLAY)";
  std::fprintf(stderr,
               "Quorvan4: cannot open the game window: %s could not be reached (%d attempts in "
               "%.1f s; SDL: %s).\n%s",
               where.c_str(), attempts, elapsed_ms() / 1000.0, why.c_str(), kAdvice);
  return -1;
}

}  // namespace q4::plat
