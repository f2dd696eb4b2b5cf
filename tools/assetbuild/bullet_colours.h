// The enemy bullets' body colours, one row per bullet palette (the game's BulletPalette), and
// the colours the bullets must stay apart from. The sheet of palette p is tama_02.bmp for the
// design, tama_02_<name>.bmp for the others; tools/bullet_colours prints how far apart they
// are under each simulated colour vision (docs/comfort.md).
#pragma once

namespace q4::assets {

constexpr int BULLET_KINDS = 16;
constexpr int BULLET_COLOUR_PALETTES = 5;

// Rows: design, protan, deutan, tritan, high contrast. The four after the design were picked
// farthest-point first from a 16-step sRGB grid (lightness 55 or more, chroma 35 or more) by
// CIEDE2000 under the simulation the row is for (the high-contrast row: normal vision), the
// shots and pickups below counting at half weight.
constexpr const char* kBulletColours[BULLET_COLOUR_PALETTES][BULLET_KINDS] = {
    {"#ff3040", "#ff4060", "#ff9020", "#ffe020", "#40e040", "#20e0f0", "#ff40e0", "#4060ff",
     "#b050ff", "#ff80c0", "#a0d8ff", "#ff3090", "#40a0ff", "#ff7020", "#50ff90", "#ffd040"},
    {"#ee5588", "#ff1188", "#ff6688", "#ee77aa", "#ff8888", "#88ffee", "#ff8899", "#ff4477",
     "#77ffdd", "#dd66aa", "#00ccaa", "#ff2277", "#ee6677", "#44bbaa", "#88ffff", "#ee88aa"},
    {"#009988", "#009977", "#bb66aa", "#ff3399", "#ff00aa", "#99ffdd", "#66ccaa", "#ff0088",
     "#9977bb", "#cc77bb", "#009966", "#ee66aa", "#ff66aa", "#ee7799", "#dd5599", "#66eecc"},
    {"#888844", "#889900", "#779900", "#aaaa44", "#9977ff", "#dd33ff", "#aa9900", "#559900",
     "#bbff00", "#ddff00", "#77aa22", "#9988cc", "#aabb00", "#bb66cc", "#ee77ff", "#9988ff"},
    {"#888822", "#ff99bb", "#99aa33", "#ff22bb", "#aa8800", "#009988", "#669900", "#ff66aa",
     "#aa9955", "#ffaa99", "#889955", "#cc7799", "#99cc22", "#ffbbee", "#bb66aa", "#aaff00"},
};

// What bullets are told apart from: the ships' shots (each pilot's main colour) and the
// pickups (gauge crystal, gold, option item, the medals' metals and gems).
constexpr const char* kShotColours[] = {"#c890ff", "#ffc850", "#40f0a0", "#ff9030",
                                        "#50ff98", "#ff5050", "#fff070", "#a050ff"};
constexpr const char* kPickupColours[] = {"#38d8f8", "#ffd040", "#60c0ff", "#b06a38",
                                          "#b8c4d0", "#30c878", "#3878f0", "#e83050"};

}  // namespace q4::assets
