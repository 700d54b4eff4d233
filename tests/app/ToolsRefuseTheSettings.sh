#!/usr/bin/env bash
# Every tool that reads the run folder's Settings.json refuses a file the game refuses, in the
# game's words: each row a Settings.json, the game started on it ("Vimo --frames 3") for its one
# fatal line, then each tool started in the same folder. A tool passes when it exits non-zero
# without a signal (no abort, no crash) and prints the game's line.
# Usage: ToolsRefuseTheSettings.sh <bin folder> <tools folder> <scratch folder> <assets folder> <player script>
set -uo pipefail
bin="$(cd "$1" && pwd)" && tools="$(cd "$2" && pwd)" || exit 2
scratch="$3" assets="$(cd "$4" && pwd)" script="$5" || exit 2
case "$scratch" in /*) ;; *) scratch="$PWD/$scratch" ;; esac
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
rm -rf "$scratch" && mkdir -p "$scratch/run" || exit 2
root="\"Assets\": { \"RootPath\": \"$assets\" }"

# case | Settings.json
cases=(
  "a width of 0|{ \"Window\": { \"DefaultSize\": [0, 180] }, $root }"
  "a trailing comma|{ \"Window\": { \"DefaultSize\": [320, 180] }, $root, }"
  "Window in small letters|{ \"window\": { \"DefaultSize\": [320, 180] }, $root }"
  "a root that is not there|{ \"Window\": { \"DefaultSize\": [320, 180] }, \"Assets\": { \"RootPath\": \"$scratch/Gone\" } }"
)
# tool | its arguments
runs=(
  "vimo_playthrough|Level1 --minutes 1"
  "vimo_level_probe|UE_Level1_Level"
  "vimo_render_probe|test $scratch/probe"
  "vimo_particle_trace|PES_FootStepDust 1"
  "vimo_player_trace|$script"
)

failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name text <<<"$entry"
  printf '%s\n' "$text" >"$scratch/run/Settings.json"
  (cd "$scratch/run" && timeout -k 5 60 "$bin/Vimo" --frames 3 >"$scratch/game.out" 2>"$scratch/game.err")
  game=$(grep -a -F '[  FATAL  ]' "$scratch/game.err" | sed -n 's/.*GuardedMain threw exception! Exception: //p')
  if [ -z "$game" ]; then
    echo "$name: the game did not refuse the file"; failed=1; continue
  fi
  echo "$name: $game"
  for run in "${runs[@]}"; do
    IFS='|' read -r tool arguments <<<"$run"
    # shellcheck disable=SC2086 # the arguments are words
    (cd "$scratch/run" && timeout -k 5 120 "$tools/$tool" $arguments >"$scratch/tool.txt" 2>&1)
    code=$?
    result=PASS
    if [ "$code" -eq 0 ] || [ "$code" -ge 124 ] || ! grep -a -q -F -- "$game" "$scratch/tool.txt"; then
      result=FAIL failed=1
    fi
    printf '  %-22s exit %3s  %s\n' "$tool" "$code" "$result"
    [ "$result" = PASS ] || tail -3 "$scratch/tool.txt" | sed 's/^/      /'
  done
done
exit "$failed"
