/*
 * Plays one story scene. It reads the script bytes, translates the text pages when the text
 * language is not the native one, and splits the result into display lines and picture records. It
 * then loads the images and loops page by page until "#e", the end of the lines or cancel, and
 * finally frees every loaded sprite. first and count are carried from page to page by
 * collect_story_page, so pictures stay on screen until a "#c" line. An image that fails to load
 * keeps -1 and is skipped both when drawing and when freeing.
 */
#include "screens/story_scene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/catalogue.h"
#include "platform/platform.h"
#include "base/present.h"
#include "base/sound.h"
#include "records/save_files.h"
#include "screens/menu.h"
#include "screens/story_script.h"

namespace q4 {

namespace {
// Indexed by scene number; story_scene_file maps any out-of-range scene to entry 0.
constexpr const char* SCENE_FILES[STORY_SCENES] = {
    "data\\demo_01_01.txt", "data\\demo_02_01.txt", "data\\demo_02_02.txt",
    "data\\demo_03_01.txt", "data\\demo_03_02.txt",
};
// More than the reader ever takes: 256 source lines of at most 1020 bytes.
constexpr int SCRIPT_BYTES_MAX = STORY_MAX_LINES * (STORY_SOURCE_LINE_BYTES + 3);
constexpr int TEXT_SIZE = 24;
constexpr int TEXT_X = 64, TEXT_Y = 324, TEXT_STEP = 24;
constexpr int SOUND_DECIDE_SLOT = 3;
// The low 16 bits of the input mask: the page waits until all of them are clear.
constexpr int ANY_INPUT = 0xFFFF;

// A binding that is not one button would never (or always) match: the default button then.
int bound_button(int binding, int fallback) {
  const unsigned v = (unsigned)binding;
  return v >= 0x10 && v <= 0x800 && (v & (v - 1)) == 0 ? binding : fallback;
}

// Returns false only when the file cannot be opened; an empty file gives true and no bytes.
// Reading stops at the byte cap or when ReadByte returns a negative value.
bool read_script(const char* path, std::vector<uint8_t>& out) {
  const int file = OpenFile(path);
  if (file == -1) return false;
  for (int c; (int)out.size() < SCRIPT_BYTES_MAX && (c = ReadByte(file)) >= 0;)
    out.push_back((uint8_t)c);
  CloseFile(file);
  return true;
}

struct SceneImages {
  int background = -1, frame = -1, marks[2] = {-1, -1};
  // Filled in the same order as story_pictures, so index k here belongs to pictures[k].
  std::vector<int> pictures;  // one per "#g" line, -1 when missing
};

void draw_centred(int handle, int x, int y) {
  if (handle != -1) DrawSpriteRotated(x, y, 1.0, 0.0, handle, 1, 0);
}

// Draws back to front: background, the visible pictures first..count - 1, the page text, the
// frame, then the two marks with pulsing opacity.
void draw_page(const SceneImages& im, const std::vector<StoryPicture>& pictures,
               const std::vector<std::string>& lines, const StoryPage& page, int first, int count,
               int pulse) {
  SetBlendMode(BLEND_ALPHA, 255);
  draw_centred(im.background, 320, 240);
  // count can exceed the loaded list when a script has few pictures, so the loop also stops at
  // pictures.size().
  for (int k = first; k < count && k < (int)pictures.size(); ++k)
    draw_centred(im.pictures[k], pictures[k].x, pictures[k].y);
  const unsigned white = MakeColor(255, 255, 255);
  for (size_t i = 0; i < page.text.size(); ++i)
    DrawSystemText(TEXT_X, TEXT_Y + TEXT_STEP * (int)i, lines[page.text[i]].c_str(), white, 0);
  draw_centred(im.frame, 320, 240);
  // pulse stays within -64..64, so the first mark's opacity runs 128..255 after the cap and the
  // second mark's runs 64..192.
  SetBlendMode(BLEND_ALPHA, std::min(255, 192 + pulse));
  draw_centred(im.marks[0], 120, 464);
  SetBlendMode(BLEND_ALPHA, std::min(255, 128 + pulse));
  draw_centred(im.marks[1], 520, 464);
  SetBlendMode(BLEND_ALPHA, 255);
}
}  // namespace

const char* story_scene_file(int scene) {
  return SCENE_FILES[scene >= 0 && scene < STORY_SCENES ? scene : 0];
}

void run_story_scene(int scene) {
  std::vector<uint8_t> bytes;
  if (!read_script(story_scene_file(scene), bytes)) return;
  if (text_language() != NATIVE_LANGUAGE)
    bytes = translate_story_script(bytes, [](const std::string& page) { return find_translation("story", page); });
  const std::vector<std::string> lines = read_story_lines(bytes.data(), bytes.size());
  const std::vector<StoryPicture> pictures = story_pictures(lines);

  // Missing pictures and screen images are not reported, only not drawn.
  SceneImages im;
  for (const StoryPicture& p : pictures)
    im.pictures.push_back(LoadSprite(("data\\" + p.name + ".bmp").c_str()));
  im.background = LoadSprite("data\\bg_01.bmp");
  im.frame = LoadSprite("data\\waku_01.bmp");
  im.marks[0] = LoadSprite("data\\botan1.bmp");
  im.marks[1] = LoadSprite("data\\botan2.bmp");

  // Unusable bindings fall back to PAD_Z for decide and PAD_X for cancel.
  const int decide = bound_button(key_config[0], PAD_Z);
  const int cancel = bound_button(key_config[1], PAD_X);
  SetTextSize(TEXT_SIZE);
  int start = 0, first = 0, count = 0;
  int pulse = 0, pulse_step = 2;
  for (;;) {
    const StoryPage page = collect_story_page(lines, start, first, count);
    // The text collected for an "#e" page is never shown.
    if (page.end_scene) break;
    bool released = false, cancelled = false;
    for (;;) {
      draw_page(im, pictures, lines, page, first, count, pulse);
      pulse += pulse_step;
      if (pulse >= 64 || pulse <= -64) pulse_step = -pulse_step;
      draw_button_help();
      const int input = ReadInputMask();
      present_frame();
      // released is reset for each page, so the press that turned the last page, or opened the
      // scene, must be let go before decide or cancel count again; without it one held press would
      // run through every page.
      if ((input & ANY_INPUT) == 0) released = true;
      if (!released) continue;
      if (input & decide) {
        play_effect(SOUND_DECIDE_SLOT);
        break;
      }
      if (input & cancel) {
        play_effect(SOUND_DECIDE_SLOT);
        cancelled = true;
        break;
      }
    }
    // Cancel ends the whole scene, not just the page.
    if (cancelled) break;
    start = page.next_start;
  }

  for (int h : im.pictures)
    if (h != -1) DeleteSprite(h);
  for (int h : {im.background, im.frame, im.marks[0], im.marks[1]})
    if (h != -1) DeleteSprite(h);
}

}  // namespace q4
