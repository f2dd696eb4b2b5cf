// Stage 4's enemies, its mid-stage boss and its end boss (data\teki_stage_04.bmp,
// data\boss_04.bmp) and the boss cut-in plates (data\mes_bos_04.bmp).
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "art_stage_kit.h"

namespace q4::assets {
using namespace art;

void register_stage4_tile_generators();

void register_stage4_generators() {
  register_stage4_tile_generators();
}

}  // namespace q4::assets
