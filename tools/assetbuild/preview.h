// Contact sheets for review: every product as a PNG, its cells pulled apart, outlined
// and labelled, over a checkerboard that shows the alpha.
#pragma once
#include <string>

#include "product.h"

namespace q4::assets {

bool write_preview(const Product& product, const std::string& preview_dir, std::string& error);

}  // namespace q4::assets
