# Shared by the play and test commands: installs what is missing and builds.
# Sourced, not run.

VIMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VIMO_PACKAGES=(
  g++ cmake ninja-build pkg-config ccache clang libclang-rt-14-dev clang-format-14
  libfmt-dev rapidjson-dev nlohmann-json3-dev
  libsdl2-dev libepoxy-dev libpng-dev libimgui-dev libshaderc-dev libspirv-cross-c-shared-dev
  libbullet-dev libopenal-dev libsndfile1-dev libespeak-ng-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core libstb-dev
  xvfb xauth
)

vimo_log() {
  if [ -t 2 ]; then printf '\033[1m[vimo]\033[0m %s\n' "$*" >&2; else printf '[vimo] %s\n' "$*" >&2; fi
}

# Installs only the Debian packages that are not there yet, so a second run costs nothing.
vimo_install_packages() {
  local missing=()
  for p in "${VIMO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  vimo_log "installing Debian packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

# vimo_phase <title>: logs the title and, once the next phase (or vimo_phase_summary) begins, how
# long this one took, in wall time and in processor time (user + system of every command it ran):
# on a shared machine the wall time grows with the others' load, the processor time hardly.
VIMO_PHASE=""
VIMO_PHASE_START=0
VIMO_PHASE_CPU_START=0
VIMO_PHASE_TIMES=()
vimo_phase() {
  local now=$SECONDS cpu
  cpu="$(vimo_cpu_seconds)"
  if [ -n "$VIMO_PHASE" ]; then
    local took=$((now - VIMO_PHASE_START)) used=$((cpu - VIMO_PHASE_CPU_START))
    vimo_log "$VIMO_PHASE: done in $(vimo_duration "$took") (processor $(vimo_duration "$used"))"
    VIMO_PHASE_TIMES+=("$(vimo_duration "$took")  processor $(vimo_duration "$used")  $VIMO_PHASE")
  fi
  VIMO_PHASE="$1"
  VIMO_PHASE_START=$now
  VIMO_PHASE_CPU_START=$cpu
  [ -z "$1" ] || vimo_log "$1"
}
# Whole seconds of user and system time of this shell and of the finished commands it waited for
# (/proc/<pid>/stat: utime, stime, cutime, cstime, in clock ticks; $$ is the script's shell even
# inside a subshell, unlike `times`).
vimo_cpu_seconds() {
  local stat
  read -r -a stat < "/proc/$$/stat"
  echo $(((stat[13] + stat[14] + stat[15] + stat[16]) / $(getconf CLK_TCK)))
}
vimo_duration() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
# Ends the last phase and lists every phase's time with the total.
vimo_phase_summary() {
  vimo_phase ""
  vimo_log "time per phase:"
  local line
  for line in "${VIMO_PHASE_TIMES[@]}"; do vimo_log "  $line"; done
  vimo_log "  $(vimo_duration "$SECONDS")  processor $(vimo_duration "$(vimo_cpu_seconds)")  in all"
}

# vimo_spawn <title> <log> <command...>: runs a command in the background, its output in <log>, with
# at most vimo_jobs of them at once: suites and fuzzers that keep one core busy leave the other
# idle. vimo_wait_spawned prints each log whole, in start order, and fails if any command failed.
VIMO_SPAWNED=()
vimo_spawn() {
  local title="$1" log="$2"
  shift 2
  while [ "$(jobs -rp | wc -l)" -ge "$(vimo_jobs)" ]; do wait -n || true; done
  vimo_log "$title"
  rm -f "$log.status"
  ( set +e; "$@" > "$log" 2>&1; echo $? > "$log.status" ) &
  VIMO_SPAWNED+=("$title"$'\t'"$log")
}
vimo_wait_spawned() {
  wait
  local entry title log status failed=()
  for entry in "${VIMO_SPAWNED[@]}"; do
    title="${entry%%$'\t'*}"
    log="${entry#*$'\t'}"
    status="$(cat "$log.status" 2>/dev/null || echo 1)"
    vimo_log "$title: exit status $status"
    cat "$log"
    [ "$status" -eq 0 ] || failed+=("$title")
  done
  VIMO_SPAWNED=()
  if [ ${#failed[@]} -ne 0 ]; then
    vimo_log "failed: ${failed[*]}"
    return 1
  fi
}

vimo_jobs() { nproc 2>/dev/null || echo 2; }

# vimo_build <build-dir> [extra cmake args...]
vimo_build() {
  local dir="$1"; shift
  cmake -S "$VIMO_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$(vimo_jobs)"
}

# The fuzz targets (tests/fuzz/) and how each runs, for scripts/test.sh and scripts/fuzz.sh.
VIMO_FUZZ_TARGETS=(level_fuzzer navmesh_fuzzer animated_model_fuzzer animation_fuzzer animation_events_fuzzer
  dds_fuzzer graph_fuzzer static_model_fuzzer font_fuzzer material_fuzzer ui_layout_fuzzer particle_emitter_fuzzer
  camera_sequence_fuzzer input_map_fuzzer settings_fuzzer sound_bank_fuzzer sound_file_fuzzer video_fuzzer
  graph_source_fuzzer dds_upload_fuzzer level_compiler_fuzzer shader_cache_fuzzer input_script_fuzzer
  run_settings_fuzzer game_graph_fuzzer level_population_fuzzer ui_manager_fuzzer json_asset_check_fuzzer)
# vimo_fuzz_seeds <target>: the files the content tool generates (or the sources it reads) that seed
# the target; the video and shader cache fuzzers write their own seeds with the engine's writer and
# compiler.
vimo_fuzz_seeds() {
  local generated="$VIMO_ROOT/Assets/Generated" assets="$VIMO_ROOT/Assets"
  case "$1" in
    level_fuzzer) ls "$generated"/Levels/*.bl ;;
    navmesh_fuzzer) ls "$generated"/NavMeshes/*.bnm ;;
    animated_model_fuzzer) ls "$generated"/Characters/SK_*.bm ;;
    animation_fuzzer) ls "$generated"/Characters/A_*.ba ;;
    animation_events_fuzzer) ls "$generated"/Animations/AE_*.json ;;
    dds_fuzzer) ls "$generated"/Textures/*.dds "$generated"/Textures/Fixtures/*.dds ;;
    graph_fuzzer) ls "$generated"/Graphs/*.graph ;;
    static_model_fuzzer) ls "$generated"/Models/SM_*.bm ;;
    font_fuzzer) ls "$generated"/Fonts/F_*.json ;;
    material_fuzzer) ls "$assets"/Materials/M_*.json ;;
    ui_layout_fuzzer) ls "$assets"/UI/UI_*.json ;;
    particle_emitter_fuzzer) ls "$assets"/Particles/PES_*.json ;;
    camera_sequence_fuzzer) ls "$assets"/CameraSequences/*.json ;;
    input_map_fuzzer) ls "$assets"/Input/INPUT_*.jsonc ;;
    settings_fuzzer) ls "$generated"/Settings/*.json "$assets"/UI/BNSFX_*.json ;;
    sound_bank_fuzzer) ls "$assets"/Audio/Desktop/Master.bank ;;
    sound_file_fuzzer) ls "$generated"/Audio/UI/*.wav "$generated"/Audio/Music/LevelThree.ogg ;;
    video_fuzzer) ;;
    graph_source_fuzzer) ls "$assets"/Graphs/*.graph.json ;;
    dds_upload_fuzzer) ls "$generated"/Textures/Fixtures/*.dds ;;
    level_compiler_fuzzer) ls "$assets"/Levels/*.level.json "$VIMO_ROOT"/tests/content/mistakes/*.level.json ;;
    shader_cache_fuzzer) ;;
    input_script_fuzzer) ls "$VIMO_ROOT"/tests/app/input/*.json ;;
    run_settings_fuzzer) ls "$VIMO_ROOT"/build/bin/Settings.json ;;
    game_graph_fuzzer) ls "$generated"/Graphs/*.graph ;;
    level_population_fuzzer) ls "$generated"/Levels/*.bl ;;
    ui_manager_fuzzer) ls "$assets"/UI/UI_*.json ;;
    json_asset_check_fuzzer) ls "$VIMO_ROOT"/tests/content/json/*.json* ;;
    *) return 1 ;;
  esac
}
# vimo_fuzz_run <target> <corpus folder> [libFuzzer options...]: runs one target from build/asan.
# LeakSanitizer skips exactly what the libraries leak by design (scripts/lsan.supp); the RHI upload
# target and the two on the game's engine run without leak checks, as Mesa's allocations are
# reported from modules already unloaded.
vimo_fuzz_run() {
  local target="$1" corpus="$2" leaks=1
  shift 2
  local options=()
  case "$target" in
    dds_upload_fuzzer | level_population_fuzzer | ui_manager_fuzzer) leaks=0 ;;
    video_fuzzer) options+=(-max_len=20000) ;;
    # A module that makes SPIRV-Cross grow a table without end is a stall, not only a crash.
    shader_cache_fuzzer) options+=(-timeout=10) ;;
  esac
  env -C "$VIMO_ROOT/build/asan" SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" \
    ASAN_OPTIONS="detect_leaks=$leaks" LSAN_OPTIONS="suppressions=$VIMO_ROOT/scripts/lsan.supp" \
    "./fuzz/$target" "${options[@]}" "$@" "$corpus"
}
