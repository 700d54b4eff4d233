#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

trap 'status=$?; [ "$status" -eq 0 ] || vimo_log "failed during: ${VIMO_PHASE:-setup}, after $(vimo_duration "$SECONDS")"' EXIT
vimo_phase "installing what is missing"
vimo_install_packages
vimo_phase "checking that the listed packages bring every module the tree asks for"
"$VIMO_ROOT/scripts/check_packages.sh"
vimo_phase "checking that every C++ file follows .clang-format"
"$VIMO_ROOT/scripts/check_format.sh"
# The trees are CMakePresets.json's: dev (build/), tsan, asan and fuzz (build/<preset>). A CI run
# builds build/ once from scratch, where unity batches of the engine libraries are faster (preset
# ci); a developer's build/ stays dev, file by file, for quick incremental builds.
dev_preset=dev
[ "${CI:-}" != true ] || dev_preset=ci
vimo_phase "building (build/, preset $dev_preset)"
(cd "$VIMO_ROOT" && cmake --preset "$dev_preset" >/dev/null)
cmake --build "$VIMO_ROOT/build" -j "$(vimo_jobs)"
vimo_phase "checking that each test label selects exactly its folder"
"$VIMO_ROOT/scripts/check_labels.sh" "$VIMO_ROOT/build"
vimo_phase "running every test suite"
ctest --test-dir "$VIMO_ROOT/build" --output-on-failure -j "$(vimo_jobs)"

# The offscreen driver has no cursors and no pointer, so the window suite runs once more on a
# virtual X display, where nothing may be skipped. -noreset: by default the X server resets when
# its last client disconnects, and a test whose SDL_Init arrives during that reset fails at random.
vimo_phase "window tests on a virtual X display (Xvfb)"
window_log="$VIMO_ROOT/build/window-x11.log"
(cd "$VIMO_ROOT/build/tests/engine" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" env SDL_VIDEODRIVER=x11 \
  ../engine_tests --gtest_filter='VimoWindowTest.*' > "$window_log" 2>&1) || { cat "$window_log"; exit 1; }
grep -E '^\[  (PASSED|SKIPPED) ' "$window_log"
if grep -q '^\[  SKIPPED \]' "$window_log"; then
  vimo_log "window tests were skipped on the X display"; exit 1
fi
# The game itself on the X display: a real window, the splash and the main menu.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" env SDL_VIDEODRIVER=x11 "$VIMO_ROOT/tests/app/RunVimo.sh" \
  "$VIMO_ROOT/build/bin" "$VIMO_ROOT/build/vimo-x11" menu-on-stack \
  --frames 240 --fixed-step 0.0166667 --render-every 4 --report

# The threaded code (logger, events, thread pool, asset registry, scenes, sound engine, RHI
# recording and creation queue, latent script resumes, latent script nodes, physics components
# built on a worker, lights whose shadow maps are made from a worker, frames recorded on the three
# render threads) also runs under ThreadSanitizer.
# Sanitizer and fuzz trees: engine libraries in unity batches, as they are built from scratch, and
# clang, which compiles the instrumented test programs in about half g++'s time.
# No content tool under ThreadSanitizer: its one other thread is the logger's, which the
# foundation suite covers, it runs there for over a minute, and the suites read what build/ wrote.
vimo_phase "building the threaded suites with ThreadSanitizer (build/tsan)"
# --fresh: a tree configured earlier with another compiler would otherwise drop its cache, and the
# preset's settings with it, on the compiler change; objects built with the same commands stay.
(cd "$VIMO_ROOT" && cmake --preset tsan --fresh >/dev/null)
cmake --build "$VIMO_ROOT/build/tsan" -j "$(vimo_jobs)" --target foundation_tests assets_tests scene_tests audio_tests \
  graphics_tests physics_tests rhi_tests scripting_tests nodes_tests physics_components_tests render_tests \
  graphics_components_tests population_worker_tests
vimo_phase "running the threaded suites with ThreadSanitizer"
# Instrumented frames are several times larger: the scripting suites' 3,000-deep pure chains need
# more than the default 8 MiB of stack there.
# A report goes to a file of its own: a test that captures standard error would swallow it, and the
# suite's buffered output with it, leaving only the exit status.
tsan_suite() { # <folder> <name>
  ulimit -s 65536 2>/dev/null || true
  local report="$VIMO_ROOT/build/tsan/$2_tests.report" status=0
  rm -f "$report".*
  cd "$VIMO_ROOT/build/tsan/tests/$1" || return
  TSAN_OPTIONS="halt_on_error=1 log_path=$report suppressions=$VIMO_ROOT/scripts/tsan.supp" \
    "$VIMO_ROOT/build/tsan/tests/$2_tests" --gtest_brief=1 || status=$?
  cat "$report".* 2>/dev/null
  return "$status"
}
# A program other than the folder's own suite is named after the folder: "<folder>:<program>".
for suite in foundation assets scene audio graphics physics graphics/rhi scripting scripting/nodes physics/components \
  graphics/render graphics/components gameplay:population_worker; do
  case "$suite" in
    *:*) name="${suite#*:}" suite="${suite%%:*}" ;;
    */components) name="${suite%%/*}_components" ;;
    *) name="$(basename "$suite")" ;;
  esac
  vimo_spawn "ThreadSanitizer: ${name}_tests" "$VIMO_ROOT/build/tsan/${name}_tests.log" tsan_suite "$suite" "$name"
