// Keyboard and the first game controller, merged into the game's input mask.
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/platform_video.h"

namespace q4::plat {

namespace {

// A stick must lean this far (of 32767) before it counts as a direction: worn sticks rest
// well off centre.
constexpr int kStickDeadZone = 10000;

// Pairs an SDL scancode with the input-mask bit it sets; several keys may set the same bit, as an
// arrow key and its keypad digit do.
struct KeyBit {
  SDL_Scancode key;
  int bit;
};
// keyboard_mask ORs in the bit of every held entry, while input_bit_name names a bit after the
// first entry that carries it, so PAD_DOWN is named after the Down arrow rather than keypad 2.
constexpr KeyBit kKeyBits[] = {
    {SDL_SCANCODE_DOWN, PAD_DOWN},   {SDL_SCANCODE_KP_2, PAD_DOWN},
    {SDL_SCANCODE_LEFT, PAD_LEFT},   {SDL_SCANCODE_KP_4, PAD_LEFT},
    {SDL_SCANCODE_RIGHT, PAD_RIGHT}, {SDL_SCANCODE_KP_6, PAD_RIGHT},
    {SDL_SCANCODE_UP, PAD_UP},       {SDL_SCANCODE_KP_8, PAD_UP},
    {SDL_SCANCODE_Z, PAD_Z},         {SDL_SCANCODE_X, PAD_X},
    {SDL_SCANCODE_C, PAD_C},         {SDL_SCANCODE_A, PAD_A},
    {SDL_SCANCODE_S, PAD_S},         {SDL_SCANCODE_D, PAD_D},
    {SDL_SCANCODE_Q, PAD_Q},         {SDL_SCANCODE_W, PAD_W},
    {SDL_SCANCODE_ESCAPE, PAD_ESC},  {SDL_SCANCODE_SPACE, PAD_SPACE},
};

// Controller buttons in the order a classic PC pad numbers them (face buttons first, then
// shoulders, then the small ones), so buttons 1..4 of the key configuration are the four face
// buttons. The d-pad is a direction, not a button.
constexpr SDL_GameControllerButton kButtonOrder[] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,          SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,  SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_GUIDE,      SDL_CONTROLLER_BUTTON_MISC1,
    SDL_CONTROLLER_BUTTON_PADDLE1,    SDL_CONTROLLER_BUTTON_PADDLE2,
    SDL_CONTROLLER_BUTTON_PADDLE3,    SDL_CONTROLLER_BUTTON_PADDLE4,
    SDL_CONTROLLER_BUTTON_TOUCHPAD,
};

// PC set-1 scan codes (as the game names keys) to SDL scancodes, for the keys a player has.
SDL_Scancode set1_to_sdl(int code) {
  // Indexed directly by set-1 codes 0 to 0x58; slots with no key hold SDL_SCANCODE_UNKNOWN, which
  // video_key_down treats as a key that is never down.
  static const SDL_Scancode table[0x59] = {
      SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3,
      SDL_SCANCODE_4, SDL_SCANCODE_5, SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8,
      SDL_SCANCODE_9, SDL_SCANCODE_0, SDL_SCANCODE_MINUS, SDL_SCANCODE_EQUALS,
      SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_TAB,
      // 0x10
      SDL_SCANCODE_Q, SDL_SCANCODE_W, SDL_SCANCODE_E, SDL_SCANCODE_R, SDL_SCANCODE_T,
      SDL_SCANCODE_Y, SDL_SCANCODE_U, SDL_SCANCODE_I, SDL_SCANCODE_O, SDL_SCANCODE_P,
      SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_RETURN,
      SDL_SCANCODE_LCTRL, SDL_SCANCODE_A, SDL_SCANCODE_S,
      // 0x20
      SDL_SCANCODE_D, SDL_SCANCODE_F, SDL_SCANCODE_G, SDL_SCANCODE_H, SDL_SCANCODE_J,
      SDL_SCANCODE_K, SDL_SCANCODE_L, SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_APOSTROPHE,
      SDL_SCANCODE_GRAVE, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_Z,
      SDL_SCANCODE_X, SDL_SCANCODE_C, SDL_SCANCODE_V,
      // 0x30
      SDL_SCANCODE_B, SDL_SCANCODE_N, SDL_SCANCODE_M, SDL_SCANCODE_COMMA, SDL_SCANCODE_PERIOD,
      SDL_SCANCODE_SLASH, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_KP_MULTIPLY, SDL_SCANCODE_LALT,
      SDL_SCANCODE_SPACE, SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_F1, SDL_SCANCODE_F2,
      SDL_SCANCODE_F3, SDL_SCANCODE_F4, SDL_SCANCODE_F5,
      // 0x40
      SDL_SCANCODE_F6, SDL_SCANCODE_F7, SDL_SCANCODE_F8, SDL_SCANCODE_F9, SDL_SCANCODE_F10,
      SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_SCROLLLOCK, SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_8,
      SDL_SCANCODE_KP_9, SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5,
      SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_KP_1,
      // 0x50
      SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_PERIOD,
      SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_NONUSBACKSLASH,
      SDL_SCANCODE_F11, SDL_SCANCODE_F12,
  };
  // Negative codes and codes past the table's end fall through to the switch rather than indexing
  // out of bounds.
  if (code >= 0 && code < (int)(sizeof table / sizeof table[0])) return table[code];
  // For example, 0xC8 is past the table's 0x59 entries, so the switch returns SDL_SCANCODE_UP, the
  // same key that the table gives no code for.
  switch (code) {  // extended keys
    case 0x9C: return SDL_SCANCODE_KP_ENTER;
    case 0x9D: return SDL_SCANCODE_RCTRL;
    case 0xB5: return SDL_SCANCODE_KP_DIVIDE;
    case 0xB8: return SDL_SCANCODE_RALT;
    case 0xC7: return SDL_SCANCODE_HOME;
    case 0xC8: return SDL_SCANCODE_UP;
    case 0xC9: return SDL_SCANCODE_PAGEUP;
    case 0xCB: return SDL_SCANCODE_LEFT;
    case 0xCD: return SDL_SCANCODE_RIGHT;
    case 0xCF: return SDL_SCANCODE_END;
    case 0xD0: return SDL_SCANCODE_DOWN;
    case 0xD1: return SDL_SCANCODE_PAGEDOWN;
    case 0xD2: return SDL_SCANCODE_INSERT;
    case 0xD3: return SDL_SCANCODE_DELETE;
    default: return SDL_SCANCODE_UNKNOWN;
  }
}

// The one controller in use, or null; g_pad_id is its joystick instance id, matched against
// removal events, and -1 while no pad is open.
SDL_GameController* g_pad = nullptr;
SDL_JoystickID g_pad_id = -1;
// True once the controller subsystem has started; input_event and input_stop do nothing until
// then.
bool g_started = false;

// Does nothing while a pad is open; otherwise it opens the lowest-numbered joystick that SDL
// recognises as a game controller, and skips any that fail to open.
void open_first_controller() {
  if (g_pad) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    g_pad = SDL_GameControllerOpen(i);
    if (g_pad) {
      g_pad_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(g_pad));
      return;
    }
  }
}

