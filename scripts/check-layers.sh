#!/usr/bin/env bash
# Checks that every #include in src/ and tests/ stays within what its layer may
# use, and that only the window (src/ui and its tests) includes Qt.
#
#   bash scripts/check-layers.sh [REPOSITORY]
#
# Prints "file:line: the include -- why" for each offending include and exits
# with 1 if there is any, 2 if REPOSITORY has no src/ folder, 0 otherwise.
# Needs only bash and grep.

set -u

root=${1:-$(dirname "$0")/..}
if [[ ! -d $root/src ]]; then
  echo "check-layers: no src/ folder in '$root'" >&2
  exit 2
fi
cd "$root" || exit 2

# What each layer may include, from the bottom up. A layer is a folder of
# src/ (and the tests of its folder of tests/): the settings records sit below
# the game, start-up and shut-down (app) above it.
declare -A MAY_INCLUDE=(
  [board]="board"
  [platform]="platform"
  [engine]="board platform engine"
  [settings]="board platform engine settings"
  [game]="board platform engine settings game"
  [app]="board platform engine settings game app"
  [ui]="board platform engine settings game app ui"
  [cli]="board platform engine settings game app cli"
)
declare -A LAYER_NAME=(
  [board]="board" [platform]="platform" [engine]="engine" [settings]="settings records"
  [game]="game" [app]="start-up" [ui]="ui" [cli]="cli"
)
# Files at the top of tests/ (the shared main) serve every test program from the board up.
TESTS_TOP_LAYER=board
# The only layer whose code may include Qt.
QT_LAYER=ui

# Sets `layer` for FOLDER (a folder of src/ or of tests/); empty when the
# folder is no layer's.
layerOf() {
  local folder=$1
  if [[ -n $folder && -n ${MAY_INCLUDE[$folder]+set} ]]; then layer=$folder; else layer=; fi
}

# Sets `reason` to why INCLUDE (without its quotes or brackets, QUOTE being
# the opening character) may not appear in a file of LAYER in FOLDER of TREE
# (src or tests); empty when it may.
judge() {
  local tree=$1 folder=$2 fileLayer=$3 quote=$4 include=$5
  reason=
  if [[ $quote == '<' && $include =~ ^Q[A-Za-z] ]]; then
    [[ $fileLayer == "$QT_LAYER" ]] || reason="only the ${LAYER_NAME[$QT_LAYER]} includes Qt"
    return
  fi
  if [[ $include =~ ^(gtest|gmock)/ ]]; then
    [[ $tree == tests ]] || reason="the test framework belongs to tests/"
    return
  fi
  local targetFolder
  if [[ $include == */* ]]; then
    targetFolder=${include%%/*}
  elif [[ $quote == '"' ]]; then
    targetFolder=$folder # found beside the including file
  else
    return # a system header
  fi
  layerOf "$targetFolder"
  if [[ -z $layer ]]; then
    # An angle-bracket include outside the project's folders is a library's.
    [[ $quote == '<' ]] || reason="'$targetFolder' is no layer's folder"
    return
  fi
  if [[ " ${MAY_INCLUDE[$fileLayer]} " != *" $layer "* ]]; then
    local allowed= each
    for each in ${MAY_INCLUDE[$fileLayer]}; do allowed+=${allowed:+, }${LAYER_NAME[$each]}; done
    reason="the ${LAYER_NAME[$fileLayer]} may include only the $allowed, not the ${LAYER_NAME[$layer]}"
  fi
}

offences=0
checked=0
includePattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^">]+)[">]'
while IFS= read -r hit; do
  [[ $hit =~ ^([^:]+):([0-9]+):(.*)$ ]] || continue
  file=${BASH_REMATCH[1]} line=${BASH_REMATCH[2]} text=${BASH_REMATCH[3]}
  text=${text%$'\r'}
  [[ $text =~ $includePattern ]] || continue # e.g. an include through a macro
  quote=${BASH_REMATCH[1]} include=${BASH_REMATCH[2]}
  checked=$((checked + 1))

  tree=${file%%/*}
  rest=${file#*/}
  if [[ $rest == */* ]]; then
    folder=${rest%%/*}
    layerOf "$folder"
  elif [[ $tree == tests ]]; then
    folder=.
    layer=$TESTS_TOP_LAYER
  else
    folder=.
    layer=
  fi
  if [[ -z $layer ]]; then
    reason="$tree/$folder is in no layer; add it to the table in scripts/check-layers.sh"
  else
    judge "$tree" "$folder" "$layer" "$quote" "$include"
  fi
  if [[ -n $reason ]]; then
    trimmed=${text#"${text%%[![:space:]]*}"}
    echo "$file:$line: ${trimmed%"${trimmed##*[![:space:]]}"} -- $reason"
    offences=$((offences + 1))
  fi
done < <(grep -rnE --exclude-dir=node_modules --include='*.h' --include='*.hpp' --include='*.cpp' \
  --include='*.cc' --include='*.inc' '^[[:space:]]*#[[:space:]]*include' src tests)

if ((checked == 0)); then
  echo "check-layers: found no includes under $PWD/src and $PWD/tests" >&2
  exit 2
fi
if ((offences > 0)); then
  echo "check-layers: $offences of $checked includes break the layering"
  exit 1
fi
echo "check-layers: all $checked includes keep to their layers"
