#!/usr/bin/env bash
# A whole game as a player drives it with the keyboard: title, difficulty, pilot, stage 1 played
# with Shot held until the last life is gone, give up on the continue screen, results, name
# entry, the replay saved to slot 3; then the replay played back from the title, the ranking
# browsed, a key rebound, the game restarted with the binding kept. The files are checked, and
# the replay checker must verify the saved game and agree with the ranking on its score.
# Screens are told apart only where the script must wait for one; set SHOT_DIR to keep a
# screenshot of every step.
source "$(dirname "$0")/lib.bash"

GAME_DIR=$GAME_SRC
SAVE=$WORK/game/save
NAME=XYZ__ZYX        # eight characters, so the entry ends by itself; near the end cell
PILOT=1              # the second pilot on the carousel
SLOT=3
WIN=
NORMAL=1             # ranking category of a normal game
[ -n "${SHOT_DIR:-}" ] && mkdir -p "$SHOT_DIR"

fail() { echo "FAIL: $*" >&2; [ -f "$WORK/stderr" ] && cat "$WORK/stderr" >&2; exit 1; }
step() { echo "[$(( $(date +%s) - T0 ))s] $*"; }
T0=$(date +%s)

# ---- screen tests, on a 640x480 screenshot ----
# The stage: the play field is the lit map; every menu screen has a dark picture or black there.
field_lit() { lit_pixels "$1" 120 0 400 480; }
is_stage() { [ "$(field_lit "$1")" -gt 120000 ]; }
# The title's credit line in the bottom right corner, below the logo: as at start-up.
is_title() { same_region "$1" "$WORK/title_ref.png" 430 468 200 12; }
# Menus over the dark selection picture, told by their bright title or first line.
menu_screen() { [ "$(field_lit "$1")" -lt 60000 ]; }
is_continue() { menu_screen "$1" && [ "$(bright_pixels "$1" 200 180 120 12)" -gt 120 ]; }
is_results() { menu_screen "$1" && [ "$(bright_pixels "$1" 152 0 240 32)" -gt 300 ]; }
is_name_entry() { [ "$(field_lit "$1")" -lt 15000 ] && [ "$(bright_pixels "$1" 64 128 512 96)" -gt 300 ]; }
is_replay_save() { menu_screen "$1" && [ "$(bright_pixels "$1" 146 64 200 32)" -gt 300 ]; }
is_replay_load() { menu_screen "$1" && [ "$(bright_pixels "$1" 146 32 200 32)" -gt 300 ]; }
# The story screen: dark margins outside its frames, a line of white text in the text box.
is_story() { [ "$(lit_pixels "$1" 0 0 30 480)" -lt 1000 ] && [ "$(bright_pixels "$1" 64 324 480 24)" -gt 400 ]; }
is_key_config() { [ "$(bright_pixels "$1" 146 64 200 32)" -gt 300 ] && [ "$(lit_pixels "$1" 146 100 300 150)" -lt 200 ]; }

# Start the program and answer the full-screen question; sets WIN, leaves the title on screen.
boot() {
  start_game
  wait_window "Quorvan" 30 >/dev/null || fail "no start-up question"
  WIN=$(answer_question n) || fail "no game window"
  # The title picture fills the screen once the logo has come to rest.
  wait_screen "$WIN" 30 "the title" title_settled || fail "title not seen"
}
title_settled() { [ "$(lit_pixels "$1" 0 0 640 480)" -gt 60000 ] && [ "$(bright_pixels "$1" 430 464 200 16)" -gt 100 ]; }

