#!/usr/bin/env bash
# Builds everything and runs every test: the Release build with its CTest suite,
# then each extra stage in tools/stages (sanitizers, fuzzing, ...), in name order.
# Prints one closing line with the totals; exits non-zero if anything failed.
# Needs what 'tools/setup.sh --tests' installs.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QUORVEL_ROOT="$root"
export QUORVEL_JOBS="${QUORVEL_JOBS:-$(nproc)}"

passed=0
failed=0
status=0

# Runs ctest in a build directory and adds its counts to the totals.
run_ctest() {
    local dir="$1"; shift
    local log
    log="$(mktemp)"
    (cd "$dir" && ctest --output-on-failure -j "$QUORVEL_JOBS" "$@") 2>&1 | tee "$log"
    local line
    line="$(grep -E '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)"
    rm -f "$log"
    if [ -z "$line" ]; then
        echo "test.sh: ctest in $dir printed no result" >&2
        failed=$((failed + 1)); status=1
        return
    fi
    local nfail ntotal
    nfail="$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")"
    ntotal="$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")"
    passed=$((passed + ntotal - nfail))
    failed=$((failed + nfail))
    [ "$nfail" -eq 0 ] || status=1
}
export -f run_ctest 2>/dev/null || true

# shellcheck source-path=SCRIPTDIR source=lib/launcher.sh
source "$root/tools/lib/launcher.sh"

echo "== release build"
if cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
       -DQUORVEL_BUILD_TESTS=ON -DQUORVEL_BUILD_BENCHMARKS=ON "${quorvel_launcher[@]}" \
   && cmake --build "$root/build" -j "$QUORVEL_JOBS"; then
    echo "== release tests"
    run_ctest "$root/build"
else
    echo "test.sh: release build failed" >&2
    failed=$((failed + 1)); status=1
fi

# Extra stages: each is sourced so that it can call run_ctest and add to the totals.
for stage in "$root"/tools/stages/*.sh; do
    [ -e "$stage" ] || continue
    echo "== stage $(basename "$stage")"
    # shellcheck source=/dev/null
    if ! source "$stage"; then
        echo "test.sh: stage $(basename "$stage") failed" >&2
        failed=$((failed + 1)); status=1
    fi
done

echo
echo "total: $passed passed, $failed failed"
exit "$status"
