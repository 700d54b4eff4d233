#!/usr/bin/env bash
# A cached module that stops the start it is drawn in costs that start only. BRDF_LUT_PS's loop
# bound (the constant 64 whose one use is the loop's compare) is made 0xFFFFFFFF and resealed
# behind its header (length and checksum): every check of the cache takes it, and the start that
# draws the lookup table with it runs the loop for ever or for many seconds. That start is killed
# while it draws; the start after it must exit 0 within 60 s with no error line, one warning that
# the cache is discarded and BRDF_LUT_PS.cso rewritten as a clean start writes it, and leave no
# start mark behind. Last, a start ended on purpose (--frames) is a finished start: the one after
# it warns nothing.
# Usage: InterruptedStart.sh <bin folder> <scratch folder>
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="$(cd "$1" && pwd)" || exit 2
scratch="$2"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
rm -rf "$scratch" && mkdir -p "$scratch" && scratch="$(cd "$scratch" && pwd)" || exit 2
cp "$bin/Vimo" "$scratch/" || exit 2
printf '{ "Window": { "DefaultSize": [320, 180] }, "Assets": { "RootPath": "%s" } }\n' "$root/Assets" >"$scratch/Settings.json"
[ -d "$bin/ShaderCache_Retail" ] && cp -r "$bin/ShaderCache_Retail" "$scratch/"
# The marks of starts running in the bin folder are theirs, not the copy's.
rm -f "$scratch/ShaderCache_Retail"/start-*.marker
cache="$scratch/ShaderCache_Retail"
fail() {
  echo "FAIL: $*"
  for log in "$scratch"/*.err; do
    echo "--- $(basename "$log")"
    grep -a -E '\[ WARNING \]|\[  (ERROR|FATAL)  \]' "$log" | head -8
  done
  exit 1
}
start() { # name seconds: one start of 5 frames; its exit code
  (cd "$scratch" && timeout -k 5 "$2" ./Vimo --frames 5 >"$scratch/$1.out" 2>"$scratch/$1.err")
}
discards() { grep -a -c -F "The shader cache '$cache' is discarded" "$scratch/$1.err"; }

# Two clean starts: the first mends whatever the copied cache held, the second writes nothing.
start warm 300 || fail "the first clean start failed"
start clean 300 || fail "the second clean start failed"
cp "$cache/BRDF_LUT_PS.cso" "$scratch/clean.cso" || fail "the clean start wrote no BRDF_LUT_PS.cso"
python3 - "$root/scripts" "$cache/BRDF_LUT_PS.cso" <<'PY' || fail "no loop bound found in BRDF_LUT_PS"
import sys
sys.path.insert(0, sys.argv[1])
import cache_edits
path = sys.argv[2]
data = open(path, "rb").read()
header, module = data[:cache_edits.HEADER], data[cache_edits.HEADER:]
index = cache_edits.loop_bound(module, 64)
if index is None:
    sys.exit(1)
open(path, "wb").write(cache_edits.reseal(header, cache_edits.set_word(module, index, 0xFFFFFFFF)))
PY

# The start killed while it draws: once it has marked the cache (it reads the cached modules; at
# most 10 s are waited for the mark) and three seconds more, the lookup table's draw is under way.
(cd "$scratch" && exec ./Vimo --frames 5 >"$scratch/killed.out" 2>"$scratch/killed.err") &
pid=$!
for ((i = 0; i < 100; i++)); do
  [ -e "$cache/start-$pid.marker" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the start with the loop bound ended by itself (exit $(wait "$pid"; echo $?))"
kill -9 "$pid"
wait "$pid" 2>/dev/null

begin=$EPOCHREALTIME
start after 60
code=$?
seconds=$(awk -v a="$begin" -v b="$EPOCHREALTIME" 'BEGIN { printf "%d", b - a }')
echo "the start after the killed one: exit $code in ${seconds} s, $(discards after) discard warnings"
[ "$code" -eq 0 ] || fail "the start after the killed one exited $code"
[ "$seconds" -lt 30 ] || fail "the start after the killed one took $seconds s"
[ "$(discards after)" -eq 1 ] || fail "the start after the killed one warned $(discards after) times that the cache is discarded"
[ "$(grep -a -c -E '\[  (ERROR|FATAL)  \]' "$scratch/after.err")" -eq 0 ] || fail "the start after the killed one logged errors"
warnings() { grep -a -c -F '[ WARNING ]' "$scratch/$1.err"; }
[ "$(warnings after)" -eq $(($(warnings clean) + 1)) ] ||
  fail "the start after the killed one warned $(warnings after) times, a clean start $(warnings clean)"
cmp -s "$cache/BRDF_LUT_PS.cso" "$scratch/clean.cso" || fail "BRDF_LUT_PS.cso was not rewritten"
compgen -G "$cache/start-*.marker" >/dev/null && fail "a start mark was left behind: $(ls "$cache"/start-*)"

# A start ended on purpose leaves no mark, and the one after it uses the cache as it is.
start ended 60 || fail "the start ended by --frames failed"
start next 60 || fail "the start after it failed"
[ "$(discards next)" -eq 0 ] || fail "a start after one ended on purpose discarded the cache"
compgen -G "$cache/start-*.marker" >/dev/null && fail "a start mark was left behind: $(ls "$cache"/start-*)"
echo PASS