# ---- name entry: the grid is 16 cells by 3 rows; cells 46 and 47 do not exist ----
cell_of() {
  local c=$1 code
  code=$(printf '%d' "'$c")
  if [ "$c" = "_" ]; then echo 43; else echo $((code - 48)); fi
}
# Moves from cell $1 to cell $2 that never pass over the missing cells (they snap to the end cell).
moves_between() {
  local from=$1 to=$2 r=$(( $1 / 16 )) c=$(( $1 % 16 )) tr=$(( $2 / 16 )) tc=$(( $2 % 16 )) out=()
  horizontal() {
    local d=$(( (tc - c + 16) % 16 ))
    if [ "$r" -eq 2 ]; then  # no wrapping through columns 14 and 15
      if [ "$tc" -ge "$c" ]; then d=$((tc - c)); for _ in $(seq $d); do out+=(Right); done
      else for _ in $(seq $((c - tc))); do out+=(Left); done; fi
    elif [ "$d" -le 8 ]; then for _ in $(seq $d); do out+=(Right); done
    else for _ in $(seq $((16 - d))); do out+=(Left); done; fi
    c=$tc
  }
  vertical() {
    local d=$(( (tr - r + 3) % 3 ))
    if [ "$d" -eq 1 ]; then out+=(Down); elif [ "$d" -eq 2 ]; then out+=(Up); fi
    r=$tr
  }
  if [ "$tr" -eq 2 ] && [ "$r" -ne 2 ]; then horizontal; vertical; else vertical; horizontal; fi
  echo "${out[@]}"
}
# Each step of the name entry shuts the input out for ten frames: space the presses well apart,
# enough for a game slowed to 20 frames a second by a busy machine.
slow_press() { local k; for k in "$@"; do press "$WIN" "$k"; sleep 0.5; done; }
type_name() {
  local cursor=45 target i
  slow_press x x x x   # the entry starts from the saved name, "TEST"
  for ((i = 0; i < ${#1}; i++)); do
    target=$(cell_of "${1:i:1}")
    # shellcheck disable=SC2046
    slow_press $(moves_between "$cursor" "$target") z
    cursor=$target
  done
}

# ================= the game =================
boot
sleep 1.5   # the logo comes to rest
shot "$WIN" "$WORK/frame.png"
cp "$WORK/frame.png" "$WORK/title_ref.png"
keep_shot 01_title
step "title"

press "$WIN" z                                  # "ｽﾀｰﾄ"
sleep 0.7; shot "$WIN" "$WORK/frame.png"; keep_shot 02_difficulty
press "$WIN" z                                  # "ﾌﾂｳ", preselected
sleep 0.7; press "$WIN" Right                    # the second pilot
sleep 0.7; shot "$WIN" "$WORK/frame.png"; keep_shot 03_pilot
press "$WIN" z
# The story option is on by default: the opening plays; cancel skips it.
wait_screen "$WIN" 15 "the opening story" is_story || fail "the opening story did not come up"
keep_shot 04_story
step "opening story"
sleep 0.5
press "$WIN" x
wait_screen "$WIN" 15 "stage 1" is_stage || fail "stage 1 did not start"
keep_shot 04_stage
step "stage 1"

# Play: Shot held, weaving near the top where the enemies come in, until the last life is lost
# and the continue screen comes up.
xdotool windowfocus --sync "$WIN" 2>/dev/null || true
xdotool keydown z
lost=
end=$(( $(date +%s) + 150 ))
i=0
while [ "$(date +%s)" -lt "$end" ]; do
  xdotool keydown Up sleep 0.25 keyup Up keydown Left sleep 0.25 keyup Left \
    keydown Right sleep 0.25 keyup Right
  shot "$WIN" "$WORK/frame.png" || continue
  i=$((i + 1))
  [ $((i % 8)) -eq 1 ] && keep_shot "05_play_$i"
  if ! is_stage "$WORK/frame.png" && is_continue "$WORK/frame.png"; then lost=1; break; fi
done
xdotool keyup z
[ -n "$lost" ] || fail "the continue screen did not come up"
keep_shot 06_continue
step "continue screen"

press "$WIN" Down z                             # "No": give up
wait_screen "$WIN" 10 "the results" is_results || fail "no results screen"
keep_shot 07_results
step "results"
# Given up, the game is over: the play count is written before the results.
[ -f "$SAVE/config.dat" ] || fail "config.dat not written after the game"
sleep 1.2                                       # the results take no input for a second
press "$WIN" z
wait_screen "$WIN" 10 "the name entry" is_name_entry || fail "no name entry"
sleep 0.7                                       # its own half-second of deafness
type_name "$NAME"
shot "$WIN" "$WORK/frame.png"; keep_shot 08_name_entry
wait_screen "$WIN" 10 "the replay save menu" is_replay_save || fail "no replay save menu"
keep_shot 09_replay_save
step "replay save menu"
press "$WIN" Down Down Down
sleep 0.3; shot "$WIN" "$WORK/frame.png"; keep_shot 10_replay_slot
press "$WIN" z
wait_screen "$WIN" 15 "the title after the game" is_title || fail "no title after the game"
step "back on the title"

# ---- the files of the game ----
size() { stat -c %s "$1"; }
[ "$(size "$SAVE/config.dat")" -eq 232 ] || fail "config.dat is $(size "$SAVE/config.dat") bytes"
plays=$(le32 "$SAVE/config.dat" $((136 + 4 * PILOT)))
[ "$plays" -eq 1 ] || fail "play count of pilot $PILOT is $plays, not 1"
others=$(le32 "$SAVE/config.dat" 136)
[ "$others" -eq 0 ] || fail "play count of pilot 0 is $others"

RANK=$SAVE/rank_list2.dat
[ "$(size "$RANK")" -eq 254400 ] || fail "rank_list2.dat is $(size "$RANK") bytes"
place=
for r in $(seq 0 99); do
  n=$(dd if="$RANK" bs=1 skip=$((r * 2544 + 284 + 9 * NORMAL)) count=9 2>/dev/null | tr -d '\0')
  [ "$n" = "$NAME" ] && { place=$r; break; }
done
[ -n "$place" ] || fail "no ranking entry named $NAME in the normal table"
row=$((place * 2544))
rank_score=$(le32 "$RANK" $((row + 4 + 4 * NORMAL)))
rank_pilot=$(le32 "$RANK" $((row + 44 + 4 * NORMAL)))
rank_deaths=$(le32 "$RANK" $((row + 2424 + 4 * NORMAL)))
rank_date=$(dd if="$RANK" bs=1 skip=$((row + 374 + 9 * NORMAL)) count=9 2>/dev/null | tr -d '\0')
[ "$rank_pilot" -eq "$PILOT" ] || fail "ranking entry has pilot $rank_pilot"
[ "$rank_deaths" -eq 3 ] || fail "ranking entry has $rank_deaths lives lost, not 3"
[ "$rank_date" = "$(date +%y/%m/%d)" ] || fail "ranking date '$rank_date'"
[ "$rank_score" -gt 0 ] || fail "ranking score $rank_score"
[ "$(head -c 8 "$SAVE/name.dat")" = "$NAME" ] || fail "name.dat holds '$(cat "$SAVE/name.dat")'"
echo "ranking: place $((place + 1)), $NAME, score $rank_score, pilot $rank_pilot, $rank_date"

REPLAY=$SAVE/replay_0$SLOT.dat
[ -f "$REPLAY" ] || fail "no replay_0$SLOT.dat"
[ "$(size "$REPLAY")" -eq 216000 ] || fail "replay is $(size "$REPLAY") bytes"
hdr_score=$(le32 "$REPLAY" 0)
read -r hdr_pilot hdr_cat hdr_y hdr_m hdr_d < <(od -An -t u1 -j 4 -N 5 "$REPLAY")
fill=$(od -An -t x1 -j 9 -N 10 "$REPLAY" | tr -d ' \n')
[ "$hdr_score" -eq "$rank_score" ] || fail "replay header score $hdr_score, ranking $rank_score"
[ "$hdr_pilot" -eq "$PILOT" ] && [ "$hdr_cat" -eq "$NORMAL" ] || fail "replay header pilot $hdr_pilot category $hdr_cat"
[ "$(printf '%02d/%02d/%02d' "$hdr_y" "$hdr_m" "$hdr_d")" = "$rank_date" ] || fail "replay header date $hdr_y/$hdr_m/$hdr_d"
[ "$fill" = "ffffffffffffffffffff" ] || fail "replay header bytes 9-18 are $fill"
echo "replay slot $SLOT: score $hdr_score, pilot $hdr_pilot, category $hdr_cat, date $hdr_y/$hdr_m/$hdr_d"

# ---- play the replay back from the title ----
before=$(cd "$SAVE" && md5sum ./*)
press "$WIN" Down z                             # "ﾘﾌﾟﾚｲ"
wait_screen "$WIN" 10 "the replay load menu" is_replay_load || fail "no replay load menu"
press "$WIN" Down Down Down
sleep 0.3; shot "$WIN" "$WORK/frame.png"; keep_shot 11_replay_load
press "$WIN" z
wait_screen "$WIN" 15 "the playback" is_stage || fail "the playback did not start"
sleep 2; shot "$WIN" "$WORK/frame.png"; keep_shot 12_playback
is_stage "$WORK/frame.png" || fail "the playback left the stage early"
step "playback"
# Q fast-forwards a playback; it ends by itself with the last life and returns to the title.
xdotool windowfocus --sync "$WIN" 2>/dev/null || true
xdotool keydown q
wait_screen "$WIN" 90 "the title after the playback" is_title || { xdotool keyup q; fail "the playback did not end"; }
xdotool keyup q
keep_shot 13_title_after_playback
step "playback over"
[ "$(cd "$SAVE" && md5sum ./*)" = "$before" ] || fail "the playback wrote files"

# ---- browse the ranking ----
sleep 0.3
press "$WIN" Down Down Down z                   # "ﾗﾝｷﾝｸﾞ"
sleep 0.8; shot "$WIN" "$WORK/frame.png"; keep_shot 14_ranking_menu
press "$WIN" z                                  # the local table of the normal category
sleep 0.8; shot "$WIN" "$WORK/frame.png"; keep_shot 15_ranking_list
# The first place is ours: a name in the first line, none in the second.
[ "$(bright_pixels "$WORK/frame.png" 60 64 96 16)" -gt 30 ] || fail "the ranking list shows no first entry"
[ "$(bright_pixels "$WORK/frame.png" 60 80 96 16)" -eq 0 ] || fail "the ranking list shows a second entry"
press "$WIN" z                                  # its statistics
sleep 0.8; shot "$WIN" "$WORK/frame.png"; keep_shot 16_ranking_detail
press "$WIN" x; sleep 0.3; press "$WIN" x; sleep 0.3; press "$WIN" x
wait_screen "$WIN" 10 "the title after the ranking" is_title || fail "no title after the ranking"
step "ranking browsed"

# ---- rebind bomb to button 3 (C) ----
press "$WIN" Down Down z                        # "ｺﾝﾌｨｸﾞ"
wait_screen "$WIN" 10 "the config menu" is_config_menu || fail "no config menu"
press "$WIN" Down Down Down Down z              # "ｷｰｺﾝﾌｨｸﾞ"
wait_screen "$WIN" 10 "the key configuration" is_key_config || fail "no key configuration"
press "$WIN" Down Down c                        # on "ﾎﾞﾑ"
sleep 0.3; shot "$WIN" "$WORK/frame.png"; keep_shot 17_key_config
press "$WIN" Up Up z                            # "ﾓﾄﾞﾙ"
wait_screen "$WIN" 10 "the config menu after the key configuration" is_config_menu || fail "no config menu after the key configuration"
press "$WIN" Up Up z                            # "ﾓﾄﾞﾙ", above the options line (cancel is button 3 now)
wait_screen "$WIN" 10 "the title after the config menu" is_title || fail "no title after the config menu"
KEYS=$SAVE/key.dat
[ "$(size "$KEYS")" -eq 32 ] || fail "key.dat is $(size "$KEYS") bytes"
expected_keys="16 64 64 128 256 512 1024 2048"
keys() { od -An -t d4 -v "$KEYS" | xargs; }
[ "$(keys)" = "$expected_keys" ] || fail "key.dat holds $(keys)"
step "key rebound: $(keys)"
press "$WIN" Escape
wait_exit 10 || fail "Esc did not end the game with status 0"

# ---- restart: the binding is kept ----
boot
keep_shot 18_title_restarted
press "$WIN" Down Down z
wait_screen "$WIN" 10 "the config menu after the restart" is_config_menu || fail "no config menu"
press "$WIN" Down Down Down Down z
wait_screen "$WIN" 10 "the key configuration after the restart" is_key_config || fail "no key configuration"
sleep 0.5; shot "$WIN" "$WORK/frame.png"; keep_shot 19_key_config_restarted
# With the cursor on "ﾓﾄﾞﾙ" the three numbers are drawn alike: bomb must now read as rapid fire does.
crop() { convert "$WORK/frame.png" -crop "96x32+274+$1" +repage "$WORK/number_$1.png"; }
crop 316; crop 348; crop 380
differ() { compare -metric AE "$WORK/number_$1.png" "$WORK/number_$2.png" null: 2>&1 || true; }
bomb_vs_rapid=$(differ 348 380)
shot_vs_rapid=$(differ 316 380)
[ "$bomb_vs_rapid" = "0" ] || fail "bomb's number differs from rapid fire's ($bomb_vs_rapid pixels)"
[ "$shot_vs_rapid" != "0" ] || fail "shot's number reads like rapid fire's"
press "$WIN" z
wait_screen "$WIN" 10 "the config menu" is_config_menu || fail "no config menu after the key configuration"
press "$WIN" Up Up z                            # "ﾓﾄﾞﾙ", above the options line
wait_screen "$WIN" 10 "the title" is_title || fail "no title after the config menu"
press "$WIN" Escape
wait_exit 10 || fail "Esc did not end the game with status 0"
[ "$(keys)" = "$expected_keys" ] || fail "key.dat after the restart holds $(keys)"
step "binding kept after the restart"

# ---- the replay checker agrees with the ranking ----
out=$("$GAME_DIR/quorvan4-replay" --game "$WORK/game" "$REPLAY") || fail "the replay checker failed: $out"
echo "$out"
checker_score=$(echo "$out" | awk '/^final score:/ {print $3}')
[ "$checker_score" = "$rank_score" ] || fail "the checker's final score $checker_score, the ranking's $rank_score"
echo "$out" | grep -q "verified" || fail "the replay was not verified"
step "ok"
