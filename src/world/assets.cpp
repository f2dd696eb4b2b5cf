/*
 * Loads the common graphics and each stage's graphics, cuts them into sub-images and stores the
 * handles in the pools' sprite tables, the picture table, the tile images and the side-panel and
 * common-image records. Handles are stored through HandleList groups, which remember the table
 * entries they filled so teardown deletes exactly those and resets them to -1. The common graphics
 * use one group; a stage uses four, for sub-images, explosions, tiles and source sheets. Stage
 * cutting tables are text files parsed line by line into CutEntry records, which
 * load_stage_graphics applies to the enemy, boss and message sheets.
 */
#include "world/assets.h"

#include <cstdio>
#include <cstring>

#include "base/options.h"
#include "base/present.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "world/map.h"
#include "world/pools.h"
#include "world/side_panel.h"

namespace q4 {

// -1 marks an entry with no handle; HandleList::put treats any entry of 0 or more as already
// filled.
SidePanelGraphics side_panels = {{-1, -1}, {-1, -1}, -1,
                                 {-1, -1, -1, -1, -1, -1, -1, -1},
                                 {-1, -1, -1, -1, -1, -1, -1, -1}, -1, -1, -1};
// Zero until clear_picture_table_once sets it to -1; a zero left in place would look like a live
// handle to put.
int picture_table[PICTURE_SETS * PICTURE_FRAMES];
CommonImages common_images = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

namespace {

// The table entries a group of graphics filled, so that exactly those are freed later.
template <int N>
struct HandleList {
  // Pointers into the tables; only the first count are in use.
  int* slots[N];
  int count = 0;
  bool owns(const int* slot) const {
    for (int i = 0; i < count; ++i)
      if (slots[i] == slot) return true;
    return false;
  }
  // Stores a new handle in a table entry and remembers the entry. A second cut into an entry
  // of the same group replaces the first (which is deleted); an entry another group filled is
  // left alone and the new handle is dropped, so no handle is ever lost track of.
  void put(int* slot, int handle) {
    // Same group refilling its own entry, as when two cuts name one frame: the older handle is
    // deleted.
    if (owns(slot)) {
      if (*slot >= 0) DeleteSprite(*slot);
      *slot = handle;
      return;
    }
    // The entry is held by another group, or this list is full; either way the entry keeps its
    // value and the new handle is deleted.
    if (*slot >= 0 || count >= N) {
      if (handle >= 0) DeleteSprite(handle);
      return;
    }
    *slot = handle;
    slots[count++] = slot;
  }
  void free_all() {
    // Newest first: sub-images go before anything they might depend on.
    for (int i = count - 1; i >= 0; --i) {
      // Entries that were registered with -1 or whose load failed are only reset, not deleted.
      if (*slots[i] >= 0) DeleteSprite(*slots[i]);
      *slots[i] = -1;
    }
    count = 0;
  }
  // Counts the registered entries that still hold a handle, so after free_all it is 0.
  int live() const {
    int n = 0;
    for (int i = 0; i < count; ++i) n += *slots[i] >= 0;
    return n;
  }
};

// Everything load_common_graphics stores, freed only by free_common_graphics.
HandleList<1024> common_list;
HandleList<2048> stage_subs;      // enemy, boss and message sets
HandleList<256> explosion_subs;
HandleList<256> tile_list;
HandleList<8> stage_sources;      // in the order teardown deletes them

// The current stage's five source images; their entries are registered in stage_sources, so
// teardown deletes them after the sub-images cut from them.
struct StageSheets {
  int tiles = -1, enemies = -1, boss = -1, messages = -1, explosions = -1;
} sheets;

// The flag keeps a later call from overwriting handles already stored, which would lose them.
bool picture_tables_cleared = false;
void clear_picture_table_once() {
  if (picture_tables_cleared) return;
  for (int& h : picture_table) h = -1;
  for (int& h : tile_images) h = -1;
  picture_tables_cleared = true;
}

// Clears the tables during static initialisation; the calls in the entry points then do nothing.
struct TableInit {
  TableInit() { clear_picture_table_once(); }
} table_init;

// No range check: callers keep set and frame inside the table.
int* sprite_slot(ObjectPool& pool, int set, int frame) { return &pool.sprite_table[set][frame]; }
// Entry set * 8 + frame, so set 16, frame 3 is entry 131.
int* picture_slot(int set, int frame) { return &picture_table[set * PICTURE_FRAMES + frame]; }

// A run of frames of one set, cut left to right (or along dx, dy) from a source image.
template <typename List>
void cut_run(List& list, ObjectPool& pool, int set, int frame0, int count, int x, int y, int w,
             int h, int dx, int dy, int source) {
  // Frame f is cut at (x + dx*f, y + dy*f); with dy 0 and dx equal to w the frames sit side by
  // side in one row.
  for (int f = 0; f < count; ++f)
    list.put(sprite_slot(pool, set, frame0 + f), MakeSubSprite(x + dx * f, y + dy * f, w, h, source));
}
template <typename List>
void cut_picture(List& list, int set, int frame0, int count, int x, int y, int w, int h, int dx,
                 int dy, int source) {
  for (int f = 0; f < count; ++f)
    list.put(picture_slot(set, frame0 + f), MakeSubSprite(x + dx * f, y + dy * f, w, h, source));
}
template <typename List>
void cut_one(List& list, int* slot, int x, int y, int w, int h, int source) {
  list.put(slot, MakeSubSprite(x, y, w, h, source));
}

// Loads into a local, then puts it into the record, and returns the stored value (-1 if the load
// failed) as the source for the cuts that follow.
int load_common(int* handle, const char* file) {
  int loaded = -1;
  load_image_or_warn(&loaded, file);
  common_list.put(handle, loaded);
  return *handle;
}

// Stages 1..4 share one explosion sheet and stages 5 and 6 another.
const StageFiles stage_file_table[6] = {
    {"data\\hai_01.bmp", "data\\map_01.fmf", "data\\teki_stage_01.bmp", "data\\boss_01.bmp",
     "data\\mes_bos_01.bmp", "data\\bakuhatu1.bmp", "data\\cuts_01.txt"},
    {"data\\hai_02.bmp", "data\\map_02.fmf", "data\\teki_stage_02.bmp", "data\\boss_02.bmp",
     "data\\mes_bos_02.bmp", "data\\bakuhatu1.bmp", "data\\cuts_02.txt"},
    {"data\\hai_03.bmp", "data\\map_03.fmf", "data\\teki_stage_03.bmp", "data\\boss_03.bmp",
     "data\\mes_bos_03.bmp", "data\\bakuhatu1.bmp", "data\\cuts_03.txt"},
    {"data\\hai_04.bmp", "data\\map_04.fmf", "data\\teki_stage_04.bmp", "data\\boss_04.bmp",
     "data\\mes_bos_04.bmp", "data\\bakuhatu1.bmp", "data\\cuts_04.txt"},
    {"data\\hai_05.bmp", "data\\map_05.fmf", "data\\teki_stage_05.bmp", "data\\boss_05.bmp",
     "data\\mes_bos_05.bmp", "data\\bakuhatu2.bmp", "data\\cuts_05.txt"},
    {"data\\hai_06.bmp", "data\\map_06.fmf", "data\\teki_stage_06.bmp", "data\\boss_06.bmp",
     "data\\mes_bos_06.bmp", "data\\bakuhatu2.bmp", "data\\cuts_06.txt"},
};

}  // namespace

// Stage 0 or 7, say, falls back to index 0, stage 1's files.
const StageFiles& stage_files(int stage) {
  return stage_file_table[(stage >= 1 && stage <= 6) ? stage - 1 : 0];
}

// ---- common graphics ----

const char* bullet_sheet(int palette) {
  static const char* const sheets[BULLET_PALETTES] = {
      "data\\tama_02.bmp", "data\\tama_02_protan.bmp", "data\\tama_02_deutan.bmp",
      "data\\tama_02_tritan.bmp", "data\\tama_02_contrast.bmp"};
  // An out-of-range palette uses entry 0.
  return sheets[palette >= 0 && palette < BULLET_PALETTES ? palette : 0];
}

void free_common_graphics() {
  clear_picture_table_once();
  common_list.free_all();
}

// Two pieces, two across and one down; on failure both halves are set to -1, so a caller never
// holds a partial pair.
int load_side_panel_halves(int halves[2]) {
  const int failed = LoadSpriteSheet(side_panel::PICTURE, 2, 2, 1, side_panel::WIDTH, side_panel::HEIGHT, halves);
  if (failed != 0) halves[0] = halves[1] = -1;
  return failed;
}

void load_common_graphics() {
  clear_picture_table_once();
  // Deletes what an earlier call stored and empties the list, so every put below lands in an entry
  // of -1.
  free_common_graphics();
  // The loading screen is drawn and presented before the slow loads, so it stays visible while
  // they run.
  SetSplitTextures(0);
  ClearScreen();
  draw_loading_screen();
  draw_text(64, 64, SJ("GRAPHICﾖﾐｺﾐﾁｭｳ"), 2);
  present_frame();

  auto& L = common_list;
  auto& cm = common_images;

  // A failed half is stored as -1, which put accepts without registering anything to delete.
  int halves[2] = {-1, -1};
  load_side_panel_halves(halves);
  L.put(&side_panels.panels[0], halves[0]);
  L.put(&side_panels.panels[1], halves[1]);

  int src = load_common(&cm.jiki, "data\\jiki.bmp");
  // Sets 0 and 1 are rows at y 0 and 64: set 1's four 64 x 64 frames start at (0,64), (64,64),
  // (128,64), (192,64).
  for (int s = 0; s < 2; ++s) cut_run(L, player_pool, s, 0, 4, 0, 64 * s, 64, 64, 64, 0, src);
  cut_run(L, player_pool, 2, 0, 4, 0, 128, 32, 64, 32, 0, src);
  cut_run(L, player_pool, 3, 0, 4, 0, 512, 128, 160, 128, 0, src);
  cut_run(L, player_pool, 4, 0, 4, 0, 192, 32, 64, 32, 0, src);
  cut_run(L, player_pool, 5, 0, 4, 0, 256, 32, 64, 32, 0, src);

  src = load_common(&cm.bonus, "data\\bonus.bmp");
  for (int s = 0; s < 2; ++s) {
    // Sets 0 and 1 hold 16 frames: 0..7 from row 64*s and 8..15 from the row 32 below, so set 1
    // reads y 64 and 96.
    cut_run(L, item_pool, s, 0, 8, 0, 64 * s, 32, 32, 32, 0, src);
    cut_run(L, item_pool, s, 8, 8, 0, 64 * s + 32, 32, 32, 32, 0, src);
  }
  for (int s = 2; s < 4; ++s) {
    // Sets 2 and 3 hold 8 frames of 64 x 64: set 2 from y 128 and 192, set 3 from y 256 and 320.
    cut_run(L, item_pool, s, 0, 4, 0, 128 + 128 * (s - 2), 64, 64, 64, 0, src);
    cut_run(L, item_pool, s, 4, 4, 0, 192 + 128 * (s - 2), 64, 64, 64, 0, src);
  }

  src = load_common(&cm.teki_gene, "data\\teki_gene.bmp");
  ObjectPool& e = enemy_pool;
  // Entries with count 1 and steps of 0 are single frames of differing sizes.
  cut_run(L, e, 0, 0, 4, 384, 0, 64, 64, 64, 0, src);
  cut_run(L, e, 8, 0, 4, 0, 0, 64, 64, 64, 0, src);
  cut_run(L, e, 9, 0, 1, 64, 192, 64, 64, 0, 0, src);
  cut_run(L, e, 10, 0, 4, 0, 64, 64, 64, 64, 0, src);
  cut_run(L, e, 11, 0, 4, 0, 128, 64, 64, 64, 0, src);
  cut_run(L, e, 18, 0, 5, 0, 576, 64, 64, 64, 0, src);
  cut_run(L, e, 88, 0, 1, 256, 64, 64, 128, 0, 0, src);
  cut_run(L, e, 89, 0, 1, 320, 64, 64, 128, 0, 0, src);
  cut_run(L, e, 90, 0, 1, 384, 64, 64, 64, 0, 0, src);
  cut_run(L, e, 97, 0, 1, 192, 448, 64, 128, 0, 0, src);
  cut_run(L, e, 98, 0, 1, 128, 256, 128, 192, 0, 0, src);
  cut_run(L, e, 99, 0, 1, 128, 448, 64, 128, 0, 0, src);
  cut_run(L, e, 100, 0, 1, 0, 384, 128, 192, 0, 0, src);
  cut_run(L, e, 101, 0, 1, 0, 256, 128, 128, 0, 0, src);
  cut_run(L, e, 480, 0, 1, 128, 192, 64, 64, 0, 0, src);
  cut_run(L, e, 486, 0, 3, 320, 192, 64, 64, 64, 0, src);

  src = load_common(&cm.message, "data\\message.bmp");
  // Sets 24..27 of the explosion pool get one 194 x 128 frame each, at y 0, 128, 256 and 384.
  for (int k = 0; k < 4; ++k) cut_run(L, explosion_pool, 24 + k, 0, 1, 0, 128 * k, 194, 128, 0, 0, src);

  src = load_common(&cm.mes_bos, "data\\mes_bos.bmp");
  // Frames 0 and 1 are stacked vertically (dx 0, dy 64) rather than side by side.
  cut_picture(L, 0, 0, 2, 0, 0, 320, 64, 0, 64, src);
  cut_picture(L, 0, 2, 1, 320, 0, 128, 64, 0, 0, src);
  cut_picture(L, 1, 0, 2, 0, 128, 400, 112, 0, 128, src);

  src = load_common(&cm.tama_01, "data\\tama_01.bmp");
  for (int s = 0; s < 12; ++s) cut_run(L, shot_pool, s, 0, 8, 0, 32 * s, 32, 32, 32, 0, src);
  cut_run(L, shot_pool, 16, 0, 8, 0, 448, 64, 64, 0, 0, src);

  // The palette is read only here, so a change takes effect at the next load_common_graphics.
  src = load_common(&cm.tama_02, bullet_sheet(comfort.bullet_palette));
  for (int s = 0; s < 16; ++s) cut_run(L, bullet_pool, s, 0, 8, 0, 32 * s, 32, 32, 32, 0, src);

  src = load_common(&side_panels.gauge_sheet, "data\\geji.bmp");
  cut_one(L, &side_panels.gauge_frame[0], 0, 64, 114, 32, src);
  cut_one(L, &side_panels.gauge_frame[1], 0, 96, 114, 32, src);
  cut_one(L, &side_panels.gauge_strip, 0, 16, 114, 16, src);
  // Eight 16 x 16 pieces, 16 pixels apart along the row at y 32; the bombs take the row at y 48.
  for (int k = 0; k < 8; ++k) cut_one(L, &side_panels.hearts[k], 16 * k, 32, 16, 16, src);
  for (int k = 0; k < 8; ++k) cut_one(L, &side_panels.bombs[k], 16 * k, 48, 16, 16, src);
  cut_one(L, &side_panels.health_strip, 0, 192, 64, 4, src);
  cut_one(L, &side_panels.health_frame, 0, 196, 68, 8, src);

  src = load_common(&cm.option, "data\\option.bmp");
  // Sets 8..12 take the rows at y 0, 32, ..., 128.
  for (int s = 8; s <= 12; ++s) cut_run(L, player_pool, s, 0, 4, 0, 32 * (s - 8), 32, 32, 32, 0, src);

  src = load_common(&cm.face_01, "data\\face_01.bmp");
  // Sets 16 and 17 each hold four 128 x 128 frames, from the rows at y 0 and 128.
  for (int s = 16; s <= 17; ++s) cut_picture(L, s, 0, 4, 0, 128 * (s - 16), 128, 128, 128, 0, src);
  src = load_common(&cm.face_02, "data\\face_02.bmp");
  for (int s = 32; s <= 36; ++s) cut_picture(L, s, 0, 4, 0, 128 * (s - 32), 128, 128, 128, 0, src);

  // Whole images, kept uncut; the returned handles are not needed.
  load_common(&cm.title, "data\\title.bmp");
  load_common(&cm.select, "data\\title_02.bmp");
  load_common(&cm.card, "data\\title_03.bmp");
  load_common(&cm.logo, "data\\rogo.bmp");
}

// ---- stage cutting tables ----

int parse_cut_line(const char* line, CutEntry& out) {
  // %15s below fills at most 15 characters plus the terminator.
  char word[16] = {};
  int v[9];
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  // Blank lines and lines starting with # yield 0, so they are neither entries nor bad lines.
  if (*p == 0 || *p == '#' || *p == '\r' || *p == '\n') return 0;
  // 7 fields make one frame and 10 make a run: "enemy 20 0 0 64 64 64" gives set 20, frame 0,
  // (0,64), 64 x 64, count 1, dx and dy 0. Counts of 8 or 9 are rejected.
  int n = std::sscanf(p, "%15s %d %d %d %d %d %d %d %d %d", word, &v[0], &v[1], &v[2], &v[3],
                      &v[4], &v[5], &v[6], &v[7], &v[8]);
  if (n != 7 && n != 10) return -1;
  CutEntry c{};
  if (std::strcmp(word, "enemy") == 0) c.sheet = CUT_ENEMY_SHEET;
  else if (std::strcmp(word, "boss") == 0) c.sheet = CUT_BOSS_SHEET;
  else if (std::strcmp(word, "message") == 0) c.sheet = CUT_MESSAGE_SHEET;
  else return -1;
  c.set = v[0];
  c.frame = v[1];
  c.x = v[2];
  c.y = v[3];
  c.w = v[4];
  c.h = v[5];
  c.count = n == 10 ? v[6] : 1;
  c.dx = n == 10 ? v[7] : 0;
  c.dy = n == 10 ? v[8] : 0;
  // Message entries are bounded by the picture table, the others by the sprite table; frame 6 with
  // count 3 needs frame 8, so a message entry would be rejected.
  const int sets = c.sheet == CUT_MESSAGE_SHEET ? PICTURE_SETS : SPRITE_SETS;
  const int frames = c.sheet == CUT_MESSAGE_SHEET ? PICTURE_FRAMES : SPRITE_FRAMES;
  if (c.set < 0 || c.set >= sets || c.frame < 0 || c.count < 1 || c.frame + c.count > frames ||
      c.w <= 0 || c.h <= 0 || c.x < 0 || c.y < 0)
    return -1;
  // out is written only on success.
  out = c;
  return 1;
}

int read_stage_cuts(const char* file, StageCuts& out) {
  // Reset before opening, so a missing table leaves no entries and the stage gets no table cuts.
  out.count = 0;
  out.bad_lines = 0;
  const int fh = OpenFile(file);
  if (fh < 0) return -1;
  char line[256];
  while (ReadLine(line, sizeof line, fh) >= 0) {
    CutEntry c;
    const int r = parse_cut_line(line, c);
    // Entries beyond MAX_STAGE_CUTS are counted as bad lines and dropped.
    if (r < 0 || (r == 1 && out.count >= MAX_STAGE_CUTS)) ++out.bad_lines;
    else if (r == 1) out.entries[out.count++] = c;
  }
  CloseFile(fh);
  return out.count;
}

// ---- stage graphics ----

namespace {
StageCuts current_cuts;

// Entries are applied in file order; enemy and boss entries both fill the enemy pool through
// stage_subs, so a later entry for the same frame replaces the earlier one, while a frame the
// common graphics filled (enemy set 8, say) keeps its handle.
void cut_sheet_entries(int sheet, int source) {
  for (int i = 0; i < current_cuts.count; ++i) {
    const CutEntry& c = current_cuts.entries[i];
    if (c.sheet != sheet) continue;
    if (sheet == CUT_MESSAGE_SHEET)
      cut_picture(stage_subs, c.set, c.frame, c.count, c.x, c.y, c.w, c.h, c.dx, c.dy, source);
    else
      cut_run(stage_subs, enemy_pool, c.set, c.frame, c.count, c.x, c.y, c.w, c.h, c.dx, c.dy,
              source);
  }
}

void cut_explosions(int src) {
  auto& L = explosion_subs;
  ObjectPool& x = explosion_pool;
  // 16 frames per set, 8 per row: set 1, frame 10 is cut at x 128, y 192.
  for (int s = 0; s < 2; ++s)
    for (int f = 0; f < 16; ++f)
      cut_run(L, x, s, f, 1, 64 * (f % 8), 64 * (2 * s + f / 8), 64, 64, 0, 0, src);
  cut_run(L, x, 2, 0, 6, 0, 256, 32, 32, 32, 0, src);
  cut_run(L, x, 3, 0, 6, 192, 256, 16, 16, 16, 0, src);
  cut_run(L, x, 4, 0, 6, 192, 272, 16, 16, 16, 0, src);
  cut_run(L, x, 9, 0, 6, 288, 256, 16, 16, 16, 0, src);
  cut_run(L, x, 11, 0, 6, 288, 272, 16, 16, 16, 0, src);
  cut_run(L, x, 5, 0, 8, 0, 288, 32, 32, 32, 0, src);
  cut_run(L, x, 6, 0, 8, 256, 288, 32, 32, 32, 0, src);
  cut_run(L, x, 7, 0, 4, 0, 320, 16, 16, 16, 0, src);
  cut_run(L, x, 8, 0, 4, 0, 336, 16, 16, 16, 0, src);
  cut_run(L, x, 10, 0, 4, 0, 352, 64, 64, 64, 0, src);
  cut_run(L, x, 12, 0, 8, 0, 512, 64, 64, 64, 0, src);
  // Frame f comes from x 64*(f%8), y 576 + 64*(f/8): frame 9 is at (64, 640).
  for (int f = 0; f < 16; ++f)
    cut_run(L, x, 13, f, 1, 64 * (f % 8), 576 + 64 * (f / 8), 64, 64, 0, 0, src);
  // This bullet set is held by explosion_subs, so it is freed with the stage.
  cut_run(L, bullet_pool, 128, 0, 8, 0, 416, 64, 64, 64, 0, src);
}

void cut_tiles(int src) {
  // Only codes whose column c%16 is below 8 are cut, at (64*(c%16), 64*(c/16)): code 19 comes from
  // (192, 64). The other codes stay -1.
  for (int c = 0; c < 256; ++c) {
    if (c % 16 < 8)
      tile_list.put(&tile_images[c], MakeSubSprite(64 * (c % 16), 64 * (c / 16), 64, 64, src));
  }
}
}  // namespace

void load_stage_graphics(int stage) {
  clear_picture_table_once();
  free_stage_graphics();  // a set-up without its teardown must not leak
  const StageFiles& f = stage_files(stage);
  // The count is not checked; a missing table only means no table cuts.
  read_stage_cuts(f.cuts, current_cuts);
  // Teardown deletes the sources in the order they are registered here.
  for (int* slot : {&sheets.explosions, &sheets.messages, &sheets.enemies, &sheets.tiles,
                    &sheets.boss})
    stage_sources.put(slot, -1);
  // The handles are written straight into the entries registered just above; each sheet is cut at
  // once, from its own handle.
  sheets.enemies = LoadSprite(f.enemies);
  cut_sheet_entries(CUT_ENEMY_SHEET, sheets.enemies);
  sheets.boss = LoadSprite(f.boss);
  cut_sheet_entries(CUT_BOSS_SHEET, sheets.boss);
  sheets.messages = LoadSprite(f.messages);
  cut_sheet_entries(CUT_MESSAGE_SHEET, sheets.messages);
  sheets.explosions = LoadSprite(f.explosions);
  cut_explosions(sheets.explosions);
  sheets.tiles = LoadSprite(f.tiles);
  cut_tiles(sheets.tiles);
}

void free_stage_graphics() {
  // Sub-images first, then the source sheets they were cut from.
  tile_list.free_all();
  stage_subs.free_all();
  explosion_subs.free_all();
  // Sources in the recorded order (free_all walks newest first, so reverse it here).
  for (int i = 0; i < stage_sources.count; ++i) {
    int* slot = stage_sources.slots[i];
    if (*slot >= 0) DeleteSprite(*slot);
    *slot = -1;
  }
  // Resets the list by hand, as free_all would.
  stage_sources.count = 0;
}

// 0 after free_stage_graphics.
int stage_graphics_count() {
  return tile_list.live() + stage_subs.live() + explosion_subs.live() + stage_sources.live();
}

}  // namespace q4
