#!/usr/bin/env bash
# The play-through fails a level whose player is not held through its opening fly-over: in a copy
# of the asset tree whose SG_LevelStart asks for Idle where it asks for Inactive, Level1's first
# step is done while the camera still flies, and the run fails there, naming the step and its time.
# Usage: PlaythroughUnheldFlyOver.sh <vimo_content> <vimo_playthrough> <Assets folder> <scratch folder>
set -uo pipefail
content="$1"; tool="$2"; assets="$3"; scratch="$4"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
rm -rf "$scratch" && mkdir -p "$scratch/run" && cp -a "$assets" "$scratch/Assets" || exit 1
graph="$scratch/Assets/Graphs/SG_LevelStart.graph.json"
[ "$(grep -c '"value": "Inactive"' "$graph")" -eq 1 ] ||
  { echo "FAILED: SG_LevelStart no longer holds the player by one \"Inactive\" as this test expects"; exit 1; }
sed -i 's/"value": "Inactive"/"value": "Idle"/' "$graph" || exit 1
"$content" "$scratch/Assets" "$scratch/run" >"$scratch/content.txt" 2>&1 ||
  { echo "FAILED: the copy's content"; tail -20 "$scratch/content.txt"; exit 1; }
printf '{ "Window": { "DefaultSize": [320, 180] }, "Assets": { "RootPath": "%s" } }\n' "$scratch/Assets" >"$scratch/run/Settings.json"
(cd "$scratch/run" && "$tool" --shots "$scratch/shots" Level1 >"$scratch/out.txt" 2>"$scratch/err.txt")
code=$?
cat "$scratch/out.txt"
expected='^FAILED: Level1: step 0 \(Go\) done at 0:0[0-5]\.[0-9] while the opening sequence played'
[ "$code" -eq 1 ] && grep -qE "$expected" "$scratch/out.txt" ||
  { echo "FAILED: exit code $code; the run should have failed at its first step, during the fly-over"; exit 1; }
echo "the play-through failed the fly-over that did not hold the player"
