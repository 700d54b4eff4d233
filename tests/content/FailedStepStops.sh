#!/usr/bin/env bash
# A step that fails stops the later steps that read what it writes: a new sound event whose recipe
# the synthesiser refuses fails the sound-bank step, and the names step, which would read the bank
# that step left as it was and blame the button sounds that play the new event, does not run. One
# report, at the recipe, and no mark of a finished run for the game to take the content as whole.
# Undone, the tree builds clean again, the names step runs and the mark is back. Works on a
# copy of the asset tree (with what the build generated and the sound and video stamps).
# Usage: FailedStepStops.sh <vimo_content> <Assets folder> <build tree> <scratch folder>
set -uo pipefail
tool="$1"; assets="$2"; build="$3"; scratch="$4"
source "$(dirname "${BASH_SOURCE[0]}")/scratch_tree.sh"
out="$scratch/out.txt"
fail() { echo "FAILED: $*"; echo "--- the tool's output"; cat "$out"; exit 1; }
bank="$scratch/Assets/Audio/Master.bank.json"
sounds="$scratch/Assets/UI/BNSFX_MainMenu.json"
cp "$bank" "$scratch/bank.orig" && cp "$sounds" "$scratch/sounds.orig" || exit 1

# The author adds an event whose recipe is wrong (a blip from 0 Hz: a value the json gate takes, the
# synthesiser not) and gives it to New Game's press.
sed -i 's|^ "events": \[$| "events": [\n  {"path": "event:/UI/FreshPress", "bus": "bus:/UI", "sounds": [{"recipe": {"kind": "blip", "from": 0}}]},|' "$bank"
grep -q 'FreshPress' "$bank" || fail "Master.bank.json has no \"events\" line to add an event after"
sed -i '0,/"Released": "UI\/ButtonPress"/s//"Released": "UI\/FreshPress"/' "$sounds"
grep -q 'FreshPress' "$sounds" || fail "BNSFX_MainMenu.json has no \"UI/ButtonPress\" to change"
"$tool" "$scratch/Assets" "$scratch/build/bin" >"$out" 2>&1 && fail "the tool passed a recipe it cannot make"
faults=$(grep -E '^vimo_content: |\.json:' "$out" | grep -vE '^vimo_content: (step [A-Za-z]+ failed|player clips)')
[ "$(printf '%s\n' "$faults" | grep -c .)" -eq 1 ] || fail "wanted one report, got: $faults"
[[ "$faults" == *"Master.bank.json:"[0-9]*": event 'event:/UI/FreshPress'"* ]] || fail "the report is not at the recipe: $faults"
grep -q 'BNSFX_MainMenu' "$out" && fail "a later step blamed the button sounds"
grep -qE '^\[content [0-9]+/[0-9]+\] AssetNames: not run, it reads what AudioBank writes$' "$out" ||
  fail "the names step was not stopped, naming the step it reads"
# The game refuses content a failed run left: the mark of a finished run is gone.
[ ! -e "$scratch/Assets/Generated/.finished" ] || fail "the failed run left the mark of a finished one"

# Undone: clean, and the names step runs.
cp "$scratch/bank.orig" "$bank" && cp "$scratch/sounds.orig" "$sounds" || exit 1
"$tool" "$scratch/Assets" "$scratch/build/bin" >"$out" 2>&1 || fail "the undone tree does not build"
grep -qE '^\[content [0-9]+/[0-9]+\] AssetNames$' "$out" || fail "the names step did not run on the undone tree"
[ -f "$scratch/Assets/Generated/.finished" ] || fail "the finished run left no mark"
echo "passed"
