// The side panels: data\waku.bmp's two 120 x 480 halves, where they are drawn, the boxes the
// art sinks into them and where the stage drawing writes in each box. Pure data: the asset
// builder draws the boxes from here, the stage drawing places its fields by them and the fit
// test holds the one to the other. Moving a box moves what is written in it.
#pragma once

namespace q4::side_panel {

constexpr const char* PICTURE = "data\\waku.bmp";
constexpr int WIDTH = 120, HEIGHT = 480;
constexpr int LEFT_X = 0, RIGHT_X = 520;  // screen x of each half's left edge
// Each half is drawn by its centre.
constexpr int CENTRE_X[2] = {LEFT_X + WIDTH / 2, RIGHT_X + WIDTH / 2};
constexpr int CENTRE_Y = HEIGHT / 2;

// Inner area of a box, inclusive screen pixels: what the rim encloses.
struct Box {
  int x1, y1, x2, y2;
  constexpr bool holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
  constexpr bool on_right() const { return x1 >= RIGHT_X; }
  // The same box in its own half's pixels, as the art draws each half alone.
  constexpr Box in_half() const {
    const int dx = on_right() ? RIGHT_X : LEFT_X;
    return {x1 - dx, y1, x2 - dx, y2};
  }
};

// Left panel. Each box is sized for the widest value its field can show.
constexpr Box SCORE{3, 2, 115, 15};
constexpr Box LEVEL{4, 31, 115, 48};         // difficulty, or the score attack
constexpr Box CHAIN{4, 63, 115, 96};
constexpr Box MAX_CHAIN{4, 111, 115, 144};
constexpr Box BONUS{4, 159, 115, 242};       // the label and the medal icon
constexpr Box TABLE{4, 292, 115, 402};       // the stage's scores and the counters
constexpr Box FRAME_RATE{1, 445, 100, 478};  // with the video-memory lines
// Right panel: the boxes' left sides open onto the rail, which closes them.
constexpr Box LIVES{522, 7, 637, 42};        // hearts and bombs
constexpr Box BOMB_GAUGE{522, 62, 637, 97};
constexpr Box GRAZE_GAUGE{522, 126, 637, 161};

constexpr Box BOXES[] = {SCORE, LEVEL, CHAIN, MAX_CHAIN, BONUS, TABLE, FRAME_RATE, LIVES, BOMB_GAUGE, GRAZE_GAUGE};

// Where the drawing writes: a text's or a number's first cell (top left), a sprite's centre.
struct Spot {
  int x, y;
};
constexpr Spot at(const Box& b, int dx, int dy) { return {b.x1 + dx, b.y1 + dy}; }

// Ten cells of the 12-pixel font, an int's widest, the last ending on the box's right edge;
// nine digits stay inside the box.
constexpr int SCORE_CELLS = 10;
constexpr Spot SCORE_NUMBER = {SCORE.x2 + 1 - 12 * SCORE_CELLS, SCORE.y1 - 2};
constexpr Spot LEVEL_TEXT = at(LEVEL, 4, 1);
constexpr Spot CHAIN_LABEL = at(CHAIN, 4, 1), CHAIN_NUMBER = at(CHAIN, 4, 17);
constexpr Spot MAX_CHAIN_LABEL = at(MAX_CHAIN, 4, 1), MAX_CHAIN_NUMBER = at(MAX_CHAIN, 4, 17);
constexpr Spot BONUS_LABEL = at(BONUS, 4, 1), MEDAL = at(BONUS, 36, 49);
// The table and the video memory are lines of the 8-pixel font, labels and numbers beside them.
constexpr int SMALL_LINE = 8;
constexpr Spot TABLE_LABELS = at(TABLE, 2, 4), TABLE_NUMBERS = at(TABLE, 44, 4);
constexpr Spot VIDEO_MEMORY_LABEL = at(FRAME_RATE, -1, 3), VIDEO_MEMORY_NUMBERS = at(FRAME_RATE, 39, 11);
constexpr Spot FRAME_RATE_NUMBER = at(FRAME_RATE, -1, 27);
// Icons in a row, 12 pixels apart; the ninth is the last wholly on the screen.
constexpr Spot HEARTS = at(LIVES, 10, 9), BOMBS = at(LIVES, 10, 25);
constexpr int ICON_STEP = 12, ICONS_SHOWN = 9;
// A gauge's frame (top left) and its bar inside it.
constexpr Spot BOMB_FRAME = at(BOMB_GAUGE, 0, 2), BOMB_BAR = at(BOMB_GAUGE, 2, 18);
constexpr Spot GRAZE_FRAME = at(GRAZE_GAUGE, 0, 2), GRAZE_BAR = at(GRAZE_GAUGE, 2, 18);

}  // namespace q4::side_panel
