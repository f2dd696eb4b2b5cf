// The four bitmap fonts: 16 x 16 cells, glyph = byte value (ASCII, Shift-JIS half-width
// katakana, and the name-entry marks 128 and 129).
#pragma once
#include <vector>

#include "product.h"

namespace q4::assets {

struct BuildContext;

// Where the X11 bitmap fonts are installed (overridable for tests and odd systems).
inline constexpr const char* kDefaultX11FontDir = "/usr/share/fonts/X11/misc";

std::vector<Product> build_fonts(BuildContext& ctx, const char* x11_font_dir = kDefaultX11FontDir);

}  // namespace q4::assets
