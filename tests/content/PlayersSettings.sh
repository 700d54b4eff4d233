#!/usr/bin/env bash
# The run folder's Settings.json is the player's. The content tool (which every build and
# scripts/play.sh run) writes it where it is missing; after that it keeps every byte a person wrote
# (a comment, a 320 x 180 window, which the game then opens at), changes only the asset root's
# value where that no longer names this tree's assets (the build folder moved: one line says so),
# leaves a file the game refuses as it is (a key, a window value, a root, a file that does not parse:
# one line with the game's own words), and a run that fails (a source the checks refuse) leaves the
# file byte for byte as it was; a mistyped assets folder is refused before anything is made. Works
# on a copy of the asset tree (with what the build generated and the sound and video stamps).
# Usage: PlayersSettings.sh <vimo_content> <Vimo> <Assets folder> <build tree> <scratch folder>
set -uo pipefail
tool="$1"; vimo="$2"; assets="$3"; build="$4"; scratch="$5"
source "$(dirname "${BASH_SOURCE[0]}")/scratch_tree.sh"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
out="$scratch/out.txt"
fail() { echo "FAILED: $*"; echo "--- the tool's last lines but its steps"; grep -av '^\[content [0-9]' "$out"; exit 1; }
said() { grep -a -F 'Settings.json' "$out" | grep -av '^\[content [0-9]'; } # the tool's lines on the file
bin="$scratch/build/bin"
settings="$bin/Settings.json"

# None there: written with every key the game reads at its default, the tree's assets named from
# the run folder, in one line.
"$tool" "$scratch/Assets" "$bin" >"$out" 2>&1 || fail "the first run failed"
cmp -s "$settings" - <<'EOF' || fail "the written Settings.json is not the default one: $(cat "$settings")"
{
    "Window": {
        "StartInFullscreen": false,
        "Title": "Drennick_Tolvane",
        "DefaultSize": [1280, 720]
    },
    "Assets": {
        "RootPath": "../../Assets"
    }
}
EOF
[ "$(said | wc -l)" -eq 1 ] || fail "wanted one line saying the file was written"

# A player's own: comments, a small window, its own layout. @ROOT@ is the root's text.
mine() { # $1 the root's text as the file writes it
  printf '{\n    // mine: small, for the laptop\n    "Window": { "Title": "Mine", "DefaultSize": [320, 180] /* pixels */ },\n    "Assets": {"RootPath":"%s"}  // where the game finds its assets\n}\n' "$1"
}
mine ../../Assets >"$settings"
cp "$settings" "$scratch/mine.json"
"$tool" "$scratch/Assets" "$bin" >"$out" 2>&1 || fail "the run after the player's edit failed"
cmp -s "$settings" "$scratch/mine.json" || fail "the player's file was changed: $(diff "$scratch/mine.json" "$settings")"
[ -z "$(said)" ] || fail "a line about a file that was kept"
# The game opens the window the file gives: frame 1's screenshot measured (the PNG's IHDR width and
# height, big-endian from byte 16).
(cd "$bin" && timeout -k 5 120 "$vimo" --frames 2 --screenshot "$scratch/shots@1" >"$scratch/game.out" 2>"$scratch/game.err")
code=$?
size=$(od -An -tu1 -j16 -N8 "$scratch/shots/frame_00001.png" 2>/dev/null |
  awk '{ printf "%dx%d", (($1 * 256 + $2) * 256 + $3) * 256 + $4, (($5 * 256 + $6) * 256 + $7) * 256 + $8 }')
if [ "$code" -ne 0 ] || [ "$size" != 320x180 ] || grep -a -q -E '\[  (ERROR|FATAL)  \]' "$scratch/game.err"; then
  grep -a -E '\[  (ERROR|FATAL)  \]' "$scratch/game.err" | head -3
  fail "the game from the kept file: exit $code, a window of ${size:-no size}, wanted 320x180 and no error"
fi

# The root as a person may write it: kept while it names this tree's assets (json's "\\" is a
# backslash, which the game reads as a separator); otherwise that value alone changes, in one line.
rows=(
  "../../Assets|kept"
  "$scratch/Assets|kept"
  '..\\..\\Assets|kept'
  "../../Elsewhere/Assets|changed"
  "|changed"
)
for row in "${rows[@]}"; do
  IFS='|' read -r root want <<<"$row"
  mine "$root" >"$settings"
  "$tool" "$scratch/Assets" "$bin" >"$out" 2>&1 || fail "root '$root': the run failed"
  if [ "$want" = kept ]; then
    cmp -s "$settings" <(mine "$root") || fail "root '$root' names the tree's assets, yet the file changed"
    [ -z "$(said)" ] || fail "root '$root': a line about a file that was kept"
  else
    cmp -s "$settings" "$scratch/mine.json" || fail "root '$root': not only the root changed: $(diff <(mine "$root") "$settings")"
    [ "$(said | wc -l)" -eq 1 ] && said | grep -q -F "\"Assets\"/\"RootPath\" was \"$root\", not this tree's assets; now \"../../Assets\"" ||
      fail "root '$root': wanted one line saying the root changed"
  fi
done

