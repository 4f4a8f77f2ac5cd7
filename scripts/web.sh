#!/usr/bin/env bash
# The game in a browser. Installs what is missing (scripts/setup.sh: Debian's emscripten and Chromium among it),
# compiles the libraries from Debian's source packages with emscripten into a cache outside the tree (one build
# per package version, reused by later runs; TILTWISE_WEB_CACHE moves it), builds the site into build/web/site/
# and serves it on loopback.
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
# Exceptions are WebAssembly's own, not emulated through JavaScript, where every call that may throw is a
# round trip through a JavaScript wrapper; every C++ object must agree on it, so the prefix is named after it.
prefix=$cache/emscripten-$emver-wasm-eh
mkdir -p "$cache/src" "$prefix/include" "$prefix/lib" "$prefix/stamps"
# Optimised for size and speed alike; the game's own code is built the same way (the web preset).
libflags="-O2 -fwasm-exceptions"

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

# The libraries' own configure steps are mostly checks whose answers emscripten fixes in advance, run one
# after another: each library is compiled here from its sources with those answers, in parallel, through ccache
# when the machine has it. emcc starts Python for every file only to run clang with its flags: clang runs
# straight with those flags (the same objects).
cc="$(em-config LLVM_ROOT)/clang $(emcc --cflags $libflags)"
command -v ccache >/dev/null && cc="ccache $cc"

