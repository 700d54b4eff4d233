#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

vimo_install_packages
vimo_log "building (build/)"
vimo_build "$VIMO_ROOT/build"
vimo_log "running every test suite"
ctest --test-dir "$VIMO_ROOT/build" --output-on-failure -j "$(vimo_jobs)"

# The threaded foundation code is also run under ThreadSanitizer.
vimo_log "building the foundation suite with ThreadSanitizer (build/tsan)"
cmake -S "$VIMO_ROOT" -B "$VIMO_ROOT/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVIMO_TSAN=ON -DVIMO_BENCH=OFF >/dev/null
cmake --build "$VIMO_ROOT/build/tsan" -j "$(vimo_jobs)" --target foundation_tests
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir "$VIMO_ROOT/build/tsan" --output-on-failure -L foundation -j "$(vimo_jobs)"

# The level loader under libFuzzer (clang, AddressSanitizer and UBSan), seeded with the generated
# levels, for a bounded number of inputs; any crash, leak or sanitizer report fails the run.
vimo_log "fuzzing the level loader (build/fuzz)"
CC=clang CXX=clang++ cmake -S "$VIMO_ROOT" -B "$VIMO_ROOT/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVIMO_FUZZ=ON -DVIMO_BENCH=OFF >/dev/null
cmake --build "$VIMO_ROOT/build/fuzz" -j "$(vimo_jobs)" --target level_fuzzer
level_corpus="$VIMO_ROOT/build/fuzz/level-corpus"
mkdir -p "$level_corpus"
cp "$VIMO_ROOT"/Assets/Generated/Levels/*.bl "$level_corpus"/
(cd "$VIMO_ROOT/build/fuzz" && ./fuzz/level_fuzzer -runs=20000 -max_total_time=120 -print_final_stats=1 "$level_corpus")
