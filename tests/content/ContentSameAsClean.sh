#!/usr/bin/env bash
# The content build's result is a function of the sources alone: after an edit (a rename with a
# reference missed, a move into a folder, a removal) the tool run on a tree it built gives what it
# gives on a fresh copy of the same sources, as a clean clone builds them: the same verdict and the
# same files in Generated/. For each edit of the table the edit is made on a built copy of the asset
# tree and built again, and on a copy of the sources alone, built clean (with the build's sound and
# video caches, which hold what a recipe made, so nothing slow is made again); then undone on the
# built copy, which builds clean again to the files it had.
# Usage: ContentSameAsClean.sh <vimo_content> <Assets folder> <build tree> <scratch folder> [case...]
# (a case named runs alone, expected refused unless WANT=0)
set -uo pipefail
tool="$1"; assets="$2"; build="$3"; scratch="$4"; shift 4
source "$(dirname "${BASH_SOURCE[0]}")/scratch_tree.sh"
built="$scratch/Assets"
fail() { echo "FAILED: $*"; [ -z "${2:-}" ] || { echo "--- the tool's output"; cat "$2"; }; exit 1; }
build_tree() { # <assets> <run folder> <output file>: prints the tool's exit code
  "$tool" "$1" "$2" >"$3" 2>&1
  echo $?
}
# What the tool writes: Generated/ and the banks beside the sound sources.
listing() { (cd "$1" && find Generated Audio/Desktop -type f | LC_ALL=C sort); }

# The sources alone, as a clone has them: without what the tool writes.
cp -r "$built" "$scratch/sources" && rm -rf "$scratch/sources/Generated" && rm -f "$scratch/sources/Audio/Desktop/"*.bank ||
  exit 1
restore() { # the built copy's sources back to the shipped ones; its Generated/ as the last build left it
  (cd "$built" && find . -path ./Generated -prune -o -path ./Audio/Desktop -prune -o -type f -print0 | xargs -0 rm -f) &&
    find "$built" -mindepth 1 -depth -type d -empty -not -path "$built/Generated*" -delete &&
    cp -r "$scratch/sources/." "$built/"
}

