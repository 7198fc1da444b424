#!/usr/bin/env bash
# Installs the Debian packages Quorvel needs. Idempotent and non-interactive;
# run as root on Debian 12 (bookworm).
#
#   tools/setup.sh           what building the Linux plug-in needs
#                            (tools/build.sh)
#   tools/setup.sh --tests   that, plus everything the tests, the test stages
#                            and the benchmarks need (tools/test.sh,
#                            tools/bench.sh, tools/build-windows.sh), including
#                            each stage's own extras in tools/setup.d
set -euo pipefail

tests=0
for arg in "$@"; do
    case "$arg" in
        --tests) tests=1 ;;
        *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
    esac
done

if [ "$(id -u)" -ne 0 ]; then
    echo "setup.sh: run as root (it installs Debian packages)" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive

# Building the plug-in. The fonts and pictures it embeds are committed in
# resources/; the tests, the picture generator and the benchmarks are left out
# of tools/build.sh's configuration, so none of their packages is needed.
packages=(
    build-essential cmake ninja-build pkg-config
    # applies framework/vst3-client.patch to a copy of JUCE's VST3 client
    patch
    # JUCE 7.0.5 with its CMake package and juceaide (pulls in its -dev dependencies)
    juce-modules-source
)

if [ "$tests" -eq 1 ]; then
    packages+=(
        # every test stage builds several trees from the same sources
        ccache
        # tests, host tests and benchmarks
        googletest libgtest-dev libgmock-dev libbenchmark-dev
        xvfb xauth x11-utils libx11-dev libxtst-dev
        valgrind
        # clang with its sanitizer and fuzzer runtimes
        clang libclang-rt-14-dev
        # Ardour's VST3 scanner, one of the real hosts the module is checked in
        ardour
        # the system's copy of the fonts the window embeds from resources/
        fonts-lato
        python3
    )
fi

apt-get update -qq
apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null

if [ "$tests" -eq 1 ]; then
    # Every stage may add the packages it alone needs.
    here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
    for extra in "$here"/setup.d/*.sh; do
        [ -e "$extra" ] || continue
        bash "$extra"
    done
    echo "setup.sh: the packages for building and testing are present"
else
    echo "setup.sh: the packages for building the plug-in are present (tools/setup.sh --tests adds the tests')"
fi
