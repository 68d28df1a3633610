#!/usr/bin/env bash
# The scenes, the headers of the names game code reaches in them (src/game/scenes) and the
# art are generated: regenerating them from tools/ must change nothing there (no file
# changed, added or removed). Run from CI; it writes into the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 tools/scenes/front_end.py >/dev/null
python3 tools/scenes/claw_machine.py >/dev/null
python3 tools/art/src/build.py >/dev/null
changed=$(git status --porcelain --untracked-files=all -- assets src/game/scenes)
if [ -n "$changed" ]; then
  echo "regenerating the scenes and art changed assets/ or src/game/scenes/ (edit the generators in tools/, not the files):" >&2
  echo "$changed" >&2
  git --no-pager diff --stat -- assets src/game/scenes >&2
  exit 1
fi
echo "scenes and art: regenerated, unchanged"
