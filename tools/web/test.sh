#!/usr/bin/env bash
# The browser stage of ./test: installs what it needs and builds the site (tools/web/build.sh),
# checks that Debian's chromium starts headless, then runs the browser suite (tests/web/)
# against build-web/site/ and the desktop build's game. Any failure, a chromium that cannot
# start included, fails the stage with the reason.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

echo "browser stage: building the site (tools/web/build.sh)" >&2
"$root/tools/web/build.sh"

chromium=${CHROMIUM:-/usr/bin/chromium}
if [[ ! -x "$chromium" ]]; then
  echo "browser stage FAILED: $chromium is missing (Debian's chromium package)" >&2
  exit 1
fi
sandbox=()
[[ $(id -u) -eq 0 ]] && sandbox=(--no-sandbox)
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
if ! timeout 120 "$chromium" --headless "${sandbox[@]}" --disable-gpu --user-data-dir="$probe" \
    --dump-dom 'data:text/html,<p>chromium-runs</p>' 2>"$probe/err" | grep -q chromium-runs; then
  echo "browser stage FAILED: $chromium cannot run headless on this machine:" >&2
  tail -20 "$probe/err" >&2
  exit 1
fi

binary=${CLAWHATCH_BINARY:-$root/build/clawhatch}
if [[ ! -x "$binary" ]]; then
  echo "browser stage FAILED: $binary is missing (the replay test compares it with the page)" >&2
  exit 1
fi
echo "browser stage: the browser suite (tests/web/)" >&2
cd "$root"
TZ=UTC CHROMIUM="$chromium" CLAWHATCH_BINARY="$binary" node --test --test-concurrency=1 --test-reporter=spec tests/web/
