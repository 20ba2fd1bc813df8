#!/usr/bin/env bash
# Builds Orvelle for the browser with Debian's emscripten.
#   ./scripts/web.sh            install what is missing (as root), build the libraries once
#                               into build/web-libs/, then the game into build/web/
#   ./scripts/web.sh --libs     only the libraries
#   ./scripts/web.sh --check    then the browser test (scripts/web_test.mjs): headless
#                               Chromium driven by puppeteer-core (from npm into
#                               build/web-node/) plays the page with touch events, and a
#                               whole autoplay run's trace must equal the desktop's
#   ./scripts/web.sh --serve    then serve build/web on http://127.0.0.1:${ORVELLE_WEB_PORT:-8080}/
# Emscripten's own ports download from the internet; here every library is built from
# Debian's source package of it, at the versions below, into one static prefix. The prefix
# is rebuilt from the first library whose version (or recipe) changed; the others stay.
# WEB_JOBS sets the parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
libs=$root/build/web-libs
prefix=$libs/prefix
jobs=${WEB_JOBS:-$(nproc)}
serve=0 only_libs=0 check=0
for arg in "$@"; do
  case $arg in
    --serve) serve=1 ;;
    --libs) only_libs=1 ;;
    --check) check=1 ;;
    -h | --help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option \"$arg\" (--libs, --check, --serve)" >&2; exit 2 ;;
  esac
done

# Source packages in build order, pinned to the main archive: the security archive's
# newer versions of some of them are listed but not downloadable.
sources=(zlib=1:1.2.13.dfsg-1 libpng1.6=1.6.39-2+deb12u5 freetype=2.12.1+dfsg-5+deb12u4
  harfbuzz=6.0.0+dfsg-3 libsdl2=2.26.5+dfsg-1 libsdl2-ttf=2.20.1+dfsg-2
  libsdl2-image=2.6.3+dfsg-1 libsdl2-mixer=2.6.2+dfsg-2)
