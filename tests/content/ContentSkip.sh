#!/usr/bin/env bash
# The content tool skips a step whose tool, sources and outputs are as its last run left them, and
# runs it again when any of them changed. Works on a copy of the asset tree (with what the build
# already generated, and the sound and video stamps, so nothing slow is made again) and on a copy
# of the tool.
# Usage: ContentSkip.sh <vimo_content> <Assets folder> <build tree> <scratch folder>
set -uo pipefail
tool="$1"; assets="$2"; build="$3"; scratch="$4"
source "$(dirname "${BASH_SOURCE[0]}")/scratch_tree.sh"
mkdir -p "$scratch/tool" || exit 1
cp "$tool" "$scratch/tool/vimo_content" || exit 1
fail() { echo "FAILED: $*"; echo "--- the tool's last output"; cat "$scratch/out.txt"; exit 1; }
run() { # <what>: runs the copied tool; the count of steps run and of steps skipped
  "$scratch/tool/vimo_content" "$scratch/Assets" "$scratch/build/bin" >"$scratch/out.txt" 2>&1 || fail "$1: the tool failed"
  ran=$(grep -E '^\[content [0-9]+/[0-9]+\] [A-Za-z]+$' "$scratch/out.txt" | sed 's/.*\] //' | tr '\n' ' ')
  skipped=$(grep -cE '^\[content [0-9]+/[0-9]+\] [A-Za-z]+: unchanged$' "$scratch/out.txt")
  total=$(grep -oE '^\[content 1/[0-9]+\]' "$scratch/out.txt" | grep -oE '[0-9]+\]' | tr -d ])
  echo "$1: ran [ $ran], $skipped of $total unchanged"
}
mark="$scratch/Assets/Generated/.finished"
rm -f "$mark"
run "first run"
[ "$skipped" -eq 0 ] || fail "a step was skipped without a stamp"
[ -f "$mark" ] || fail "the finished run left no mark of it"
touch -d @1 "$mark"
run "nothing changed"
[ -z "$ran" ] && [ "$skipped" -eq "$total" ] || fail "steps ran again with nothing changed"
[ "$(stat -c %Y "$mark")" -eq 1 ] || fail "the mark was written again with nothing changed"
# The mark alone gone (a run stopped after its last step): it comes back, and no step runs.
rm "$mark"
run "the mark gone"
[ -z "$ran" ] && [ -f "$mark" ] || fail "the mark was not written back alone: ran [ $ran]"

# A source changes: a label's text.
label="$scratch/Assets/Generated/UI/T_UI_Quit.dds"
before=$(md5sum <"$label")
sed -i 's/"Quit"/"Quit now"/' "$scratch/Assets/UI/Labels.json"
grep -q '"Quit now"' "$scratch/Assets/UI/Labels.json" || fail "Labels.json has no \"Quit\" label to change"
run "a label changed"
[[ " $ran" == *" UITextures "* ]] || fail "the UI textures were not made again after their source changed"
[ "$(md5sum <"$label")" != "$before" ] || fail "the changed label's texture is the same"
run "nothing changed after it"
[ -z "$ran" ] || fail "steps ran again with nothing changed"

# An output goes: only its step runs.
rm "$label"
run "a generated texture deleted"
[ "$ran" = "UITextures " ] || fail "not exactly the UI textures ran again: [ $ran]"
[ -s "$label" ] || fail "the deleted texture was not made again"

# The tool changes (a rebuild): every step runs.
printf '\0' >>"$scratch/tool/vimo_content"
run "the tool changed"
[ "$skipped" -eq 0 ] || fail "$skipped steps were skipped under a changed tool"
echo "passed"
