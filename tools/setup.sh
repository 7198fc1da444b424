#!/usr/bin/env bash
# Installs every Debian package that building and testing Quorvel needs.
# Idempotent and non-interactive; run as root on Debian 12 (bookworm).
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    echo "setup.sh: run as root (it installs Debian packages)" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive

packages=(
    # build
    build-essential cmake ninja-build ccache pkg-config
    # JUCE 7.0.5 with its CMake package and juceaide (pulls in its -dev dependencies)
    juce-modules-source
    # tests, host tests and benchmarks
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-utils libx11-dev libxtst-dev
    valgrind
    # clang with its sanitizer and fuzzer runtimes
    clang libclang-rt-14-dev
    # Ardour's VST3 scanner, one of the real hosts the module is checked in
    ardour
    # the fonts the window embeds
    fonts-lato
    python3
)

apt-get update -qq
apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null

# Every stage may add the packages it alone needs.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for extra in "$here"/setup.d/*.sh; do
    [ -e "$extra" ] || continue
    bash "$extra"
done

echo "setup.sh: all packages present"
