// The CG viewer: the reward picture of a cleared stage (full edition only; the stage tally
// decides when it is shown).
#pragma once

namespace q4 {

constexpr int CG_PICTURES = 12;
constexpr int CG_VIEWER_FRAMES = 600;

// Picture number of a clear of stage 1..6 at difficulty 0 (easy) or 1 (normal): 2·stage − 1 +
// difficulty; 0 for anything else (no picture).
int cg_picture_number(int stage, int difficulty);
// "data\cg_c_NN.bmp" for picture 1..12.
const char* cg_picture_file(int number);

// Shows picture `index` (1..12) for up to 600 frames; once every key has been released,
// decide ends it early (and plays effect slot 5). Another index shows nothing.
void show_cg_reward(int index);

// The stage tally's entry: the picture of stage `stage` at `difficulty`.
void cg_viewer(int stage, int difficulty);

}  // namespace q4
