#!/usr/bin/env bash
# The Windows stage's needs: the MinGW-w64 cross compilers, Wine, pefile, and
# static libpng and libjpeg for Windows in /opt/quorvel-mingw (built once from
# Debian's source packages; later runs find them there and return at once).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bash "$here/../setup-windows.sh"