# Each edit changes the tree given and fails when the sources no longer hold what it changes.
edit_GraphRenamedReferenceMissed() { # the Script: tags follow the rename, the levels' "Graphs" do not
  mv "$1/Graphs/SG_Gate.graph.json" "$1/Graphs/SG_Door.graph.json" &&
    sed -i 's/"Script:SG_Gate"/"Script:SG_Door"/' "$1/Levels/Level2.level.json" "$1/Levels/Gyms/ScriptGym.level.json" &&
    grep -q '"Script:SG_Door"' "$1/Levels/Level2.level.json" && grep -q '"Script:SG_Door"' "$1/Levels/Gyms/ScriptGym.level.json"
}
edit_LabelRenamedReferenceMissed() { # the main menu's layout still names T_UI_Quit
  grep -q '"T_UI_Quit":' "$1/UI/Labels.json" && sed -i 's/"T_UI_Quit":/"T_UI_Exit":/' "$1/UI/Labels.json"
}
edit_GraphMovedTagMisspelt() { # into a folder of Graphs/, the gate's tag misspelt on the way
  mkdir -p "$1/Graphs/Doors" && mv "$1/Graphs/SG_Gate.graph.json" "$1/Graphs/Doors/" &&
    grep -q '"value": "Gate"' "$1/Graphs/Doors/SG_Gate.graph.json" &&
    sed -i 's/"value": "Gate"/"value": "Gaet"/' "$1/Graphs/Doors/SG_Gate.graph.json"
}
edit_EmitterDeleted() { # the VFX gym still shows it
  rm "$1/Particles/PES_PlungeHit.json"
}
edit_JsonBrokenAtTheGate() { # a material's comma gone: the json gate stops the tool before the later steps
  grep -q '"Name": "M_Cube",' "$1/Materials/M_Cube.json" && sed -i 's/"Name": "M_Cube",/"Name": "M_Cube"/' "$1/Materials/M_Cube.json"
}
edit_GymRenamedItsModelStillNamed() { # the asset gym names the AI gym's geometry, made now under the new name
  mv "$1/Levels/Gyms/AIGym.level.json" "$1/Levels/Gyms/AIArena.level.json" &&
    grep -q '"AIGym": {"LevelTitle"' "$1/UI/LevelTemplate.json" &&
    sed -i 's/"AIGym": {"LevelTitle"/"AIArena": {"LevelTitle"/' "$1/UI/LevelTemplate.json" &&
    grep -q '"Model": "SM_Cogwheel"' "$1/Levels/Gyms/AssetGym.level.json" &&
    sed -i 's/"Model": "SM_Cogwheel"/"Model": "SM_AIGym_Geo_0"/' "$1/Levels/Gyms/AssetGym.level.json"
}
edit_BankRecipeBroken() { # a note no tune plays: the bank step fails, and the game's bank is made no more
  grep -q '"notes": "E5 - G5' "$1/Audio/Master.bank.json" &&
    sed -i 's/"notes": "E5 - G5/"notes": "Q5 - G5/' "$1/Audio/Master.bank.json"
}
edit_GraphMoved() { # into a folder of Graphs/, nothing else changed: builds, as the game finds it there
  mkdir -p "$1/Graphs/Doors" && mv "$1/Graphs/SG_Gate.graph.json" "$1/Graphs/Doors/"
}
edit_GymRenamed() { # its level, nav mesh and geometry are made under the new name
  mv "$1/Levels/Gyms/AIGym.level.json" "$1/Levels/Gyms/AIArena.level.json"
}
edit_SoundEventRenamed() { # its sound is made under the new name, the old name's users missed
  grep -q '"event:/Gameplay/Casino"' "$1/Audio/Master.bank.json" &&
    sed -i 's|"event:/Gameplay/Casino"|"event:/Gameplay/Slots"|' "$1/Audio/Master.bank.json"
}
edit_LevelLeftOutOfTheTemplate() { # its layout is made no more, the level still there
  grep -q '"AssetGym": {"LevelTitle"' "$1/UI/LevelTemplate.json" &&
    sed -i '/"AssetGym": {"LevelTitle"/d' "$1/UI/LevelTemplate.json"
}
edit_SourcesNoStepReads() { # a graph source, a level source and a material where no step looks for them
  mv "$1/Graphs/SG_Gate.graph.json" "$1/Levels/SG_Gate.graph.json" && mkdir -p "$1/Levels/Old" &&
    mv "$1/Levels/Gyms/AIGym.level.json" "$1/Levels/Old/" && mv "$1/Materials/M_Chest.json" "$1/Materials/Chest.json"
}
# More of the kind, run when named (each costs some seconds): other asset kinds renamed or removed.
edit_MaterialRenamed() { mv "$1/Materials/M_Chest.json" "$1/Materials/M_Box.json"; }
edit_SequenceRenamed() { mv "$1/CameraSequences/CSQ_Gym_Overlook.json" "$1/CameraSequences/CSQ_Gym_View.json"; }
edit_InputMapMoved() { mkdir -p "$1/Input/Engine" && mv "$1/Input/INPUT_Engine.jsonc" "$1/Input/Engine/"; }
edit_InputMapRenamed() { mv "$1/Input/INPUT_UI.jsonc" "$1/Input/INPUT_Menu.jsonc"; }
edit_LayoutRenamed() { mv "$1/UI/UI_CreditsMenu.json" "$1/UI/UI_Credits.json"; }
edit_GymDeleted() { rm "$1/Levels/Gyms/AnimationGym.level.json"; }
edit_LineRemoved() { grep -q '^ *"Guards":' "$1/Audio/Lines.json" && sed -i '/^ *"Guards":/d' "$1/Audio/Lines.json"; }

