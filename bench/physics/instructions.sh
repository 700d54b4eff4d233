#!/usr/bin/env bash
# Instructions of each side of the physics cost pairs, counted under callgrind over one round of
# each pair (the same objects and steps as the wall-clock benchmarks): the inclusive count of the
# side's step function, the ratio of the two, and the goal.
# Usage: bench/physics/instructions.sh [build folder]   (default: build; needs valgrind)
set -euo pipefail
build="${1:-build}"
for tool in valgrind callgrind_annotate; do
  command -v "$tool" >/dev/null || { echo "instructions.sh: $tool is not installed" >&2; exit 1; }
done
for program in physics_bench physics_components_bench; do
  [[ -x "$build/bench/$program" ]] || { echo "instructions.sh: $build/bench/$program is not built" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# <name> <program> <filter>: callgrind's output for one round of one pair.
count() {
  VIMO_BENCH_ROUNDS=1 valgrind --tool=callgrind --callgrind-out-file="$work/$1.out" \
    "$build/bench/$2" --benchmark_filter="$3" >"$work/$1.log" 2>&1 ||
    { echo "instructions.sh: $2 $3 failed under callgrind; see below" >&2; cat "$work/$1.log" >&2; exit 1; }
}
# <name> <function>: the function's inclusive instruction count.
inclusive() {
  callgrind_annotate --inclusive=yes "$work/$1.out" 2>/dev/null |
    awk -v name="$2" 'found == "" && index($0, "::" name "(") { found = $1; gsub(",", "", found) } END { print found }'
}

count step physics_bench 'BM_WrapperAgainstRawBullet/10/0' &
step=$!
count character physics_bench 'BM_WrapperAgainstRawBullet/5/1' &
character=$!
count components physics_components_bench 'BM_StepWithComponentsAgainstWithout' &
components=$!
wait "$step" && wait "$character" && wait "$components"

row() { # <pair> <base name> <base function> <side function> <output> <goal %>
  local base side
  base="$(inclusive "$5" "$3")"
  side="$(inclusive "$5" "$4")"
  if [[ -z "$base" || -z "$side" ]]; then
    echo "instructions.sh: no count for $3 or $4 in the $5 run" >&2
    exit 1
  fi
  awk -v pair="$1" -v base="$base" -v side="$side" -v goal="$6" \
    'BEGIN { printf "%-44s %15.0f %15.0f %+8.1f %%  (goal <= %s %%)\n", pair, base, side, (side / base - 1) * 100, goal }'
}
printf "%-44s %15s %15s %10s\n" "pair (base / measured side)" "base Ir" "side Ir" "ratio"
row "wrapper step / raw Bullet, 1,000 boxes" raw StepRawBullet StepWrapper step 10
row "with the character / raw Bullet, 500 boxes" raw StepRawBullet StepWrapper character 10
row "step with components / without" without StepWithoutComponents StepWithComponents components 5
