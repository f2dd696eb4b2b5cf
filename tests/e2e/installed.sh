#!/usr/bin/env bash
# Install the game into a temporary DESTDIR as a package would (prefix /usr) and check what
# lands where; then start the installed program with --windowed: no question, its data found,
# everything it writes in the save folder under XDG_DATA_HOME and nothing beside the program.
# A second start with --scale 2 and a relative --save-dir.
source "$(dirname "$0")/lib.bash"
BUILD=$(cd "$GAME_SRC/.." && pwd)
ROOT=$WORK/root
# The programs and their data are two components (two packages), installed together.
for component in game data; do
  DESTDIR=$ROOT cmake --install "$BUILD" --prefix /usr --component $component >>"$WORK/install.log" ||
    { cat "$WORK/install.log"; exit 1; }
done

# The file list: programs, data, shipped demo, desktop entry, icons, metadata, manuals.
(cd "$ROOT" && find . -type f | sort) >"$WORK/files"
expect=(
  ./usr/games/quorvan4 ./usr/games/quorvan4-replay
  ./usr/share/quorvan4/data/q4.dat ./usr/share/quorvan4/data/font_08.bmp
  ./usr/share/quorvan4/data/map_01.fmf ./usr/share/quorvan4/up_data01
  ./usr/share/quorvan4/sound ./usr/share/quorvan4/save/replay_00.dat
  ./usr/share/applications/quorvan4.desktop ./usr/share/metainfo/org.holvenark.quorvan4.metainfo.xml
  ./usr/share/man/man6/quorvan4.6.gz ./usr/share/man/man6/quorvan4-replay.6.gz
  ./usr/share/doc/quorvan4/copyright ./usr/share/doc/quorvan4-data/copyright
)
for size in 16 24 32 48 64 128 256; do
  expect+=("./usr/share/icons/hicolor/${size}x${size}/apps/quorvan4.png")
done
for f in "${expect[@]}"; do
  grep -q "^$f" "$WORK/files" || { echo "missing from the install: $f"; exit 1; }
done
# Nothing outside those folders, nothing of the server, no build leftovers.
if grep -Ev '^\./usr/(games/quorvan4(-replay)?|share/(quorvan4/(data|sound|up_data01)/|quorvan4/save/replay_00\.dat|applications/quorvan4\.desktop|metainfo/org\.holvenark\.quorvan4\.metainfo\.xml|icons/hicolor/[0-9]+x[0-9]+/apps/quorvan4\.png|man/man6/quorvan4(-replay)?\.6\.gz|doc/quorvan4(-data)?/copyright))' "$WORK/files"; then
  echo "unexpected files in the install (above)"; exit 1
fi
game_files=$(cd "$GAME_SRC" && find data sound up_data01 -type f | wc -l)
inst_files=$(cd "$ROOT/usr/share/quorvan4" && find data sound up_data01 -type f | wc -l)
[ "$game_files" = "$inst_files" ] || { echo "data files: game folder $game_files, installed $inst_files"; exit 1; }
grep -qx 'Exec=/usr/games/quorvan4' "$ROOT/usr/share/applications/quorvan4.desktop" ||
  { echo "the desktop entry does not start /usr/games/quorvan4"; exit 1; }
for size in 16 256; do
  [ "$(identify -format '%wx%h' "$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/quorvan4.png")" = "${size}x${size}" ] ||
    { echo "the ${size} pixel icon has the wrong size"; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$ROOT/usr/share/applications/quorvan4.desktop"
fi
echo "installed: $(wc -l <"$WORK/files") files, $(du -sh "$ROOT" | cut -f1)"

# The installed game, started from elsewhere with a private XDG_DATA_HOME and HOME.
export XDG_DATA_HOME=$WORK/xdg HOME=$WORK/home SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$WORK/cwd"
touch "$WORK/marker"
run_installed() {  # ARGS...: start, wait for the title, Esc; prints the window's size
  local win geom rc=0
  ( cd "$WORK/cwd" && exec "$ROOT/usr/games/quorvan4" "$@" ) >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
  win=$(wait_window "Holvenark" 20) || return 1
  [ -z "$(question_box)" ] || { echo "the full-screen question was asked" >&2; return 1; }
  wait_screen "$win" 30 "the title" title_lit || return 1
  keep_shot "installed_title"
  geom=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')
  # Held for a while: a busy machine (or the larger window) can make a frame longer than a tap.
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool keydown Escape sleep 0.3 keyup Escape
  wait_exit 20 || rc=$?
  [ "$rc" -eq 0 ] || { echo "exit status $rc" >&2; cat "$WORK/stderr" >&2; return 1; }
  if [ -s "$WORK/missing" ] || grep -q 'cannot' "$WORK/stderr"; then
    echo "the installed game missed files:" >&2; cat "$WORK/missing" "$WORK/stderr" >&2 2>/dev/null
    return 1
  fi
  echo "$geom"
}
title_lit() { [ "$(lit_pixels "$1" 0 0 640 480)" -gt 60000 ]; }
# A missing data file shows a box titled with its name: noted (and answered) as a failure.
dismiss_missing_file_notices() {
  local id
  for id in $(xdotool search --onlyvisible --name '\.(bmp|fmf|ogg|wav|txt)$' 2>/dev/null || true); do
    xdotool getwindowname "$id" >>"$WORK/missing"
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    xdotool key --delay 50 Return
  done
}

geom=$(run_installed --windowed) || exit 1
[ "$geom" = "640x480" ] || { echo "window $geom, expected 640x480"; exit 1; }
[ -f "$XDG_DATA_HOME/quorvan4/rank_list2.dat" ] || { echo "no ranking file under XDG_DATA_HOME"; ls -R "$WORK/xdg" "$HOME"; exit 1; }
[ "$(stat -c %a "$XDG_DATA_HOME/quorvan4")" = 700 ] || { echo "the save folder is not private"; exit 1; }
[ -z "$(find "$HOME" "$WORK/cwd" -mindepth 1)" ] || { echo "written outside the save folder:"; find "$HOME" "$WORK/cwd"; exit 1; }
[ -z "$(find "$ROOT" -newer "$WORK/marker")" ] || { echo "written into the install:"; find "$ROOT" -newer "$WORK/marker"; exit 1; }
echo "windowed run: $geom, saves: $(cd "$XDG_DATA_HOME/quorvan4" && ls)"

geom=$(run_installed --windowed --scale 2 --save-dir my-saves) || exit 1
[ "$geom" = "1280x960" ] || { echo "window $geom, expected 1280x960"; exit 1; }
[ -f "$WORK/cwd/my-saves/rank_list2.dat" ] || { echo "no ranking file in the --save-dir folder"; exit 1; }
echo "scaled run: $geom, saves in the relative --save-dir: $(cd "$WORK/cwd/my-saves" && ls)"
