#!/usr/bin/env bash
# A cached module that stops the start where it is first drawn costs that start only. Each row of
# the table edits one module of the game's own cache and reseals it behind its header (length and
# checksum), so that every check of the cache takes it, and starts the game where it is drawn:
#   BRDF_LUT_PS, its loop bound (the constant 64 whose one use is the loop's compare) made
#     0xFFFFFFFF: the lookup table, drawn before the splash's first frame, runs the loop for ever or
#     for many seconds;
#   Deferred_DirectionalLight_PS, `records &= records - 1u` given the constant 0 for the 1: the main
#     menu's first lit frame, some 180 frames after the module was read, never ends;
#   Deferred_SpotLight_PS, the same edit: met first in LightGym (--push LightGym), never in the menu.
# The cache holds just what a start reads before its first frame, so no read at the menu or the gym
# raises the mark for them (the gym's particle shaders are compiled there, not read).
# A row's start is killed once it has stopped where it should: after its report reached the row's
# frame (or its mark stands) and for the row's seconds more without a report past it. A start that
# ends by itself or draws on fails the row. The start after it must exit 0 within 60 s with no error
# line, one warning more than a clean start (the cache is discarded), the edited file rewritten as a
# clean start writes it, and no start mark left. Last, a start ended on purpose (--frames) is a
# finished start: the one after it warns nothing.
# Usage: InterruptedStart.sh <bin folder> <scratch folder>
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/StartScratch.sh"
start() { # name seconds: one start of 5 frames; its exit code
  (cd "$scratch" && timeout -k 5 "$2" ./Vimo --frames 5 >"$scratch/$1.out" 2>"$scratch/$1.err")
}
discards() { grep -a -c -F "The shader cache '$cache' is discarded" "$scratch/$1.err"; }
warnings() { grep -a -c -F '[ WARNING ]' "$scratch/$1.err"; }

# Two clean starts on an empty cache: the first compiles what a start reads before its first frame,
# the second writes nothing.
start warm 300 || fail "the first clean start failed"
start clean 300 || fail "the second clean start failed"
cp -r "$cache" "$scratch/clean" || fail "the clean start wrote no cache"

# name | file | edit (loop-bound or subtrahend) | options | the report line reached first ("" for the
# mark) | seconds after it without the next report
rows=(
  "splash: BRDF_LUT_PS's loop bound endless|BRDF_LUT_PS|loop-bound|--frames 300 --fixed-step 0.0166667 --report||3"
  "menu: the directional light pass's records - 0u|Deferred_DirectionalLight_PS|subtrahend|--frames 300 --fixed-step 0.0166667 --report|frame 180,|15"
  "LightGym: the spot light pass's records - 0u|Deferred_SpotLight_PS|subtrahend|--frames 300 --fixed-step 0.0166667 --report --push LightGym|frame 180,|15"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name file edit options reach quiet <<<"$row"
  echo "== $name"
  rm -rf "$cache" && cp -r "$scratch/clean" "$cache" || fail "$name: no clean cache"
  python3 - "$root/scripts" "$cache/$file.cso" "$edit" <<'PY' || fail "$name: the module has no such place to edit"
import sys
sys.path.insert(0, sys.argv[1])
import cache_edits
path, edit = sys.argv[2], sys.argv[3]
data = open(path, "rb").read()
header, module = data[:cache_edits.HEADER], data[cache_edits.HEADER:]
if edit == "loop-bound":
    index, value = cache_edits.loop_bound(module, 64), 0xFFFFFFFF
else:
    found = cache_edits.subtrahend(module, 1, 0)
    index, value = found if found else (None, None)
if index is None:
    sys.exit(1)
open(path, "wb").write(cache_edits.reseal(header, cache_edits.set_word(module, index, value)))
PY

  # The start that stops: the game's own process, whose id names its mark (killed on any exit).
  # shellcheck disable=SC2086
  (cd "$scratch" && exec ./Vimo $options >"$scratch/killed.out" 2>"$scratch/killed.err") &
  pid=$!
  reached="" since=$SECONDS
  while :; do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      fail "$name: the start ended by itself (exit $?): the edit did not stop it"
    fi
    if [ -z "$reached" ]; then
      if { [ -z "$reach" ] && compgen -G "$cache/start-*.marker" >/dev/null; } ||
        { [ -n "$reach" ] && grep -a -q -F "$reach" "$scratch/killed.out"; }; then
        reached=$SECONDS lines=$(grep -a -c '^frame ' "$scratch/killed.out")
      elif ((SECONDS - since > 120)); then
        fail "$name: the start did not reach '${reach:-its mark}' in 120 s"
      fi
    else
      (($(grep -a -c '^frame ' "$scratch/killed.out") > lines)) &&
        fail "$name: the start drew on past '${reach:-its mark}': $(tail -1 "$scratch/killed.out")"
      ((SECONDS - reached >= quiet)) && break
    fi
    sleep 0.2
  done
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
  pid=""
  echo "killed after: $(grep -a '^frame ' "$scratch/killed.out" | tail -1)"

  begin=$EPOCHREALTIME
  start after 60
  code=$?
  seconds=$(awk -v a="$begin" -v b="$EPOCHREALTIME" 'BEGIN { printf "%d", b - a }')
  echo "the start after it: exit $code in ${seconds} s, $(discards after) discard warnings"
  [ "$code" -eq 0 ] || fail "$name: the start after the killed one exited $code"
  [ "$seconds" -lt 30 ] || fail "$name: the start after the killed one took $seconds s"
  [ "$(discards after)" -eq 1 ] ||
    fail "$name: the start after the killed one warned $(discards after) times that the cache is discarded"
  [ "$(grep -a -c -E '\[  (ERROR|FATAL)  \]' "$scratch/after.err")" -eq 0 ] ||
    fail "$name: the start after the killed one logged errors"
  [ "$(warnings after)" -eq $(($(warnings clean) + 1)) ] ||
    fail "$name: the start after the killed one warned $(warnings after) times, a clean start $(warnings clean)"
  cmp -s "$cache/$file.cso" "$scratch/clean/$file.cso" || fail "$name: $file.cso was not rewritten"
  compgen -G "$cache/start-*.marker" >/dev/null && fail "$name: a start mark was left behind: $(ls "$cache"/start-*)"
  compgen -G "$cache/*.tmp" >/dev/null && fail "$name: a temporary was left behind: $(ls "$cache"/*.tmp)"
done

# A start ended on purpose leaves no mark, and the one after it uses the cache as it is.
start ended 60 || fail "the start ended by --frames failed"
start next 60 || fail "the start after it failed"
[ "$(discards next)" -eq 0 ] || fail "a start after one ended on purpose discarded the cache"
compgen -G "$cache/start-*.marker" >/dev/null && fail "a start mark was left behind: $(ls "$cache"/start-*)"
echo PASS
