#!/usr/bin/env bash
# Checks that every folder of tests/ has exactly one ctest label, that no label is part of
# another (ctest -L matches a regular expression anywhere in a label), and that each label of
# README's list selects exactly its folder's tests. Usage: scripts/check_labels.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"

names() { # <ctest arguments>... : the names of the tests selected, sorted
  ctest "$@" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort
}
mapfile -t labels < <(grep -o '(labels: .*)' "$root/README.md" | grep -o '`[^`]*`' | tr -d '`')
[ "${#labels[@]}" -gt 0 ] || { echo "check_labels: README.md lists no labels" >&2; exit 1; }

status=0
for a in "${labels[@]}"; do
  for b in "${labels[@]}"; do
    if [ "$a" != "$b" ] && [[ "$b" == *"$a"* ]]; then
      echo "check_labels: label '$a' is part of label '$b'; 'ctest -L $a' would select both" >&2
      status=1
    fi
  done
done

# Every test of the tree, wherever it is registered (tools/ adds some under a library's folder
# label), carries exactly one label, and that label is one of README's list.
declare -A known=()
for label in "${labels[@]}"; do known[$label]=1; done
while IFS=$'\t' read -r test labelled; do
  read -r -a own <<< "$labelled"
  if [ "${#own[@]}" -ne 1 ]; then
    echo "check_labels: test '$test' carries ${#own[@]} labels (${labelled:-none}); it needs exactly one folder label" >&2
    status=1
  elif [ -z "${known[${own[0]}]:-}" ]; then
    echo "check_labels: test '$test' carries label '${own[0]}', which is no folder's label of README's list" >&2
    status=1
  fi
done < <(ctest --test-dir "$build" -N -V | awk '
  /^[0-9]+: Test command:/ { labelled = "" }
  /^Labels:/ { labelled = substr($0, 9) }
  /^ *Test *#[0-9]+: / { sub(/^ *Test *#[0-9]+: /, ""); print $0 "\t" labelled; labelled = "" }')

# Each folder's own tests: those of its build folder less those of its sub-folders. Tests a tool's
# folder adds under a library's label (tools/) are left out of the comparison: the check above
# holds them to one folder label.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
names --test-dir "$build/tests" > "$tmp/suites"
declare -a folders=()
while read -r list; do
  folder="$(dirname "${list#"$root/tests/"}")"
  [ "$folder" != "." ] && [ -f "$build/tests/$folder/CTestTestfile.cmake" ] || continue
  names --test-dir "$build/tests/$folder" > "$tmp/all"
  cp "$tmp/all" "$tmp/own"
  for child in "$root/tests/$folder"/*/CMakeLists.txt; do
    [ -f "$child" ] || continue
    child="$(basename "$(dirname "$child")")"
    [ -f "$build/tests/$folder/$child/CTestTestfile.cmake" ] || continue
    names --test-dir "$build/tests/$folder/$child" > "$tmp/child"
    comm -23 "$tmp/own" "$tmp/child" > "$tmp/rest" && mv "$tmp/rest" "$tmp/own"
  done
  [ -s "$tmp/own" ] || continue
  key="${folder//\//_}"
  mv "$tmp/own" "$tmp/folder.$key"
  folders+=("$folder")
done < <(find "$root/tests" -name CMakeLists.txt -not -path '*/support/*' | sort)

declare -A matched=()
for label in "${labels[@]}"; do
  names --test-dir "$build" -L "$label" | comm -12 - "$tmp/suites" > "$tmp/selected"
  found=""
  for folder in "${folders[@]}"; do
    if cmp -s "$tmp/selected" "$tmp/folder.${folder//\//_}"; then found="$folder"; fi
  done
  if [ -z "$found" ]; then
    echo "check_labels: 'ctest -L $label' selects $(wc -l < "$tmp/selected") tests, which are no one folder's tests" >&2
    status=1
  else
    matched[$found]="$label"
  fi
done
for folder in "${folders[@]}"; do
  if [ -z "${matched[$folder]:-}" ]; then
    echo "check_labels: tests/$folder has no label of README's list that selects exactly its tests" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "check_labels: ${#labels[@]} labels, each selecting exactly its folder's tests"
exit "$status"
