#!/usr/bin/env bash
# Prepares a Debian 12 machine for the Windows (x86-64) cross build of the
# plug-in and for running its Windows tests under Wine.
#
#   tools/setup-windows.sh [PREFIX [SRC_CACHE]]
#
#   PREFIX     where the static Windows builds of libpng and libjpeg are
#              installed (lib/, include/); default /opt/quorvel-mingw, where
#              the toolchain file looks for them
#   SRC_CACHE  where the Debian source packages are fetched, unpacked and
#              built; default /var/cache/quorvel-mingw-src
#
# Runs as root (apt-get) after 'apt-get update', non-interactively. Every
# step is skipped when its result is already there, so running it again is
# quick. Set QUORVEL_SKIP_APT=1 to leave the packages alone (for example
# when re-running without root once they are installed).
#
# Why the libraries are built here: Debian's JUCE is packaged without its
# bundled zlib, libpng and libjpeg, and JUCE's image loaders need all three.
# zlib comes ready-made from libz-mingw-w64-dev (link its libz.a by path);
# libpng and libjpeg-turbo are built from Debian's own source packages as
# static libraries for x86_64-w64-mingw32.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/.." && pwd)"
toolchain="$repo/cmake/mingw-w64-x86_64.cmake"

prefix="${1:-/opt/quorvel-mingw}"
cache="${2:-/var/cache/quorvel-mingw-src}"
mkdir -p "$prefix" "$cache"
prefix="$(cd "$prefix" && pwd)"
cache="$(cd "$cache" && pwd)"

export DEBIAN_FRONTEND=noninteractive

log() { printf 'setup-windows: %s\n' "$*"; }

packages=(
    g++-mingw-w64-x86-64-posix   # cross compilers, posix thread model
    gcc-mingw-w64-x86-64-posix
    binutils-mingw-w64-x86-64    # windres, objdump, ar
    mingw-w64-x86-64-dev         # Windows headers and import libraries
    libz-mingw-w64-dev           # static zlib for MinGW (libz.a)
    wine                         # /usr/bin/wine launcher
    wine64                       # the 64-bit loader it starts
    python3-pefile               # reading the DLL's exports and resources
    dpkg-dev                     # dpkg-source, used by apt-get source
    cmake
    ninja-build
)

