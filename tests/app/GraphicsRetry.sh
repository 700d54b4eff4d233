#!/usr/bin/env bash
# A graphics engine that cannot start is tried once more at the default window size, then the game
# gives up (exit -1). Mesa's GL version capped at 3.3 makes every GL 4.5 start fail.
# Usage: GraphicsRetry.sh <bin folder> <scratch folder> <asset root>
set -uo pipefail
bin="$(cd "$1" && pwd)"; scratch="$2"; assets="$3"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null MESA_GL_VERSION_OVERRIDE=3.3
fail() { echo "FAILED: $*"; echo "--- standard error"; tail -30 "$scratch/err.txt"; exit 1; }
count() { grep -c -- "$1" "$scratch/err.txt"; }
# <window section> <attempts> <retries>
run() {
  rm -rf "$scratch" && mkdir -p "$scratch"
  printf '{ %s"Assets": { "RootPath": "%s" } }\n' "$1" "$assets" >"$scratch/Settings.json"
  (cd "$scratch" && "$bin/Vimo" --frames 5 >"$scratch/out.txt" 2>"$scratch/err.txt")
  local code=$?
  [ "$code" -eq 255 ] || fail "exit $code, not -1, with '$1'"
  [ "$(count 'Could not initialize the RHI!')" -eq "$2" ] || fail "not $2 attempts with '$1'"
  [ "$(count 'trying the default size 1280x720.')" -eq "$3" ] || fail "not $3 retries with '$1'"
  [ "$(count 'Failed to initialize GraphicsEngine!')" -eq 1 ] || fail "the failure is not reported once with '$1'"
}
run '"Window": { "DefaultSize": [800, 600] }, ' 2 1
grep -q 'The back buffer could not be made at 800x600; trying the default size 1280x720.' "$scratch/err.txt" ||
  fail "the retry does not name both sizes"
# Already at the default size: nothing else to try.
run '' 1 0
echo "passed"
