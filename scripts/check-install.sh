#!/usr/bin/env bash
# Installs a build into a temporary prefix with `cmake --install` and checks
# the tree: tarn-cli (and tarn) in bin/, the book files in share/tarn/, and
# for the window its desktop entry and icons. Then runs the installed
# tarn-cli as a person would: from a bin/ it cannot write to, it must read
# the book from share/tarn and keep its game log in the user's data folder.
#
#   bash scripts/check-install.sh CMAKE BUILD_FOLDER [WITH_WINDOW]
#
# WITH_WINDOW: 1 (default) when the build has the window, 0 otherwise.
# Prints what is missing or wrong and exits with 1; 0 when all is well.
set -uo pipefail

cmake=$1 build=$2 window=${3:-1}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
  echo "check-install: $*"
  failures=$((failures + 1))
}

if ! "$cmake" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log"
  rm -f "$prefix.log"
  echo "check-install: cmake --install failed (is everything built?)"
  exit 1
fi
rm -f "$prefix.log"

programs=(bin/tarn-cli)
files=(share/tarn/book.bin share/tarn/styles.bin)
if [[ $window == 1 ]]; then
  programs+=(bin/tarn)
  files+=(share/applications/tarn.desktop)
  for size in 16 32 48 64 128 256; do files+=("share/icons/hicolor/${size}x${size}/apps/tarn.png"); done
fi
for program in "${programs[@]}"; do [[ -x $prefix/$program ]] || fail "$program is missing or not executable"; done
for file in "${files[@]}"; do [[ -s $prefix/$file ]] || fail "$file is missing or empty"; done

if [[ $window == 1 ]]; then
  icon=$prefix/share/icons/hicolor/256x256/apps/tarn.png
  [[ $(file -b "$icon" 2>/dev/null) == "PNG image data, 256 x 256,"* ]] || fail "the 256 pixel icon is no 256 x 256 PNG"
  entry=$prefix/share/applications/tarn.desktop
  for line in "[Desktop Entry]" "Type=Application" "Name=Tarn" "Exec=tarn %f" "Icon=tarn"; do
    grep -qxF "$line" "$entry" || fail "tarn.desktop lacks the line '$line'"
  done
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects tarn.desktop"
  fi
fi

# The installed tarn-cli, run by someone who cannot write to bin/: root runs
# it as the user nobody; anyone else makes bin/ read-only for the run.
home=$prefix/home
mkdir -p "$home"
runAs=()
if [[ $(id -u) == 0 ]]; then
  chmod 755 "$prefix"
  chown 65534 "$home"
  runAs=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod a-w "$prefix/bin"
fi
run() { env -u TARN_HOME -u XDG_DATA_HOME HOME="$home" "${runAs[@]}" "$@"; }

probe=$(run "$prefix/bin/tarn-cli" book probe --seed 1 2>&1)
[[ $probe == *"book move: "* && $probe != *"book move: none"* && $probe != *"Cannot open"* ]] ||
  fail "the installed tarn-cli does not read its book from share/tarn: $probe"
run "$prefix/bin/tarn-cli" play --white engine:depth=1 --black engine:depth=1 --max-plies 2 --no-book >/dev/null 2>&1 ||
  fail "the installed tarn-cli cannot play a game"
[[ -s $home/.local/share/tarn/TARN.LOG ]] || fail "the game log is not in the user's data folder"
[[ ! -e $prefix/bin/TARN.LOG ]] || fail "the game log was written beside the executable"
chmod -R u+w "$prefix"

if ((failures > 0)); then
  echo "check-install: $failures problems in the installed tree"
  exit 1
fi
echo "check-install: the installed tree holds ${#programs[@]} programs and ${#files[@]} files as it should"
