# Sourced by the build scripts: compilers run through ccache, with its cache outside the tree, so a second run on
# the same machine (or a new clone of the same tree) recompiles only what changed. Build folders configured before
# keep the launcher they were configured with.
if command -v ccache >/dev/null; then
  export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tiltwise/ccache}
  # Paths under the tree are hashed relative to it, so every clone shares the cache.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
  # The precompiled headers are rebuilt in every new build folder; their defines and time stamps may differ.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
