#!/usr/bin/env bash
# The macOS bundle's build settings, read from a macOS configure of the
# project. Debian has no macOS SDK or linker, so nothing is compiled: a
# stand-in toolchain (clang aimed at x86_64-apple-macos, empty framework
# folders for JUCE's find_library calls) lets CMake and JUCE configure the
# project as on a Mac, and the generated Info.plist and build.ninja are checked:
#
#   - the bundle identifier in Info.plist is com.vexo.quorvel;
#   - the bundle is linked for x86_64 with macOS 10.11 as its oldest system;
#   - its link exports only what JUCE's VST3 client exports on macOS, read
#     here from the client's own source;
#   - without a signing identity nothing signs it, and the configure says so;
#     with one (from the environment), codesign runs on the whole bundle after
#     JUCE's last post-build step;
#   - the tests and benchmarks are left out;
#   - the bundle compiles JUCE's VST3 client as mended in the build folder
#     (framework/vst3-client.patch), not the installed one.
#
#   check_macos_config.sh <source dir> <scratch dir> <JUCE CMake dir> <JUCE modules dir>
set -euo pipefail

src="$1" work="$2" juce_dir="$3" modules="$4"

if ! command -v clang >/dev/null 2>&1; then
    echo "no clang: skipped"
    exit 77
fi

rm -rf "$work"
mkdir -p "$work/Frameworks" "$work/bin"
for f in Accelerate AudioToolbox AudioUnit AVFoundation AVKit Cocoa CoreAudio CoreAudioKit \
         CoreMedia CoreMIDI DiscRecording Foundation IOKit Metal MetalKit OpenGL QuartzCore WebKit; do
    mkdir -p "$work/Frameworks/$f.framework"
done
# Stands in for Apple's codesign, which only has to be found.
printf '#!/bin/sh\nexit 0\n' > "$work/bin/codesign"
chmod +x "$work/bin/codesign"

cat > "$work/toolchain.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET x86_64-apple-macos10.11)
set(CMAKE_CXX_COMPILER_TARGET x86_64-apple-macos10.11)
# No Mach-O linker: skip the test programs' link.
set(CMAKE_C_COMPILER_WORKS TRUE)
set(CMAKE_CXX_COMPILER_WORKS TRUE)
set(CMAKE_FRAMEWORK_PATH "$work/Frameworks")
set(JUCE_DIR "$juce_dir")
TOOLCHAIN

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# What JUCE's VST3 client exports on macOS: the JUCE_EXPORTED_FUNCTION
# definitions of its JUCE_MAC branch, and GetPluginFactory.
wrapper="$modules/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
# (The file has CRLF line ends.)
expected_exports="$( {
    tr -d '\r' < "$wrapper" | sed -n '/^#elif JUCE_MAC$/,/^#endif/p' \
        | sed -n 's/^ *JUCE_EXPORTED_FUNCTION [a-z]* \([A-Za-z_]*\) *(.*)$/\1/p'
    grep -q 'extern "C" SMTG_EXPORT_SYMBOL IPluginFactory\* PLUGIN_API GetPluginFactory()' "$wrapper" \
        && echo GetPluginFactory
} | sed 's/^/_/' | sort -u)"

# configure <name> [env assignments...]: configures into $work/<name>.
configure() {
    local name="$1"; shift
    env PATH="$work/bin:$PATH" "$@" "${CMAKE:-cmake}" -S "$src" -B "$work/$name" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
        -DCMAKE_HOST_APPLE=ON \
        -DCMAKE_BUILD_TYPE=Release > "$work/$name.log" 2>&1 \
        || { cat "$work/$name.log"; fail "$name: configure failed"; return 1; }
}

# The bundle's link statement and its variables in build.ninja.
bundle_link() {
    sed -n '/^build plugin\/Quorvel_artefacts\/Release\/VST3\/Quorvel\.vst3\/Contents\/MacOS\/Quorvel:/,/^$/p' \
        "$work/$1/build.ninja"
}

if configure unsigned QUORVEL_CODESIGN_IDENTITY=; then
    plist="$work/unsigned/plugin/Quorvel_artefacts/Release/VST3/Quorvel.vst3/Contents/Info.plist"
    id="$(sed -n '/<key>CFBundleIdentifier<\/key>/{n;s/.*<string>\(.*\)<\/string>.*/\1/p}' "$plist")"
    [ "$id" = "com.vexo.quorvel" ] || fail "bundle identifier '$id'"

    link="$(bundle_link unsigned)"
    [ -n "$link" ] || fail "no link statement for the bundle"
    grep -q '^  ARCH_FLAGS = -arch x86_64 -mmacosx-version-min=10\.11$' <<< "$link" \
        || fail "architecture and oldest macOS: $(grep ARCH_FLAGS <<< "$link")"

    list="$(sed -n 's/^  LINK_FLAGS = .*-exported_symbols_list -Xlinker \([^ ]*\).*/\1/p' <<< "$link")"
    if [ -z "$list" ] || [ ! -f "$list" ]; then
        fail "no exported-symbols list on the bundle's link: $(grep LINK_FLAGS <<< "$link")"
    elif [ "$(sort -u "$list")" != "$expected_exports" ]; then
        fail "exported symbols $(tr '\n' ' ' < "$list")against JUCE's $(tr '\n' ' ' <<< "$expected_exports")"
    fi

    ! grep -q -- '--sign' <<< "$link" || fail "unsigned configure signs the bundle"
    grep -q -- '-- Quorvel: macOS bundle com.vexo.quorvel for x86_64, macOS 10.11 and later, not code-signed' \
        "$work/unsigned.log" || fail "configure output does not say the bundle stays unsigned"

    client_unit="juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp"
    grep -q "^build [^:]*Quorvel_VST3[^:]*: [^ ]* $work/unsigned/framework/$client_unit " "$work/unsigned/build.ninja" \
        || fail "the bundle does not compile the mended VST3 client"
    ! grep -q "^build .*: CXX_COMPILER[^ ]* $modules/$client_unit " "$work/unsigned/build.ninja" \
        || fail "the bundle compiles the installed VST3 client"

    grep -q '^QUORVEL_BUILD_TESTS:BOOL=OFF$' "$work/unsigned/CMakeCache.txt" || fail "tests not left out"
    grep -q '^QUORVEL_BUILD_BENCHMARKS:BOOL=OFF$' "$work/unsigned/CMakeCache.txt" || fail "benchmarks not left out"
fi

identity="Developer ID Application: Vexo (A1B2C3D4E5)"
if configure signed QUORVEL_CODESIGN_IDENTITY="$identity"; then
    post="$(bundle_link signed | sed -n 's/^  POST_BUILD = //p')"
    # The signature covers what is in the bundle, so signing comes last.
    last="${post##*&& }"
    expected="$work/bin/codesign --force --sign \"$identity\" $work/signed/plugin/Quorvel_artefacts/Release/VST3/Quorvel.vst3"
    [ "$last" = "$expected" ] || fail "last post-build step '$last', expected '$expected'"
    grep -q -- "-- Quorvel: macOS bundle .* signed after linking as '$identity'" "$work/signed.log" \
        || fail "configure output does not name the identity"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "macOS configure: identifier, architecture, oldest macOS, exports, signing and the mended VST3 client as expected"
