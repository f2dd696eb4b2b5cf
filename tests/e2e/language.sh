#!/usr/bin/env bash
# The language at start: LANG=en_US.UTF-8 opens the English game (question box and window
# titled "Quorvan4"), ja_JP.UTF-8 and C the Japanese one ("Quorvan４"), --lang overrides the
# system for the run, and a fresh start writes no settings file.
source "$(dirname "$0")/lib.bash"

# start_in LANG [options...] -> checks the box and window titles, then quits with Esc
start_in() {
  local lang=$1 want_box want_win box win name rc=0
  shift
  case "$WANT" in
    en) want_box="Quorvan4"; want_win="Quorvan4 ver 1.04 Holvenark" ;;
    ja) want_box="Quorvan４"; want_win="Quorvan４ ver 1.04 Holvenark" ;;
  esac
  ( cd "$WORK/game" && LANG=$lang LC_ALL= LC_MESSAGES= exec ./quorvan4 "$@" ) >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
  wait_window "Quorvan" 10 >/dev/null || { echo "no window"; game_report; return 1; }
  for _ in $(seq 50); do box=$(question_box); [ -n "$box" ] && break; sleep 0.1; done
  name=$(xdotool getwindowname "$box")
  [ "$name" = "$want_box" ] || { echo "LANG=$lang $*: question box titled '$name', not '$want_box'"; return 1; }
  win=$(answer_question n) || return 1
  for _ in $(seq 100); do
    name=$(xdotool getwindowname "$win")
    [ "$name" = "$want_win" ] && break
    sleep 0.1
  done
  [ "$name" = "$want_win" ] || { echo "LANG=$lang $*: window titled '$name', not '$want_win'"; return 1; }
  sleep 2
  [ -z "${SHOT_DIR:-}" ] || shot "$win" "$SHOT_DIR/title_LANG_${lang%%.*}${1:+_$2}.png"
  press "$win" Escape
  wait_exit 10 || rc=$?
  [ "$rc" -eq 0 ] || { echo "exit status $rc"; cat "$WORK/stderr"; return 1; }
  echo "LANG=$lang $*: $name"
}

WANT=en start_in en_US.UTF-8
WANT=ja start_in ja_JP.UTF-8
WANT=ja start_in C
WANT=ja start_in en_US.UTF-8 --lang ja
WANT=en start_in C.UTF-8 --lang en
[ ! -e "$WORK/game/save/settings.ini" ] || { echo "a start wrote settings.ini"; exit 1; }
# The player's choice outlives the system's language.
printf 'language = en\n' >"$WORK/game/save/settings.ini"
WANT=en start_in ja_JP.UTF-8
echo "ok"
