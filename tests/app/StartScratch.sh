# Sourced by the start scripts that run the game from a scratch folder of its own: the game, a
# Settings.json with a small window naming the tree's assets, its shader cache folder ($cache), the
# running start's id ($pid: killed when the script ends) and fail(), which prints the warnings and
# errors of every start's standard error (the scratch folder's *.err).
# Expects $1 the bin folder and $2 the scratch folder; exits 2 on a folder it cannot make.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="$(cd "$1" && pwd)" || exit 2
scratch="$2"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
rm -rf "$scratch" && mkdir -p "$scratch" && scratch="$(cd "$scratch" && pwd)" || exit 2
cp "$bin/Vimo" "$scratch/" || exit 2
printf '{ "Window": { "DefaultSize": [320, 180] }, "Assets": { "RootPath": "%s" } }\n' "$root/Assets" >"$scratch/Settings.json"
cache="$scratch/ShaderCache_Retail"
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null' EXIT
trap 'exit 1' INT TERM
fail() {
  echo "FAIL: $*"
  for log in "$scratch"/*.err; do
    echo "--- $(basename "$log")"
    grep -a -E '\[ WARNING \]|\[  (ERROR|FATAL)  \]' "$log" | head -8
  done
  exit 1
}