# name|the verdict a clean build gives (0 builds, 1 refused)|what its report says, a pattern a line...;
# cases named on the command line run instead.
cases=(
  'GraphRenamedReferenceMissed|1|Level2.level.json:[0-9]+:[0-9]+: object "GateSwitch": graph "SG_Gate" is no script graph|ScriptGym.level.json:[0-9]+:[0-9]+: object "GateSwitch": graph "SG_Gate" is no script graph'
  'LabelRenamedReferenceMissed|1|UI_MainMenu.json:[0-9]+:[0-9]+: .*"T_UI_Quit" is no texture of the assets; did you mean "T_UI_Exit"'
  'GraphMovedTagMisspelt|1|Graphs/Doors/SG_Gate.graph.json:[0-9]+:[0-9]+: .*"Gaet" is a tag no object carries'
  'EmitterDeleted|1|VFXGym.level.json:[0-9]+:[0-9]+: object "PlungeHit": "EmitterName:PES_PlungeHit" names no particle emitter'
  'GymRenamedItsModelStillNamed|1|AssetGym.level.json:[0-9]+:[0-9]+: object "Model_SM_Cogwheel": model "SM_AIGym_Geo_0" is no .bm file of the assets'
  'BankRecipeBroken|1|Audio/Master.bank.json:[0-9]+:[0-9]+: event .*: bad note .Q5.'
  'GraphMoved|0'
  'SoundEventRenamed|1|reads the event "event:/Gameplay/Casino", which Master.bank does not give'
  'JsonBrokenAtTheGate|1|Materials/M_Cube.json:[0-9]+:[0-9]+: not valid json'
  'SourcesNoStepReads|1|Levels/SG_Gate.graph.json: a graph source, which the graphs step reads only below Assets/Graphs/|Levels/Old/AIGym.level.json: a level source, which the levels step reads only in|Materials/Chest.json: a json file no step reads: .*did you mean "M_Chest.json"'
)
if [ $# -gt 0 ]; then
  cases=()
  for name in "$@"; do cases+=("$name|${WANT:-1}"); done
fi

[ "$(build_tree "$built" "$scratch/build/bin" "$scratch/out.txt")" = 0 ] || fail "the shipped sources do not build" "$scratch/out.txt"
shipped=$(listing "$built")
for case in "${cases[@]}"; do
  IFS='|' read -r name want reports <<<"$case"
  clean="$scratch/clean_$name"
  mkdir -p "$clean/build/content-stamps" && cp -r "$scratch/sources" "$clean/Assets" || exit 1
  for kind in audio video; do
    [ ! -d "$scratch/build/content-stamps/$kind" ] || cp -r "$scratch/build/content-stamps/$kind" "$clean/build/content-stamps/" || exit 1
  done
  "edit_$name" "$clean/Assets" || fail "$name: the shipped sources no longer hold what the edit changes"
  "edit_$name" "$built" || fail "$name: the edit does not apply to the built copy"
  # The two builds share nothing: they run side by side.
  build_tree "$clean/Assets" "$clean/build/bin" "$clean/out.txt" >"$clean/verdict" &
  builtVerdict=$(build_tree "$built" "$scratch/build/bin" "$scratch/out_$name.txt")
  wait $!
  cleanVerdict=$(cat "$clean/verdict")
  echo "$name: clean build $cleanVerdict, on the built tree $builtVerdict"
  [ "$cleanVerdict" = "$want" ] || fail "$name: a clean build gives $cleanVerdict, not $want" "$clean/out.txt"
  IFS='|' read -r -a patterns <<<"$reports"
  for pattern in "${patterns[@]}"; do
    grep -qE "$pattern" "$clean/out.txt" || fail "$name: a clean build does not report: $pattern" "$clean/out.txt"
    grep -qE "$pattern" "$scratch/out_$name.txt" || fail "$name: the built tree does not report: $pattern" "$scratch/out_$name.txt"
  done
  [ "$builtVerdict" = "$cleanVerdict" ] ||
    fail "$name: the built tree gives $builtVerdict where a clean build gives $cleanVerdict" "$scratch/out_$name.txt"
  differ=$(diff <(listing "$clean/Assets") <(listing "$built"))
  [ -z "$differ" ] || fail "$name: Generated/ differs from a clean build's (< clean, > built): $differ" "$scratch/out_$name.txt"
  if [ "$want" = 0 ]; then
    [ -e "$built/Generated/.finished" ] || fail "$name: the built tree's run left no mark of a finished run"
  else
    [ ! -e "$built/Generated/.finished" ] || fail "$name: a refused run left the mark of a finished one"
  fi
  listing "$clean/Assets" >"$scratch/clean_$name.list"
  rm -rf "$clean"
  restore || exit 1
  [ "$(build_tree "$built" "$scratch/build/bin" "$scratch/out.txt")" = 0 ] || fail "$name: undone, the tree does not build" "$scratch/out.txt"
  [ "$(listing "$built")" = "$shipped" ] || fail "$name: undone, Generated/ is not as the shipped sources make it"
done

# A fresh build tree on a Generated/ an earlier build left: no stamp says what made its files. The
# graph renamed with a reference missed is refused as on a clean clone, with a clean clone's files.
if [ $# -eq 0 ]; then
  edit_GraphRenamedReferenceMissed "$built" || exit 1
  rm -rf "$scratch/build/content-stamps/steps"
  verdict=$(build_tree "$built" "$scratch/build/bin" "$scratch/out.txt")
  echo "GraphRenamedReferenceMissed without the stamps: $verdict"
  [ "$verdict" = 1 ] || fail "without the stamps, the built tree gives $verdict where a clean build gives 1" "$scratch/out.txt"
  differ=$(diff "$scratch/clean_GraphRenamedReferenceMissed.list" <(listing "$built"))
  [ -z "$differ" ] || fail "without the stamps, Generated/ differs from a clean build's (< clean, > built): $differ" "$scratch/out.txt"
  restore || exit 1
  [ "$(build_tree "$built" "$scratch/build/bin" "$scratch/out.txt")" = 0 ] || fail "undone, the tree does not build" "$scratch/out.txt"
fi
echo "passed"
