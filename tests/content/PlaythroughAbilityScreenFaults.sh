#!/usr/bin/env bash
# The play-through fails an ability screen that does not tell the player truly what the crystal
# gave and how to go on. In a copy of the asset tree changed one way at a time, the run to Level1's
# slide crystal must fail naming the fault: the slide's screen saying "Kick" (the labels once
# swapped), not naming the slide, naming the plunge beside it, lacking the gamepad's prompt, or
# keeping that prompt up after Interact. The unchanged copy passes.
# Usage: PlaythroughAbilityScreenFaults.sh <vimo_content> <vimo_playthrough> <Assets folder> <route> <scratch folder>
set -uo pipefail
content="$1"; tool="$2"; assets="$3"; route="$4"; scratch="$5"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
rm -rf "$scratch" && mkdir -p "$scratch/run" && cp -a "$assets" "$scratch/Assets" || exit 1
printf '{ "Window": { "DefaultSize": [320, 180] }, "Assets": { "RootPath": "%s" } }\n' "$scratch/Assets" >"$scratch/run/Settings.json"
labels="UI/Labels.json"
graph="Graphs/ScriptedEvent.graph.json"
# The fade-in of the gamepad's prompt comes before its fade-out in the graph.
prompt_in='0,/"value": "Interact_Controller"/s//"value": "Interact_Key"/'
prompt_out='/"value": "Interact_Controller"/{x;s/^/./;/^\.\.$/{x;s/"Interact_Controller"/"Interact_Key"/;b};x}'
cases=(
  "passes|$labels|s/^//|"
  "says Kick|$labels|s/\"New move: Slide\"/\"New move: Kick\"/|Level1: the ability screen of the slide names the air kick \\(\"Kick\"\\)"
  "no name|$labels|s/\"New move: Slide\"/\"A new move\"/;s/press B to slide under low gaps/press B/|Level1: the ability screen of the slide does not name it \\(\"Slide\"\\): it shows \"A new move\""
  "names the plunge|$labels|s/press B to slide under low gaps/press B to slide, in the air to plunge/|Level1: the ability screen of the slide names the plunge \\(\"Plunge\"\\)"
  "no prompt|$graph|$prompt_in|Level1: the ability screen of the slide shows no prompt to go on for the gamepad in use \\(Interact_Controller\\)"
  "prompt stays|$graph|$prompt_out|Level1: \"Press X\" \\(Interact_Controller\\) still shows 0\\.6 s after the ability screen was dismissed"
)
failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name file edit expected <<<"$entry"
  cp "$assets/$file" "$scratch/Assets/$file" && sed -i -e "$edit" "$scratch/Assets/$file" || exit 1
  if [ "$name" != passes ] && cmp -s "$assets/$file" "$scratch/Assets/$file"; then
    echo "FAILED: $name: the edit changed nothing in $file; the test no longer fits the content"; failed=1; continue
  fi
  "$content" "$scratch/Assets" "$scratch/run" >"$scratch/content.txt" 2>&1 ||
    { echo "FAILED: $name: the copy's content"; tail -20 "$scratch/content.txt"; failed=1; continue; }
  (cd "$scratch/run" && "$tool" --shots "$scratch/shots" Level1 --route "$route" >"$scratch/out.txt" 2>"$scratch/err.txt")
  code=$?
  if [ -z "$expected" ]; then
    if [ "$code" -eq 0 ] && grep -q '^play-through finished$' "$scratch/out.txt"; then echo "$name"
    else echo "FAILED: $name: exit code $code"; grep -E 'ability screen|^FAILED' "$scratch/out.txt"; failed=1; fi
  elif [ "$code" -eq 1 ] && grep -qE "^FAILED: $expected" "$scratch/out.txt"; then
    echo "$name: $(grep '^FAILED: ' "$scratch/out.txt")"
  else
    echo "FAILED: $name: exit code $code; the run was to fail with: $expected"
    grep -E 'ability screen|^FAILED' "$scratch/out.txt" | sed 's/^/--- it said: /'; failed=1
  fi
  cp "$assets/$file" "$scratch/Assets/$file" || exit 1
done
exit "$failed"
