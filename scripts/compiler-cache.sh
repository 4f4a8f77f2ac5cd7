# Sourced by the build scripts: compilers run through ccache, with its cache outside the tree, so a second run on
# the same machine (a new clone in the same place included) recompiles only what changed. Build folders configured
# before keep the launcher they were configured with.
if command -v ccache >/dev/null; then
  export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tiltwise/ccache}
  # Include paths under the tree are hashed relative to it (the build's own defines still name the folder).
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
  # The precompiled headers are rebuilt in every new build folder; their defines and time stamps may differ.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
