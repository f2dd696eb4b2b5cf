// Modal Yes/No and OK boxes in a small window of their own. SDL's own X11 box answers only
// Return and Escape; players expect Y, N, the arrows and Tab too.
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/catalogue.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/platform_video.h"

namespace q4 {
namespace {

// Tried in order and the first font that opens is used. If none opens, run_box gives kNoBox.
const char* const kFontPaths[] = {
    "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/takao-gothic/TakaoPGothic.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
constexpr int kFontSize = 16;
// Layout in pixels: fixed-size buttons in one row, kMargin around the text and above the buttons,
// and body text wrapped at kWrapWidth.
constexpr int kButtonW = 96, kButtonH = 30, kButtonGap = 12, kMargin = 24;
constexpr int kWrapWidth = 460;

// label points at a string literal or a catalogue string, so it must outlive the box. text is
// owned here and destroyed when run_box ends.
struct Button {
  const char* label;
  int answer;
  SDL_Rect rect;
  SDL_Texture* text = nullptr;
  int text_w = 0, text_h = 0;
};

// A positive wrap renders the UTF-8 text wrapped at that width, and zero renders one line. Returns
// null if rendering fails. w and h are written only when a surface was made, and the texture can
// still be null then.
SDL_Texture* render_text(SDL_Renderer* r, TTF_Font* font, const std::string& utf8, int wrap,
                         int* w, int* h) {
  SDL_Color black{0, 0, 0, 255};
  SDL_Surface* s = wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), black, wrap)
                            : TTF_RenderUTF8_Blended(font, utf8.c_str(), black);
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  *w = s->w;
  *h = s->h;
  SDL_FreeSurface(s);
  return t;
}

// Half-open test: the right and bottom edges fall outside the rectangle.
bool inside(const SDL_Rect& r, int x, int y) {
  return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

void fill(SDL_Renderer* r, SDL_Rect rect, Uint8 red, Uint8 green, Uint8 blue) {
  SDL_SetRenderDrawColor(r, red, green, blue, 255);
  SDL_RenderFillRect(r, &rect);
}

// What run_box gives instead of a button's answer.
constexpr int kNoBox = -1;      // nothing to draw it with
constexpr int kNoDisplay = -2;  // the display did not answer (start_video said why)
constexpr int kClosed = -3;     // closed, or the program told to quit, before any answer

// Runs the box; the answer of the button taken, or one of the above.
int run_box(const std::string& text, const std::string& title, bool yes_no) {
  // The video subsystem is shut down only if this call started it, so a game that is already
  // running keeps its video.
  bool own_video = false;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (plat::start_video() != 0) return kNoDisplay;
    own_video = true;
  }
  auto quit_video = [&] {
    if (own_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  };
  // Dummy and offscreen drivers give no visible window, so the box reports kNoBox and callers fall
  // back to text output.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || !std::strcmp(driver, "dummy") || !std::strcmp(driver, "offscreen")) {
    quit_video();
    return kNoBox;
  }
  if (TTF_Init() != 0) {
    quit_video();
    return kNoBox;
  }
  TTF_Font* font = nullptr;
  for (const char* path : kFontPaths)
    if ((font = TTF_OpenFont(path, kFontSize))) break;
  if (!font) {
    TTF_Quit();
    quit_video();
    return kNoBox;
  }

  // The box is centred on the game window's display. An error index from SDL falls back to display
  // 0.
  SDL_Window* game = plat::main_window();
  int display = game ? SDL_GetWindowDisplayIndex(game) : 0;
  if (display < 0) display = 0;
  // Made hidden at a placeholder size. It is resized and recentred once the text is measured, and
  // only then shown.
  SDL_Window* win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                     SDL_WINDOWPOS_CENTERED_DISPLAY(display), 320, 160,
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_ALWAYS_ON_TOP);
  SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, 0) : nullptr;
  // If no accelerated renderer can be made, the software one is tried before giving up.
  if (win && !r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    if (win) SDL_DestroyWindow(win);
    TTF_CloseFont(font);
    TTF_Quit();
    quit_video();
    return kNoBox;
  }

  std::vector<Button> buttons;
  if (yes_no) {
    // The box's own words are UTF-8 already: the catalogue's answer is used as it is.
    const std::string* yes = find_translation(nullptr, "はい");
    const std::string* no = find_translation(nullptr, "いいえ");
    buttons.push_back({yes ? yes->c_str() : "はい", 1, {}});
    buttons.push_back({no ? no->c_str() : "いいえ", 0, {}});
  } else {
    buttons.push_back({"OK", 1, {}});
  }
  int text_w = 0, text_h = 0;
  // An empty message is drawn as a single space, so the body still gets a texture and a height.
  SDL_Texture* body = render_text(r, font, text.empty() ? " " : text, kWrapWidth, &text_w, &text_h);
  for (Button& b : buttons) b.text = render_text(r, font, b.label, 0, &b.text_w, &b.text_h);

  // Two buttons give 2*96 + 12 = 204 pixels; one button gives 96.
  int row_w = (int)buttons.size() * kButtonW + ((int)buttons.size() - 1) * kButtonGap;
  // For text 300 wide with two buttons, this is max(348, 252, 300) = 348.
  int win_w = std::max({text_w + 2 * kMargin, row_w + 2 * kMargin, 300});
  // kMargin * 2 / 3 is 16, so text 40 high gives 24 + 40 + 24 + 30 + 16 = 134.
  int win_h = kMargin + text_h + kMargin + kButtonH + kMargin * 2 / 3;
  SDL_SetWindowSize(win, win_w, win_h);
  SDL_SetWindowPosition(win, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  // With win_w 348 and row_w 204, the row starts at x 72. With win_h 134, the buttons start at y
  // 134 - 16 - 30 = 88.
  int bx = (win_w - row_w) / 2, by = win_h - kMargin * 2 / 3 - kButtonH;
  for (Button& b : buttons) {
    b.rect = SDL_Rect{bx, by, kButtonW, kButtonH};
    bx += kButtonW + kButtonGap;
  }

  // The cursor state is saved here and restored after the box closes.
  int cursor_was = SDL_ShowCursor(SDL_QUERY);
  SDL_ShowCursor(SDL_ENABLE);
  SDL_ShowWindow(win);
  SDL_RaiseWindow(win);
  Uint32 id = SDL_GetWindowID(win);

  // selected starts on the first button (Yes or OK). pressed is -1 when no button is held. The
  // loop runs until answer leaves kNoBox.
  int selected = 0, pressed = -1, answer = kNoBox;
  bool redraw = true;
  std::vector<SDL_Event> for_game;  // the game window's own events wait for the box
  // Escape answers No to a question and OK to a notice.
  const int cancel = yes_no ? 0 : 1;
  // A question closed unanswered is not a No: the caller decides (the start-up question ends
  // the program). A notice closed has been seen.
  const int closed = yes_no ? kClosed : 1;
  const int count = (int)buttons.size();
  while (answer == kNoBox) {
    if (redraw) {
      fill(r, SDL_Rect{0, 0, win_w, win_h}, 240, 240, 240);
      // A darker band behind the button row, starting half a margin above it.
      fill(r, SDL_Rect{0, by - kMargin / 2, win_w, win_h}, 225, 225, 225);
      if (body) {
        SDL_Rect dst{kMargin, kMargin, text_w, text_h};
        SDL_RenderCopy(r, body, nullptr, &dst);
      }
      for (int i = 0; i < count; ++i) {
        const Button& b = buttons[i];
        bool sel = i == selected;
        SDL_Rect outer = b.rect;
        // The selected button gets a blue 2-pixel edge, and the others a grey 1-pixel edge. A held
        // button has a pale blue face.
        if (sel) fill(r, outer, 0, 120, 215);
        else fill(r, outer, 173, 173, 173);
        int edge = sel ? 2 : 1;
        SDL_Rect inner{outer.x + edge, outer.y + edge, outer.w - 2 * edge, outer.h - 2 * edge};
        if (pressed == i) fill(r, inner, 204, 228, 247);
        else fill(r, inner, 253, 253, 253);
        if (b.text) {
          SDL_Rect dst{outer.x + (outer.w - b.text_w) / 2, outer.y + (outer.h - b.text_h) / 2,
                       b.text_w, b.text_h};
          SDL_RenderCopy(r, b.text, nullptr, &dst);
        }
      }
      SDL_RenderPresent(r);
      redraw = false;
    }
    SDL_Event e;
    // If no event comes within 100 ms, the loop waits again without redrawing.
    if (!SDL_WaitEventTimeout(&e, 100)) continue;
    switch (e.type) {
      case SDL_QUIT:  // also SIGTERM and SIGINT
        // With a game window, a quit request is kept for the game and the box stays open. Without
        // one, it closes the box unanswered.
        if (game) for_game.push_back(e);
        else answer = closed;
        break;
      case SDL_WINDOWEVENT:
        // Events for other windows are held back and pushed again after the box, so the game still
        // sees them.
        if (e.window.windowID != id) {
          for_game.push_back(e);
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          answer = closed;
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   e.window.event == SDL_WINDOWEVENT_SHOWN) {
          redraw = true;
        }
        break;
      case SDL_KEYDOWN: {
        // Auto-repeats are ignored, so a held key moves or answers only once.
        if (e.key.windowID != id || e.key.repeat) break;
        SDL_Keycode k = e.key.keysym.sym;
        bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        if (yes_no && k == SDLK_y) answer = 1;
        else if (yes_no && k == SDLK_n) answer = 0;
        else if (k == SDLK_ESCAPE) answer = cancel;
        else if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE)
          answer = buttons[selected].answer;
        else if (k == SDLK_LEFT || k == SDLK_UP || (k == SDLK_TAB && shift)) {
          // Adding count - 1 steps back without a negative remainder: selected 0 of 2 becomes 1.
          selected = (selected + count - 1) % count;
          redraw = true;
        } else if (k == SDLK_RIGHT || k == SDLK_DOWN || k == SDLK_TAB) {
          selected = (selected + 1) % count;
          redraw = true;
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        // A press marks the button under the pointer as pressed and selected. Only a release
        // inside the same button answers.
        if (e.button.windowID != id || e.button.button != SDL_BUTTON_LEFT) break;
        for (int i = 0; i < count; ++i)
          if (inside(buttons[i].rect, e.button.x, e.button.y)) {
            pressed = selected = i;
            redraw = true;
          }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.windowID != id || e.button.button != SDL_BUTTON_LEFT) break;
        // Releasing outside the pressed button drops the press without an answer.
        if (pressed >= 0 && inside(buttons[pressed].rect, e.button.x, e.button.y))
          answer = buttons[pressed].answer;
        pressed = -1;
        redraw = true;
        break;
      default:
        // Controller hot-plugging and the like belong to the game.
        if (game && (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED))
          for_game.push_back(e);
        break;
    }
  }

  // Textures go before their renderer, the renderer before its window, and the font before
  // TTF_Quit.
  for (Button& b : buttons)
    if (b.text) SDL_DestroyTexture(b.text);
  if (body) SDL_DestroyTexture(body);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
  TTF_CloseFont(font);
  TTF_Quit();
  SDL_ShowCursor(cursor_was);
  // The held events are pushed back in the order they arrived.
  if (game) {
    // Hand the keyboard back: without a window manager raising alone does not.
    SDL_RaiseWindow(game);
    SDL_SetWindowInputFocus(game);
    for (SDL_Event& e : for_game) SDL_PushEvent(&e);
  }
  // Video is shut down last, after every window and texture made with it is gone.
  quit_video();
  return answer;
}

