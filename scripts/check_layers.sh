#!/usr/bin/env bash
# Checks the layering of frame/shared:
#  - the foundation includes no header of the model families, in its
#    headers, sources and tests (the two lists of modules are read from
#    frame/shared/CMakeLists.txt, so a new module is checked at once);
#  - the headers and sources of base include no other module of frame/shared;
#  - no two modules include each other in their headers and sources, directly
#    or through others (test helpers may be shared across the tests);
#  - the headers of a controller library are included only above it: no
#    library below it (in its headers, sources or tests) includes them.
# Usage: scripts/check_layers.sh [frame/shared folder]
set -euo pipefail
tree=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-"$tree/frame/shared"}
cd "$root"

# The module list named by "set(<name> ...)" in CMakeLists.txt.
cmake_list() {
  sed -nE "s/^set\($1 (.*)\)$/\1/p" CMakeLists.txt
}
read -r -a foundation <<<"$(cmake_list frame_foundation_modules)"
read -r -a model <<<"$(cmake_list frame_model_modules)"
if ((${#foundation[@]} == 0 || ${#model[@]} == 0)); then
  echo "no module lists found in $(pwd)/CMakeLists.txt" >&2
  exit 1
fi
modules=("${foundation[@]}" "${model[@]}")
failed=0

# "file:line:module" for every include of a frame/shared module in the
# folders of module $1 (include, src and tests).
includes_of() {
  local dirs=()
  for d in include src tests; do
    [[ -d $d/$1 ]] && dirs+=("$d/$1")
  done
  ((${#dirs[@]})) || return 0
  local pattern
  pattern=$(IFS='|'; echo "${modules[*]}")
  grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)/" "${dirs[@]}" |
    sed -E "s/^([^:]+:[0-9]+):.*include[[:space:]]*[\"<]([a-z]+)\/.*/\1:\2/" || true
}

edges=""
for m in "${modules[@]}"; do
  while IFS= read -r hit; do
    [[ -z $hit ]] && continue
    target=${hit##*:}
    where=${hit%:*}
    [[ $target == "$m" ]] && continue
    if [[ " ${foundation[*]} " == *" $m "* && " ${model[*]} " == *" $target "* ]]; then
      echo "foundation module $m includes a model header: $where ($target/)" >&2
      failed=1
    fi
    [[ $where == tests/* ]] && continue
    edges+="$target $m"$'\n'
    if [[ $m == base ]]; then
      echo "base includes another module: $where ($target/)" >&2
      failed=1
    fi
  done < <(includes_of "$m")
done

loops=$(printf '%s' "$edges" | sort -u | tsort 2>&1 >/dev/null || true)
if [[ -n $loops ]]; then
  echo "modules include each other in a cycle, among: $(grep -v 'input contains a loop' <<<"$loops" |
    sed 's/^tsort: //' | sort -u | tr '\n' ' ')" >&2
  failed=1
fi

# The controller's libraries, one row each: the include folder the library
# exports, then the folders (from the top of the tree) of the libraries
# below it.
library_rows=(
  "memories: Platform frame Common ZRMFrameMain ZRMCtrlMain/include ZRMCtrlMain/src ZRMCtrlMain/tests"
)
for row in "${library_rows[@]}"; do
  prefix=${row%%:*}
  read -r -a below <<<"${row#*:}"
  for dir in "${below[@]}"; do
    [[ -d $tree/$dir ]] || continue
    while IFS= read -r hit; do
      [[ -z $hit ]] && continue
      echo "${hit#"$tree"/} includes $prefix/, a library above it" >&2
      failed=1
    done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]$prefix/" "$tree/$dir" | cut -d: -f1,2 || true)
  done
done

if ((failed)); then
  exit 1
fi
echo "layers of $(pwd): foundation ${foundation[*]} below model ${model[*]}, no cycle; the controller libraries (${library_rows[*]%%:*}) included only from above"
