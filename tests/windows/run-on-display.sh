#!/bin/sh
# Runs a Windows program under Wine on an Xvfb display of its own:
#
#   run-on-display.sh WINEPREFIX program.exe [arguments...]
#
# The prefix must be one that only runs with a display: Wine's desktop process
# keeps the display (or the lack of one) that its prefix first started with,
# so the prefix that the other Windows tests use, without a display, cannot
# open windows. Wine's processes in this prefix are ended before Xvfb goes.
set -u
WINEPREFIX="$1"
shift
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
exec xvfb-run -a -s "-screen 0 1280x800x24" \
    sh -c 'wine "$@"; status=$?; wineserver -k; wineserver -w; exit $status' run-on-display "$@"
