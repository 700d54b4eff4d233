#!/usr/bin/env bash
# A label's or a spoken line's text longer than the texture the tool draws it on would show cut off
# in the game, with no line said: one report each, at the text's place, naming how far it goes and
# what the texture holds. Undone, the tree builds clean. Works on a copy of the asset tree (with
# what the build generated and the sound and video stamps).
# Usage: TextPastItsLabel.sh <vimo_content> <Assets folder> <build tree> <scratch folder>
set -uo pipefail
tool="$1"; assets="$2"; build="$3"; scratch="$4"
source "$(dirname "${BASH_SOURCE[0]}")/scratch_tree.sh"
out="$scratch/out.txt"
source "$(dirname "${BASH_SOURCE[0]}")/one_edit.sh"

# file | text as shipped | the author's text | what the report says after the text
cases=(
  'UI/Labels.json|"Text": "Camera sensitivity"|"Text": "Camera sensitivity for mouse and gamepad"|is 828 pixels wide; a caption label holds one line of 508'
  'UI/Labels.json|"Text": "Options", "Style": "Button"|"Text": "Options for sound and picture", "Style": "Button"|takes 3 lines; a button label holds 1'
  'UI/Labels.json|"Text": "Press Space, Enter or A to continue"|"Text": "Press any key or button, or click anywhere on the screen, to continue"|is 1071 pixels wide; a hint label holds one line of 912'
  'UI/Labels.json|"Text": "While running, press B to slide under low gaps"|"Text": "While running, press B or the right trigger to slide under low gaps and tunnels"|is 1634 pixels wide; a prompt label holds one line of 1488'
  'Audio/Lines.json|"FirstSlide": "Slide to slip under low gaps."|"FirstSlide": "Slide to slip under low gaps: hold the slide button while you run, and let go once you are past the gap, or keep holding it to slide down a slope as far as it goes, and you will pick up speed as you go down it."|takes 5 lines; a subtitle holds 4'
  'Audio/Lines.json|"IntroPanel1": "One night, its heart was stolen, and the gears began to stop."|"IntroPanel1": "One night, its heart was stolen, and the gears began to stop, one by one, all over the valley, until only the wind still moved."|takes 4 lines; a slideshow panel holds 3'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file shipped edited expect <<<"$entry"
  one_edit "$file" "$shipped" "$edited"
  [[ "$faults" == "$path:$line:$column: "*"$expect: the game shows it cut off" ]] ||
    fail "wanted a report at $file:$line:$column ending \"$expect: the game shows it cut off\", got: $faults"
  undo_edit
done

"$tool" "$scratch/Assets" "$scratch/build/bin" >"$out" 2>&1 || fail "the undone tree does not build"
echo "passed"
