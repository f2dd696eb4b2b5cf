// The program's icon for desktop menus, in the sizes the icon theme wants.
#pragma once

namespace q4::assets {

struct BuildContext;

// Writes hicolor/<n>x<n>/apps/quorvan4.png under the output folder, n = 16 .. 256.
void build_icons(BuildContext& ctx);

}  // namespace q4::assets
