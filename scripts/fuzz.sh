#!/usr/bin/env bash
# Runs one fuzz target for a while: scripts/fuzz.sh TARGET MINUTES (TARGET from tests/fuzz/, as
# "level_fuzzer"; without arguments, lists them). Builds the target in the AddressSanitizer tree
# (build/asan, preset asan, clang) when needed, seeds the target's corpus (build/asan/TARGET-corpus,
# kept between runs) from the generated content, and uses every core. A crash, leak or sanitizer
# report stops the run and leaves the input that caused it in build/asan/ (crash-*, leak-*,
# timeout-*), to be replayed with "build/asan/fuzz/TARGET FILE".
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
if [ $# -ne 2 ] || ! [[ " ${VIMO_FUZZ_TARGETS[*]} " == *" $1 "* ]] || ! [[ "$2" =~ ^[0-9]+$ ]] || [ "$2" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh TARGET MINUTES" >&2
  echo "targets: ${VIMO_FUZZ_TARGETS[*]}" >&2
  exit 2
fi
target="$1"
minutes="$2"
vimo_install_packages
# The seeds are the generated content: the main build writes it.
[ -d "$VIMO_ROOT/Assets/Generated" ] || vimo_build "$VIMO_ROOT/build"
(cd "$VIMO_ROOT" && cmake --preset asan >/dev/null)
cmake --build "$VIMO_ROOT/build/asan" -j "$(vimo_jobs)" --target "$target"
corpus="$VIMO_ROOT/build/asan/$target-corpus"
mkdir -p "$corpus"
vimo_fuzz_seeds "$target" | while read -r seed; do cp -n "$seed" "$corpus"/; done
vimo_log "fuzzing $target for $minutes minutes on $(vimo_jobs) cores"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
vimo_fuzz_run "$target" "$corpus" -max_total_time=$((minutes * 60)) -print_final_stats=1 \
  -fork="$(vimo_jobs)" -ignore_crashes=0 -artifact_prefix="$VIMO_ROOT/build/asan/"
