// Effect and bullet creation operations shared by enemies, items and scoring.
#pragma once

namespace q4 {

enum NoticeKind : int { NOTICE_OPTION = 0, NOTICE_EXTRA_LIFE = 1, NOTICE_BONUS = 2, NOTICE_BOMB = 3 };

// A short picture notice (explosion-pool kind which + 24) 64 pixels right of (x, y); only
// with the flashy effects option. Searches the effect slots from slot 100.
void notice(int x, int y, int which);

}  // namespace q4
