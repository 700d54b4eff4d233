#!/usr/bin/env bash
# An author's copy of the asset tree, its run folder's settings naming it, plays by the copy's own
# routes: a step added to the copy's Level1 route is one the play-through counts and plays.
# Usage: PlaythroughOfACopy.sh <vimo_playthrough> <Assets folder> <scratch folder>
set -uo pipefail
tool="$1"; assets="$2"; scratch="$3"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
rm -rf "$scratch" && mkdir -p "$scratch/run" && cp -r "$assets" "$scratch/Assets" || exit 1
level="$scratch/Assets/Levels/Level1.level.json"
grep -q '^    {"Step": "Go", "To": \[0, 0, 1450\]},$' "$level" || { echo "FAILED: Level1's route no longer starts as this test expects"; exit 1; }
sed -i 's|^    {"Step": "Go", "To": \[0, 0, 1450\]},$|&\n    {"Step": "Wait", "Seconds": 0.5},|' "$level" || exit 1
steps=$(grep -o '{"Step": ' "$level" | wc -l)
printf '{ "Window": { "DefaultSize": [320, 180] }, "Assets": { "RootPath": "%s" } }\n' "$scratch/Assets" >"$scratch/run/Settings.json"
(cd "$scratch/run" && "$tool" --shots "$scratch/shots" Level1 --minutes 4 >"$scratch/out.txt" 2>"$scratch/err.txt")
code=$?
grep -q "^Level1: started, $steps steps$" "$scratch/out.txt" ||
  { echo "FAILED: the copy's route has $steps steps; the play-through said:"; grep 'started' "$scratch/out.txt"; exit 1; }
[ "$code" -eq 0 ] && grep -q '^play-through finished$' "$scratch/out.txt" ||
  { echo "FAILED: exit code $code"; tail -20 "$scratch/out.txt"; exit 1; }
echo "the copy's Level1 played by its own $steps steps"
