#!/usr/bin/env bash
# Builds the ThreadSanitizer tree (build-tsan) and runs the advert and analytics tests in it.
# Usage: tools/tsan.sh [extra ctest arguments]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-tsan"
cmake -S "$root" -B "$build" -DCLAWHATCH_SANITIZE=thread -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLAWHATCH_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target game_tests
# halt_on_error: a race fails the test that met it, not just a line in its output.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
cd "$build"
ctest -R '^(Ads|Analytics)' --output-on-failure "$@"
