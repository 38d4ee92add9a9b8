#!/usr/bin/env bash
# Checks the layering of frame/shared:
#  - the foundation includes no header of the model families, in its
#    headers, sources and tests (the two lists of modules are read from
#    frame/shared/CMakeLists.txt, so a new module is checked at once);
#  - the headers and sources of base include no other module of frame/shared;
#  - no two modules include each other in their headers and sources, directly
#    or through others (test helpers may be shared across the tests).
#  - the USB board driver (BPanel/) calls nothing above it: its library
#    includes only its own headers, the platform stand-ins and the
#    foundation's base/, never the board emulator; the emulator and the tests
#    add the emulator; and nothing below it includes the driver.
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

# "file:line:header" for every quoted include, and every Qt include, under
# the given folders whose header is not under one of the allowed folders
# (a header without a folder, beside the file, is always allowed).
includes_outside() {
  local allowed=$1
  shift
  grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*("[^"]*/|<Q)' "$@" |
    grep -vE "include[[:space:]]*\"($allowed)/" || true
}

bpanel="$tree/BPanel"
if [[ -d $bpanel ]]; then
  while IFS= read -r hit; do
    [[ -z $hit ]] && continue
    echo "the board driver includes a header above it: ${hit#"$tree"/}" >&2
    failed=1
  done < <(includes_outside 'bpanel|platform|base' "$bpanel/include" "$bpanel/src")
  while IFS= read -r hit; do
    [[ -z $hit ]] && continue
    echo "the board emulator or tests include a header above the driver: ${hit#"$tree"/}" >&2
    failed=1
  done < <(includes_outside 'bpanel|bpanel_emulator|platform|base' "$bpanel/emulator" "$bpanel/tests")
  below=()
  for d in Platform frame/shared Common; do
    [[ -d $tree/$d ]] && below+=("$tree/$d")
  done
  while IFS= read -r hit; do
    [[ -z $hit ]] && continue
    echo "a layer below the board driver includes it: ${hit#"$tree"/}" >&2
    failed=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"bpanel(_emulator)?/' "${below[@]}" || true)
fi

# The panel manager (HWPanel/) sits on the board driver and below main: the
# controller (ZRMCtrlMain/) reaches it only through the registry and the
# panel interfaces, so neither the controller nor any layer below includes or
# links it, and it includes nothing of the controller.
hwpanel="$tree/HWPanel"
if [[ -d $hwpanel ]]; then
  while IFS= read -r hit; do
    [[ -z $hit ]] && continue
    echo "the panel manager includes the controller: ${hit#"$tree"/}" >&2
    failed=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](ctrlmain|Q)' "$hwpanel" || true)
  below=()
  for d in Platform frame/shared Common BPanel ZRMFrameMain ZRMCtrlMain; do
    [[ -d $tree/$d ]] && below+=("$tree/$d")
  done
  while IFS= read -r hit; do
    [[ -z $hit ]] && continue
    echo "a layer below the panel manager includes it: ${hit#"$tree"/}" >&2
    failed=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"hwpanel(_emulator)?/' "${below[@]}" || true)
  while IFS= read -r hit; do
    [[ -z $hit ]] && continue
    echo "a layer below the panel manager links it: ${hit#"$tree"/}" >&2
    failed=1
  done < <(grep -rnE 'target_link_libraries\([^)]*\bhwpanel\b' "${below[@]}" --include=CMakeLists.txt || true)
fi

if ((failed)); then
  exit 1
fi
echo "layers of $(pwd): foundation ${foundation[*]} below model ${model[*]}, no cycle"
[[ -d $bpanel ]] && echo "the board driver includes nothing above it"
[[ -d $hwpanel ]] && echo "the panel manager is reached from main only"
true
