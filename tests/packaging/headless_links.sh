#!/usr/bin/env bash
# headless_links.sh GAME PROGRAM... [--offline PROGRAM...]: every PROGRAM (the replay checker,
# the ranking server) runs without SDL, SDL_mixer, SDL_ttf or libvorbis: none of them among
# the libraries it needs; a program after --offline (the server) needs no libcurl either. The
# game, which does need them, shows that the check sees them.
set -euo pipefail
needed() { readelf -d -W "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
media='^lib(SDL2|SDL2_mixer|SDL2_ttf|vorbis|vorbisfile|ogg)[-.]'
game=$1
shift
needed "$game" | grep -Eq "$media" || { echo "the check does not see the game's SDL: $(needed "$game" | tr '\n' ' ')"; exit 1; }
needed "$game" | grep -Eq '^libcurl\.' || { echo "the check does not see the game's libcurl"; exit 1; }
banned=$media
for program in "$@"; do
  if [ "$program" = --offline ]; then
    banned="$media|^libcurl\\."
    continue
  fi
  if needed "$program" | grep -E "$banned"; then
    echo "${program##*/} needs the libraries above"
    exit 1
  fi
  echo "${program##*/}: $(needed "$program" | tr '\n' ' ')"
done
