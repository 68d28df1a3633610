#!/usr/bin/env bash
# The scenes and the art are generated: regenerating them from tools/ must change nothing
# under assets/ (no file changed, added or removed). Run from CI; it writes into the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 tools/scenes/front_end.py >/dev/null
python3 tools/scenes/claw_machine.py >/dev/null
python3 tools/art/src/build.py >/dev/null
changed=$(git status --porcelain --untracked-files=all -- assets)
if [ -n "$changed" ]; then
  echo "regenerating the scenes and art changed assets/ (edit the generators in tools/, not the files):" >&2
  echo "$changed" >&2
  git --no-pager diff --stat -- assets >&2
  exit 1
fi
echo "scenes and art: regenerated, unchanged"
