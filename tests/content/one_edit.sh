# Sourced by the content scripts that make one author's edit of a shipped source and want one report
# at its place. Expects tool, scratch (scratch_tree.sh's copy) and out set.
# one_edit <file> <text as shipped> <the author's text>: makes the edit in the copy and runs the tool,
# which must fail; sets path, line and column (of the edited value's opening quote) and faults (the
# tool's reports but its step summaries). undo_edit puts the file back.
fail() { echo "FAILED: $*"; echo "--- the tool's output"; cat "$out"; exit 1; }
one_edit() {
  local file="$1" shipped="$2" edited="$3"
  path="$scratch/Assets/$file"
  cp "$path" "$scratch/orig" || exit 1
  grep -qF "$shipped" "$path" || fail "$file has no $shipped"
  python3 - "$path" "$shipped" "$edited" <<'PY' || exit 1
import sys
path, old, new = sys.argv[1:4]
text = open(path).read()
open(path, 'w').write(text.replace(old, new, 1))
PY
  line=$(grep -nF "$edited" "$path" | head -1 | cut -d: -f1)
  local lineText valueStart before
  lineText=$(sed -n "${line}p" "$path")
  valueStart=${edited#*: }
  before=${lineText%%"$valueStart"*}
  column=$((${#before} + 1))
  "$tool" "$scratch/Assets" "$scratch/build/bin" >"$out" 2>&1 && fail "the tool passed $edited"
  faults=$(grep -E '^vimo_content: |\.json:' "$out" | grep -vE '^vimo_content: (step [A-Za-z]+ failed|player clips)')
  [ "$(printf '%s\n' "$faults" | grep -c .)" -eq 1 ] || fail "wanted one report, got: $faults"
}
undo_edit() { cp "$scratch/orig" "$path" || exit 1; }
