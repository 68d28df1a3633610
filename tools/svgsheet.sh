#!/usr/bin/env bash
# Builds tools/svgsheet (if stale) and runs it: tools/svgsheet.sh [options] file.svg...
# See tools/svgsheet.cpp for the options.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin="${SVGSHEET_BIN:-/tmp/svgsheet}"
if [[ ! -x "$bin" || "$here/svgsheet.cpp" -nt "$bin" ]]; then
  g++ -std=c++20 -O2 -o "$bin" "$here/svgsheet.cpp" $(pkg-config --cflags --libs sdl2 SDL2_image)
fi
exec "$bin" "$@"
