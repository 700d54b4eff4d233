#!/usr/bin/env bash
# A start from a warm cache takes its start mark down in normal play and keeps it down, so that a
# start killed while it plays costs the next one nothing. An empty cache is warmed by one start of
# each row's scene, which compiles and writes every shader the scene draws. Each row then starts the
# game from a copy of that cache on its fixed step with its reports, watching the cache folder:
#   the mark stands from before the first frame (every module is read then), and is gone by the
#   row's report frame: the modules the scene draws proven within a few frames of the first draw
#   that runs them (the scene's first frame is 182 or 183 at 60 frames a second), the ones no frame
#   runs let go 600 frames after their read: those no scene draws (the debug views, the other tone
#   maps) at frame 600, and Level1's particle pixel stage, drawn at every frame by emitters without
#   a living particle while the player stands still, 600 frames after the level read it (frame
#   693, 782 or 1035 at 30, 60 or 144 frames a second), its draws raising the mark no more; held
#   forward, Level1's player walks off after the opening fly-over and its particles run (about
#   frame 560);
#   it stands no more until the row's last frame, when the start is killed (SIGKILL). The start
#   after it (--frames 5) must exit 0 with no error, no discard and no warning naming the cache,
#   leave every cache file as it was and no mark.
# Usage: StartMarkInPlay.sh <bin folder> <scratch folder>
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/StartScratch.sh"
warm_step="--fixed-step 0.0166667"
marked() { compgen -G "$cache/start-*.marker" >/dev/null; }
reported() { grep -a '^frame ' "$scratch/watched.out" | tail -1 | sed 's/^frame \([0-9]*\),.*/\1/'; }

# name | seconds a frame | options | the scene its reports name on top | the report frame by which
# the mark is gone | the frame the start is killed at
rows=(
  "main menu|0.0166667||UE_MainMenu_Level|660|900"
  "Level1|0.0166667|--push Level1|UE_Level1_Level|840|1500"
  "Level1 30|0.0333333|--push Level1|UE_Level1_Level|720|900"
  "Level1 144|0.00694444|--push Level1|UE_Level1_Level|1080|1200"
  "Level1 W|0.0166667|--push Level1 --input $root/tests/app/input/WalkOn.json|UE_Level1_Level|660|900"
  "LightGym|0.0166667|--push LightGym|UE_LightingGym_Level|660|780"
)
declare -A warmed=()
for row in "${rows[@]}"; do
  IFS='|' read -r name _ options _ _ _ <<<"$row"
  [ -n "${warmed[x$options]:-}" ] && continue
  warmed[x$options]=1
  # shellcheck disable=SC2086
  (cd "$scratch" && timeout -k 5 300 ./Vimo --frames 250 $warm_step $options >"$scratch/warm.out" 2>"$scratch/warm.err") ||
    fail "$name: the start that warms the cache failed"
done
marked && fail "a start ended on purpose left its mark: $(ls "$cache"/start-*)"
cp -r "$cache" "$scratch/clean" || fail "the warming starts wrote no cache"

printf '%-10s %12s %18s %10s %7s  %s\n' "scene" "first report" "gone, last report" "killed at" "after" "result"
for row in "${rows[@]}"; do
  IFS='|' read -r name seconds options scene gone_by kill_at <<<"$row"
  # Slow machines: a start given at least 240 s, and a frame every third of a second.
  limit=$((kill_at / 3 > 240 ? kill_at / 3 : 240))
  rm -rf "$cache" && cp -r "$scratch/clean" "$cache" || fail "$name: no clean cache"

  # The game's own process, whose id names its mark; no frame limit, so it is killed with its
  # mark standing if the mark stands.
  # shellcheck disable=SC2086
  (cd "$scratch" && exec ./Vimo --fixed-step "$seconds" --report $options >"$scratch/watched.out" 2>"$scratch/watched.err") &
  pid=$!
  stood="" down="" first="" since=$SECONDS
  while :; do
    kill -0 "$pid" 2>/dev/null || fail "$name: the start ended by itself at frame $(reported)"
    ((SECONDS - since > limit)) && fail "$name: the start did not reach frame $kill_at in $limit s (at $(reported))"
    frame=$(reported)
    frame=${frame:-0}
    [ -n "$first" ] || first=$(grep -a -F "scenes: $scene" "$scratch/watched.out" | head -1 | sed 's/^frame \([0-9]*\),.*/\1/')
    if marked; then
      [ -n "$down" ] && fail "$name: the mark came down by frame $down and stands again at frame $frame"
      stood=1
      ((frame >= gone_by)) && fail "$name: the mark still stands at frame $frame"
    elif [ -z "$down" ] && ((frame > 0)); then
      down=$frame
    fi
    ((frame >= kill_at)) && break
    sleep 0.1
  done
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
  pid=""
  [ -n "$stood" ] || fail "$name: the mark never stood: no module was read from the cache"
  [ -n "$first" ] || fail "$name: no report shows $scene on top"

  (cd "$scratch" && timeout -k 5 60 ./Vimo --frames 5 >"$scratch/after.out" 2>"$scratch/after.err")
  code=$?
  ok=1
  [ "$code" -eq 0 ] || ok=0
  grep -a -q -E '\[  (ERROR|FATAL)  \]' "$scratch/after.err" && ok=0
  grep -a -F '[ WARNING ]' "$scratch/after.err" | grep -a -q -i -E "$cache|shader" && ok=0
  diff -r -q "$scratch/clean" "$cache" >/dev/null || ok=0
  result=PASS
  [ "$ok" -eq 1 ] || result=FAIL
  printf '%-10s %12s %18s %10s %7s  %s\n' "$name" "${first:--}" "$down" "$frame" "exit $code" "$result"
  if [ "$ok" -ne 1 ]; then
    grep -a -E '\[ WARNING \]|\[  (ERROR|FATAL)  \]' "$scratch/after.err" | head -4 | sed 's/^/    /'
    diff -r -q "$scratch/clean" "$cache" | head -4 | sed 's/^/    /'
    fail "$name: the start after the one killed at frame $frame was not silent, or changed the cache"
  fi
done
echo PASS
