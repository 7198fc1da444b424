# Sanitizer stage, sourced by tools/test.sh after the release suite.
#
#  1. The whole test suite again, built with clang under AddressSanitizer (with
#     LeakSanitizer) and UndefinedBehaviorSanitizer in ./build-asan
#     (QUORVEL_ASAN_BUILD to use another directory): the test host built that
#     way loads the bundle built that way. Any report fails the test that
#     caused it.
#  2. The state fuzzer (tests/fuzz) for a bounded time, QUORVEL_FUZZ_SECONDS
#     (60 by default), from the committed seed corpus.
#
# Left out of step 1, because they cannot run under ASan:
#  - the valgrind leak check (label "leaks"): valgrind and ASan exclude each
#    other; LeakSanitizer covers the same ground here;
#  - Ardour's VST3 scanner: a foreign, uninstrumented program cannot load a
#    module that needs the ASan runtime.
# (The malloc-counting realtime check skips itself: ASan owns the allocator.)
#
# -O1 keeps the instrumented code fast enough for the audio tests and the
# fuzzer. JUCE links the module with --no-undefined, so everything is linked
# against the shared sanitizer runtime (found through an rpath), which the
# module then names as a dependency; the fuzzer alone links the static one.
#
# Sourced by tools/test.sh, which sets QUORVEL_ROOT, QUORVEL_JOBS, run_ctest and
# (tools/lib/launcher.sh) quorvel_launcher. Returns non-zero on any failure.

quorvel_sanitizer_stage() {
    local root="$QUORVEL_ROOT"
    local dir="${QUORVEL_ASAN_BUILD:-$root/build-asan}"
    local seconds="${QUORVEL_FUZZ_SECONDS:-60}"
    local started=$SECONDS

    local runtime
    runtime="$(dirname "$(clang -print-file-name=libclang_rt.asan-x86_64.so)")"
    local sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    # Coverage feedback for the fuzzer in all code it reaches: our state code and
    # JUCE's XML and number readers, not only the fuzz target itself.
    local flags="-O1 -gline-tables-only $sanitize -fsanitize=fuzzer-no-link -DNDEBUG"
    local link="$sanitize -shared-libsan -Wl,-rpath,$runtime"

    echo "-- sanitizer build in $dir"
    if ! cmake -S "$root" -B "$dir" -G Ninja "${quorvel_launcher[@]}" \
            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" \
            -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
            -DCMAKE_EXE_LINKER_FLAGS="$link" \
            -DCMAKE_SHARED_LINKER_FLAGS="$link" \
            -DCMAKE_MODULE_LINKER_FLAGS="$link" \
            -DQUORVEL_BUILD_BENCHMARKS=OFF \
            -DQUORVEL_BUILD_FUZZERS=ON >/dev/null \
       || ! cmake --build "$dir" -j "$QUORVEL_JOBS"; then
        echo "20-sanitizers: the sanitizer build failed" >&2
        return 1
    fi
    echo "-- sanitizer build: $((SECONDS - started)) s"

    local -x ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
    local -x UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

    local failed_before=$failed
    run_ctest "$dir" -LE leaks -E '^ArdourScanner\.'
    local ok=$(( failed == failed_before ))
    echo "-- sanitizer tests done: $((SECONDS - started)) s"

    # New inputs go to the build tree's corpus; the committed seeds stay as they are.
    local work="$dir/fuzz-state"
    rm -rf "$work/artifacts"
    mkdir -p "$work/corpus" "$work/artifacts"
    local log="$work/fuzz.log"
    echo "-- state fuzzer for $seconds s (log: $log)"
    "$dir/tests/fuzz/state_fuzzer" \
        -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -dict="$root/tests/fuzz/state.dict" -artifact_prefix="$work/artifacts/" \
        -print_final_stats=1 \
        "$work/corpus" "$root/tests/fuzz/corpus/state" >"$log" 2>&1
    local status=$?

    local runs rate
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
    if [ "$status" -eq 0 ] && [ -n "$runs" ] && [ -z "$(ls -A "$work/artifacts")" ]; then
        echo "-- state fuzzer: $runs inputs, $rate per second; $(ls "$work/corpus" | wc -l) inputs in $work/corpus"
        passed=$((passed + 1))
    else
        tail -n 80 "$log"
        echo "20-sanitizers: the state fuzzer failed (exit $status); its input is in $work/artifacts" >&2
        ok=0
    fi

    echo "-- sanitizer stage: $((SECONDS - started)) s"
    [ "$ok" -eq 1 ]
}

quorvel_sanitizer_stage