# Compiles sources (relative to the source tree, or absolute) in parallel into one archive in the prefix's lib folder.
#   compile_library NAME SRC "FLAGS" FILE...
compile_library() {
  local name=$1 src=$2 flags=$3 f obj objs=""
  shift 3
  {
    printf 'rule cc\n  command = %s $flags -c $in -o $out\n' "$cc"
    printf 'rule ar\n  command = rm -f $out && emar rcs $out $in\n'
    for f; do
      obj=obj/${f//\//_}.o
      [ "${f#/}" = "$f" ] && f=$src/$f
      printf 'build %s: cc %s\n  flags = %s\n' "$obj" "$f" "$libflags $flags"
      objs+=" $obj"
    done
    printf 'build lib%s.a: ar%s\n' "$name" "$objs"
  } >"$name.ninja"
  ninja -f "$name.ninja" -j "$jobs"
  cp "lib$name.a" "$prefix/lib/"
}

# zlib's build wants Windows resources that Debian's source leaves out.
build_zlib() {
  cp "$1/zconf.h.in" zconf.h
  compile_library z "$1" "-DHAVE_UNISTD_H -DHAVE_STDARG_H -I$PWD -I$1" \
    adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c inflate.c infback.c inftrees.c \
    inffast.c trees.c uncompr.c zutil.c
  cp zconf.h "$1/zlib.h" "$prefix/include/"
}

build_xz() {
  local d defs="-D_GNU_SOURCE -DHAVE_STDBOOL_H -DHAVE__BOOL -DHAVE_STDINT_H -DHAVE_INTTYPES_H -DHAVE_VISIBILITY=0"
  defs+=" -DHAVE_CHECK_CRC32 -DHAVE_CHECK_CRC64 -DHAVE_CHECK_SHA256 -DHAVE_DECODERS -DHAVE_ENCODERS"
  for d in ARM ARM64 ARMTHUMB DELTA IA64 LZMA1 LZMA2 POWERPC SPARC X86; do
    defs+=" -DHAVE_DECODER_$d -DHAVE_ENCODER_$d"
  done
  defs+=" -DHAVE_LZIP_DECODER -DHAVE_MF_BT2 -DHAVE_MF_BT3 -DHAVE_MF_BT4 -DHAVE_MF_HC3 -DHAVE_MF_HC4"
  defs+=" -DHAVE_CLOCK_GETTIME -DHAVE_CLOCK_MONOTONIC -DHAVE_PTHREAD_CONDATTR_SETCLOCK -DMYTHREAD_POSIX"
  defs+=" -DHAVE___BUILTIN_ASSUME_ALIGNED -DHAVE___BUILTIN_BSWAPXX -DHAVE_FUNC_ATTRIBUTE_CONSTRUCTOR"
  defs+=" -DTUKLIB_CPUCORES_SYSCONF -DTUKLIB_PHYSMEM_SYSCONF -DTUKLIB_SYMBOL_PREFIX=lzma_"
  defs+=" -DTUKLIB_FAST_UNALIGNED_ACCESS"
  for d in api common check lz rangecoder lzma delta simple; do
    defs+=" -I$1/src/liblzma/$d"
  done
  defs+=" -I$1/src/common"
  compile_library lzma "$1" "$defs" src/common/tuklib_cpucores.c src/common/tuklib_physmem.c \
    $(cd "$1" && ls src/liblzma/{check,common,delta,lz,lzma,rangecoder,simple}/*.c | grep -Ev '_tablegen\.c|_small\.c|microlzma')
  cp -r "$1/src/liblzma/api/lzma.h" "$1/src/liblzma/api/lzma" "$prefix/include/"
}

# libzip's configure writes its two headers and its error strings (from zip.h's comments).
build_libzip() {
  local ver d
  ver=$(awk '/^project\(libzip/{getline; print $2; exit}' "$1/CMakeLists.txt")
  {
    sed -e 's/@CMAKE_PROJECT_NAME@/libzip/;s/@CMAKE_PROJECT_VERSION@/'"$ver"'/' \
      -e 's/^#cmakedefine SIZEOF_OFF_T .*/#define SIZEOF_OFF_T 8/;s/^#cmakedefine SIZEOF_SIZE_T .*/#define SIZEOF_SIZE_T 4/' \
      $(for d in FILENO FSEEKO FTELLO LOCALTIME_R NULLABLE SNPRINTF STRCASECMP STRDUP STRTOLL STRTOULL STDBOOL_H \
        STRINGS_H UNISTD_H; do printf -- '-e s/^#cmakedefine\\(.HAVE_%s\\)$/#define\\1/ ' "$d"; done) \
      -e 's|^#cmakedefine \(.*\)|/* #undef \1 */|' "$1/cmake-config.h.in"
  } >config.h
  sed -e "s/\${libzip_VERSION}/$ver/;s/\${libzip_VERSION_MAJOR}/${ver%%.*}/" \
    -e "s/\${libzip_VERSION_MINOR}/$(echo "$ver" | cut -d. -f2)/;s/\${libzip_VERSION_PATCH}/${ver##*.}/" \
    -e 's/^#cmakedefine ZIP_STATIC/#define ZIP_STATIC/;s/\${ZIP_NULLABLE_DEFINES}//' \
    -e 's/\${LIBZIP_TYPES_INCLUDE}/#include <inttypes.h>/;s/\${ZIP_\(U*INT[0-9]*_T\)}/\L\1/' \
    "$1/cmake-zipconf.h.in" >zipconf.h
  awk 'BEGIN { print "#include \"zipint.h\"\n\nconst char * const _zip_err_str[] = {" }
    /^#define ZIP_ER_[A-Z_]+ [0-9]+[ \t]+\/\* [NSZ] / {
      text = $0; sub(/.*\/\* [NSZ] /, "", text); sub(/ *\*\/.*/, "", text)
      kind = $0; sub(/.*\/\* /, "", kind); kind = substr(kind, 1, 1)
      print "    \"" text "\","; types = types "    " kind ",\n"
    }
    END { printf "};\n\nconst int _zip_nerr_str = sizeof(_zip_err_str) / sizeof(_zip_err_str[0]);\n\n"
      printf "#define N ZIP_ET_NONE\n#define S ZIP_ET_SYS\n#define Z ZIP_ET_ZLIB\n\n"
      printf "const int _zip_err_type[] = {\n%s};\n", types }' "$1/lib/zip.h" >zip_err_str.c
  compile_library zip "$1" "-I$1/lib -I$PWD -I$prefix/include" "$PWD/zip_err_str.c" \
    $(cd "$1" && ls lib/zip_*.c | grep -Ev 'win32|windows|_uwp|crypto_|winzip_aes|source_winzip|bzip2|_xz|zstd')
  cp "$1/lib/zip.h" zipconf.h "$prefix/include/"
}

