#!/usr/bin/env bash
# Start-ups with something wrong in the run folder that the game must say once, as one line, and
# never as something else (a file said to be missing that is there, an error for every default
# texture or sound, a warning per shader). Each case is a row of the table below: the run folder a
# copy of the executable (its shader cache lies beside it) with a Settings.json, made wrong as the
# row says, started with "Vimo --frames 3".
#   A Settings.json that cannot give the asset root, gives a key twice in one object, a key no
#   reader of it looks up or a "Window" value of the wrong type or out of range (at its
#   file:line:column) or begins with a byte-order mark, a root that is no asset folder, or content
#   never made or made in part: exit -1 (255) before any frame, one fatal line saying what is
#   wrong (and what to do), no error line, and nothing left in the run folder but the log.
#   A shader cache entry or folder that is not what it should be: exit 0, no error or fatal line,
#   exactly one warning naming the cache, and then the state the row names: "file" (the entry is
#   the file a clean start writes, and a second start warns nothing), "kept" (a folder holding a
#   file is left with its file, and a second start warns once again), "loop" (the looping folder is
#   left, and a second start warns once again).
# Usage: StartUpCases.sh <bin folder> <scratch folder> <assets folder>
set -uo pipefail
bin="$(cd "$1" && pwd)" || exit 2
scratch="$2" assets="$(cd "$3" && pwd)" || exit 2
case "$scratch" in /*) ;; *) scratch="$PWD/$scratch" ;; esac
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
# Folders a row locks are opened again whatever ends the script, so the scratch can go.
unlock() { [ ! -d "$scratch" ] || chmod -R u+rwx "$scratch" 2>/dev/null; }
unlock
trap unlock EXIT
rm -rf "$scratch" && mkdir -p "$scratch/run" || exit 2
run="$scratch/run" cache="$scratch/run/ShaderCache_Retail"
# The executable's folder is where the cache goes: a copy of its own (a hard link where it can).
ln "$bin/Vimo" "$run/Vimo" 2>/dev/null || cp "$bin/Vimo" "$run/Vimo" || exit 2
settings="{ \"Window\": { \"DefaultSize\": [320, 180] }, \"Assets\": { \"RootPath\": \"$assets\" } }"

# A row may start the game in another folder ("from"), or as a user the file modes hold back
# ("held": the super-user without its power to read and search anything).
from="$run"
held=()
start() { # $1 output name; runs from $from, bounded in time and address space
  (cd "$from" && ulimit -v 4194304 && "${held[@]}" timeout -k 5 60 "$run/Vimo" --frames 3 >"$scratch/$1.out" 2>"$scratch/$1.err")
}
withheld=()
[ "$(id -u)" -ne 0 ] || withheld=(setpriv --bounding-set=-dac_override,-dac_read_search)

# A clean start on an empty cache writes the files these frames load.
printf '%s\n' "$settings" >"$run/Settings.json"
start warm
code=$?
if [ "$code" -ne 0 ] || [ ! -s "$cache/Default_VS.cso" ]; then
  echo "the clean start failed (exit $code):"; tail -20 "$scratch/warm.err"; exit 1
fi
cp -r "$cache" "$scratch/clean"

# Asset trees of links to the real one: without its generated folder (the game run before the
# content step); with it, but without the mark of a finished content step and some of its folders
# (a content step stopped half-way); whole, with a folder no one may read.
mirror() { # $1 name; the links, without what the rest names below the tree
  local tree="$scratch/$1"; shift
  rm -rf "$tree" && cp -rs "$assets" "$tree" || exit 2
  for gone in "$@"; do rm -rf "${tree:?}/$gone" || exit 2; done
}
mirror never Generated
mirror part Generated/.finished Generated/Levels Generated/Audio
mirror locked
mkdir -p "$scratch/locked/Private" "$scratch/empty" "$scratch/elsewhere" && echo kept >"$scratch/locked/Private/note.txt"
chmod 000 "$scratch/locked/Private" "$scratch/empty" || exit 2
make_content="Make it with: cmake --build build --target content (in the repository's folder)"
# Keys given twice: the second is refused where it stands (one line, so its column is the text before it).
twice_root="{ \"Assets\": { \"RootPath\": \"$assets\", "
twice_title="{ \"Window\": { \"Title\": \"A\", "
# A window value that cannot be read is refused where its key stands, comments before it counted.
small="{ /* small */ \"Window\": { "
bom=$'\xEF\xBB\xBF'

