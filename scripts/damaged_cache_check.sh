#!/usr/bin/env bash
# Damaged shader cache files against the game. Each case damages one file of the cache beside the
# executable, runs "Vimo --frames 5" from the executable's folder and checks that the game exits 0
# within 30 s with no error line, one warning naming the file, and the file rewritten as a fresh
# compile (the bytes the game wrote for that shader into an empty cache). The cases: the four
# damaged files in tests/app/damaged_cache/, Sprite_VS's damaged module behind a header that
# matches it, a generated module with one decoration group of 8,000 decorations applied to 8,000
# variables sealed as Effects_PS, and N seeded single-byte flips (XOR 0xFF) of the cache
# files a clean start writes. Prints one row per case; exits 1 when any case fails.
#
# --resealed N adds N of the module edits of scripts/cache_edits.py over Shadow_GS, Default_VS,
# Sprite_VS and Deferred_DirectionalLight_PS (evenly spread over the about 1,000 edits; "all" for
# every one), each behind its header with the length and checksum rewritten, each started where its
# module is first drawn and a few frames past it (--fixed-step frames: the main menu's first lit
# frame for Default_VS, Sprite_VS and the directional light pass, LightGym through --push for
# Shadow_GS; the last report must name that scene), under a 4 GB address-space limit: it must exit 0
# within 60 s with no error line; an edit refused as stale (one warning) must leave the file
# rewritten, one taken (it may draw wrongly) leaves the file and warns nothing. A start the edit
# stops (killed at 60 s, or crashed) costs that start only: the start after it must exit 0 with no
# error line, one warning that the cache is discarded, and the file rewritten ("stopped" rows).
#
# Usage: scripts/damaged_cache_check.sh [--flips N] [--seed S] [--resealed N|all] [--slice K/M] [--copy DIR] [BIN]
#   BIN        the folder of Vimo and its Settings.json (default build/bin). Its ShaderCache_Retail
#              is moved aside for the run and put back at the end.
#   --flips N  the number of seeded flips (default 30); --seed S their seed (default 73).
#   --copy DIR run a copy of Vimo in DIR (made afresh) with the asset root made absolute, leaving
#              BIN alone (the test command uses this).
#   --slice K/M run only every M-th case from the K-th (0 <= K < M), so that M runs, each with its
#              own --copy, share the sweep.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
flips=30 seed=73 copy="" resealed=0 slice=0/1 bin="$root/build/bin"
while [ $# -gt 0 ]; do
  case "$1" in
    --flips) flips="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --copy) copy="$2"; shift 2 ;;
    --resealed) resealed="$2"; shift 2 ;;
    --slice) slice="$2"; shift 2 ;;
    *) bin="$1"; shift ;;
  esac
done
bin="$(cd "$bin" && pwd)" || exit 2
slice_of="${slice%/*}" slices="${slice#*/}"
if ! [[ "$slice_of" =~ ^[0-9]+$ && "$slices" =~ ^[1-9][0-9]*$ ]] || [ "$slice_of" -ge "$slices" ]; then
  echo "--slice wants K/M with 0 <= K < M, not '$slice'"; exit 2
fi
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
fixtures="$root/tests/app/damaged_cache"

if [ -n "$copy" ]; then
  rm -rf "$copy" && mkdir -p "$copy" || exit 2
  copy="$(cd "$copy" && pwd)"
  cp "$bin/Vimo" "$copy/"
  printf '{ "Window": { "DefaultSize": [320, 180] }, "Assets": { "RootPath": "%s" } }\n' "$root/Assets" >"$copy/Settings.json"
  # BIN's cache spares the clean start most compiles; what it loads is rewritten when stale, but
  # files it does not load stay, so flips are best drawn in place.
  [ -d "$bin/ShaderCache_Retail" ] && cp -r "$bin/ShaderCache_Retail" "$copy/"
  # The marks of starts running in BIN are theirs, not the copy's.
  rm -f "$copy/ShaderCache_Retail"/start-*.marker
  run="$copy"
else
  run="$bin"
