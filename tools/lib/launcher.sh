# shellcheck shell=bash disable=SC2034  # quorvel_launcher is for the sourcing script
# Sourced (never run) by the scripts that configure a CMake build: tools/build.sh,
# tools/build-windows.sh, tools/bench.sh and tools/test.sh, whose stages in
# tools/stages use what it sets.
#
#   quorvel_launcher   CMake arguments that put ccache in front of the C and C++
#                      compilers when ccache is installed; empty otherwise
#   CCACHE_BASEDIR     the checkout's root unless already set, so that ccache
#                      keys on paths relative to it and a second checkout or
#                      worktree of the same sources hits the same cache entries
quorvel_launcher=()
if command -v ccache >/dev/null 2>&1; then
    quorvel_launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
fi
