#pragma once
#include <string>

namespace q4::snd {

// Prints a table of figures for every effect and track the game loads and
// returns 0 when all are present, unclipped, of sensible length and (for
// music) loop without a seam.
int check_sound_dir(const std::string& dir);

}  // namespace q4::snd
