#!/usr/bin/env bash
# Runs the Vimo executable headless with the run options and checks what it reports and writes.
# Usage: RunVimo.sh <bin folder> <scratch folder> <check> [Vimo arguments...]
#   check "splash-then-menu": exit 0, a report with the video scene on top of the menu, then one
#   with the menu alone, and every screenshot asked for.
#   check "menu-on-stack": exit 0 and the main menu on the stack at the last report.
#   check "new-game": run from a 320 × 180 run folder in the scratch folder; exit 0; the reports
#   show New Game's intro over the level 1 loading scene, then "UE_Level1_Level" alone, then the
#   pause menu over it, then the level alone at the end.
#   check "menu-tour": run from a 320 × 180 run folder in the scratch folder; exit 0 before the
#   frame limit, the reports showing the level select, the options and the credits each on top of
#   the main menu and left again, in that order, and an empty stack at the end.
#   check "bad-push": exit 2 before any frame, standard error naming the --push scene.
#   check "no-main-menu": run from a 320 × 180 run folder whose asset tree lacks the main menu's
#   level; exit -1 (255) before any frame, the log naming the asset.
#   check "bad-settings": run from a folder whose Settings.json lacks a comma on its second line;
#   exit -1 (255) before any frame with one fatal line naming the file, line and column, and no
#   error line nor a claim that the file is missing.
set -uo pipefail
bin="$(cd "$1" && pwd)"; scratch="$2"; check="$3"; shift 3
case "$scratch" in /*) ;; *) scratch="$PWD/$scratch" ;; esac
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
rm -rf "$scratch" && mkdir -p "$scratch"
args=()
for arg in "$@"; do args+=("${arg//@SCRATCH@/$scratch}"); done
run_folder="$bin"
if [ "$check" = "bad-settings" ]; then
  run_folder="$scratch/run"
  mkdir -p "$run_folder"
  printf '{ "Window": { "DefaultSize": [320, 180] }\n  "Assets": { "RootPath": "../Assets" } }\n' >"$run_folder/Settings.json"
elif [ "$check" = "menu-tour" ] || [ "$check" = "new-game" ] || [ "$check" = "no-main-menu" ]; then
  run_folder="$scratch/run"
  mkdir -p "$run_folder"
  assets="$(cd "$(dirname "$0")/../../Assets" && pwd)"
  if [ "$check" = "no-main-menu" ]; then
    # The same tree as links, without the one file.
    cp -rs "$assets" "$scratch/Assets" && rm "$scratch/Assets/Generated/Levels/UE_MainMenu_Level.bl" || exit 1
    assets="$scratch/Assets"
  fi
  printf '{ "Window": { "DefaultSize": [320, 180] }, "Assets": { "RootPath": "%s" } }\n' "$assets" >"$run_folder/Settings.json"
fi
cd "$run_folder" || exit 1
"$bin/Vimo" "${args[@]}" >"$scratch/out.txt" 2>"$scratch/err.txt"
code=$?
cat "$scratch/out.txt"
fail() { echo "FAILED: $*"; echo "--- standard error (last 40 lines)"; tail -40 "$scratch/err.txt"; exit 1; }
case "$check" in
  bad-settings)
    ! grep -qE '^frame [0-9]+' "$scratch/out.txt" || fail "frames ran"
    [ "$code" -eq 255 ] || fail "Vimo exited with $code, not -1 (255)"
    [ "$(grep -c 'FATAL' "$scratch/err.txt")" -eq 1 ] || fail "not one fatal line"
    grep 'FATAL' "$scratch/err.txt" | grep -qF "$run_folder/Settings.json:2:3'! Reason: Missing a comma or '}' after an object member." ||
      fail "the fatal line does not name the file, line 2 and column 3 and why"
    ! grep -q 'ERROR' "$scratch/err.txt" || fail "an error line"
    ! grep -q 'Failed to find file' "$scratch/err.txt" || fail "the file is said to be missing"
    echo "passed"
    exit 0
    ;;
  bad-push | no-main-menu)
    ! grep -qE '^frame [0-9]+' "$scratch/out.txt" || fail "frames ran"
    if [ "$check" = "bad-push" ]; then
      [ "$code" -eq 2 ] || fail "Vimo exited with $code, not 2"
      grep -q "^Vimo: --push: no scene is registered as '" "$scratch/err.txt" || fail "standard error does not name the scene"
    else
      [ "$code" -eq 255 ] || fail "Vimo exited with $code, not -1 (255)"
      grep -q "Failed to load the Main Menu Level 'UE_MainMenu_Level'!" "$scratch/err.txt" || fail "the log does not name the asset"
    fi
    echo "passed"
    exit 0
    ;;
esac
[ "$code" -eq 0 ] || fail "Vimo exited with $code"
reports=$(grep -E '^frame [0-9]+, [0-9.]+ fps, scenes: ' "$scratch/out.txt")
[ -n "$reports" ] || fail "no report line"
case "$check" in
  splash-then-menu)
    first=$(echo "$reports" | head -1 | sed 's/.*scenes: //')
    last=$(echo "$reports" | tail -1 | sed 's/.*scenes: //')
    [[ "$first" == "VideoScene > "* ]] || fail "the first report's top scene is not the splash: '$first'"
    menu="${first#VideoScene > }"
    [ "$menu" == "UE_MainMenu_Level" ] || fail "the scene below the splash is not the main menu: '$menu'"
    [ "$last" == "$menu" ] || fail "the last report is not the menu alone: '$last' (menu '$menu')"
    for shot in $(grep -oE '@[0-9,]+' <<<"$*" | tr -d @ | tr , ' '); do
      file=$(printf '%s/shots/frame_%05d.png' "$scratch" "$shot")
      [ -s "$file" ] || fail "no screenshot $file"
    done
    ;;
  menu-on-stack)
    echo "$reports" | tail -1 | grep -q 'UE_MainMenu_Level' || fail "the main menu is not on the stack at the end"
    ;;
  menu-tour)
    limit=$(grep -oE -- '--frames [0-9]+' <<<"$*" | awk '{print $2}')
    lastframe=$(echo "$reports" | tail -1 | awk '{print $2}' | tr -d ,)
    [ "$lastframe" -lt "$limit" ] || fail "Quit did not end the game before the limit ($lastframe of $limit)"
    [ "$(echo "$reports" | tail -1 | sed 's/.*scenes: //')" = "none" ] || fail "scenes left at the end"
    # Each change of the stack, in order, repeats removed.
    seen=$(echo "$reports" | sed 's/.*scenes: //' | grep -v '^VideoScene' | uniq | tr '\n' '|')
    want="UE_MainMenu_Level|UE_LevelSelectMenu_Level > UE_MainMenu_Level|UE_MainMenu_Level|"
    want+="UE_OptionsMenu_Level > UE_MainMenu_Level|UE_MainMenu_Level|"
    want+="UE_CreditsMenu_Level > UE_MainMenu_Level|UE_MainMenu_Level|none|"
    [ "$seen" = "$want" ] || fail "the tour went '$seen', not '$want'"
    ;;
  new-game)
    seen=$(echo "$reports" | sed 's/.*scenes: //' | grep -v '^VideoScene' | uniq | tr '\n' '|')
    want="UE_MainMenu_Level|UE_IntroSlideshow_Level > Level1LoadingScene|UE_Level1_Level|"
    want+="UE_PauseMenu_Level > UE_Level1_Level|UE_Level1_Level|"
    [ "$seen" = "$want" ] || fail "the new game went '$seen', not '$want'"
    ;;
  *) fail "unknown check $check" ;;
esac
echo "passed"
