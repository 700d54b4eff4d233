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
vimo_log "the game itself is not built yet; running the foundation benchmarks and tests instead"
ctest --test-dir "$VIMO_ROOT/build" --output-on-failure -j "$(vimo_jobs)"
