// One finished image of the game with the cells it is cut into, for writing and previews.
#pragma once
#include <string>
#include <vector>

#include "image.h"

namespace q4::assets {

struct LabelledRect {
  int x = 0, y = 0, w = 0, h = 0;
  std::string label;
};

struct Product {
  std::string output;  // relative to the game folder, e.g. "data/font_08.bmp"
  Image image;
  bool alpha = true;  // 32-bit with alpha, else 24-bit
  std::vector<LabelledRect> cells;
  // Bitmap fonts only: the game's pen advance and line height, for sample lines in previews.
  int advance = 0;
  int line_height = 0;
};

}  // namespace q4::assets