# case | Settings.json: "good" or its text ("folder", "pipe": one in its place) | what is done to the
# cache | exit | the one line's text (fatal, or the warning naming the cache) | state after
cases=(
  "RootPath a number|{ \"Assets\": { \"RootPath\": 3 } }||255|Failed to get field 'Assets/RootPath' in file '$run/Settings.json'! 'Assets/RootPath' is a number, not a string.|"
  "RootPath an array|{ \"Assets\": { \"RootPath\": [\"$assets\"] } }||255|'Assets/RootPath' is an array, not a string.|"
  "Assets a string|{ \"Assets\": \"$assets\" }||255|Failed to get field 'Assets/RootPath' in file '$run/Settings.json'! 'Assets' is a string, not an object.|"
  "no Assets|{ \"Window\": {} }||255|Failed to get field 'Assets/RootPath' in file '$run/Settings.json'! The file has no 'Assets'.|"
  "RootPath given twice|$twice_root\"RootPath\": \"Elsewhere\" } }||255|Unable to set viable asset path! '$run/Settings.json:1:$((${#twice_root} + 1))': the key \"RootPath\" is given twice in one object (first on line 1); give it once.|"
  "a Window key given twice|$twice_title\"Title\": \"B\" }, \"Assets\": { \"RootPath\": \"$assets\" } }||255|'$run/Settings.json:1:$((${#twice_title} + 1))': the key \"Title\" is given twice in one object|"
  "a window height a string|$small\"DefaultSize\": [320, \"180\"] }, \"Assets\": { \"RootPath\": \"$assets\" } }||255|Unable to open the game window! '$run/Settings.json:1:$((${#small} + 1))': \"Window\"/\"DefaultSize\": the height is a string, not a whole number from 4 (the smallest side the renderer opens) to 8192.|"
  "a window width past the bound|$small\"DefaultSize\": [16000, 9000] }, \"Assets\": { \"RootPath\": \"$assets\" } }||255|Unable to open the game window! '$run/Settings.json:1:$((${#small} + 1))': \"Window\"/\"DefaultSize\": the width is 16000, not a whole number from 4 (the smallest side the renderer opens) to 8192.|"
  "a window size below the smallest|$small\"DefaultSize\": [1, 1] }, \"Assets\": { \"RootPath\": \"$assets\" } }||255|Unable to open the game window! '$run/Settings.json:1:$((${#small} + 1))': \"Window\"/\"DefaultSize\": the width is 1, not a whole number from 4 (the smallest side the renderer opens) to 8192.|"
  "Window in small letters|{ \"window\": { \"DefaultSize\": [320, 180] }, \"Assets\": { \"RootPath\": \"$assets\" } }||255|Unable to read the settings! '$run/Settings.json:1:3': unknown key \"window\"; did you mean \"Window\"?|"
  "fullscreen a number|$small\"StartInFullscreen\": 1 }, \"Assets\": { \"RootPath\": \"$assets\" } }||255|Unable to open the game window! '$run/Settings.json:1:$((${#small} + 1))': \"Window\"/\"StartInFullscreen\" is a number, not true or false.|"
  "a byte-order mark|$bom$settings||255|Unable to set viable asset path! Failed to parse '$run/Settings.json:1:1'! Reason: The file begins with a UTF-8 byte-order mark (EF BB BF), which json does not allow; save it without one.|"
  "Settings.json a folder|folder||255|Unable to set viable asset path! '$run/Settings.json' is a folder, not a file.|"
  "Settings.json a pipe|pipe||255|Unable to set viable asset path! '$run/Settings.json' is not a regular file.|"
  "no Settings.json|none||255|Unable to set viable asset path! '$run/Settings.json' is missing: the content step writes it. $make_content|"
  "started outside the run folder|good|elsewhere|255|Unable to set viable asset path! '$scratch/elsewhere/Settings.json' is missing: the game reads it from the folder it starts in. Start the game in its run folder '$run', which holds one.|"
  "Settings.json unreadable|good|held-settings|255|Unable to set viable asset path! '$run/Settings.json' cannot be read (Permission denied).|"
  "Settings.json a link to nothing|link||255|Unable to set viable asset path! '$run/Settings.json' is a link to 'Gone/Settings.json', which does not exist.|"
  "RootPath a missing folder|{ \"Assets\": { \"RootPath\": \"Assets\" } }||255|Unable to set viable asset path! 'Assets/RootPath' in '$run/Settings.json' names '$run/Assets', which does not exist.|"
  "RootPath a file|{ \"Assets\": { \"RootPath\": \"$assets/Audio/Lines.json\" } }||255|Unable to set viable asset path! 'Assets/RootPath' in '$run/Settings.json' names '$assets/Audio/Lines.json', which is a file, not a folder.|"
  "RootPath unreadable|{ \"Assets\": { \"RootPath\": \"../empty\" } }|held|255|Unable to set viable asset path! 'Assets/RootPath' in '$run/Settings.json' names '$scratch/empty', which cannot be read (Permission denied).|"
  "RootPath the run folder|{ \"Assets\": { \"RootPath\": \".\" } }||255|Unable to set viable asset path! 'Assets/RootPath' in '$run/Settings.json' names '$run', which is not the game's asset folder: it holds neither 'Generated' nor the sources 'Levels' and 'Shaders'.|"
  "generated content never made|{ \"Assets\": { \"RootPath\": \"$scratch/never\" } }||255|The game's generated content was never made: '$scratch/never/Generated' does not exist. $make_content|"
  "generated content made in part|{ \"Assets\": { \"RootPath\": \"$scratch/part\" } }||255|The game's generated content in '$scratch/part/Generated' is only partly made: the content step did not finish (it failed or was stopped). Finish it with: cmake --build build --target content (in the repository's folder)|"
  "a folder of the assets unreadable|{ \"Assets\": { \"RootPath\": \"$scratch/locked\" } }|held|255|Unable to scan the asset folder '$scratch/locked'! The folder '$scratch/locked/Private' cannot be read (Permission denied).|"
  "cache folder a link loop|good|loop-folder|0|The shader cache folder '$cache' cannot be used (Too many levels of symbolic links)|loop"
  "Default_VS.cso an empty folder|good|empty-folder|0|The cache file '$cache/Default_VS.cso' is refused as stale: it is a folder, not a file; the empty folder is removed|file"
  "Default_VS.cso a folder with a file|good|full-folder|0|The cache file '$cache/Default_VS.cso' is refused as stale: it is a folder holding files, not a file; it is left as it is|kept"
  "Default_VS.cso a link loop|good|loop-file|0|The cache file '$cache/Default_VS.cso' is refused as stale: it is a link that cannot be followed (Too many levels of symbolic links)|file"
  "Default_VS.cso a pipe|good|pipe|0|The cache file '$cache/Default_VS.cso' is refused as stale: it is no regular file.|file"
  "Default_VS.cso a link to /dev/zero|good|zero|0|The cache file '$cache/Default_VS.cso' is refused as stale: it is a link to no regular file.|file"
)

