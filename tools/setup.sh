#!/usr/bin/env bash
# Installs missing Debian packages and builds build/ incrementally.
# Sourced by ./play and ./test; quiet when nothing needs doing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/tools/install_packages.sh" "$root/tools/packages.txt"

build="$root/build"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
if ! out=$(cmake --build "$build" -j "$jobs" 2>&1); then
  echo "$out" >&2
  exit 1
fi
# Warnings still reach the developer.
grep -E 'warning:' <<<"$out" >&2 || true