build_freetype() {
  mkdir -p include/freetype/config
  # The system's zlib: FreeType's own copy would clash with the one libzip links.
  sed 's|^/\* #define FT_CONFIG_OPTION_SYSTEM_ZLIB \*/|#define FT_CONFIG_OPTION_SYSTEM_ZLIB|' \
    "$1/include/freetype/config/ftoption.h" >include/freetype/config/ftoption.h
  sed 's/^#undef HAVE_UNISTD_H/#define HAVE_UNISTD_H 1/;s/^#undef HAVE_FCNTL_H/#define HAVE_FCNTL_H 1/' \
    "$1/builds/unix/ftconfig.h.in" >include/freetype/config/ftconfig.h
  compile_library freetype "$1" "-DFT2_BUILD_LIBRARY -fvisibility=hidden -I$PWD/include \
    -I$PWD/include/freetype/config -I$1/include -I$prefix/include" \
    src/autofit/autofit.c src/base/{ftbase,ftbbox,ftbdf,ftbitmap,ftcid,ftfstype,ftgasp,ftglyph,ftgxval,ftinit}.c \
    src/base/{ftmm,ftotval,ftpatent,ftpfr,ftstroke,ftsynth,fttype1,ftwinfnt,ftdebug}.c src/bdf/bdf.c \
    src/bzip2/ftbzip2.c src/cache/ftcache.c src/cff/cff.c src/cid/type1cid.c src/gzip/ftgzip.c src/lzw/ftlzw.c \
    src/pcf/pcf.c src/pfr/pfr.c src/psaux/psaux.c src/pshinter/pshinter.c src/psnames/psnames.c \
    src/raster/raster.c src/sdf/sdf.c src/sfnt/sfnt.c src/smooth/smooth.c src/svg/svg.c src/truetype/truetype.c \
    src/type1/type1.c src/type42/type42.c src/winfonts/winfnt.c builds/unix/ftsystem.c
  rm -rf "$prefix/include/freetype2"
  mkdir -p "$prefix/include/freetype2"
  cp -r "$1/include/"* "$prefix/include/freetype2/"
  cp include/freetype/config/ftoption.h "$prefix/include/freetype2/freetype/config/"
}

# libogg's configure step cannot size types under emscripten: the header it would write.
build_libogg() {
  mkdir -p ogg
  sed -e 's/@INCLUDE_INTTYPES_H@/1/;s/@INCLUDE_STDINT_H@/1/;s/@INCLUDE_SYS_TYPES_H@/1/' \
    -e 's/@SIZE16@/int16_t/;s/@USIZE16@/uint16_t/;s/@SIZE32@/int32_t/;s/@USIZE32@/uint32_t/' \
    -e 's/@SIZE64@/int64_t/;s/@USIZE64@/uint64_t/' "$1/include/ogg/config_types.h.in" >ogg/config_types.h
  compile_library ogg "$1" "-I$PWD -I$1/include" src/bitwise.c src/framing.c
  mkdir -p "$prefix/include/ogg"
  cp "$1/include/ogg/ogg.h" "$1/include/ogg/os_types.h" ogg/config_types.h "$prefix/include/ogg/"
}

build_libvorbis() {
  local flags="-I$1/include -I$1/lib -I$prefix/include"
  compile_library vorbis "$1" "$flags" lib/{mdct,smallft,block,envelope,window,lsp,lpc,analysis,synthesis,psy}.c \
    lib/{info,floor1,floor0,res0,mapping0,registry,codebook,sharedbook,lookup,bitrate}.c
  compile_library vorbisfile "$1" "$flags" lib/vorbisfile.c
  cp -r "$1/include/vorbis" "$prefix/include/"
}