packages=(emscripten ninja-build chromium fonttools nlohmann-json3-dev dpkg-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "web.sh: the web build needs these Debian packages. Run:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "web.sh: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
# Emscripten's tools run on node and find acorn and friends among Debian's node modules;
# a node from elsewhere does not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- Library sources --------------------------------------------------------------
mkdir -p "$libs/src" "$libs/stamps" "$libs/obj"
fetch=()
for s in "${sources[@]}"; do
  name=${s%%=*} version=${s#*=}
  [ -f "$libs/src/$name.version" ] && [ "$(cat "$libs/src/$name.version")" = "$version" ] || fetch+=("$s")
done
src_list=""
cleanup() { if [ -n "$src_list" ] && [ -f "$src_list" ]; then rm -f "$src_list"; apt-get update -qq || true; fi; }
trap cleanup EXIT
if [ ${#fetch[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
    # A deb-src twin of the archive entry, only while the sources are fetched.
    src_list=/etc/apt/sources.list.d/orvelle-web-src.sources
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$src_list"
    apt-get update -qq
  fi
  for s in "${fetch[@]}"; do
    name=${s%%=*} version=${s#*=}
    rm -rf "${libs:?}/src/$name" "$libs/src/$name.dl"
    mkdir -p "$libs/src/$name.dl"
    # (apt warns that root downloads unsandboxed into a folder _apt cannot write: harmless)
    if ! (cd "$libs/src/$name.dl" && apt-get source -qq "$s" >/dev/null 2>"$libs/src/$name.err"); then
      cat "$libs/src/$name.err" >&2
      echo "web.sh: cannot fetch the source package $s (as root this script adds a deb-src entry itself)" >&2
      exit 1
    fi
    dir=$(find "$libs/src/$name.dl" -mindepth 1 -maxdepth 1 -type d | head -1)
    mv "$dir" "$libs/src/$name"
    echo "$version" >"$libs/src/$name.version"
    echo "web.sh: fetched $s ($(du -ch "$libs/src/$name.dl"/* | tail -1 | cut -f1) of source)"
  done
  cleanup
  src_list=""
fi

# --- Libraries ----------------------------------------------------------------------
# One static prefix, no threads: the page then needs no cross-origin isolation.
cflags="-O2"
cmake_lib() { # source folder, then CMake options
  local dir=$1
  shift
  rm -rf "$libs/obj/$dir"
  emcmake cmake -S "$libs/src/$dir" -B "$libs/obj/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags" "$@" >"$libs/obj/$dir.log" 2>&1
  cmake --build "$libs/obj/$dir" -j "$jobs" >>"$libs/obj/$dir.log" 2>&1
  cmake --install "$libs/obj/$dir" >>"$libs/obj/$dir.log" 2>&1
}
build_zlib() {
  # Its CMake wants a .rc file the Debian source drops; its configure script is enough.
  rm -rf "$libs/obj/zlib" && cp -r "$libs/src/zlib" "$libs/obj/zlib"
  (cd "$libs/obj/zlib" && CFLAGS="$cflags" emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j "$jobs" libz.a && emmake make install) >"$libs/obj/zlib.log" 2>&1
}
build_libpng1.6() { cmake_lib libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix"; }
build_freetype() {
  # The external zlib, or FreeType's own copy of inflate clashes with it at link time.
  cmake_lib freetype -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_ROOT="$prefix"
}
build_harfbuzz() {
  cmake_lib harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
    -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF
}
build_libsdl2() {
  cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
}
build_libsdl2-ttf() {
  cmake_lib libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON
}
build_libsdl2-image() {
  # PNG through libpng, SVG through its own nanosvg: all the content uses.
  local off=()
  for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI TGA TIF WEBP XCF XPM XV; do off+=(-DSDL2IMAGE_$f=OFF); done
  cmake_lib libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_BACKEND_STB=OFF "${off[@]}"
}
build_libsdl2-mixer() {
  # WAV, and Ogg Vorbis through the stb_vorbis the source carries (the music streams).
  local off=()
  for f in CMD FLAC MOD MIDI MP3 OPUS; do off+=(-DSDL2MIXER_$f=OFF); done
  cmake_lib libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB "${off[@]}"
}
# Bump when a recipe above changes, so the cache is rebuilt.
recipe=1
emver=$(dpkg-query -W -f='${Version}' emscripten)
rebuild=0
[ -d "$prefix" ] || rebuild=1
for s in "${sources[@]}"; do
  name=${s%%=*}
  want="$s recipe=$recipe emscripten=$emver"
  if [ $rebuild -eq 1 ] || [ "$(cat "$libs/stamps/$name" 2>/dev/null)" != "$want" ]; then
    # Everything after a changed library links against it: rebuild those too.
    rebuild=1
    start=$(date +%s)
    echo "web.sh: building $name"
    if ! "build_$name"; then
      echo "web.sh: building $name failed; the log is $libs/obj/$name.log" >&2
      tail -20 "$libs/obj/$name.log" >&2
      exit 1
    fi
    echo "$want" >"$libs/stamps/$name"
    echo "web.sh: built $name in $(($(date +%s) - start)) s"
  fi
done
# The JSON library is header-only; its Debian headers and CMake files serve the web build.
json=nlohmann-json3-dev=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)
if [ "$(cat "$libs/stamps/nlohmann-json" 2>/dev/null)" != "$json" ]; then
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  rm -rf "$prefix/include/nlohmann" "$prefix/share/cmake/nlohmann_json"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  echo "$json" >"$libs/stamps/nlohmann-json"
fi
for s in "${sources[@]}"; do cat "$libs/stamps/${s%%=*}"; done >"$libs/versions.txt"
cat "$libs/stamps/nlohmann-json" >>"$libs/versions.txt"
[ $only_libs -eq 1 ] && exit 0

# --- The game -----------------------------------------------------------------------
start=$(date +%s)
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVELLE_WEB=ON \
  -DORVELLE_WEB_PREFIX="$prefix" -DORVELLE_TESTS=OFF -DORVELLE_BENCH=OFF -DORVELLE_TOOLS=OFF \
  -DORVELLE_FUZZ=OFF >build/web-configure.log 2>&1 || {
  cat build/web-configure.log >&2
  exit 1
}
cmake --build build/web -j "$jobs" --target orvelle
echo "web.sh: built the game in $(($(date +%s) - start)) s:"
(cd build/web && ls -l index.html index.js index.wasm index.data fonts-*.bin | awk '{printf "  %-18s %9d bytes\n", $9, $5}')
# What a visitor downloads before the title: the page, the program, the content with the
# Latin faces, the font package the fixed labels draw with and the run's language's.
python3 - build/web <<'EOF'
import json, os, sys
web = sys.argv[1]
first = sum(os.path.getsize(os.path.join(web, f)) for f in ("index.html", "index.js", "index.wasm", "index.data"))
p = json.load(open(os.path.join(web, "webfonts", "packages.json")))
first += sum(p["sizes"][g] for g in p["early"])
print("web.sh: the first download, up to the title, by the run's language:")
print("  %-18s %9d bytes (%.2f MB)" % ("Latin and others", first, first / 1e6))
for group, size in sorted(p["sizes"].items()):
    total = first + (0 if group in p["early"] else size)
    print("  %-18s %9d bytes (%.2f MB)" % (group, total, total / 1e6))
EOF

# The page is served as --serve serves it, on a port of the server's own choosing for the test.
serve_web=(python3 -u -m http.server --bind 127.0.0.1 --directory build/web)
if [ $check -eq 1 ]; then
  # puppeteer-core drives Debian's chromium; it downloads no browser of its own.
  puppeteer=24.43.1
  if [ "$(node -p "require('./build/web-node/node_modules/puppeteer-core/package.json').version" 2>/dev/null)" != $puppeteer ]; then
    mkdir -p build/web-node
    (cd build/web-node && [ -f package.json ] || echo '{"private": true}' >package.json)
    npm install --prefix build/web-node --no-audit --no-fund "puppeteer-core@$puppeteer"
  fi
  out=build/web-check
  rm -rf $out && mkdir -p $out
  # The whole autoplay run the page must match, from the desktop's headless game.
  # (built here too, so the two come from the same sources)
  desktop=build/debug/orvelle
  [ -f build/debug/CMakeCache.txt ] || cmake --preset debug >/dev/null
  cmake --build --preset debug -j "$jobs" --target orvelle >$out/desktop-build.log 2>&1 ||
    { tail -20 $out/desktop-build.log >&2; exit 1; }
  # The page's locale is the browser's (en-US here); the desktop run gets the same.
  LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= $desktop --headless --autoplay --seed 1 --until StartUp:2 \
    --trace $out/desktop.trace >/dev/null
  "${serve_web[@]}" 0 >$out/server.log 2>&1 &
  server=$!
  trap 'kill $server 2>/dev/null; cleanup' EXIT
  port=""
  for _ in $(seq 200); do
    port=$(sed -n 's/^Serving HTTP on .* port \([0-9]*\).*/\1/p' $out/server.log)
    [ -n "$port" ] && break
    kill -0 $server 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "web.sh: the page's server did not start:" >&2; cat $out/server.log >&2; exit 1; }
  echo "web.sh: the browser test (pictures and logs in $out/)"
  node scripts/web_test.mjs "http://127.0.0.1:$port/index.html" $out/desktop.trace $out
fi

if [ $serve -eq 1 ]; then
  port=${ORVELLE_WEB_PORT:-8080}
  echo "web.sh: serving build/web on http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec "${serve_web[@]}" "$port"
fi
