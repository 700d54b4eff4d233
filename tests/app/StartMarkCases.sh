#!/usr/bin/env bash
# Entries named like a start mark ("start-N.marker" in the shader cache) that must cost a start at
# most one warning, never block it and never discard the cache: only a regular file is read as a
# mark. Each row of the table puts one entry beside the game's own cache (written by a clean start)
# and runs "Vimo --frames 3" twice. Each start must exit 0 within 60 s (a start that opens a pipe
# waits for ever) with no error line and no discard, and leave every cache file as it was and no
# temporary; the row names how many warnings naming the cache each start gives and what becomes of
# the entry: "gone" (removed) or "kept" (a folder holding a file, left with its file).
#   A read-only cache folder holding the mark of a start that ended (it cannot be removed) is one
#   warning a start and the cache used as it is, as when a start's own mark cannot be written.
# Usage: StartMarkCases.sh <bin folder> <scratch folder> <assets folder>
set -uo pipefail
bin="$(cd "$1" && pwd)" || exit 2
scratch="$2" assets="$(cd "$3" && pwd)" || exit 2
case "$scratch" in /*) ;; *) scratch="$PWD/$scratch" ;; esac
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
rm -rf "$scratch" && mkdir -p "$scratch/run" || exit 2
run="$scratch/run" cache="$scratch/run/ShaderCache_Retail"
ln "$bin/Vimo" "$run/Vimo" 2>/dev/null || cp "$bin/Vimo" "$run/Vimo" || exit 2
printf '{ "Window": { "DefaultSize": [320, 180] }, "Assets": { "RootPath": "%s" } }\n' "$assets" >"$run/Settings.json"
# Root writes into a read-only folder: the read-only rows run the game as an unprivileged user of a
# user namespace of its own (its files still the caller's).
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(unshare --user --map-user=65534)
  "${as_user[@]}" true 2>/dev/null || as_user=(none)
fi

start() { # $1 output name, then the command's prefix; bounded in time and address space
  local name="$1"
  shift
  (cd "$run" && ulimit -v 4194304 && timeout -k 5 60 "$@" ./Vimo --frames 3 >"$scratch/$name.out" 2>"$scratch/$name.err")
}

start warm
code=$?
if [ "$code" -ne 0 ] || [ ! -s "$cache/Default_VS.cso" ]; then
  echo "the clean start failed (exit $code):"; tail -20 "$scratch/warm.err"; exit 1
fi
cp -r "$cache" "$scratch/clean"
true &
ended=$!
wait "$ended"
mark="$cache/start-$ended.marker"

# case | how the entry is made | warnings naming the cache at the first start, at the second | after
rows=(
  "a pipe|pipe|1|0|gone"
  "an empty folder|empty-folder|1|0|gone"
  "a folder holding a file|full-folder|0|0|kept"
  "a link to /dev/zero|zero|1|0|gone"
  "a read-only folder with a mark of a start that ended|read-only|1|1|kept"
  "a read-only folder without a mark|read-only-unmarked|0|0|-"
)
failed=0
printf '%-54s %5s %6s %8s %8s %6s  %s\n' "case" "exit" "errors" "warnings" "again" "entry" "result"
for row in "${rows[@]}"; do
  IFS='|' read -r name how want again after <<<"$row"
  chmod -R u+w "$cache" 2>/dev/null
  rm -rf "$cache" && cp -r "$scratch/clean" "$cache"
  prefix=()
  case "$how" in
    pipe) mkfifo "$mark" ;;
    empty-folder) mkdir "$mark" ;;
    full-folder) mkdir "$mark" && echo kept >"$mark/note.txt" ;;
    zero) ln -s /dev/zero "$mark" ;;
    read-only) printf '%s 12345\n' "$ended" >"$mark" && chmod 555 "$cache" && prefix=("${as_user[@]}") ;;
    read-only-unmarked) chmod 555 "$cache" && prefix=("${as_user[@]}") ;;
  esac
  if [ "${prefix[0]:-}" = none ]; then
    printf '%-54s %s\n' "$name" "SKIPPED (run as root, and no user namespace to run the game unprivileged)"
    continue
  fi
  codes="" errors=0 warned=() ok=1
  for pass in first second; do
    start "$pass" "${prefix[@]}"
    code=$?
    codes="$codes${codes:+,}$code"
    errors=$((errors + $(grep -a -c -E '\[  (ERROR|FATAL)  \]' "$scratch/$pass.err")))
    warned+=("$(grep -a -F '[ WARNING ]' "$scratch/$pass.err" | grep -a -c -F "$cache")")
    [ "$code" -eq 0 ] || ok=0
    grep -a -q -F "The shader cache '$cache' is discarded" "$scratch/$pass.err" && ok=0
    diff -r -q -x 'start-*' "$scratch/clean" "$cache" >/dev/null || ok=0
    compgen -G "$cache/*.tmp" >/dev/null && ok=0
  done
  [ "$errors" -eq 0 ] && [ "${warned[0]}" -eq "$want" ] && [ "${warned[1]}" -eq "$again" ] || ok=0
  state=-
  if [ -L "$mark" ] || [ -e "$mark" ]; then
    state=kept
    [ "$how" = full-folder ] && [ "$(cat "$mark/note.txt" 2>/dev/null)" != kept ] && state=emptied
  elif [ "$after" != - ]; then
    state=gone
  fi
  [ "$state" = "$after" ] || ok=0
  result=PASS
  [ "$ok" -eq 1 ] || { result=FAIL; failed=1; }
  printf '%-54s %5s %6s %8s %8s %6s  %s\n' "$name" "$codes" "$errors" "${warned[0]}" "${warned[1]}" "$state" "$result"
  grep -a -h -F '[ WARNING ]' "$scratch/first.err" | grep -a -F "$cache" | head -2 | sed 's/^[^]]*\] /    /'
  if [ "$result" = FAIL ]; then
    grep -a -h -E '\[  (ERROR|FATAL)  \]|discarded' "$scratch/first.err" "$scratch/second.err" | head -4 | sed 's/^/    /'
  fi
  chmod u+w "$cache"
  rm -rf "$mark"
done
rm -rf "$cache"
exit "$failed"
