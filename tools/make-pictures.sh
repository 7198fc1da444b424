#!/usr/bin/env bash
# Rebuilds the picture generator and redraws resources/label.png, graph_bg.png
# and plastic_wrap.png from the Lato fonts in resources/. The pictures are
# committed; the test suite checks that the generator still gives the same bytes.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-pictures}"

cmake -S "$root/tools/pictures" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
"$build/quorvel_pictures" "$root/resources" "$root/resources"
ls -l "$root/resources/"*.png
