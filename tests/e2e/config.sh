#!/usr/bin/env bash
# The config menu as a player uses it: from the title, the effect volume two steps up (32 -> 40,
# shown 8 -> 10) and the story OFF; cancel leaves and writes save/config.dat; Esc; a restart
# shows both values kept, on screen and in the file. Every key waits for the screen to answer
# the one before it, so a slow frame never swallows a press. SHOT_DIR keeps screenshots.
source "$(dirname "$0")/lib.bash"

SAVE=$WORK/game/save
WIN=
[ -n "${SHOT_DIR:-}" ] && mkdir -p "$SHOT_DIR"

fail() { echo "FAIL: $*" >&2; game_report; exit 1; }
step() { echo "[$(( $(date +%s) - T0 ))s] $*"; }
T0=$(date +%s)

title_settled() { [ "$(lit_pixels "$1" 0 0 640 480)" -gt 60000 ] && [ "$(bright_pixels "$1" 430 464 200 16)" -gt 100 ]; }
is_title() { title_settled "$1" && ! is_config_menu "$1"; }
# The menu's lines are labels in font 1 from (132, 64), 16 px apart: the line under the cursor
# is drawn white, the others at 96/255, which is not bright.
line_bright() { bright_pixels "$1" 132 $((64 + 16 * $2)) 150 16; }
cursor_on() { is_config_menu "$1" && [ "$(line_bright "$1" "$2")" -gt 40 ] && [ "$(line_bright "$1" $(( $2 == 0 ? 1 : 0 )))" -eq 0 ]; }
# Values: two words at x 292 and 356 (the current one white, the other at 64/255); a number
# right-aligned in four 12-px cells from x 292, so 8 fills only the last and 10 the last two.
story_on() { [ "$(bright_pixels "$1" 356 64 30 16)" -gt 10 ] && [ "$(bright_pixels "$1" 292 64 40 16)" -eq 0 ]; }
story_off() { [ "$(bright_pixels "$1" 292 64 40 16)" -gt 10 ] && [ "$(bright_pixels "$1" 356 64 30 16)" -eq 0 ]; }
tens_cell() { bright_pixels "$1" 316 80 12 16; }
units_cell() { convert "$1" -crop 12x16+328+80 +repage "$2"; }
volume_one_digit() { is_config_menu "$1" && [ "$(tens_cell "$1")" -eq 0 ] && [ "$(bright_pixels "$1" 328 80 12 16)" -gt 5 ]; }
volume_two_digits() { is_config_menu "$1" && [ "$(tens_cell "$1")" -gt 5 ]; }
units_changed() {
  units_cell "$1" "$WORK/units_now.png"
  [ "$(compare -metric AE "$WORK/units_before.png" "$WORK/units_now.png" null: 2>&1 || true)" != "0" ]
}

boot() {
  start_game
  wait_window "Quorvan" 30 >/dev/null || fail "no start-up question"
  WIN=$(answer_question n) || fail "no game window"
  wait_screen "$WIN" 30 "the title" is_title || fail "title not seen"
}
open_config() {
  press "$WIN" Down Down z                      # "ｺﾝﾌｨｸﾞ"
  wait_screen "$WIN" 10 "the config menu" cursor_on_first || fail "no config menu"
}
cursor_on_first() { cursor_on "$1" 0; }
cursor_on_second() { cursor_on "$1" 1; }

# ---- first run: the defaults on screen, then the two changes ----
boot
step "title"
open_config
keep_shot config_defaults
story_on "$WORK/frame.png" || fail "the story should start ON"
volume_one_digit "$WORK/frame.png" || fail "the effect volume should show 8"
units_cell "$WORK/frame.png" "$WORK/units_before.png"

press "$WIN" Down
wait_screen "$WIN" 10 "the cursor on the effect volume" cursor_on_second || fail "the cursor did not move"
press "$WIN" Right
wait_screen "$WIN" 10 "the effect volume one step up" units_changed || fail "the volume did not change"
volume_one_digit "$WORK/frame.png" || fail "36 should show 9"
press "$WIN" Right
wait_screen "$WIN" 10 "the effect volume at 10" volume_two_digits || fail "the volume did not reach 10"
keep_shot config_volume_10
press "$WIN" Up
wait_screen "$WIN" 10 "the cursor on the story" cursor_on_first || fail "the cursor did not come back"
press "$WIN" Right
wait_screen "$WIN" 10 "the story OFF" story_off || fail "the story did not turn OFF"
keep_shot config_story_off
step "changed in the menu"

press "$WIN" x                                  # cancel leaves and saves
wait_screen "$WIN" 10 "the title after the config menu" is_title || fail "cancel did not leave the menu"
CONFIG=$SAVE/config.dat
[ -f "$CONFIG" ] || fail "leaving the menu wrote no config.dat"
[ "$(stat -c %s "$CONFIG")" -eq 232 ] || fail "config.dat is $(stat -c %s "$CONFIG") bytes"
[ "$(le32 "$CONFIG" 0)" -eq 0 ] || fail "story in config.dat: $(le32 "$CONFIG" 0)"
[ "$(le32 "$CONFIG" 8)" -eq 40 ] || fail "effect volume in config.dat: $(le32 "$CONFIG" 8)"
[ "$(le32 "$CONFIG" 12)" -eq 192 ] || fail "music volume in config.dat: $(le32 "$CONFIG" 12)"
before=$(md5sum "$CONFIG")
press "$WIN" Escape
wait_exit 10 || fail "Esc did not end the game with status 0"
[ "$(md5sum "$CONFIG")" = "$before" ] || fail "Esc wrote config.dat"
step "written: story $(le32 "$CONFIG" 0), effect volume $(le32 "$CONFIG" 8)"

# ---- restart: both kept ----
boot
open_config
keep_shot config_restarted
story_off "$WORK/frame.png" || fail "the story is not OFF after the restart"
volume_two_digits "$WORK/frame.png" || fail "the effect volume does not show 10 after the restart"
press "$WIN" x
wait_screen "$WIN" 10 "the title" is_title || fail "no title after the config menu"
press "$WIN" Escape
wait_exit 10 || fail "Esc did not end the game with status 0"
[ "$(le32 "$CONFIG" 0)" -eq 0 ] && [ "$(le32 "$CONFIG" 8)" -eq 40 ] || fail "config.dat changed on the second run"
step "kept after the restart"
echo "ok"
