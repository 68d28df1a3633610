#!/usr/bin/env bash
# The browser benchmark: builds what is missing (the site through tools/web/build.sh, the
# desktop game in build/ unless --desktop names one), then runs web_bench.mjs, under Xvfb when
# there is no display (tall enough for the desktop window at the canvas size, 1080x1920).
# With --lighthouse, Lighthouse comes from bench/web/package-lock.json (npm ci, no install scripts).
# usage: bench/web/web_bench.sh [--runs N] [--desktop BIN | --no-desktop] [--site DIR] [--lighthouse] [--json FILE]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
"$root/tools/web/build.sh"
desktop=build
for a in "$@"; do
  case "$a" in
    --no-desktop) desktop=none ;;
    --desktop) desktop=given ;;
    --lighthouse)
      lh="$root/bench/web"
      if [[ ! -d "$lh/node_modules" || "$lh/package-lock.json" -nt "$lh/node_modules/.package-lock.json" ]]; then
        (cd "$lh" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >&2)
      fi
      ;;
  esac
done
if [[ $desktop == build ]]; then
  if [[ ! -f "$root/build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$root/build" --target clawhatch -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
fi
run=(node "$root/bench/web/web_bench.mjs" "$@")
if [[ $desktop != none && -z "${DISPLAY:-}" ]]; then
  run=(xvfb-run -a -s "-screen 0 1280x2048x24" "${run[@]}")
fi
exec "${run[@]}"