done
vimo_wait_spawned

# Memory faults, leaks and undefined behaviour: these suites also run under AddressSanitizer and
# UBSan (build/asan); a suite joins by its target here and its folder in the loop. The tree reads
# the content and the run folder build/ wrote rather than compiling an instrumented content tool.
# The same tree builds the fuzz targets: its libraries also carry libFuzzer's coverage hooks, so they
# are compiled once for the suites and the fuzzers.
vimo_phase "building the AddressSanitizer and UBSan suites and the fuzz targets (build/asan)"
(cd "$VIMO_ROOT" && cmake --preset asan --fresh >/dev/null)
cmake --build "$VIMO_ROOT/build/asan" -j "$(vimo_jobs)" --target foundation_tests assets_tests scene_tests \
  physics_tests scripting_tests graphics_tests nodes_tests physics_components_tests graphics_components_tests game_tests \
  render_tests ui_tests scripting_fresh_process_tests video_tests gameplay_tests app_tests player_world_tests \
  "${VIMO_FUZZ_TARGETS[@]}"
vimo_phase "running the AddressSanitizer and UBSan suites"
asan_suite() { # <folder> <name> <leak checks: 0|1>
  ulimit -s 65536 2>/dev/null || true
  local report="$VIMO_ROOT/build/asan/$2_tests.report" status=0
  rm -f "$report".*
  cd "$VIMO_ROOT/build/asan/tests/$1" || return
  ASAN_OPTIONS="halt_on_error=1:detect_leaks=$3:log_path=$report" \
    UBSAN_OPTIONS="print_stacktrace=1:log_path=$report" "$VIMO_ROOT/build/asan/tests/$2_tests" --gtest_brief=1 || status=$?
  cat "$report".* 2>/dev/null
  return "$status"
}
# The suites that load the GL driver (NO_LEAK_CHECK in their CMakeLists.txt; video for its
# texture tests) run without LeakSanitizer: Mesa's allocations are reported from modules already
# unloaded at exit. The video suite is here for its decoder, the most exposed reader.
for suite in foundation assets scene physics scripting graphics scripting/nodes physics/components graphics/components game \
  graphics/render ui video gameplay app gameplay:player_world; do
  case "$suite" in
    *:*) name="${suite#*:}" suite="${suite%%:*}" ;;
    */components) name="${suite%%/*}_components" ;;
    *) name="$(basename "$suite")" ;;
  esac
  case "$suite" in graphics | graphics/components | game | graphics/render | ui | video | gameplay | app) leaks=0 ;; *) leaks=1 ;; esac
  vimo_spawn "AddressSanitizer and UBSan: ${name}_tests" "$VIMO_ROOT/build/asan/${name}_tests.log" \
    asan_suite "$suite" "$name" "$leaks"
done
# Each test of the fresh-process program needs a process of its own (the script schema is
# process-wide), as under ctest.
asan_fresh_process() {
  local program="$VIMO_ROOT/build/asan/tests/scripting_fresh_process_tests" test
  for test in $("$program" --gtest_list_tests | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }'); do
    (cd "$VIMO_ROOT/build/asan/tests/scripting" && ASAN_OPTIONS="halt_on_error=1:detect_leaks=1" \
      UBSAN_OPTIONS="print_stacktrace=1" "$program" --gtest_brief=1 --gtest_filter="$test") || return 1
  done
}
vimo_spawn "AddressSanitizer and UBSan: scripting_fresh_process_tests" \
  "$VIMO_ROOT/build/asan/scripting_fresh_process_tests.log" asan_fresh_process
vimo_wait_spawned

# Every reader under libFuzzer (build/asan: clang, AddressSanitizer and UBSan), each seeded with the
# files the content tool generates for it, for a bounded number of inputs; any crash, leak or
# sanitizer report fails the run. Inputs per target keep the phase near two minutes on two cores;
# scripts/fuzz.sh runs one target for longer.
vimo_fuzz() { # <target> <inputs>
  local target="$1" runs="$2" corpus="$VIMO_ROOT/build/asan/$1-corpus"
  mkdir -p "$corpus"
  vimo_fuzz_seeds "$target" | while read -r seed; do cp "$seed" "$corpus"/; done
  vimo_spawn "fuzzing: $target" "$VIMO_ROOT/build/asan/$target.log" \
    vimo_fuzz_run "$target" "$corpus" -runs="$runs" -max_total_time=12 -print_final_stats=1
}
vimo_phase "fuzzing every reader"
for target in "${VIMO_FUZZ_TARGETS[@]}"; do
  case "$target" in
    video_fuzzer | dds_upload_fuzzer | particle_emitter_fuzzer | sound_file_fuzzer) runs=3000 ;;
    shader_cache_fuzzer | game_graph_fuzzer) runs=3000 ;;
    input_script_fuzzer | run_settings_fuzzer) runs=800 ;;
    ui_manager_fuzzer) runs=400 ;;
    level_population_fuzzer) runs=100 ;;
    *) runs=20000 ;;
  esac
  vimo_fuzz "$target" "$runs"
done
vimo_wait_spawned
vimo_phase_summary
