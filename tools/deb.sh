#!/usr/bin/env bash
# The Debian package from this tree, offline, with debhelper (debian/):
#   tools/deb.sh        ->  build-deb/clawhatch_VERSION_ARCH.deb
# Installs what is missing of tools/packages.txt and tools/deb-packages.txt, copies the
# tree's files (tracked and new, not ignored ones) to build-deb/clawhatch-VERSION/, builds
# there with dpkg-buildpackage, and checks that the installed binary holds no path of this
# machine's build. JOBS=N for the build. Check the result with: lintian build-deb/*.deb
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$root/build-deb"

"$root/tools/install_packages.sh" "$root/tools/packages.txt" "$root/tools/deb-packages.txt"

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
src="$out/clawhatch-$version"
rm -rf "$src"
rm -f "$out"/clawhatch_*.deb "$out"/clawhatch_*.changes "$out"/clawhatch_*.buildinfo
mkdir -p "$src"
# The tree as it is now: tracked files and new ones, without build folders or ignored files.
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard) |
    tar -C "$root" --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -C "$src" -xf -
else
  tar -C "$root" --exclude='./build*' --exclude=node_modules -cf - . | tar -C "$src" -xf -
fi

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
log="$out/build.log"
if ! (cd "$src" && DEB_BUILD_OPTIONS="noautodbgsym parallel=$jobs" dpkg-buildpackage -b -us -uc) >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "tools/deb.sh: the package build failed; the whole log is $log" >&2
  exit 1
fi
deb="$out/clawhatch_${version}_${arch}.deb"
[[ -f "$deb" ]] || { echo "tools/deb.sh: $deb was not made (see $log)" >&2; exit 1; }

# The installed game finds its assets beside itself: no folder of this build is in it.
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
dpkg-deb -x "$deb" "$check"
for path in "$root" "$src"; do
  if grep -rlF -- "$path" "$check" >&2; then
    echo "tools/deb.sh: the package holds the build path $path (files above)" >&2
    exit 1
  fi
done
rm -rf "$src"
echo "$deb"
