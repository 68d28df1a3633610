#!/usr/bin/env bash
# Installs missing Debian packages and builds build/ incrementally.
# Sourced by ./play and ./test; quiet when nothing needs doing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done < "$root/tools/packages.txt"

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  $sudo apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >&2
fi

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
