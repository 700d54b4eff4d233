#!/usr/bin/env bash
# Fails when a find_package or pkg_check_modules of the tree resolves to a file that no package in
# the dependency closure of VIMO_PACKAGES owns: such a file is on this machine only by chance, and
# a fresh one stops at configure. Names the module and the package to add.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Every package the list brings in; virtual names ("<libc-dev>") are left out, their providers
# are listed in their own right.
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
  --no-enhances "${VIMO_PACKAGES[@]}" 2>/dev/null | grep -E '^[^ <]' | sed 's/:.*//' | sort -u > "$work/closure"
if [ ! -s "$work/closure" ]; then
  vimo_log "package check: apt-cache listed no dependencies for VIMO_PACKAGES"
  exit 1
fi

cmake_files=()
while IFS= read -r f; do cmake_files+=("$f"); done < <(
  cd "$VIMO_ROOT" && find . -path ./build -prune -o -path './build-*' -prune -o \
    \( -name CMakeLists.txt -o -name '*.cmake' \) -type f -print)

# One call per line; a call spread over several lines is joined first.
calls="$(cd "$VIMO_ROOT" && cat "${cmake_files[@]}" | sed 's/#.*//' | tr '\n' ' ' |
  grep -oE '(find_package|pkg_check_modules)\s*\([^)]*\)' || true)"

# pkg-config modules: the .pc file pkg-config reads.
: > "$work/resolved"
while IFS= read -r call; do
  [ -n "$call" ] || continue
  read -r -a words <<< "$(echo "$call" | sed -E 's/^[a-z_]+\s*\(//; s/\)$//')"
  case "$call" in
    pkg_check_modules*)
      for word in "${words[@]:1}"; do
        case "$word" in REQUIRED | QUIET | IMPORTED_TARGET | GLOBAL | NO_CMAKE_PATH | NO_CMAKE_ENVIRONMENT_PATH) continue ;; esac
        module="${word%%[<>=]*}"
        if pc="$(pkg-config --path "$module" 2>/dev/null)"; then
          printf 'pkg-config %s\t%s\n' "$module" "$pc" >> "$work/resolved"
        else
          printf 'pkg-config %s\t\n' "$module" >> "$work/resolved"
        fi
      done
      ;;
    find_package*) echo "${words[0]}" >> "$work/packages" ;;
  esac
done <<< "$calls"

# CMake packages: found by CMake itself, so the search is the build's own; the files are the
# config file and every file or folder the search left in the cache.
if [ -s "$work/packages" ]; then
  mkdir -p "$work/probe"
  {
    echo 'cmake_minimum_required(VERSION 3.20)'
    echo 'project(vimo_package_check CXX)'
    echo "foreach(n IN ITEMS $(sort -u "$work/packages" | grep -v '^PkgConfig$' | tr '\n' ' ') PkgConfig)"
    cat <<'EOF'
  get_cmake_property(before CACHE_VARIABLES)
  find_package(${n} QUIET)
  get_cmake_property(after CACHE_VARIABLES)
  set(files "${${n}_CONFIG}")
  foreach(v IN LISTS after)
    if(NOT v IN_LIST before)
      get_property(t CACHE ${v} PROPERTY TYPE)
      if(t STREQUAL FILEPATH)
        list(APPEND files "${${v}}")
      endif()
    endif()
  endforeach()
  if(NOT ${n}_FOUND)
    set(files "")
    file(APPEND "${CMAKE_BINARY_DIR}/resolved" "find_package ${n}\t\n")
  endif()
  foreach(f IN LISTS files)
    if(EXISTS "${f}" AND NOT IS_DIRECTORY "${f}")
      file(APPEND "${CMAKE_BINARY_DIR}/resolved" "find_package ${n}\t${f}\n")
    endif()
  endforeach()
endforeach()
EOF
  } > "$work/probe/CMakeLists.txt"
  cmake -S "$work/probe" -B "$work/probe/build" >/dev/null 2>&1 || true
  [ -f "$work/probe/build/resolved" ] && cat "$work/probe/build/resolved" >> "$work/resolved"
fi

# dpkg knows files by the path its package shipped; the merged /usr may have moved them since.
owner_of() {
  local path candidates=("$1" "$(realpath -m "$1")") out
  path="${candidates[1]}"
  case "$path" in /usr/*) candidates+=("${path#/usr}") ;; esac
  for path in "${candidates[@]}"; do
    if out="$(dpkg -S "$path" 2>/dev/null)"; then
      echo "$out" | head -n1 | sed 's/: .*//; s/:[^,]*//g; s/, /\n/g'
      return 0
    fi
  done
  return 1
}

failed=0
checked=0
while IFS=$'\t' read -r what file; do
  [ -n "$what" ] || continue
  if [ -z "$file" ]; then
    vimo_log "package check: $what is not found on this machine"
    failed=1
    continue
  fi
  checked=$((checked + 1))
  if ! owners="$(owner_of "$file")"; then
    vimo_log "package check: $what resolves to $file, which no Debian package owns"
    failed=1
    continue
  fi
  if ! grep -qxF -f <(echo "$owners") "$work/closure"; then
    vimo_log "package check: $what resolves to $file from $(echo "$owners" | paste -sd' '), which nothing in VIMO_PACKAGES pulls in: add $(echo "$owners" | head -n1) to VIMO_PACKAGES in scripts/common.sh"
    failed=1
  fi
done < <(sort -u "$work/resolved")

[ "$failed" -eq 0 ] || exit 1
vimo_log "package check: $checked files of the tree's find_package and pkg_check_modules come from the listed packages"
