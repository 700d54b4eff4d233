#!/usr/bin/env bash
# Runs vimo_playthrough headless for a test and checks what it printed.
# Usage: RunPlaythrough.sh <vimo_playthrough> <scratch folder> [--small-window] [--no-line NAME]...
#        [--fails-with PATTERN] [arguments...]
# --small-window: runs from a 320 × 180 run folder in the scratch folder, for a run whose pictures
# nothing checks (the route plays out the same at any size; a drawn frame costs a sixteenth).
# --no-line NAME: fails when the subtitle sequence NAME starts during the run.
# --fails-with PATTERN: the run must fail: passes only when the play-through exits 1 with a
# "FAILED: " line that the extended regular expression PATTERN matches from its start.
# Passes when the play-through exits 0, printed "play-through finished" and, for a level's own
# route, the game logged no ERROR line in the Asset, Scene, Factory or Game categories (a route of
# a test's own, --route, may provoke them: a death before any checkpoint is one). When it failed
# and the game could not load assets, the test is skipped (exit 77) naming them: content other
# engineers still make.
set -uo pipefail
tool="$1"; scratch="$2"; shift 2
case "$scratch" in /*) ;; *) scratch="$PWD/$scratch" ;; esac
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
rm -rf "$scratch" && mkdir -p "$scratch"
unwanted=()
expected=""
while true; do
  case "${1:-}" in
    --small-window)
      shift
      assets="$(cd "$(dirname "$0")/../../Assets" && pwd)"
      mkdir -p "$scratch/run" && cd "$scratch/run" || exit 1
      printf '{ "Window": { "DefaultSize": [320, 180] }, "Assets": { "RootPath": "%s" } }\n' "$assets" >Settings.json
      ;;
    --no-line) unwanted+=("$2"); shift 2 ;;
    --fails-with) expected="$2"; shift 2 ;;
    *) break ;;
  esac
done
"$tool" --shots "$scratch/shots" "$@" >"$scratch/out.txt" 2>"$scratch/err.txt"
code=$?
cat "$scratch/out.txt"
# SDL's offscreen video driver makes no cursors: the game's cursor fails to load there alone.
ignored="Failed to create Cursor|Could not load Asset 'CUR_"
missing=$(grep -vE "$ignored" "$scratch/err.txt" | grep -oE "Could not load Asset '[^']+'" | sed "s/Could not load Asset //" |
          sort -u | tr '\n' ' ')
errors=$(grep -E '\[  ERROR  \] \[(Asset|Scene|Factory|Game)\]' "$scratch/err.txt" | grep -vE "$ignored")
case " $* " in *" --route "*) errors="" ;; esac
if [ -n "$expected" ]; then
  if [ "$code" -eq 1 ] && grep -qE "^FAILED: $expected" "$scratch/out.txt"; then
    echo "passed: the play-through failed as expected"
    exit 0
  fi
  if [ "$code" -ne 0 ] && [ -n "$missing" ]; then
    echo "SKIPPED: the game lacks content: $missing"
    exit 77
  fi
  echo "FAILED: exit code $code; the play-through was to fail with: FAILED: $expected"
  grep '^FAILED: ' "$scratch/out.txt" | sed 's/^/--- it said: /'
  echo "--- standard error (last 10 lines)"; tail -10 "$scratch/err.txt"
  exit 1
fi
if [ "$code" -ne 0 ] || ! grep -q '^play-through finished$' "$scratch/out.txt" || [ -n "$errors" ]; then
  if [ -n "$missing" ]; then
    echo "SKIPPED: the game lacks content: $missing"
    exit 77
  fi
  echo "FAILED: exit code $code"
  [ -n "$errors" ] && { echo "--- ERROR lines"; echo "$errors" | head -20; }
  echo "--- standard error (last 30 lines)"; tail -30 "$scratch/err.txt"
  exit 1
fi
for line in "${unwanted[@]}"; do
  if grep -qE "subtitle [0-9]+ \($line\) started" "$scratch/out.txt"; then
    echo "FAILED: the line $line played: $(grep -E "subtitle [0-9]+ \($line\) started" "$scratch/out.txt" | head -3)"
    exit 1
  fi
done
echo "passed"
