#!/bin/sh
# The Windows build's CMAKE_CROSSCOMPILING_EMULATOR: runs a Windows program
# under Wine in the build's own prefix, without Wine's debug output.
#
#   wine-run.sh PREFIX program.exe [arguments...]
#   wine-run.sh PREFIX --prepare     create the prefix and start its server
#
# Wine starts its service processes (services.exe, winedevice.exe, ...) with
# the first program that finds no server running, and they inherit that
# program's output. Under CTest that output is a pipe, and CTest (and its
# GoogleTest discovery, with a 5 s limit) waits until every holder of the pipe
# has gone. So the server is started here, kept for a while after the last
# program (QUORVEL_WINE_PERSIST seconds, default 60), and the services are
# started with it, detached from any program's output.
set -u
[ $# -ge 2 ] || { echo "usage: $0 PREFIX (--prepare | program [arguments...])" >&2; exit 2; }

WINEPREFIX="$1"
shift
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"

# Exits with 0 only when it started a new server.
if wineserver "-p${QUORVEL_WINE_PERSIST:-60}" </dev/null >/dev/null 2>&1; then
    wineboot -i </dev/null >/dev/null 2>&1
fi

if [ "$1" = --prepare ]; then
    exit 0
fi
exec wine "$@"
