#!/usr/bin/env bash
# Builds the ThreadSanitizer tree (build-tsan) and runs the tests of the paths that run on
# several threads: the advert and analytics stand-ins' workers, sound clips rendered on a
# worker while the main and audio threads ask for them, and sprites rasterised by a frame's
# worker threads and the raster cache on disk; and the main-thread check.
# Usage: tools/tsan.sh [extra ctest arguments] (JOBS=N: N jobs, default nproc)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-tsan"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$root" -B "$build" -DCLAWHATCH_SANITIZE=thread -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLAWHATCH_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target game_tests engine_tests
# halt_on_error: a race fails the test that met it, not just a line in its output.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
cd "$build"
env -u DISPLAY ctest -R '^(Ads|Analytics|AudioClip|AudioMixer|DeviceOpening|RenderHeadless|RenderSpriteCache|MainThreadCheck)' --output-on-failure -j"$jobs" "$@"
