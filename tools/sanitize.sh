#!/usr/bin/env bash
# Builds everything with the address, leak and undefined-behaviour sanitizers into a build directory of
# its own (build-asan, or $BREVON_ASAN_DIR) and runs the test suite there. Heavy, and not part of CI.
#
#   tools/sanitize.sh [-j N] [--target T]... [ctest arguments...]
#
# (default -j 3; e.g. tools/sanitize.sh -R logdb). --target builds only that program and what it needs (it
# may be given more than once), for a run of its tests alone:
#   tools/sanitize.sh --target test_spots --target test_app -R "^(spots|app)\."
#
# A test fails on any report: a leak, an invalid access or undefined behaviour. The reports are in the
# test's output (ctest prints it for the failing ones; build-asan/Testing/Temporary/LastTest.log has all).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=3
if [[ "${1:-}" == -j ]]; then
  jobs=$2
  shift 2
elif [[ "${1:-}" == -j* ]]; then
  jobs=${1#-j}
  shift
fi
targets=()
while [[ "${1:-}" == --target ]]; do
  targets+=(--target "$2")
  shift 2
done
build=${BREVON_ASAN_DIR:-build-asan}
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"

tools/ensure-deps.sh
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVON_BENCH=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
fi
cmake --build "$build" -j "$jobs" "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
# Leak checking is part of the address sanitizer on Linux; every report makes the test fail. The
# sanitizer's own record of the thread-local blocks of libraries loaded at run time
# misreads this C library's blocks, and its leak check then crashes at the end of a test that passed,
# depending on where the blocks happened to lie (a longer HOME was enough): that record is not kept, and
# the leak check scans the threads' thread-local areas without it.
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