failed=0
printf '%-38s %5s %5s %6s %14s %6s  %s\n' "case" "exit" "fatal" "errors" "cache warnings" "after" "result"
for entry in "${cases[@]}"; do
  IFS='|' read -r name text how want line after <<<"$entry"
  rm -rf "$run/Settings.json" "$cache" "$run/Vimo.log" && cp -r "$scratch/clean" "$cache"
  case "$text" in
    good) printf '%s\n' "$settings" >"$run/Settings.json" ;;
    folder) mkdir "$run/Settings.json" ;;
    pipe) mkfifo "$run/Settings.json" ;;
    link) ln -s Gone/Settings.json "$run/Settings.json" ;;
    none) ;;
    *) printf '%s\n' "$text" >"$run/Settings.json" ;;
  esac
  target="$cache/Default_VS.cso"
  from="$run" held=()
  case "$how" in
    elsewhere) from="$scratch/elsewhere" ;;
    held) held=("${withheld[@]}") ;;
    held-settings) held=("${withheld[@]}") && chmod 000 "$run/Settings.json" ;;
    loop-folder) rm -rf "$cache" && ln -s ShaderCache_Retail "$cache" ;;
    empty-folder) rm "$target" && mkdir "$target" ;;
    full-folder) rm "$target" && mkdir "$target" && echo kept >"$target/note.txt" ;;
    loop-file) rm "$target" && ln -s Default_VS.cso "$target" ;;
    pipe) rm "$target" && mkfifo "$target" ;;
    zero) rm "$target" && ln -s /dev/zero "$target" ;;
  esac
  present=$(cd "$run" && find . | sort)
  start case
  code=$?
  # What the start left in the run folder besides its log.
  left=$(cd "$run" && comm -13 <(printf '%s\n' "$present") <(find . | sort) | grep -v -x './Vimo.log' | tr '\n' ' ')
  fatal=$(grep -a -c -F '[  FATAL  ]' "$scratch/case.err")
  errors=$(grep -a -c -F '[  ERROR  ]' "$scratch/case.err")
  warned=$(grep -a -F '[ WARNING ]' "$scratch/case.err" | grep -a -c -F "$cache")
  said=$(grep -a -F "$line" "$scratch/case.err" | head -1)
  state=""
  ok=1
  [ "$code" -eq "$want" ] && [ "$errors" -eq 0 ] && [ -n "$said" ] || ok=0
  if [ "$want" -ne 0 ]; then
    [ "$fatal" -eq 1 ] && grep -a -F '[  FATAL  ]' "$scratch/case.err" | grep -q -F "$line" || ok=0
    ! grep -a -q -E '^frame [0-9]+' "$scratch/case.out" || ok=0
    [ -z "$left" ] || { ok=0; state="left $left"; }
  else
    [ "$fatal" -eq 0 ] && [ "$warned" -eq 1 ] || ok=0
    case "$after" in
      file) [ -f "$target" ] && [ ! -L "$target" ] && cmp -s "$target" "$scratch/clean/Default_VS.cso" && state=file ;;
      kept) [ -d "$target" ] && [ "$(cat "$target/note.txt" 2>/dev/null)" = kept ] && state=kept ;;
      loop) [ -L "$cache" ] && [ "$(readlink "$cache")" = ShaderCache_Retail ] && state=loop ;;
    esac
    [ "$state" = "$after" ] || ok=0
    if [ "$ok" -eq 1 ]; then
      # Mended once, or said once at every start.
      start again
      again=$(grep -a -F '[ WARNING ]' "$scratch/again.err" | grep -a -c -F "$cache")
      again_errors=$(grep -a -c -E '\[  (ERROR|FATAL)  \]' "$scratch/again.err")
      expected=1
      [ "$after" = file ] && expected=0
      [ "$again" -eq "$expected" ] && [ "$again_errors" -eq 0 ] || { ok=0; state="$state, again $again"; }
    fi
  fi
  result=PASS
  [ "$ok" -eq 1 ] || { result=FAIL; failed=1; }
  printf '%-38s %5s %5s %6s %14s %6s  %s\n' "$name" "$code" "$fatal" "$errors" "$warned" "${state:--}" "$result"
  if [ -n "$said" ]; then
    echo "    ${said#*] }"
  else
    echo "    (the line was not said: '$line')"
    grep -a -E '\[  (ERROR|FATAL)  \]|\[ WARNING \].*ShaderCache' "$scratch/case.err" | head -4 | sed 's/^/    /'
  fi
done
rm -rf "$cache"
exit "$failed"
