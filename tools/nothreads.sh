#!/usr/bin/env bash
# Builds the tree without threads of its own (build-nothreads, as the browser build runs),
# runs the whole suite in it, and plays the same seeded sessions on it and on the usual
# build (build/clawhatch, built first when missing): logs, analytics, dumps and saves must
# agree (tools/threads_compare.py, the ctest ThreadFree.SameSessionsAsTheThreadedBuild).
# Usage: tools/nothreads.sh [extra ctest arguments] (JOBS=N: N jobs, default nproc)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
if [[ ! -x "$root/build/clawhatch" ]]; then
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build" -j"$jobs" --target clawhatch >/dev/null
fi
build="$root/build-nothreads"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCLAWHATCH_THREADS=OFF -DCLAWHATCH_BENCH=OFF \
  -DCLAWHATCH_THREADED_BINARY="$root/build/clawhatch" >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
cd "$build"
env -u DISPLAY ctest --output-on-failure -j"$jobs" "$@"
