#!/usr/bin/env bash
# The game in a browser. Installs what is missing (scripts/setup.sh: Debian's emscripten and Chromium among it),
# builds the compiled libraries from Debian's source packages with emcmake into a cache outside the tree (one
# build per package version, reused by later runs), builds the site into build/web/site/ and serves it on loopback.
#   scripts/web.sh          set up, build, serve (prints the address)
#   scripts/web.sh build    set up and build only
#   scripts/web.sh deps     set up and build the libraries only
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=${1:-serve}
jobs=${TILTWISE_JOBS:-$(nproc)}

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

scripts/setup.sh

# Source packages come from the same archive as the binary ones: a deb-src twin of each configured source.
if ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -q '^Sources$'; then
  echo "web: enabling Debian source packages"
  list=/etc/apt/sources.list.d/tiltwise-web-src
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$list.sources" ] || continue
    awk 'BEGIN{RS="";ORS="\n\n"} /(^|\n)Types:[ \t]*deb([ \t\n]|$)/ {sub(/Types:[^\n]*/,"Types: deb-src"); print}' "$f"
  done >"$tmp"
  if [ -s "$tmp" ]; then
    $sudo install -m 644 "$tmp" "$list.sources"
  else
    grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | sed 's/^deb /deb-src /' >"$tmp" || true
    $sudo install -m 644 "$tmp" "$list.list"
  fi
  rm -f "$tmp"
  $sudo apt-get update -qq
fi

# Emscripten's JavaScript passes need Debian's node modules (acorn), wherever node itself comes from.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

emver=$(cat /usr/share/emscripten/emscripten-version.txt | tr -d '"\n ')
cache=${TILTWISE_WEB_CACHE:-$HOME/.cache/tiltwise-web}
prefix=$cache/emscripten-$emver
mkdir -p "$cache/src" "$prefix/include" "$prefix/lib" "$prefix/stamps"
# Optimised for size and speed alike; the game's own code is built the same way (cmake/WebToolchain.cmake).
libflags="-O2 -fexceptions"

versions_of() { apt-cache showsrc "$1" | awk '/^Version:/{print $2}' | sort -uVr; }

# Unpacks a source package version once; fails when the archive does not hold it.
fetch_source() {
  local pkg=$1 ver=$2 dir=$3 tree
  [ -f "$dir/.unpacked" ] && return 0
  rm -rf "$dir" "$dir.tmp"
  mkdir -p "$dir.tmp"
  if ! (cd "$dir.tmp" && apt-get source -qq --only-source "$pkg=$ver" >/dev/null 2>&1); then
    rm -rf "$dir.tmp"
    return 1
  fi
  tree=$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -1)
  mv "$tree" "$dir"
  rm -rf "$dir.tmp"
  touch "$dir/.unpacked"
}