fi
cache="$run/ShaderCache_Retail"
work="$(mktemp -d)"
trap 'rm -rf "$cache"; [ -d "$work/original" ] && mv "$work/original" "$cache"; rm -rf "$work"' EXIT
[ -z "$copy" ] && [ -d "$cache" ] && mv "$cache" "$work/original"

# A clean start on an empty cache writes exactly the files these frames load.
(cd "$run" && timeout 300 ./Vimo --frames 5 >"$work/warm.out" 2>"$work/warm.err")
code=$?
if [ "$code" -ne 0 ] || [ -z "$(ls "$cache" 2>/dev/null)" ]; then
  echo "the clean start failed (exit $code):"; tail -20 "$work/warm.err"; exit 1
fi
cp -r "$cache" "$work/clean"
mapfile -t files < <(cd "$work/clean" && ls ./*.cso | sed 's|^\./||')

# case name, the cache file it damages, and how: "fixture PATH" or "flip BYTE".
cases=()
cases+=("fixture Shadow_GS.byte1035|Shadow_GS.cso|fixture $fixtures/Shadow_GS.byte1035.cso")
cases+=("fixture Shadow_GS.byte1094|Shadow_GS.cso|fixture $fixtures/Shadow_GS.byte1094.cso")
cases+=("fixture Sprite_VS.byte716|Sprite_VS.cso|fixture $fixtures/Sprite_VS.byte716.cso")
cases+=("fixture Bloom_PS.vertex|Bloom_PS.cso|fixture $fixtures/Bloom_PS.vertex.cso")
# Sprite_VS's damaged module (the fixture is a bare module, as caches were once written) behind a
# header that matches it: only the pipeline state refuses it.
cases+=("fixture Sprite_VS.byte716 resealed|Sprite_VS.cso|reseal $fixtures/Sprite_VS.byte716.cso")
# A valid module whose one decoration group of 8,000 decorations is applied to 8,000 variables:
# copied to every target, it took gigabytes and ended the start.
python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import cache_edits
open(sys.argv[2], "wb").write(cache_edits.decoration_group_module(8000))' "$root/scripts" "$work/group.spv"
cases+=("generated decoration group of 8000 on 8000 variables|Effects_PS.cso|reseal $work/group.spv")
RANDOM="$seed"
for ((i = 0; i < flips; i++)); do
  file="${files[RANDOM % ${#files[@]}]}"
  size=$(stat -c %s "$work/clean/$file")
  byte=$(((RANDOM * 32768 + RANDOM) % size))
  cases+=("flip $file byte $byte|$file|flip $byte")
done

if [ "$resealed" != 0 ]; then
  mkdir -p "$work/resealed"
  mapfile -t edits < <(python3 "$root/scripts/cache_edits.py" "$work/clean" "$work/resealed" Shadow_GS Default_VS \
    Sprite_VS Deferred_DirectionalLight_PS)
  [ "$resealed" = all ] && resealed=${#edits[@]}
  for ((i = 0; i < resealed && i < ${#edits[@]}; i++)); do
    IFS='|' read -r n file what <<<"${edits[i * ${#edits[@]} / resealed]}"
    cases+=("resealed $file: $what|$file|resealed $work/resealed/$n.cso")
  done
fi

# Where a swept shader is first drawn: a fixed-step start's main menu draws its first lit frame at
# frame 182, LightGym (pushed when the splash ends) at 183; its last report names the scene.
where() { # the cache file; prints the start's options, then "|" and the scene its report must name
  case "$1" in
    Shadow_GS.cso) echo "--frames 200 --fixed-step 0.0166667 --report --push LightGym|UE_LightingGym_Level" ;;
    *) echo "--frames 200 --fixed-step 0.0166667 --report|scenes: UE_MainMenu_Level" ;;
  esac
}

selected=()
for ((i = 0; i < ${#cases[@]}; i++)); do
  ((i % slices == slice_of)) && selected+=("${cases[i]}")
done
cases=("${selected[@]}")

failed=0
printf '%-70s %5s %7s %6s %8s %9s  %s\n' "case" "exit" "seconds" "errors" "warnings" "rewritten" "result"
for entry in "${cases[@]}"; do
  IFS='|' read -r name file how <<<"$entry"
  rm -rf "$cache" && cp -r "$work/clean" "$cache"
  target="$cache/$file"
  case "$how" in
    fixture*) cp "${how#fixture }" "$target" ;;
    resealed*) cp "${how#resealed }" "$target" ;;
    reseal*) python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import cache_edits
clean, module = open(sys.argv[2], "rb").read(), open(sys.argv[3], "rb").read()
open(sys.argv[2], "wb").write(cache_edits.reseal(clean[:cache_edits.HEADER], module))' \
      "$root/scripts" "$target" "${how#reseal }" ;;
    flip*) python3 -c 'import sys; p, at = sys.argv[1], int(sys.argv[2]); b = bytearray(open(p, "rb").read()); b[at] ^= 0xFF; open(p, "wb").write(b)' "$target" "${how#flip }" ;;
  esac
  cp "$target" "$work/damaged"
  options="--frames 5" scene="" limit=30
  if [ "${how%% *}" = resealed ]; then
    IFS='|' read -r options scene <<<"$(where "$file")"
    limit=60
  fi
  start=$EPOCHREALTIME
  # Every start under a 4 GB address-space limit: a check that allocates without bound fails here.
  # shellcheck disable=SC2086
  (cd "$run" && ulimit -v 4194304 && timeout -s KILL "$limit" ./Vimo $options >"$work/out" 2>"$work/err") 2>/dev/null
  code=$?
  seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')
  errors=$(grep -a -c -E '\[  (ERROR|FATAL)  \]' "$work/err")
  warnings=$(grep -a -c -F "The cache file '$target' is refused as stale" "$work/err")
  rewritten=no
  cmp -s "$target" "$work/clean/$file" && rewritten=yes
  # A start that got there names the scene in its last report.
  reached=1
  [ -n "$scene" ] && ! tail -1 "$work/out" | grep -a -q -F "$scene" && reached=0
  result=PASS
  if [ "${how%% *}" = resealed ] && [ "$code" -ne 0 ]; then
    # Stopped by its module where it drew it: the next start must find the mark and discard.
    (cd "$run" && ulimit -v 4194304 && timeout -s KILL 60 ./Vimo --frames 5 >"$work/out" 2>"$work/err")
    code=$?
    errors=$((errors + $(grep -a -c -E '\[  (ERROR|FATAL)  \]' "$work/err")))
    discards=$(grep -a -c -F "The shader cache '$cache' is discarded" "$work/err")
    rewritten=stopped
    { [ "$discards" -eq 1 ] && cmp -s "$target" "$work/clean/$file"; } || rewritten=no
    warnings=0
  elif [ "${how%% *}" = resealed ] && [ "$warnings" -eq 0 ] && cmp -s "$target" "$work/damaged"; then
    # Taken as it is: nothing refused it, nothing to rewrite.
    rewritten=kept
  fi
  [ "$reached" -eq 0 ] && [ "$rewritten" != stopped ] && [ "$rewritten" != no ] && rewritten=elsewhere
  if [ "$code" -ne 0 ] || [ "$errors" -ne 0 ] || [ "$warnings" -gt 1 ] || [ "$rewritten" = no ] ||
    [ "$rewritten" = elsewhere ] || { [ "${how%% *}" != resealed ] && [ "$warnings" -ne 1 ]; } ||
    { [ "$rewritten" != stopped ] && [ "${seconds%.*}" -ge "$limit" ]; }; then
    result=FAIL failed=1
  fi
  printf '%-70s %5s %7.1f %6s %8s %9s  %s\n' "$name" "$code" "$seconds" "$errors" "$warnings" "$rewritten" "$result"
  if [ "$result" = FAIL ]; then
    grep -a -E '\[  (ERROR|FATAL)  \]|refused as stale|discarded|terminate' "$work/err" | head -5 | sed 's/^/    /'
  fi
done
exit "$failed"
