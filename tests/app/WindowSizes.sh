#!/usr/bin/env bash
# The game window opens at the size Settings.json gives, however the file is written: each row a
# Settings.json, the game started with "Vimo --frames 2" and frame 1's screenshot (the back buffer
# as the window shows it) measured. Exit 0 and no error line, and the screenshot that size.
# Usage: WindowSizes.sh <bin folder> <scratch folder> <assets folder>
set -uo pipefail
bin="$(cd "$1" && pwd)" || exit 2
scratch="$2" assets="$(cd "$3" && pwd)" || exit 2
case "$scratch" in /*) ;; *) scratch="$PWD/$scratch" ;; esac
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
rm -rf "$scratch" && mkdir -p "$scratch/run" || exit 2
root="\"Assets\": { \"RootPath\": \"$assets\" }"

# case | Settings.json ("generated": the run folder's own, which the content step writes where it
# is missing and a player may have changed since: the size its "DefaultSize" gives, else the
# default) | size
cases=(
  "a line comment, 320 x 180|{
  // small, for the tests
  \"Window\": { \"DefaultSize\": [320, 180] },
  $root
}|320x180"
  "a block comment, 320 x 180|{ \"Window\": { /* small */ \"DefaultSize\": [320, 180] /* pixels */ }, $root }|320x180"
  "whole numbers written with .0|{ \"Window\": { \"DefaultSize\": [320.0, 180.0] }, $root }|320x180"
  "the smallest, 4 x 4|{ \"Window\": { \"DefaultSize\": [4, 4] }, $root }|4x4"
  "no window section|{ $root }|1280x720"
  "1920 x 1080|{ \"Window\": { \"Title\": \"Vimo\", \"DefaultSize\": [1920, 1080] }, $root }|1920x1080"
  "the run folder's own|generated|its own"
)

# Width x height of a PNG: the IHDR chunk's first two fields, big-endian, from byte 16.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", (($1 * 256 + $2) * 256 + $3) * 256 + $4, (($5 * 256 + $6) * 256 + $7) * 256 + $8 }'
}

failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r -d '' name text want <<<"$entry"
  want="${want%$'\n'}"
  from="$scratch/run"
  if [ "$text" = generated ]; then
    from="$bin"
    given=$(sed -n 's/.*"DefaultSize" *: *\[ *\([0-9]*\)\(\.0*\)\? *, *\([0-9]*\)\(\.0*\)\? *\].*/\1x\3/p' "$bin/Settings.json")
    want="${given%%$'\n'*}"
    want="${want:-1280x720}"
  else
    printf '%s\n' "$text" >"$scratch/run/Settings.json"
  fi
  rm -rf "$scratch/shots"
  (cd "$from" && timeout -k 5 120 "$bin/Vimo" --frames 2 --screenshot "$scratch/shots@1" >"$scratch/out.txt" 2>"$scratch/err.txt")
  code=$?
  shot="$scratch/shots/frame_00001.png"
  size=none
  [ -s "$shot" ] && size=$(png_size "$shot")
  result=PASS
  if [ "$code" -ne 0 ] || [ "$size" != "$want" ] || grep -a -q -E '\[  (ERROR|FATAL)  \]' "$scratch/err.txt"; then
    result=FAIL failed=1
  fi
  printf '%-34s exit %3s  %-10s want %-10s %s\n' "$name" "$code" "$size" "$want" "$result"
  [ "$result" = PASS ] || grep -a -E '\[  (ERROR|FATAL)  \]|\[ WARNING \]' "$scratch/err.txt" | head -4 | sed 's/^/    /'
done
exit "$failed"
