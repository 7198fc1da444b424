#!/usr/bin/env bash
# The mend of JUCE's VST3 client (framework/vst3-client.patch) is applied when
# the project is configured, or the configure stops. Each case configures the
# project (the plug-in alone) against a stand-in of the installed JUCE package
# whose VST3 client is the installed one, or that file changed as another
# revision of the framework might have it:
#
#   as installed        configures; build.ninja compiles the mended copy in the
#                       build folder and not the installed client
#   a mended line       stops, naming the hunk that does not apply
#   already mended      stops (the patch finds its own lines)
#   LF line ends        stops, naming every hunk
#
# A stopped configure leaves no mended copy and no build.ninja behind.
#
#   check_vst3_client_mend.sh <source dir> <scratch dir> <JUCE CMake dir> <JUCE modules dir>
set -euo pipefail

src="$1" work="$2" juce_dir="$3" modules="$4"
client="juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"

rm -rf "$work"
mkdir -p "$work"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# stand_in <name> <edit>: a JUCE package in $work/<name>/juce whose modules are
# the installed ones, but for a copy of juce_audio_plugin_client with <edit>
# (a command given the client's path) run on its VST3 client.
stand_in() {
    local name="$1" edit="$2"
    local root="$work/$name/juce"
    mkdir -p "$root/cmake" "$root/modules"
    for module in "$modules"/*; do
        ln -s "$module" "$root/modules/$(basename "$module")"
    done
    rm "$root/modules/juce_audio_plugin_client"
    cp -r "$modules/juce_audio_plugin_client" "$root/modules/"
    $edit "$root/modules/$client"

    for file in "$juce_dir"/*; do
        ln -s "$file" "$root/cmake/$(basename "$file")"
    done
    rm "$root/cmake/JUCEConfig.cmake"
    sed "s|\"$modules|\"$root/modules|g" "$juce_dir/JUCEConfig.cmake" > "$root/cmake/JUCEConfig.cmake"
    ! grep -q "\"$modules" "$root/cmake/JUCEConfig.cmake" \
        || fail "$name: the stand-in package still names the installed modules"
}

as_installed() { :; }
# setBusArrangements' answer to too many buses, as a revision that had already
# changed it would have it.
change_a_mended_line() {
    sed -i '/if (numIns > numInputBuses || numOuts > numOutputBuses)\r$/{n;s/return false;/return kResultFalse;/}' "$1"
}
already_mended() { patch --batch --silent --no-backup-if-mismatch "$1" "$src/framework/vst3-client.patch"; }
lf_line_ends() { sed -i 's/\r$//' "$1"; }

# configure <name>: configures the plug-in alone into $work/<name>/build;
# its output is in $work/<name>/configure.log. Fails as the configure does.
configure() {
    "${CMAKE:-cmake}" -S "$src" -B "$work/$1/build" -G Ninja \
        -DJUCE_DIR="$work/$1/juce/cmake" \
        -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCHMARKS=OFF \
        > "$work/$1/configure.log" 2>&1
}

mended_copy="framework/$client"

# Case: as installed.
stand_in installed as_installed
if configure installed; then
    build="$work/installed/build"
    [ -f "$build/$mended_copy" ] || fail "as installed: no mended copy at $mended_copy"
    cmp -s "$build/$mended_copy" "$work/installed/juce/modules/$client" \
        && fail "as installed: the copy is the client unmended"
    grep -q "^build [^:]*Quorvel_VST3[^:]*: [^ ]* $build/framework/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp " \
        "$build/build.ninja" || fail "as installed: the VST3 target does not compile the mended client"
    grep -q "^build .*: CXX_COMPILER[^ ]* $work/installed/juce/modules/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp " \
        "$build/build.ninja" && fail "as installed: the installed client is compiled as well"
else
    cat "$work/installed/configure.log"
    fail "as installed: the configure failed"
fi

# Cases where it stops: name, edit, what the configure must say of the hunks.
while IFS='|' read -r name edit says; do
    stand_in "$name" "$edit"
    if configure "$name"; then
        fail "$name: configured, with a client the patch was not written for"
        continue
    fi
    # CMake wraps the message's lines: read it as one line.
    log="$(tr -s ' \n' '  ' < "$work/$name/configure.log")"
    grep -q "Quorvel: could not mend the framework: [^ ]*/framework/vst3-client.patch does not apply to $work/$name/juce/modules/$client" <<< "$log" \
        || { echo "$log"; fail "$name: the configure did not say what could not be mended"; }
    grep -q -- "$says" <<< "$log" || { echo "$log"; fail "$name: the configure did not say '$says'"; }
    [ ! -e "$work/$name/build/$mended_copy" ] || fail "$name: a mended copy was left in the build folder"
    [ ! -e "$work/$name/build/build.ninja" ] || fail "$name: build.ninja was written"
done <<'CASES'
a-mended-line|change_a_mended_line|Hunk #3 FAILED at 3292. 1 out of 5 hunks FAILED
already-mended|already_mended|Reversed (or previously applied) patch detected! Skipping patch. 5 out of 5 hunks ignored
lf-line-ends|lf_line_ends|Hunk #1 FAILED at 199 (different line endings). .* 5 out of 5 hunks FAILED
CASES

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "VST3 client mend: applied to the installed client; the configure stops on three others"
