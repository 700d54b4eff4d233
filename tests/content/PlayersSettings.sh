#!/usr/bin/env bash
# The run folder's Settings.json is the player's. The content tool (which every build and
# scripts/play.sh run) writes it where it is missing; after that it keeps every byte a person wrote
# (a comment, a 320 x 180 window, which the game then opens at), changes only the asset root's
# value where that no longer names this tree's assets (the build folder moved: one line says so),
# leaves a file the game refuses as it is (one line says why), and a run that fails (a source the
# checks refuse, a mistyped assets folder) leaves the file byte for byte as it was. Works on a copy
# of the asset tree (with what the build generated and the sound and video stamps).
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

# A file the game refuses is the player's to mend: left as it is, the game's words on it in one line.
printf '{ "Window": { "DefaultSize": [320, 180], }, "Assets": { "RootPath": "../../../Assets" } }\n' >"$settings"
cp "$settings" "$scratch/refused.json"
"$tool" "$scratch/Assets" "$bin" >"$out" 2>&1 || fail "the run beside a refused Settings.json failed"
cmp -s "$settings" "$scratch/refused.json" || fail "the refused file was changed"
[ "$(said | wc -l)" -eq 1 ] && said | grep -q -F "which the game refuses: Unable to set viable asset path! Failed to parse '$settings:1:" ||
  fail "wanted one line with the game's words on the refused file"

# Runs that fail touch nothing, even where the root would change: a material the checks refuse
# (its comma gone), then a mistyped assets folder (last: it leaves the stamps of that folder).
mine ../../Elsewhere/Assets >"$settings"
cp "$settings" "$scratch/before.json"
material="$scratch/Assets/Materials/M_Cube.json"
cp "$material" "$scratch/material.orig" && sed -i 's/"Name": "M_Cube",/"Name": "M_Cube"/' "$material"
cmp -s "$material" "$scratch/material.orig" && fail "M_Cube.json has no '\"Name\": \"M_Cube\",' to break"
"$tool" "$scratch/Assets" "$bin" >"$out" 2>&1 && fail "the tool passed a material without its comma"
cmp -s "$settings" "$scratch/before.json" || fail "a failed run changed Settings.json: $(diff "$scratch/before.json" "$settings")"
cp "$scratch/material.orig" "$material"
"$tool" "$scratch/Asets" "$bin" >"$out" 2>&1 && fail "the tool passed a mistyped assets folder"
cmp -s "$settings" "$scratch/before.json" || fail "a run on a mistyped assets folder changed Settings.json: $(diff "$scratch/before.json" "$settings")"
echo "passed"
