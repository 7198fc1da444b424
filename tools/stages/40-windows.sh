# Sourced by tools/test.sh. The Windows module, cross-built with MinGW-w64
# into build-win (or $QUORVEL_WINDOWS_BUILD) together with the tests that
# Windows runs, and those tests run under Wine: the module's PE facts, the
# core tests, the factory probe and the JUCE host's tests against the DLL,
# and (once the plug-in has its editor) a screenshot of its window.
#
# The test programs share one Wine prefix in the build tree, run through
# cmake/wine-run.sh. Its server and Wine's service processes are started
# before CTest, so that neither the creation of a new prefix nor the services'
# start-up counts against GoogleTest's 5 s discovery limit; they are ended
# when the tests are done.

quorvel_windows_stage() {
    local build="${QUORVEL_WINDOWS_BUILD:-$QUORVEL_ROOT/build-win}"
    local started=$SECONDS

    if ! bash "$QUORVEL_ROOT/tools/build-windows.sh" --tests "$build"; then
        echo "40-windows: the Windows build failed" >&2
        return 1
    fi
    echo "40-windows: built in $((SECONDS - started)) s"

    local prefix="$build/wineprefix"
    local DISPLAY
    unset DISPLAY
    if ! "$QUORVEL_ROOT/cmake/wine-run.sh" "$prefix" --prepare; then
        echo "40-windows: could not prepare the Wine prefix $prefix" >&2
        return 1
    fi
    echo "40-windows: Wine prefix ready after $((SECONDS - started)) s"

    local before_tests=$SECONDS
    run_ctest "$build"

    WINEPREFIX="$prefix" wineserver -k 2>/dev/null
    WINEPREFIX="$prefix" wineserver -w 2>/dev/null
    echo "40-windows: tests ran in $((SECONDS - before_tests)) s; stage took $((SECONDS - started)) s"
}

quorvel_windows_stage
