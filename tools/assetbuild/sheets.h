// Image sheets described by text manifests (assets/images/<folder>/<name>.sheet ->
// <game>/<folder>/<name>.bmp): SVG drawings and procedural generators placed at
// rectangles or cell grids. The format is described in docs/assets.md.
#pragma once
#include <optional>
#include <string>

#include "product.h"

namespace q4::assets {

struct BuildContext;

// `manifest` is relative to the source folder, e.g. "images/data/glow.sheet".
std::optional<Product> build_sheet(BuildContext& ctx, const std::string& manifest);

// Output path (relative to the game folder) of a manifest, by the folder rule above.
std::string sheet_output_path(const std::string& manifest);

}  // namespace q4::assets