# The build folder moved one level down: "../../../Assets" now, the rest as the player wrote it.
mkdir "$scratch/deeper" && mv "$scratch/build" "$scratch/deeper/build" || exit 1
bin="$scratch/deeper/build/bin" settings="$scratch/deeper/build/bin/Settings.json"
"$tool" "$scratch/Assets" "$bin" >"$out" 2>&1 || fail "the run in the moved build folder failed"
cmp -s "$settings" <(mine ../../../Assets) || fail "not only the root changed: $(diff "$scratch/mine.json" "$settings")"
[ "$(said | wc -l)" -eq 1 ] && said | grep -q -F "$settings:4:" || fail "wanted one line at the root's place"
"$tool" "$scratch/Assets" "$bin" >"$out" 2>&1 && [ -z "$(said)" ] || fail "the mended root was said again"

# A file the game refuses is the player's to mend: left as it is byte for byte, and the run passes
# (the content is whole), in one line with the game's own words on it, taken from the game started on
# the same file ("Vimo --frames 3", its one fatal line). Each gives a root the run would mend in a
# file the game takes. After them, what the line adds for a root.
root='"Assets": { "RootPath": "../../Elsewhere/Assets" }'
refused=(
  "an unknown key|{ \"window\": { \"DefaultSize\": [320, 180] }, $root }|"
  "a width of 0|{ \"Window\": { \"DefaultSize\": [0, 180] }, $root }|"
  "a width of 9000|{ \"Window\": { \"DefaultSize\": [9000, 180] }, $root }|"
  "a width of 320.5|{ \"Window\": { \"DefaultSize\": [320.5, 180] }, $root }|"
  "a size that is text|{ \"Window\": { \"DefaultSize\": \"320x180\" }, $root }|"
  "fullscreen as a number|{ \"Window\": { \"StartInFullscreen\": 1 }, $root }|"
  "a trailing comma|{ \"Window\": { \"DefaultSize\": [320, 180], }, $root }|"
  "no root|{ \"Window\": { \"DefaultSize\": [320, 180] }, \"Assets\": {} }| For this tree's assets: \"Assets\": { \"RootPath\": \"../../../Assets\" }"
)
for row in "${refused[@]}"; do
  IFS='|' read -r name text after <<<"$row"
  printf '%s\n' "$text" >"$settings"
  cp "$settings" "$scratch/refused.json"
  (cd "$bin" && timeout -k 5 60 "$vimo" --frames 3 >"$scratch/game.out" 2>"$scratch/game.err")
  game=$(grep -a -F '[  FATAL  ]' "$scratch/game.err" | sed -n 's/.*GuardedMain threw exception! Exception: //p')
  [ -n "$game" ] || fail "$name: the game did not refuse the file: $(tail -3 "$scratch/game.err")"
  cmp -s "$settings" "$scratch/refused.json" || fail "$name: the game changed the file"
  "$tool" "$scratch/Assets" "$bin" >"$out" 2>&1 || fail "$name: the run beside the refused Settings.json failed"
  cmp -s "$settings" "$scratch/refused.json" || fail "$name: the refused file was changed: $(diff "$scratch/refused.json" "$settings")"
  [ "$(said | wc -l)" -eq 1 ] && said | grep -q -x -F "[content] left $settings as it is, which the game refuses: $game$after" ||
    fail "$name: wanted one line with the game's words: $game$after"
done

# Runs that fail touch nothing, even where the root would change: a material the checks refuse
# (its comma gone).
mine ../../Elsewhere/Assets >"$settings"
cp "$settings" "$scratch/before.json"
material="$scratch/Assets/Materials/M_Cube.json"
cp "$material" "$scratch/material.orig" && sed -i 's/"Name": "M_Cube",/"Name": "M_Cube"/' "$material"
cmp -s "$material" "$scratch/material.orig" && fail "M_Cube.json has no '\"Name\": \"M_Cube\",' to break"
"$tool" "$scratch/Assets" "$bin" >"$out" 2>&1 && fail "the tool passed a material without its comma"
cmp -s "$settings" "$scratch/before.json" || fail "a failed run changed Settings.json: $(diff "$scratch/before.json" "$settings")"
cp "$scratch/material.orig" "$material"

# An assets folder that is not there (mistyped, or below a folder that is not there) or is a file is
# refused before anything is made: nothing new or changed anywhere in the scratch tree (no folder on
# that path, no stamp), one line naming the folder and what is wrong.
marker="$scratch/marker"
wrong=(
  "$scratch/Asets|does not exist"
  "$scratch/typo/deeper/Assets|does not exist"
  "$material|is a file, not a folder"
)
for row in "${wrong[@]}"; do
  IFS='|' read -r folder why <<<"$row"
  touch "$marker" && sleep 0.01
  "$tool" "$folder" "$bin" >"$out" 2>&1 && fail "the tool passed the assets folder $folder"
  made=$(find "$scratch" -newer "$marker" ! -path "$out" ! -path "$marker" | head -4 | tr '\n' ' ')
  [ -z "$made" ] || fail "the run on the assets folder $folder made or changed: $made..."
  grep -q -F "vimo_content: the assets folder '$folder' $why;" "$out" || fail "no line saying the assets folder $folder $why"
done
cmp -s "$settings" "$scratch/before.json" || fail "a run on a mistyped assets folder changed Settings.json: $(diff "$scratch/before.json" "$settings")"
echo "passed"
