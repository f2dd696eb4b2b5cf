/*
 * Maps a pilot identifier from 0 to 5 to its display name, giving an empty string for any other
 * value.
 */
#include "screens/pilots.h"

#include "platform/sjis.h"

namespace q4 {

const char* pilot_name(int character) {
  switch (character) {
    case 0: return SJ("ﾚｲﾅ");
    case 1: return SJ("ｶｲﾄ");
    case 2: return SJ("ﾋｽｲ");
    case 3: return SJ("ｿｳﾏ");
    case 4: return SJ("ﾉｱ");
    case 5: return SJ("ﾕｷﾅ");
    default: return "";
  }
}

}  // namespace q4
