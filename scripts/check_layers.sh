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
#  - the USB board driver (BPanel/) calls nothing above it: its library
#    includes only its own headers, the platform stand-ins and the
#    foundation's base/, never the board emulator; the emulator and the tests
#    add the emulator; and nothing below it includes the driver.
#  - the hardware panel (HWPanel/: the firmware loaders) includes only its
#    own headers, the board driver's and those the driver may include; its
#    emulator and tests add the two emulators; nothing below it (the driver
#    included) includes it.
# And of the tree's libraries:
#  - the layers below the controller process stay Qt-free (frame/shared,
#    ZRMFrameMain, Common, Platform apart from its touch-screen stand-in, the
#    loopback frame);
#  - a library includes no header of a library above it (frame objects <
#    frame link < controller process);
#  - nothing of the product includes the loopback frame, a tool of the tests
#    and the demonstration.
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

# Checks one library folder: its headers and sources include only the
# allowed folders' headers; its emulator and tests may add more; no layer
# below it includes it (nor its emulator).
#   check_library <folder> <name> <include prefix> <allowed> <allowed in emulator and tests> <folders below>...
check_library() {
  local dir=$tree/$1 name=$2 prefix=$3 allowed=$4 allowed_tests=$5
  shift 5
  [[ -d $dir ]] || return 0
  local hit lib=() tests=() below=() d
  for d in include src; do [[ -d $dir/$d ]] && lib+=("$dir/$d"); done
  for d in emulator tests; do [[ -d $dir/$d ]] && tests+=("$dir/$d"); done
  for d in "$@"; do [[ -d $tree/$d ]] && below+=("$tree/$d"); done
  while IFS= read -r hit; do
    [[ -z $hit ]] && continue
    echo "$name includes a header above it: ${hit#"$tree"/}" >&2
    failed=1
  done < <( ((${#lib[@]})) && includes_outside "$allowed" "${lib[@]}")
  while IFS= read -r hit; do
    [[ -z $hit ]] && continue
    echo "$name's emulator or tests include a header above it: ${hit#"$tree"/}" >&2
    failed=1
  done < <( ((${#tests[@]})) && includes_outside "$allowed_tests" "${tests[@]}")
  while IFS= read -r hit; do
    [[ -z $hit ]] && continue
    echo "a layer below $name includes it: ${hit#"$tree"/}" >&2
    failed=1
  done < <( ((${#below[@]})) &&
    grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$prefix(_emulator)?/" "${below[@]}" || true)
  checked+=("$name")
}

checked=()
check_library BPanel "the board driver" bpanel 'bpanel|platform|base' 'bpanel|bpanel_emulator|platform|base' \
  Platform frame/shared Common
# The hardware panel (HWPanel/: the firmware loaders and the panel manager)
# sits on the board driver, the controller's stores and interfaces and the
# frame's registry, below the controller process: the frame link and the
# memories (ZRMCtrlMain/ but for Process/) reach it only through the registry
# and the panel interfaces, so neither they nor any layer below include or
# link it; the process creates it and reaches it through GetHWPanel.
hwpanel_uses='hwpanel|bpanel|platform|base|xml|root|frameobj|Interface|NonVolatileStorage'
ctrlmain_dirs=(ZRMCtrlMain/include ZRMCtrlMain/src ZRMCtrlMain/tests ZRMCtrlMain/Memories)
check_library HWPanel "the hardware panel" hwpanel "$hwpanel_uses" \
  "$hwpanel_uses|hwpanel_emulator|bpanel_emulator" Platform frame/shared Common BPanel ZRMFrameMain "${ctrlmain_dirs[@]}"
below=("$tree/ZRMCtrlMain/CMakeLists.txt")
for d in Platform frame/shared Common BPanel ZRMFrameMain "${ctrlmain_dirs[@]}"; do
  [[ -d $tree/$d ]] && below+=("$tree/$d")
done
while IFS= read -r hit; do
  [[ -z $hit ]] && continue
  echo "a layer below the hardware panel links it: ${hit#"$tree"/}" >&2
  failed=1
done < <(grep -rnE 'target_link_libraries\([^)]*\bhwpanel\b' "${below[@]}" --include=CMakeLists.txt || true)

# "file:line" of every include of the pattern in the folders given (those
# that exist), tests included unless told otherwise.
includes_in() {
  local pattern=$1
  shift
  local dirs=()
  for d in "$@"; do
    [[ -d $tree/$d ]] && dirs+=("$tree/$d")
  done
  ((${#dirs[@]})) || return 0
  grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)" "${dirs[@]}" |
    sed -E "s|^$tree/||; s/^([^:]+:[0-9]+):.*/\1/" || true
}
report() {
  local what=$1 hits=$2
  if [[ -n $hits ]]; then
    echo "$what:" >&2
    echo "$hits" | sed 's/^/  /' >&2
    failed=1
  fi
}
qt_free=(frame/shared ZRMFrameMain Common Platform/include Platform/src Platform/tests tools/loopback_frame)
report "Qt included below the controller process" "$(includes_in 'Q[A-Za-z]+(>|")|QtCore|QtNetwork' "${qt_free[@]}")"
report "the frame objects include the controller" "$(includes_in 'ctrlmain/|ctrlprocess/' ZRMFrameMain)"
report "the frame link includes the controller process" "$(includes_in 'ctrlprocess/' ZRMCtrlMain/src ZRMCtrlMain/include ZRMCtrlMain/tests)"
# The network transports (ZRMCtrlMain/UserInterface/Ethernet) sit below the
# frame link, which sends every byte through them.
report "the network transports include the frame link or a layer above it" \
  "$(includes_in 'frameobj/|ctrlmain/|ctrlprocess/|memories/|hwpanel/' ZRMCtrlMain/UserInterface/Ethernet)"
report "the settings stores include a layer above them" "$(includes_in 'frameobj/|ctrlmain/|ctrlprocess/' Common)"
report "the loopback frame includes the controller" "$(includes_in 'frameobj/|ctrlmain/|ctrlprocess/' tools/loopback_frame)"
report "the product includes the board emulator" \
  "$(includes_in 'bpanel_emulator/|hwpanel_emulator/' ZRMCtrlMain/src ZRMCtrlMain/include ZRMCtrlMain/Process/src ZRMCtrlMain/Process/include main BPanel/src BPanel/include HWPanel/src HWPanel/include)"
report "the product includes the loopback frame" \
  "$(includes_in 'LoopbackFrame' ZRMCtrlMain/src ZRMCtrlMain/include ZRMCtrlMain/Process/src ZRMCtrlMain/Process/include main)"

# The controller's libraries, one row each: the include folder the library
# exports, then the folders (from the top of the tree) of the libraries
# below it.
library_rows=(
  "memories: Platform frame Common ZRMFrameMain ZRMCtrlMain/include ZRMCtrlMain/src ZRMCtrlMain/tests"
  "ctrlpanel: Platform frame Common ZRMFrameMain ZRMCtrlMain/include ZRMCtrlMain/src ZRMCtrlMain/tests ZRMCtrlMain/Memories HWPanel BPanel"
  "ethernet: Platform frame Common ZRMFrameMain BPanel HWPanel"
  "remotectrl: Platform frame Common ZRMFrameMain BPanel HWPanel ZRMCtrlMain/UserInterface/Ethernet ZRMCtrlMain/include ZRMCtrlMain/src ZRMCtrlMain/tests ZRMCtrlMain/Memories"
  "menuctrl: Platform frame Common ZRMFrameMain BPanel HWPanel ZRMCtrlMain/include ZRMCtrlMain/src ZRMCtrlMain/tests ZRMCtrlMain/Memories ZRMCtrlMain/Panel ZRMCtrlMain/UserInterface"
  "remotepanels: Platform frame Common ZRMFrameMain BPanel HWPanel ZRMCtrlMain/include ZRMCtrlMain/src ZRMCtrlMain/tests ZRMCtrlMain/Memories ZRMCtrlMain/Panel ZRMCtrlMain/UserInterface"
  "httpremote: Platform frame Common ZRMFrameMain BPanel HWPanel ZRMCtrlMain/include ZRMCtrlMain/src ZRMCtrlMain/tests ZRMCtrlMain/Memories ZRMCtrlMain/Panel ZRMCtrlMain/UserInterface ZRMCtrlMain/MenuCtrl ZRMCtrlMain/RemotePanels/include ZRMCtrlMain/RemotePanels/src ZRMCtrlMain/RemotePanels/tests"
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
echo "layers of $(pwd): foundation ${foundation[*]} below model ${model[*]}, no cycle"
for name in "${checked[@]}"; do
  echo "$name includes nothing above it"
done

echo "layers of the tree: Qt only from the controller process up, each library below the next, the loopback frame outside the product"

echo "layers of $(pwd): foundation ${foundation[*]} below model ${model[*]}, no cycle; the controller libraries (${library_rows[*]%%:*}) included only from above"
