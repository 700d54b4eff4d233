#!/usr/bin/env bash
# Fixed-step runs repeat: runs the game twice for each scene at a fixed step and compares the
# screenshots of the same frames byte for byte. The scenes are the main menu (no push), every gym
# and every level (pushed through its loading scene, which builds it on the thread pool). Prints one
# row per scene; exits 1 when any screenshot differs or a run fails.
#
# Usage: scripts/repeat_check.sh [--frames N] [--shots F1,F2...] [--size WxH] [--out DIR] [BIN] [SCENE...]
#   BIN      the folder of Vimo (default build/bin); it runs from a copy of its Settings.json in DIR
#            with the asset root made absolute and the window size given (default 1280x720).
#   SCENE    registered scene names; "MainMenu" is the main menu without a push. Default: all.
#   --frames the frames of each run (default 365); --shots the frames written (default 120,240,360).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
frames=365 shots="120,240,360" size="1280x720" out="" bin="$root/build/bin" scenes=()
while [ $# -gt 0 ]; do
  case "$1" in
    --frames) frames="$2"; shift 2 ;;
    --shots) shots="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) if [ -x "$1/Vimo" ]; then bin="$1"; else scenes+=("$1"); fi; shift ;;
  esac
done
[ ${#scenes[@]} -gt 0 ] || scenes=(MainMenu LightGym PlayerGym ScriptGym AIGym AnimationGym AssetGym VFXGym
  MovingPlatformTest Level1Loading Level2Loading Level3Loading)
bin="$(cd "$bin" && pwd)" || exit 2
out="${out:-$(mktemp -d)}"
mkdir -p "$out" && out="$(cd "$out" && pwd)"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
run="$out/run"
mkdir -p "$run"
printf '{ "Window": { "DefaultSize": [%s, %s] }, "Assets": { "RootPath": "%s" } }\n' "${size%x*}" "${size#*x}" \
  "$root/Assets" >"$run/Settings.json"
# The cache beside the executable spares the runs their compiles; the copy keeps BIN's alone.
cp "$bin/Vimo" "$run/" && { [ ! -d "$bin/ShaderCache_Retail" ] || cp -r "$bin/ShaderCache_Retail" "$run/"; }
# The marks of starts running in the bin folder are theirs, not the copy's.
rm -f "$run/ShaderCache_Retail"/start-*.marker

failed=0
for scene in "${scenes[@]}"; do
  push=()
  [ "$scene" = "MainMenu" ] || push=(--push "$scene")
  status="same"
  for pass in a b; do
    rm -rf "${out:?}/$scene/$pass" && mkdir -p "$out/$scene"
    (cd "$run" && ./Vimo "${push[@]}" --frames "$frames" --fixed-step 0.0166667 --render-every 30 \
      --screenshot "$out/$scene/$pass@$shots" >"$out/$scene/$pass.out" 2>&1) || status="run $pass failed ($?)"
  done
  if [ "$status" = "same" ]; then
    for shot in ${shots//,/ }; do
      file=$(printf 'frame_%05d.png' "$shot")
      if [ ! -s "$out/$scene/a/$file" ] || [ ! -s "$out/$scene/b/$file" ]; then
        status="no screenshot of frame $shot"
      elif ! cmp -s "$out/$scene/a/$file" "$out/$scene/b/$file"; then
        status="${status/#same/differs at frame}"
        status="$status $shot"
      fi
    done
  fi
  printf '%-20s %s\n' "$scene" "$status"
  [ "$status" = "same" ] || failed=1
done
echo "screenshots in $out"
exit $failed