# --- packages ---------------------------------------------------------------
if [[ "${QUORVEL_SKIP_APT:-0}" != 1 ]]; then
    missing=()
    for p in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
            missing+=("$p")
        fi
    done
    if ((${#missing[@]})); then
        log "installing ${missing[*]}"
        if ! apt-get install -y --no-install-recommends "${missing[@]}"; then
            log "install failed; refreshing the package lists and retrying"
            apt-get update
            apt-get install -y --no-install-recommends "${missing[@]}"
        fi
    else
        log "packages already installed"
    fi
fi

for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix \
            x86_64-w64-mingw32-windres cmake wine; do
    command -v "$tool" >/dev/null || { log "missing $tool"; exit 1; }
done
zlib_a=/usr/x86_64-w64-mingw32/lib/libz.a
[[ -f "$zlib_a" ]] || { log "missing $zlib_a (libz-mingw-w64-dev)"; exit 1; }

# --- static libpng and libjpeg ----------------------------------------------
have_deps() {
    local f
    for f in lib/libpng16.a lib/libjpeg.a include/png.h include/pngconf.h \
             include/pnglibconf.h include/jpeglib.h include/jconfig.h \
             include/jmorecfg.h include/jerror.h include/jpegint.h; do
        [[ -f "$prefix/$f" ]] || return 1
    done
}

if have_deps; then
    log "libpng and libjpeg already in $prefix"
    exit 0
fi

# Debian's source packages need a deb-src entry. Add one for this release on
# the mirror that the machine already uses, unless one is configured.
# shellcheck disable=SC1091
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
# shellcheck disable=SC2012  # the names are Debian source directories
src_of() { local d; d="$(ls -d "$cache/$1"-[0-9]*/ 2>/dev/null | head -n 1)"; echo "${d%/}"; }

if [[ -z "$(src_of libpng1.6)" || -z "$(src_of libjpeg-turbo)" ]]; then
    # shellcheck disable=SC2016  # $(SITE) is apt's own field syntax
    if [[ -z "$(apt-get indextargets --format '$(SITE)' 'Identifier: Sources' "Codename: $codename")" ]]; then
        # shellcheck disable=SC2016
        mirror="$(apt-get indextargets --format '$(SITE)' 'Identifier: Packages' "Codename: $codename" | head -n 1)"
        mirror="${mirror:-http://deb.debian.org/debian}"
        list=/etc/apt/sources.list.d/quorvel-deb-src.sources
        log "adding deb-src for $codename on $mirror ($list)"
        {
            echo "Types: deb-src"
            echo "URIs: $mirror"
            echo "Suites: $codename"
            echo "Components: main"
            if [[ -f /usr/share/keyrings/debian-archive-keyring.gpg ]]; then
                echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
            fi
        } > "$list"
    fi
    if ! apt-cache showsrc libpng1.6 2>/dev/null | grep -q '^Package:'; then
        log "fetching the source package lists"
        apt-get update
    fi
    log "fetching libpng1.6 and libjpeg-turbo sources into $cache"
    (cd "$cache" && apt-get source -q -o APT::Sandbox::User=root libpng1.6 libjpeg-turbo)
fi
png_src="$(src_of libpng1.6)"
jpeg_src="$(src_of libjpeg-turbo)"
[[ -n "$png_src" && -n "$jpeg_src" ]] || { log "source packages not unpacked in $cache"; exit 1; }

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
jobs="$(nproc)"

common=(
    "${generator[@]}"
    -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
    -Wno-dev
)

log "building libpng from $png_src"
rm -rf "$cache/build-png"
cmake -S "$png_src" -B "$cache/build-png" "${common[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DZLIB_LIBRARY="$zlib_a" -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include \
    -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
    > "$cache/build-png.log"
cmake --build "$cache/build-png" -j "$jobs" >> "$cache/build-png.log"
cmake --install "$cache/build-png" >> "$cache/build-png.log"

log "building libjpeg from $jpeg_src"
rm -rf "$cache/build-jpeg"
# SIMD would need nasm; the plug-in decodes a few small pictures at most.
cmake -S "$jpeg_src" -B "$cache/build-jpeg" "${common[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_SIMD=OFF -DWITH_JAVA=OFF \
    > "$cache/build-jpeg.log"
# Only the library: its tools and tests are not needed.
cmake --build "$cache/build-jpeg" -j "$jobs" --target jpeg-static >> "$cache/build-jpeg.log"

mkdir -p "$prefix/lib" "$prefix/include"
install -m 644 "$cache/build-jpeg/libjpeg.a" "$prefix/lib/"
install -m 644 "$jpeg_src/jpeglib.h" "$jpeg_src/jmorecfg.h" "$jpeg_src/jerror.h" \
    "$prefix/include/"
# JUCE defines JPEG_INTERNALS before including jpeglib.h, which then wants
# jpegint.h; libjpeg-turbo does not install it.
install -m 644 "$jpeg_src/jpegint.h" "$prefix/include/"
# The Windows jconfig.h leaves out its 'boolean' typedef once <rpcndr.h> has
# been read, as it always has in JUCE, which includes the header inside a
# namespace of its own and then names that namespace's 'boolean'. Keep the
# typedef for C++: it names the same type as rpcndr.h's.
sed 's|^#ifndef __RPCNDR_H__\(.*\)$|#if !defined(__RPCNDR_H__) \|\| defined(__cplusplus)\1|' \
    "$cache/build-jpeg/jconfig.h" > "$prefix/include/jconfig.h"
grep -q 'defined(__cplusplus)' "$prefix/include/jconfig.h" \
    || { log "could not adjust jconfig.h"; exit 1; }

have_deps || { log "libraries missing from $prefix after the build"; exit 1; }
{
    echo "libpng: $(basename "$png_src")"
    echo "libjpeg-turbo: $(basename "$jpeg_src")"
    echo "zlib: $zlib_a"
} > "$prefix/VERSIONS"
log "done: $prefix"
