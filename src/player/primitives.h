// Effect creation operations shared by enemies, shots, bullets, items and scoring, and the
// fixed shuffle table used as a cheap deterministic random source.
#pragma once

namespace q4 {

enum NoticeKind : int { NOTICE_OPTION = 0, NOTICE_EXTRA_LIFE = 1, NOTICE_BONUS = 2, NOTICE_BOMB = 3 };

// Explosion-pool kinds (the look of each is the pool's sprite row of the same number).
enum EffectKind : int {
  EFFECT_FRAGMENT = 0, EFFECT_FRAGMENT_STILL = 1, EFFECT_DEBRIS_FIRST = 2, EFFECT_DEBRIS_LAST = 9,
  EFFECT_GRAZE_PUFF = 11, EFFECT_SMOKE = 12, EFFECT_BOMB_BLAST = 13, EFFECT_POPUP = 16,
  EFFECT_POPUP_LAST = 23, EFFECT_NOTICE = 24, EFFECT_NOTICE_LAST = 32,
};

// Pop-up number formats: " %5d", "+%5d", "X%3d", anything else "%6d".
enum PopupFormat : int { POPUP_PLAIN = 0, POPUP_PLUS = 1, POPUP_TIMES = 2, POPUP_WIDE = 3 };

// Fragment and pop-up creators leave this many slots at the end of the pool free for notices.
constexpr int EFFECT_RESERVED_SLOTS = 8;
// Notices search from this slot on.
constexpr int NOTICE_FIRST_SLOT = 100;

extern const int shuffle16[16];
// shuffle16[n mod 16]; negative n wraps like a positive one.
int shuffle(int n);

// `count` fragments of `kind` on a ring of `radius` half pixels around (x, y), the i-th
// waiting kind_step * i + 4 frames, then `debris` loose fragments of kinds 2..9 from the centre.
void explode(int x, int y, int count, int radius, int kind_step, int kind, int debris);
// One spark (kind 8, 9 or mostly 7) in a random direction at speed + 0..31.
void spark(int x, int y, int speed);
// One spark (kind 3, 4, 2 or mostly 7) flung downward (128..383) at speed + 0..31.
void hit_spark(int x, int y, int speed);
// One fragment of a given kind, speed and direction.
void particle(int x, int y, int speed, int angle, int kind);
// Four graze puffs (kind 11) at double scale drifting out diagonally.
void puff4(int x, int y);
// A short picture notice (explosion-pool kind which + 24) 64 pixels right of (x, y); only
// with the flashy effects option. Searches the effect slots from slot 100.
void notice(int x, int y, int which);
// A number pop-up (kind 16) showing `value` in font `look` at scale 65536 + scale_add, number
// format `extra` (PopupFormat); only with the flashy effects option.
void score_popup(int x, int y, int value, int look, int scale_add, int extra);

}  // namespace q4
