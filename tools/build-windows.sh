#!/usr/bin/env bash
# Cross-builds the Windows x86-64 module with MinGW-w64 (Release):
#
#   tools/build-windows.sh [--tests] [build-dir]
#
# The bundle lands in <build-dir>/plugin/Quorvel_artefacts/Release/VST3/
# Quorvel.vst3, with the DLL at Contents/x86_64-win/Quorvel.vst3; build-dir
# defaults to build-win. With --tests, the Windows test programs are built
# too (tools/stages/40-windows.sh runs them under Wine).
# Needs what tools/setup-windows.sh installs (run by 'tools/setup.sh --tests'
# through tools/setup.d/windows.sh, or on its own after tools/setup.sh): the
# cross compilers and static libpng/libjpeg.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tests=OFF
build="$root/build-win"
for arg in "$@"; do
    case "$arg" in
        --tests) tests=ON ;;
        -*) echo "usage: $0 [--tests] [build-dir]" >&2; exit 2 ;;
        *) build="$arg" ;;
    esac
done

# shellcheck source-path=SCRIPTDIR source=lib/launcher.sh
source "$root/tools/lib/launcher.sh"

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DQUORVEL_BUILD_TESTS="$tests" \
    -DQUORVEL_BUILD_BENCHMARKS=OFF \
    "${quorvel_launcher[@]}"

jobs=(-j "${QUORVEL_JOBS:-$(nproc)}")
if [ "$tests" = ON ]; then
    cmake --build "$build" "${jobs[@]}"
else
    cmake --build "$build" "${jobs[@]}" --target Quorvel_VST3
fi

echo "built: $build/plugin/Quorvel_artefacts/Release/VST3/Quorvel.vst3"