build_bullet() {
  local lib
  for lib in LinearMath BulletCollision BulletDynamics; do
    compile_library "$lib" "$1" "-DBT_USE_EGL -DNO_OPENGL3 -I$1/src" $(cd "$1" && find "src/$lib" -name '*.cpp' | sort)
  done
  mkdir -p "$prefix/include/bullet"
  (cd "$1/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
}

# SDL's own configuration for emscripten, less the parts the game leaves out (audio goes through OpenAL; no
# threads, renderer, haptics, power, locale or URLs).
build_libsdl2() {
  local d files
  mkdir -p include
  {
    # All but its closing guard, which goes after the additions.
    grep -Ev 'SDL_AUDIO_DRIVER_|SDL_THREAD_PTHREAD|SDL_LOADSO_DLOPEN|SDL_POWER_EMSCRIPTEN' \
      "$1/include/SDL_config_emscripten.h" | tac | sed '0,/^#endif/{/^#endif/d}' | tac
    for d in HAVE_LIBC HAVE_FLOAT_H HAVE_STDDEF_H HAVE_STRCASESTR HAVE_POLL HAVE_O_CLOEXEC HAVE__EXIT HAVE_INDEX \
      HAVE_RINDEX HAVE_FOPEN64 SDL_AUDIO_DISABLED SDL_ATOMIC_DISABLED SDL_THREADS_DISABLED SDL_HAPTIC_DUMMY \
      SDL_LOADSO_DISABLED SDL_LOADSO_DUMMY SDL_LOCALE_DISABLED SDL_LOCALE_DUMMY SDL_MISC_DISABLED SDL_MISC_DUMMY \
      SDL_POWER_DISABLED SDL_RENDER_DISABLED SDL_VIDEO_DRIVER_DUMMY SDL_VIDEO_DRIVER_OFFSCREEN; do
      printf '#ifndef %s\n#define %s 1\n#endif\n' "$d" "$d"
    done
    echo '#endif'
  } >include/SDL_config.h
  files=$(cd "$1" && ls src/*.c src/{atomic,audio,cpuinfo,dynapi,events,file,haptic,hidapi,joystick,libm}/*.c \
    src/{locale,misc,power,render,sensor,stdlib,thread,timer,video}/*.c src/filesystem/emscripten/*.c \
    src/{haptic,locale,misc,loadso,sensor,video}/dummy/*.c src/joystick/emscripten/*.c src/thread/generic/*.c \
    src/timer/unix/*.c src/video/{emscripten,offscreen,yuv2rgb}/*.c)
  compile_library SDL2 "$1" "-I$PWD/include -I$1/include -idirafter $1/src/video/khronos" $files
  rm -rf "$prefix/include/SDL2"
  mkdir -p "$prefix/include/SDL2"
  cp "$1/include/"*.h "$prefix/include/SDL2/"
  cp include/SDL_config.h "$prefix/include/SDL2/"
}

# Dear ImGui ships no build of its own: the core and the two backends the game uses.
build_imgui() {
  compile_library imgui "$1" "-std=c++17 -I$1 -I$prefix/include/SDL2 -DIMGUI_IMPL_OPENGL_ES3" \
    imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp backends/imgui_impl_sdl.cpp \
    backends/imgui_impl_opengl3.cpp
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
# The preset names emscripten's toolchain file itself. ccache makes a rebuild of unchanged sources cheap.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # The sources that use the precompiled headers are cached too.
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
fi
cmake --preset web "${launcher[@]}" >/dev/null
cmake --build --preset web -j "$jobs" --target tiltwise web_page
site=$root/build/web/site
echo "web: site in $site ($(du -sb "$site" | cut -f1) bytes)"
[ "$mode" = build ] && exit 0

exec python3 scripts/web_serve.py "$site" "${TILTWISE_WEB_PORT:-8600}"
