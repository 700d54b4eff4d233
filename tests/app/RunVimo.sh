#!/usr/bin/env bash
# Runs the Vimo executable headless with the run options and checks what it reports and writes.
# Usage: RunVimo.sh <bin folder> <scratch folder> <check> [Vimo arguments...]
#   check "splash-then-menu": exit 0, a report with the video scene on top of the menu, then one
#   with the menu alone, and every screenshot asked for.
#   check "quits-early": exit 0 before the frame limit.
set -uo pipefail
bin="$1"; scratch="$2"; check="$3"; shift 3
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
rm -rf "$scratch" && mkdir -p "$scratch"
args=()
for arg in "$@"; do args+=("${arg//@SCRATCH@/$scratch}"); done
cd "$bin" || exit 1
./Vimo "${args[@]}" >"$scratch/out.txt" 2>"$scratch/err.txt"
code=$?
cat "$scratch/out.txt"
fail() { echo "FAILED: $*"; echo "--- standard error (last 40 lines)"; tail -40 "$scratch/err.txt"; exit 1; }
[ "$code" -eq 0 ] || fail "Vimo exited with $code"
reports=$(grep -E '^frame [0-9]+, [0-9.]+ fps, scenes: ' "$scratch/out.txt")
[ -n "$reports" ] || fail "no report line"
case "$check" in
  splash-then-menu)
    first=$(echo "$reports" | head -1 | sed 's/.*scenes: //')
    last=$(echo "$reports" | tail -1 | sed 's/.*scenes: //')
    [[ "$first" == "VideoScene > "* ]] || fail "the first report's top scene is not the splash: '$first'"
    menu="${first#VideoScene > }"
    [ "$menu" == "UE_MainMenu_Level" ] || fail "the scene below the splash is not the main menu: '$menu'"
    [ "$last" == "$menu" ] || fail "the last report is not the menu alone: '$last' (menu '$menu')"
    for shot in $(grep -oE '@[0-9,]+' <<<"$*" | tr -d @ | tr , ' '); do
      file=$(printf '%s/shots/frame_%05d.png' "$scratch" "$shot")
      [ -s "$file" ] || fail "no screenshot $file"
    done
    ;;
  quits-early)
    limit=$(grep -oE -- '--frames [0-9]+' <<<"$*" | awk '{print $2}')
    lastframe=$(echo "$reports" | tail -1 | awk '{print $2}' | tr -d ,)
    [ "$lastframe" -lt "$limit" ] || fail "ran to the limit ($lastframe of $limit)"
    ;;
  *) fail "unknown check $check" ;;
esac
echo "passed"
