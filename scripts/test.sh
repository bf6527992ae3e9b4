#!/usr/bin/env bash
# Checks the formatting of the sources against .clang-format, then builds and
# runs every test: a Release build runs all tests, then a Debug
# build with AddressSanitizer and UndefinedBehaviorSanitizer runs the unit tests.
# Both replay the committed fuzz corpora (fuzz/corpus/<target>) through their
# targets: the tests <target>_corpus_replay, labelled "unit".
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

# The window's tests need no display: they run on Qt's offscreen platform.
export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR="$(mktemp -d)"
export XDG_RUNTIME_DIR

echo "== Format check (clang-format $(clang-format --version | grep -o '[0-9][0-9.]*' | head -1))"
git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'fuzz/*.cpp' 'fuzz/*.h' 'bench/*.cpp' 'bench/*.h' |
  xargs clang-format --dry-run --Werror

echo "== Release build: all tests"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== Debug build with sanitizers (clang): unit tests and the fuzz corpora's replay"
# clang compiles this build in half the time g++ takes, and a second
# compiler's warnings and sanitizers look at the code besides g++'s of the
# Release build. Each test program runs as four tests of a quarter of its tests each
# (TARN_TEST_SHARDS in tests/CMakeLists.txt): a process's start under the
# sanitizers costs more than most tests.
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARN_SANITIZE=ON -DTARN_TEST_SHARDS=4 \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize -L unit --output-on-failure -j "$jobs"
echo "== All tests passed"
