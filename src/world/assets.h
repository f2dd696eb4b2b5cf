// Graphics that stage set-up and start-up cut into the pools and tables: the common graphics,
// the per-stage sheets and their cutting tables, the explosion graphics and the tiles.
#pragma once

namespace q4 {

// Side-panel pieces (waku.bmp halves and the geji.bmp gauge parts).
struct SidePanelGraphics {
  int panels[2];        // left, right: 120 x 480
  int gauge_frame[2];   // 114 x 32
  int gauge_strip;      // 114 x 16; bars are cut from it each frame
  int hearts[8];
  int bombs[8];
  int health_strip;     // 64 x 4
  int health_frame;     // 68 x 8
  int gauge_sheet;      // geji.bmp itself
};
extern SidePanelGraphics side_panels;

// data\waku.bmp cut into its two halves (left, right); both -1 and a nonzero return when the
// picture cannot be read. The stage's panels and the menus' load it alike.
int load_side_panel_halves(int halves[2]);

// Picture table of the cut-ins and dialogue panels: entry set * 8 + frame.
constexpr int PICTURE_SETS = 64;
constexpr int PICTURE_FRAMES = 8;
extern int picture_table[PICTURE_SETS * PICTURE_FRAMES];

// Whole images kept for the program's life.
struct CommonImages {
  int title;        // title background
  int select;       // selection background
  int card;         // stage card and continue background
  int logo;
  // Source sheets the common sets were cut from.
  int jiki, bonus, teki_gene, message, mes_bos, tama_01, tama_02, option, face_01, face_02;
};
extern CommonImages common_images;

// Loading screen, then every common image cut into its place. Safe to call again (after a
// screen-mode change): what an earlier call loaded is deleted first.
void load_common_graphics();
// The enemy bullets' sheet of a bullet palette (BulletPalette); the design's for any other.
const char* bullet_sheet(int palette);
void free_common_graphics();

// One rectangle of a stage cutting table: a run of `count` frames of w x h starting at
// (x, y) and stepping by (dx, dy).
enum CutSheet : int { CUT_ENEMY_SHEET = 0, CUT_BOSS_SHEET = 1, CUT_MESSAGE_SHEET = 2 };
struct CutEntry {
  int sheet, set, frame, x, y, w, h, count, dx, dy;
};
constexpr int MAX_STAGE_CUTS = 256;
struct StageCuts {
  CutEntry entries[MAX_STAGE_CUTS];
  int count;
  int bad_lines;  // lines that could not be read (skipped)
};
// Reads a cutting table ("data\cuts_0N.txt"); -1 when the file cannot be opened.
int read_stage_cuts(const char* file, StageCuts& out);
// Parses one line into an entry: 1 entry, 0 blank or comment, -1 malformed or out of range.
int parse_cut_line(const char* line, CutEntry& out);

// File names of a stage's assets (stages 1..6; other ids get stage 1's).
struct StageFiles {
  const char* tiles;
  const char* map;
  const char* enemies;
  const char* boss;
  const char* messages;
  const char* explosions;
  const char* cuts;
};
const StageFiles& stage_files(int stage);

// The per-stage graphics: loaded and cut by set-up, freed by teardown.
void load_stage_graphics(int stage);
void free_stage_graphics();
// Handles the current stage owns (sub-images and source sheets), for checks and tools.
int stage_graphics_count();

}  // namespace q4
