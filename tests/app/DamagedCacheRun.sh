#!/usr/bin/env bash
# The Vimo executable started on a shader cache with one flipped byte: one warning naming the file,
# the shader compiled again and the file rewritten, and every frame drawn (exit 0, the screenshots
# written). The executable runs from a copy beside its own cache folder, so the build's cache is
# left alone.
# Usage: DamagedCacheRun.sh <bin folder> <scratch folder> <asset root>
set -uo pipefail
bin="$(cd "$1" && pwd)"; scratch="$2"; assets="$3"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
fail() { echo "FAILED: $*"; echo "--- standard error (last 30 lines)"; tail -30 "$scratch/err.txt"; exit 1; }
rm -rf "$scratch" && mkdir -p "$scratch/bin/ShaderCache_Retail" "$scratch/run"
cp "$bin/Vimo" "$scratch/bin/"
# The build's cache when a run wrote one, so that only the damaged shader compiles.
cp "$bin"/ShaderCache_Retail/*.cso "$scratch/bin/ShaderCache_Retail/" 2>/dev/null
printf '{ "Window": { "DefaultSize": [320, 180] }, "Assets": { "RootPath": "%s" } }\n' "$assets" >"$scratch/run/Settings.json"
cache="$scratch/bin/ShaderCache_Retail/Bloom_PS.cso"
if [ ! -s "$cache" ]; then
  (cd "$scratch/run" && "$scratch/bin/Vimo" --frames 1 >/dev/null 2>&1)
  [ -s "$cache" ] || fail "no cache file $cache after a first run"
fi
# The low byte of the first instruction's opcode (byte 20, after the five header words).
printf '\xff' | dd of="$cache" bs=1 seek=20 conv=notrunc status=none
cp "$cache" "$scratch/damaged.cso"
(cd "$scratch/run" && "$scratch/bin/Vimo" --frames 5 --fixed-step 0.0166667 --report --screenshot "$scratch/shots@1,5" \
  >"$scratch/out.txt" 2>"$scratch/err.txt")
code=$?
[ "$code" -eq 0 ] || fail "Vimo exited with $code"
warnings=$(grep -c "\[ WARNING \] \[GraphicsEngine\] Failed to load CSO Shader 'Bloom_PS'! The cache file '$cache' is refused as stale" "$scratch/err.txt")
[ "$warnings" -eq 1 ] || fail "$warnings warnings naming $cache, not one"
! grep -q "ERROR.*Bloom_PS" "$scratch/err.txt" || fail "an error line about Bloom_PS"
cmp -s "$cache" "$scratch/damaged.cso" && fail "the cache file was not rewritten"
for frame in 1 5; do
  [ -s "$(printf '%s/shots/frame_%05d.png' "$scratch" "$frame")" ] || fail "frame $frame was not drawn"
done
echo "passed"