// In headless mode no box is shown at all.
bool can_show_box() { return !plat::core().headless; }

}  // namespace

// Returns 1 for Yes. It returns 0 for No, for Escape, in headless mode, or when no box can be
// drawn. ASK_CLOSED means closed unanswered, and ASK_NO_DISPLAY means no display.
int AskYesNo(const char* text, const char* title) {
  if (!can_show_box()) return 0;
  switch (run_box(plat::utf8(text), plat::utf8(title), true)) {
    // run_box gives a question 1, 0 or a negative code, and only 1 counts as Yes.
    case 1: return 1;
    case kClosed: return ASK_CLOSED;
    case kNoDisplay: return ASK_NO_DISPLAY;
    default: return 0;
  }
}

void ShowNotice(const char* text, const char* title) {
  std::string t = plat::utf8(text), ti = plat::utf8(title);
  // A box that ran answers 1, which ends the notice. A negative result means no box was shown, so
  // the text is written out instead.
  if (can_show_box() && run_box(t, ti, false) >= 0) return;
  // Headless runs also keep the notice as "title: text" in the headless notice list.
  if (plat::core().headless) headless::notices().push_back(ti + ": " + t);
  std::fprintf(stderr, "%s: %s\n", ti.c_str(), t.c_str());
}

}  // namespace q4
