#!/usr/bin/env bash
# Installs what is missing, builds everything with the sample content and starts the game.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

vimo_install_packages
vimo_log "building (build/)"
vimo_build "$VIMO_ROOT/build"
cd "$VIMO_ROOT/build/bin"
if [ -x ./Vimo ]; then
  exec ./Vimo "$@"
fi
# The game executable does not exist yet: show what the project has instead.
vimo_log "the game itself is not built yet; showing the generated main-menu level and running the test suites instead"
"$VIMO_ROOT/build/tools/vimo_dump" "$VIMO_ROOT/Assets/Generated/Levels/UE_MainMenu_Level.bl"
SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" ctest --test-dir "$VIMO_ROOT/build" --output-on-failure -j "$(vimo_jobs)"
