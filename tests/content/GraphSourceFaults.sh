#!/usr/bin/env bash
# A graph source the writer refuses is one report at the value at fault, with the nearest name
# where the value names something: a waypoint type, a node class, a pin. Undone, the tree builds
# clean. Works on a copy of the asset tree (with what the build generated and the sound and video
# stamps).
# Usage: GraphSourceFaults.sh <vimo_content> <Assets folder> <build tree> <scratch folder>
set -uo pipefail
tool="$1"; assets="$2"; build="$3"; scratch="$4"
source "$(dirname "${BASH_SOURCE[0]}")/scratch_tree.sh"
out="$scratch/out.txt"
source "$(dirname "${BASH_SOURCE[0]}")/one_edit.sh"

# file | text as shipped | the author's text | the report after the place
cases=(
  'Graphs/SG_PlatformPatrol.graph.json|"value": "Platform"|"value": "Platfrom"|node 4 pin '"'"'Type'"'"': "Platfrom" names no value of '"'"'WaypointType'"'"'; did you mean "Platform"?'
  'Graphs/SG_PlatformPatrol.graph.json|"type": "GetOwner"|"type": "GetOwnr"|node 2: '"'"'GetOwnr'"'"' is no node class a graph can hold; did you mean "GetOwner"?'
  'Graphs/SG_PlatformPatrol.graph.json|"name": "Type"|"name": "Typ"|node 4: '"'"'SGNode_GetWaypoint'"'"' has no pin '"'"'Typ'"'"'; did you mean "Type"?'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file shipped edited expect <<<"$entry"
  one_edit "$file" "$shipped" "$edited"
  [[ "$faults" == "$path:$line:$column: $expect" ]] ||
    fail "wanted the report $file:$line:$column: $expect, got: $faults"
  undo_edit
done

"$tool" "$scratch/Assets" "$scratch/build/bin" >"$out" 2>&1 || fail "the undone tree does not build"
echo "passed"
