#!/usr/bin/env bash
# Builds the plug-in (Release) and, with --install, copies the bundle into
# ~/.vst3, where Linux VST3 hosts look for it. Needs only what tools/setup.sh
# (without --tests) installs: the tests and benchmarks are left out of the
# configuration (tools/test.sh turns them back on in the same build folder).
#   tools/build.sh [--install] [build-dir]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
install=0
build="$root/build"
for arg in "$@"; do
    case "$arg" in
        --install) install=1 ;;
        *) build="$arg" ;;
    esac
done

# shellcheck source-path=SCRIPTDIR source=lib/launcher.sh
source "$root/tools/lib/launcher.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCHMARKS=OFF "${quorvel_launcher[@]}"
cmake --build "$build" --target Quorvel_VST3

bundle="$build/plugin/Quorvel_artefacts/Release/VST3/Quorvel.vst3"
echo "built: $bundle"

if [ "$install" -eq 1 ]; then
    mkdir -p "$HOME/.vst3"
    rm -rf "$HOME/.vst3/Quorvel.vst3"
    cp -R "$bundle" "$HOME/.vst3/"
    echo "installed: $HOME/.vst3/Quorvel.vst3"
fi
