#!/usr/bin/env bash
# Fails when a C++ file of src/, tools/, tests/ or bench/ differs from the layout .clang-format
# holds, with one line naming each such file. Usage: scripts/check_format.sh [--fix]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# Debian 12's clang-format; another version lays some constructs out differently.
format=clang-format-14
command -v "$format" >/dev/null || { echo "check_format: $format is not installed (scripts/common.sh installs it)" >&2; exit 1; }

mapfile -t files < <(git ls-files -co --exclude-standard -- 'src/*' 'tools/*' 'tests/*' 'bench/*' |
  grep -E '\.(cpp|h|hpp|inl|cc)$')
if [ "${1:-}" = --fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 50 "$format" -i
  exit 0
fi
# --dry-run reports every differing line; one line a file is enough to find it.
differing="$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 50 "$format" --dry-run 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: \(warning\|error\): code should be clang-formatted.*/\1/p' | sort -u)"
if [ -n "$differing" ]; then
  while IFS= read -r f; do echo "check_format: $f differs from .clang-format (scripts/check_format.sh --fix rewrites it)"; done <<< "$differing"
  exit 1
fi
echo "check_format: ${#files[@]} files follow .clang-format"
