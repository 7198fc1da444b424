#!/usr/bin/env bash
# Builds the benchmarks (Release, in ./build like tools/test.sh) and runs them:
#  - processBlock: Google Benchmark's table and then a summary: ns per stereo
#    sample pair and per mono sample, the real-time factor at 44.1 kHz, the bare
#    maths floor and the ratio of the two;
#  - the window: ms per full repaint and the share of one core at 62.5 frames a
#    second, every frame checked against a plain reference render.
# Extra arguments go to the processBlock benchmark, e.g.
# --benchmark_filter=Stereo. Pin it to one core for steadier figures:
#   taskset -c 2 tools/bench.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUORVEL_BENCH_BUILD:-$root/build}"

# shellcheck source-path=SCRIPTDIR source=lib/launcher.sh
source "$root/tools/lib/launcher.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_BENCHMARKS=ON "${quorvel_launcher[@]}" >/dev/null
cmake --build "$build" --target quorvel_bench quorvel_window_bench

"$build/bench/quorvel_bench" "$@"
echo
"$build/bench/quorvel_window_bench"
