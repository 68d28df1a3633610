#!/usr/bin/env bash
# Builds the AddressSanitizer + UndefinedBehaviorSanitizer tree (build-asan) and runs the
# whole suite in it. Any report stops the process that met it, so its test fails.
# Usage: tools/asan.sh [extra ctest arguments] (JOBS=N: N jobs, default nproc)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-asan"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$root" -B "$build" -DCLAWHATCH_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCLAWHATCH_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
# Exit codes of their own, so the fuzz test and the exit-status tests cannot take a report
# for an ordinary status 1.
export ASAN_OPTIONS="halt_on_error=1 exitcode=86 detect_stack_use_after_return=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 exitcode=87 ${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp ${LSAN_OPTIONS:-}"
cd "$build"
# Without a display the window tests skip: the drivers SDL loads under X leak a few hundred
# bytes that LeakSanitizer cannot attribute.
env -u DISPLAY ctest --output-on-failure -j"$jobs" "$@"