// Both fields are reset, so a later removal event cannot match the id of a pad that is already
// closed.
void close_controller() {
  if (g_pad) SDL_GameControllerClose(g_pad);
  g_pad = nullptr;
  g_pad_id = -1;
}

// Adapts SDL's button query to the callback that controller_button_mask takes; ctx is the open
// SDL_GameController.
bool pad_held(void* ctx, SDL_GameControllerButton b) {
  return SDL_GameControllerGetButton(static_cast<SDL_GameController*>(ctx), b) != 0;
}

// Buttons take bits from 0x10 upward, while the d-pad and the left stick both map onto the four
// direction bits; the two are ORed, so either one steers.
int controller_mask() {
  if (!g_pad) return 0;
  int mask = controller_button_mask(pad_held, g_pad);
  if (pad_held(g_pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) mask |= PAD_DOWN;
  if (pad_held(g_pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) mask |= PAD_LEFT;
  if (pad_held(g_pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) mask |= PAD_RIGHT;
  if (pad_held(g_pad, SDL_CONTROLLER_BUTTON_DPAD_UP)) mask |= PAD_UP;
  mask |= stick_mask(SDL_GameControllerGetAxis(g_pad, SDL_CONTROLLER_AXIS_LEFTX),
                     SDL_GameControllerGetAxis(g_pad, SDL_CONTROLLER_AXIS_LEFTY));
  return mask;
}

}  // namespace

SDL_Scancode scancode_of(int scan_code) { return set1_to_sdl(scan_code); }

// key_count bounds the state array that SDL hands back; an entry whose scancode lies beyond it
// counts as not held.
int keyboard_mask(const Uint8* keys, int key_count) {
  if (!keys) return 0;
  int mask = 0;
  for (const KeyBit& kb : kKeyBits)
    if (kb.key < key_count && keys[kb.key]) mask |= kb.bit;
  return mask;
}

// Each axis is tested on its own: x = -12000, y = 5000 gives PAD_LEFT only, while x = 12000, y =
// 12000 gives PAD_RIGHT | PAD_DOWN, a diagonal.
int stick_mask(int x, int y) {
  int mask = 0;
  if (x <= -kStickDeadZone) mask |= PAD_LEFT;
  if (x >= kStickDeadZone) mask |= PAD_RIGHT;
  if (y <= -kStickDeadZone) mask |= PAD_UP;
  if (y >= kStickDeadZone) mask |= PAD_DOWN;
  return mask;
}

// Names are built on first use and cached per bit position, so the returned pointer stays valid
// between calls.
const char* input_bit_name(int bit) {
  static std::string names[32];
  // Only a single set bit is accepted: 0x30 & 0x2F is 0x20, which is nonzero, so 0x30 gives "".
  if (bit <= 0 || (bit & (bit - 1)) != 0) return "";
  const int index = __builtin_ctz((unsigned)bit);
  std::string& name = names[index];
  if (!name.empty()) return name.c_str();
  for (const KeyBit& k : kKeyBits)
    if (k.bit == bit) {
      name = SDL_GetScancodeName(k.key);
      break;
    }
  // Bit 4 and up match controller_button_mask's 0x10 << n. Bit 0x10 has index 4, so pad is 0,
  // which is button A; SDL names it "a", and the name becomes "PAD A", or "<key> / PAD A" if a key
  // shares the bit.
  const int pad = index - 4;
  if (pad >= 0 && pad < (int)(sizeof kButtonOrder / sizeof kButtonOrder[0])) {
    const char* button = SDL_GameControllerGetStringForButton(kButtonOrder[pad]);
    if (button) {
      std::string upper = button;
      for (char& c : upper) c = (char)std::toupper((unsigned char)c);
      name += (name.empty() ? "PAD " : " / PAD ") + upper;
    }
  }
  return name.c_str();
}

// Button n of kButtonOrder sets 0x10 << n, so its 17 buttons fill bits 4 to 20; the bits below
// 0x10 are left free.
int controller_button_mask(bool (*held)(void*, SDL_GameControllerButton), void* ctx) {
  int mask = 0;
  int n = 0;
  for (SDL_GameControllerButton b : kButtonOrder) {
    if (held(ctx, b)) mask |= 0x10 << n;
    ++n;
  }
  return mask;
}

// Mappings the player keeps in the save folder, in SDL's own format (one pad a line), teach
// the game a pad SDL does not know; they are added before any pad is opened.
void load_player_mappings() {
  // The game-style path goes through resolve, which puts it in the save folder wherever that is.
  std::string file = resolve("save\\gamecontrollerdb.txt");
  struct stat st {};
  // No file, no mappings and no message.
  if (stat(file.c_str(), &st) != 0) return;
  // SDL returns the number of mappings added, or -1 if the file could not be read.
  int added = SDL_GameControllerAddMappingsFromFile(file.c_str());
  if (added < 0)
    std::fprintf(stderr, "pads: %s: %s\n", file.c_str(), SDL_GetError());
  else
    std::fprintf(stderr, "pads: %d mapping%s from %s\n", added, added == 1 ? "" : "s",
                 file.c_str());
}

// Mappings are loaded before the first pad is opened, so a pad known only from the player's file
// is mapped from the start.
void input_start() {
  if (g_started) return;
  // Without the controller subsystem the keyboard still works.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  g_started = true;
  load_player_mappings();
  open_first_controller();
}

void input_stop() {
  if (!g_started) return;
  close_controller();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  g_started = false;
}

// An added device opens a pad only when none is open; the removal of any pad other than the one in
// use is ignored.
void input_event(const SDL_Event& e) {
  if (!g_started) return;
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    open_first_controller();
  } else if (e.type == SDL_CONTROLLERDEVICEREMOVED && e.cdevice.which == g_pad_id) {
    close_controller();
    open_first_controller();  // a second pad takes over
  }
}

// The game's set-1 code is mapped to an SDL scancode; codes with no mapping, or past the keyboard
// state array, read as up.
int video_key_down(int scan_code) {
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  SDL_Scancode sc = scancode_of(scan_code);
  if (sc == SDL_SCANCODE_UNKNOWN || (int)sc >= count) return 0;
  if (keys[sc]) return 1;
  // Either Enter counts as Enter.
  if (scan_code == KEY_RETURN && SDL_SCANCODE_KP_ENTER < count && keys[SDL_SCANCODE_KP_ENTER])
    return 1;
  return 0;
}

// Keyboard and controller are merged by OR, so any bit is set if either source holds it.
int video_input_mask() {
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  return keyboard_mask(keys, count) | controller_mask();
}

}  // namespace q4::plat
