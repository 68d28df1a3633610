#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_image, freetype,
# SDL2_ttf, Box2D, SQLite) from Debian's source packages with
# Emscripten, into a cached prefix. Prints the prefix on stdout.
#
# The cache lives in ${CLAWHATCH_WEB_CACHE:-~/.cache/clawhatch-web}: the
# source packages once fetched (CLAWHATCH_WEB_REFRESH=1 fetches them again),
# and one prefix per key: the source package versions, the build recipe below
# its marker line (flags) and the emcc version. A change of any builds a new
# prefix; an unchanged one is reused as is.
set -euo pipefail
cache=${CLAWHATCH_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/clawhatch-web}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=$(nproc 2>/dev/null || echo 2)
packages=(libsdl2 libsdl2-image libsdl2-ttf freetype box2d sqlite3)

log() { echo "web libs: $*" >&2; }
emver=$(emcc --version 2>/dev/null | sed -n 1p)
[[ -n "$emver" ]] || { log "emcc is missing (install Debian's emscripten)"; exit 1; }
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9

# --- sources: a private apt configuration with deb-src twins of the
# machine's own Debian entries; /etc/apt is only read.
src="$cache/src"
apt="$cache/apt"
fetch_sources() {
  rm -rf "$apt" && mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
  : >"$apt/sources.list"
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  python3 - "$codename" "$apt/sources.list" <<'PY'
import glob, sys
codename, out = sys.argv[1], sys.argv[2]
lines = []
def keep(suites):
    return [s for s in suites if not codename or s == codename or s.startswith(codename + "-")]
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        text = open(path).read()
    except OSError:
        continue
    for raw in text.splitlines():
        parts = raw.split("#", 1)[0].split()
        if len(parts) < 3 or parts[0] != "deb":
            continue
        rest = parts[1:]
        opts = ""
        if rest[0].startswith("["):
            i = next(i for i, p in enumerate(rest) if p.endswith("]"))
            opts = " ".join(rest[: i + 1]) + " "
            rest = rest[i + 1 :]
        if len(rest) >= 2 and keep([rest[1]]):
            lines.append("deb-src " + opts + " ".join(rest))
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    try:
        text = open(path).read()
    except OSError:
        continue
    for stanza in text.split("\n\n"):
        fields = {}
        for raw in stanza.splitlines():
            if raw.startswith("#") or ":" not in raw:
                continue
            k, v = raw.split(":", 1)
            fields[k.strip().lower()] = v.strip()
        if "deb" not in fields.get("types", "").split() or fields.get("enabled", "yes") == "no":
            continue
        suites = keep(fields.get("suites", "").split())
        if not suites:
            continue
        opts = ""
        if "signed-by" in fields:
            opts = "[signed-by=%s] " % fields["signed-by"]
        for uri in fields.get("uris", "").split():
            lines.append("deb-src %s%s %s %s" % (opts, uri, " ".join(suites[:1]), fields.get("components", "main")))
            for s in suites[1:]:
                lines.append("deb-src %s%s %s %s" % (opts, uri, s, fields.get("components", "main")))
if not lines:
    sys.exit("no Debian source entries could be derived from /etc/apt")
open(out, "w").write("\n".join(lines) + "\n")
PY
  aptopts=(-o "Dir::Etc::sourcelist=$apt/sources.list" -o "Dir::Etc::sourceparts=$apt/sources.list.d"
           -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
  log "reading Debian source lists"
  apt-get "${aptopts[@]}" update -qq >&2
  rm -rf "$src.new" && mkdir -p "$src.new"
  (cd "$src.new" && apt-get "${aptopts[@]}" source -qq --download-only "${packages[@]}" >&2)
  rm -rf "$src" && mv "$src.new" "$src"
}
# Sources fetched for more packages than these (an older recipe's) will do: only these
# packages' .dsc files name the versions.
have_sources() {
  [[ -f "$src/.complete" ]] || return 1
  local p
  for p in "${packages[@]}"; do compgen -G "$src/${p}_*.dsc" >/dev/null || return 1; done
}
if ! have_sources || [[ -n "${CLAWHATCH_WEB_REFRESH:-}" ]]; then
  fetch_sources
  echo "${packages[*]}" >"$src/.complete"
fi
versions=$(cd "$src" && ls -- $(for p in "${packages[@]}"; do echo "${p}"_*.dsc; done))
key=$( { echo "$versions"; sed -n '/^# --- build recipe/,$p' "${BASH_SOURCE[0]}"; echo "$emver"; } |
      sha256sum | cut -c1-16)
prefix="$cache/prefix-$key"
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

# --- build recipe (the cache key covers everything from here on)
work="$cache/work-$key"
rm -rf "$work" "$prefix" && mkdir -p "$work" "$prefix"
for dsc in "$src"/*.dsc; do
  (cd "$work" && dpkg-source --no-check -x "$dsc" >/dev/null 2>&1)
done
tree() { # first unpacked folder whose name starts with $1-
  local d
  for d in "$work/$1"-*/; do [[ -d "$d" ]] && { echo "${d%/}"; return; }; done
  echo "no source tree for $1" >&2; return 1
}

cflags="-O2"
cm() { # cm NAME SRC [cmake args...]
  local name=$1 srcdir=$2; shift 2
  log "building $name"
  emcmake cmake -S "$srcdir" -B "$work/build-$name" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log" >&2; return 1; }
  { cmake --build "$work/build-$name" -j "$jobs" && cmake --install "$work/build-$name"; } \
    >>"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log" >&2; return 1; }
}

# SDL2 first: its configure is the slow part. The small ones run beside it.
cm sdl2 "$(tree libsdl2)" -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF &
sdl_pid=$!

cm freetype "$(tree freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cm box2d "$(tree box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

log "building sqlite"
sq=$(tree sqlite3)
( mkdir -p "$work/build-sqlite" && cd "$work/build-sqlite" &&
  "$sq/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null &&
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
       -c sqlite3.c -o sqlite3.o &&
  emar rcs libsqlite3.a sqlite3.o &&
  mkdir -p "$prefix/lib" "$prefix/include" &&
  cp libsqlite3.a "$prefix/lib/" && cp sqlite3.h "$sq/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
  cp sqlite3.h "$prefix/include/" ) >"$work/sqlite.log" 2>&1 || { tail -40 "$work/sqlite.log" >&2; exit 1; }

wait "$sdl_pid"

cm sdl2_image "$(tree libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_SVG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_SAVE_JPG=OFF -DSDL2IMAGE_SAVE_PNG=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF
cm sdl2_ttf "$(tree libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"

{ echo "$versions"; echo "$emver"; } >"$prefix/versions.txt"
touch "$prefix/.complete"
rm -rf "$work"
log "libraries ready in $prefix"
echo "$prefix"
