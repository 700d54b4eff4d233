#!/usr/bin/env bash
# Installs what is missing, builds the game and its sample content, and starts the game from its run
# folder. Arguments go on to the game (see README: run options). --headless runs it on a virtual X
# display with silent sound, for machines without a desktop.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

headless=0
args=()
for arg in "$@"; do
  if [ "$arg" = "--headless" ]; then headless=1; else args+=("$arg"); fi
done
if [ "$headless" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  vimo_log "no display to open the game window on: run it on a desktop, or add --headless"
  exit 1
fi

vimo_install_packages
vimo_log "building the game and its content (build/)"
cmake -S "$VIMO_ROOT" -B "$VIMO_ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$VIMO_ROOT/build" -j "$(vimo_jobs)" --target Vimo content

# Screenshot folders and input files are named from where the command ran.
start_dir="$PWD"
resolved=()
expect_path=0
for arg in "${args[@]+"${args[@]}"}"; do
  if [ "$expect_path" -eq 1 ]; then
    case "$arg" in
      /*) ;;
      *) arg="$start_dir/$arg" ;;
    esac
    expect_path=0
  fi
  case "$arg" in --screenshot | --input) expect_path=1 ;; esac
  resolved+=("$arg")
done

cd "$VIMO_ROOT/build/bin"
if [ "$headless" -eq 1 ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    ALSOFT_DRIVERS=null ./Vimo "${resolved[@]+"${resolved[@]}"}"
fi
exec ./Vimo "${resolved[@]+"${resolved[@]}"}"
