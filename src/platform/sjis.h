// The game keeps its texts as Shift-JIS bytes; sources are UTF-8. This is the one place
// where the two meet.
#pragma once
#include <string>

namespace q4 {

std::string sjis_to_utf8(const std::string& sjis);
std::string utf8_to_sjis(const std::string& utf8);
// First byte of a two-byte Shift-JIS character.
inline bool sjis_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace q4

// Game texts written in UTF-8 in the sources, as Shift-JIS bytes in the player's language
// (catalogue.h: the Japanese of the sources, or its translation).
#define SJ(utf8_literal) (::q4::game_text(nullptr, utf8_literal))
namespace q4 {
const char* sjis_literal(const char* utf8);  // converted once, kept for the program's life
const char* game_text(const char* context, const char* utf8_literal);
}