# Runs the build function for the newest version of a package the archive serves, unless that version is
# already in the prefix.
with_package() {
  local pkg=$1 fn=$2 ver key src
  for ver in $(versions_of "$pkg"); do
    key=${pkg}_${ver//:/_}
    [ -f "$prefix/stamps/$key" ] && return 0
    src=$cache/src/$key
    fetch_source "$pkg" "$ver" "$src" || continue
    echo "web: building $pkg $ver"
    rm -rf "$cache/build/$pkg"
    mkdir -p "$cache/build/$pkg"
    # errexit holds inside the subshell only outside a condition.
    set +e
    (
      set -e
      cd "$cache/build/$pkg"
      "$fn" "$src"
    ) >"$cache/build/$pkg.log" 2>&1
    local rc=$?
    set -e
    if [ $rc -ne 0 ]; then
      tail -40 "$cache/build/$pkg.log"
      echo "web: building $pkg failed (log: $cache/build/$pkg.log)" >&2
      exit 1
    fi
    rm -rf "$cache/build/$pkg"
    touch "$prefix/stamps/$key"
    return 0
  done
  echo "web: no source of $pkg could be fetched" >&2
  exit 1
}

# CMake reads type sizes and byte order out of test programs: as emscripten's .js they hide those strings, as
# plain .wasm they keep them.
cmake_rules=$cache/try-compile-rules.cmake
printf 'set(CMAKE_EXECUTABLE_SUFFIX ".wasm")\n' >"$cmake_rules"

cmake_lib() {
  local src=$1
  shift
  emcmake cmake "$src" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="$libflags" \
    -DCMAKE_CXX_FLAGS_RELEASE="$libflags" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_USER_MAKE_RULES_OVERRIDE="$cmake_rules" -DBUILD_SHARED_LIBS=OFF \
    "$@" >/dev/null
}

# zlib's build wants Windows resources that Debian's source leaves out: its sources, compiled as they are.
build_zlib() {
  local f objs=()
  cp "$1/zconf.h.in" zconf.h
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite inflate infback inftrees inffast trees \
    uncompr zutil; do
    emcc $libflags -DHAVE_UNISTD_H -DHAVE_STDARG_H -I. -I"$1" -c "$1/$f.c" -o "$f.o"
    objs+=("$f.o")
  done
  emar rcs libz.a "${objs[@]}"
  cp libz.a "$prefix/lib/"
  cp zconf.h "$1/zlib.h" "$prefix/include/"
}

build_xz() {
  # Its Ninja files clash with the links of the xz tool, which is not built here.
  cmake_lib "$1" -G "Unix Makefiles"
  cmake --build . -j "$jobs" --target liblzma
  cp liblzma.a "$prefix/lib/"
  cp -r "$1/src/liblzma/api/lzma.h" "$1/src/liblzma/api/lzma" "$prefix/include/"
}

build_libzip() {
  cmake_lib "$1" -G Ninja -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DENABLE_BZIP2=OFF \
    -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 \
    -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4 -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a"
  cmake --build . -j "$jobs" --target zip
  cp lib/libzip.a "$prefix/lib/"
  cp "$1/lib/zip.h" zipconf.h "$prefix/include/"
}

build_freetype() {
  # FreeType's own copy of zlib would clash with the one libzip links.
  cmake_lib "$1" -G Ninja -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
  cmake --build . -j "$jobs" --target freetype
  cp libfreetype.a "$prefix/lib/"
  rm -rf "$prefix/include/freetype2"
  mkdir -p "$prefix/include/freetype2"
  cp -r "$1/include/"* "$prefix/include/freetype2/"
  cp include/freetype/config/ftoption.h "$prefix/include/freetype2/freetype/config/" 2>/dev/null || true
}

# libogg's configure step cannot size types under emscripten: its two sources with the header it would write.
build_libogg() {
  mkdir -p ogg
  sed -e 's/@INCLUDE_INTTYPES_H@/1/;s/@INCLUDE_STDINT_H@/1/;s/@INCLUDE_SYS_TYPES_H@/1/' \
    -e 's/@SIZE16@/int16_t/;s/@USIZE16@/uint16_t/;s/@SIZE32@/int32_t/;s/@USIZE32@/uint32_t/' \
    -e 's/@SIZE64@/int64_t/;s/@USIZE64@/uint64_t/' "$1/include/ogg/config_types.h.in" >ogg/config_types.h
  emcc $libflags -I. -I"$1/include" -c "$1/src/bitwise.c" -o bitwise.o
  emcc $libflags -I. -I"$1/include" -c "$1/src/framing.c" -o framing.o
  emar rcs libogg.a bitwise.o framing.o
  cp libogg.a "$prefix/lib/"
  mkdir -p "$prefix/include/ogg"
  cp "$1/include/ogg/ogg.h" "$1/include/ogg/os_types.h" ogg/config_types.h "$prefix/include/ogg/"
}

build_libvorbis() {
  cmake_lib "$1" -G Ninja -DOGG_ROOT="$prefix" -DOGG_INCLUDE_DIR="$prefix/include" -DOGG_LIBRARY="$prefix/lib/libogg.a"
  cmake --build . -j "$jobs" --target vorbis vorbisfile
  cp lib/libvorbis.a lib/libvorbisfile.a "$prefix/lib/"
  cp -r "$1/include/vorbis" "$prefix/include/"
}

build_bullet() {
  cmake_lib "$1" -G Ninja -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=OFF
  cmake --build . -j "$jobs" --target BulletDynamics BulletCollision LinearMath
  find . -name 'lib*.a' -exec cp {} "$prefix/lib/" \;
  mkdir -p "$prefix/include/bullet"
  (cd "$1/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
}

build_libsdl2() {
  cmake_lib "$1" -G Ninja -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_AUDIO=OFF -DSDL_PTHREADS=OFF \
    -DSDL_THREADS=OFF -DSDL_RENDER=OFF -DSDL_HAPTIC=OFF -DSDL_POWER=OFF -DSDL_FILESYSTEM=ON -DSDL_LOCALE=OFF \
    -DSDL_MISC=OFF -DSDL_HIDAPI=OFF
  cmake --build . -j "$jobs" --target SDL2-static SDL2main
  cp libSDL2.a "$prefix/lib/"
  rm -rf "$prefix/include/SDL2"
  mkdir -p "$prefix/include/SDL2"
  cp "$1/include/"*.h "$prefix/include/SDL2/"
  cp include/SDL_config.h "$prefix/include/SDL2/" 2>/dev/null || cp include-config-release/SDL2/SDL_config.h \
    "$prefix/include/SDL2/" 2>/dev/null || find . -name SDL_config.h -exec cp {} "$prefix/include/SDL2/" \;
  find . -name SDL_revision.h -exec cp {} "$prefix/include/SDL2/" \;
}

# Dear ImGui ships no build of its own: the core and the two backends the game uses, compiled as they are.
build_imgui() {
  local f objs=()
  for f in imgui imgui_draw imgui_tables imgui_widgets backends/imgui_impl_sdl backends/imgui_impl_opengl3; do
    emcc $libflags -std=c++17 -I"$1" -I"$prefix/include/SDL2" -DIMGUI_IMPL_OPENGL_ES3 -c "$1/$f.cpp" \
      -o "$(basename $f).o"
    objs+=("$(basename $f).o")
  done
  emar rcs libimgui.a "${objs[@]}"
  cp libimgui.a "$prefix/lib/"
  mkdir -p "$prefix/include/imgui/backends"
  cp "$1"/*.h "$prefix/include/imgui/"
  cp "$1"/backends/imgui_impl_sdl.h "$1"/backends/imgui_impl_opengl3.h "$1"/backends/imgui_impl_opengl3_loader.h \
    "$prefix/include/imgui/backends/" 2>/dev/null || true
}

with_package zlib build_zlib
with_package xz-utils build_xz
with_package libzip build_libzip
with_package freetype build_freetype
with_package libogg build_libogg
with_package libvorbis build_libvorbis
with_package bullet build_bullet
with_package libsdl2 build_libsdl2
with_package imgui build_imgui
[ "$mode" = deps ] && exit 0

# The packaged data comes from the native content tool, as in the desktop build (TILTWISE_NATIVE_PRESET picks
# which desktop build; the CI reuses its own).
native=${TILTWISE_NATIVE_PRESET:-release}
cmake --preset "$native" >/dev/null
cmake --build --preset "$native" -j "$jobs" --target packaged_data

export TILTWISE_WEB_PREFIX=$prefix TILTWISE_WEB_PACKAGED=$root/build/$native/packaged
# The preset names emscripten's toolchain file itself.
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs" --target tiltwise web_page
site=$root/build/web/site
echo "web: site in $site ($(du -sb "$site" | cut -f1) bytes)"
[ "$mode" = build ] && exit 0

exec python3 scripts/web_serve.py "$site" "${TILTWISE_WEB_PORT:-8600}"
