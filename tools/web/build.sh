#!/usr/bin/env bash
# Installs what the browser build needs, builds its libraries (cached) and the game into
# build-web/site/, and the test driver's npm packages from the lock file. Quiet when
# nothing needs doing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done < "$root/tools/web/packages.txt"
# Node may come from elsewhere than Debian's package: a working node and npm will do.
if command -v node >/dev/null && command -v npm >/dev/null; then
  kept=()
  for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || kept+=("$p"); done
  missing=("${kept[@]}")
fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  $sudo apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

prefix=$("$root/tools/web/libs.sh")

build="$root/build-web"
if [[ ! -f "$build/CMakeCache.txt" ]] || ! grep -q "^CLAWHATCH_WEB_PREFIX:.*=$prefix\$" "$build/CMakeCache.txt"; then
  emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCLAWHATCH_WEB_PREFIX="$prefix" -DCLAWHATCH_TESTS=OFF -DCLAWHATCH_BENCH=OFF >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log" >&2; exit 1; }
  rm -f "$build.configure.log"
fi
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
if ! out=$(cmake --build "$build" -j "$jobs" 2>&1); then
  echo "$out" >&2
  exit 1
fi
grep -E 'warning:' <<<"$out" >&2 || true

# The browser driver: exactly the locked versions, no install scripts (nothing downloads a
# browser; Debian's chromium is the one driven).
tests="$root/tests/web"
if [[ ! -d "$tests/node_modules" || "$tests/package-lock.json" -nt "$tests/node_modules/.package-lock.json" ]]; then
  (cd "$tests" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >&2)
fi
