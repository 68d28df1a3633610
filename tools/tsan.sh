#!/usr/bin/env bash
# Builds the ThreadSanitizer tree (build-tsan) and runs the tests of the paths that run on
# several threads: the job executor itself and every kind of job on it (sound clips rendered
# while the main and audio threads ask for them, the sound device's open, sprites rasterised
# for a frame and the raster cache on disk, the scenes parsed while the game plays), and the
# main-thread check.
# Usage: tools/tsan.sh [extra ctest arguments] (JOBS=N: N jobs, default nproc)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-tsan"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$root" -B "$build" -DCLAWHATCH_SANITIZE=thread -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLAWHATCH_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target game_tests engine_tests e2e_tests
# halt_on_error: a race fails the test that met it, not just a line in its output.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
cd "$build"
env -u DISPLAY ctest -R '^(Executor|AudioClip|AudioMixer|DeviceOpening|RenderHeadless|RenderSpriteCache|Session|MainThreadCheck)' --output-on-failure -j"$jobs" "$@"
