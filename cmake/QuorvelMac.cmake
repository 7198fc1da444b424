# What the macOS build adds to the project (included from plugin/CMakeLists.txt
# on Apple only; the top-level CMakeLists.txt sets the architecture, x86_64,
# and the oldest macOS, 10.11, before project()):
#
#   QUORVEL_BUNDLE_ID            the bundle identifier handed to juce_add_plugin
#   QUORVEL_CODESIGN_IDENTITY    the signing identity (cache; empty: not signed)
#   quorvel_mac_bundle_setup(<plugin>)
#                                exports and signing of <plugin>_VST3, the
#                                bundle that juce_add_plugin made
#
# Not built or run on Debian: there is no macOS SDK or linker there.
include_guard(GLOBAL)

# Reverse-domain, from the maker's and the plug-in's names. Written out rather
# than left to JUCE, whose default is com.<COMPANY_NAME>.<CMake target>, here
# com.Vexo.Quorvel.
set(QUORVEL_BUNDLE_ID "com.vexo.quorvel")

# codesign's -s argument: a certificate's name as the keychain shows it (for
# example "Developer ID Application: ..."), its SHA-1 hash, or "-" for an
# ad-hoc signature.
set(QUORVEL_CODESIGN_IDENTITY "$ENV{QUORVEL_CODESIGN_IDENTITY}" CACHE STRING
    "Code-signing identity for the macOS bundle (codesign -s); empty leaves the bundle unsigned")

function(quorvel_mac_bundle_setup plugin)
    set(target ${plugin}_VST3)

    # Only the VST3 entry points leave the bundle, as on Linux: JUCE's
    # GetPluginFactory, bundleEntry and bundleExit, with Mach-O's leading
    # underscore (plugin/vst3-exports-macos.txt).
    set(exports "${PROJECT_SOURCE_DIR}/plugin/vst3-exports-macos.txt")
    target_link_options(${target} PRIVATE "LINKER:-exported_symbols_list,${exports}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${exports}")

    if(NOT CMAKE_OSX_ARCHITECTURES STREQUAL "x86_64")
        message(WARNING "Quorvel: the macOS bundle is meant for x86_64 only, "
                        "CMAKE_OSX_ARCHITECTURES is '${CMAKE_OSX_ARCHITECTURES}'")
    endif()

    get_target_property(bundle_id ${plugin} JUCE_BUNDLE_ID)
    if(QUORVEL_CODESIGN_IDENTITY STREQUAL "")
        # Xcode would otherwise sign by its own defaults ("Sign to Run Locally").
        if(CMAKE_GENERATOR STREQUAL "Xcode")
            set_target_properties(${target} PROPERTIES XCODE_ATTRIBUTE_CODE_SIGNING_ALLOWED NO)
        endif()
        set(signing "not code-signed by this build (set QUORVEL_CODESIGN_IDENTITY to sign it)")
    elseif(CMAKE_GENERATOR STREQUAL "Xcode")
        # Xcode signs after the post-build commands; let it use the identity.
        set_target_properties(${target} PROPERTIES
            XCODE_ATTRIBUTE_CODE_SIGN_IDENTITY "${QUORVEL_CODESIGN_IDENTITY}"
            XCODE_ATTRIBUTE_CODE_SIGN_STYLE Manual)
        set(signing "signed by Xcode as '${QUORVEL_CODESIGN_IDENTITY}'")
    else()
        find_program(QUORVEL_CODESIGN codesign REQUIRED)
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND "${QUORVEL_CODESIGN}" --force --sign "${QUORVEL_CODESIGN_IDENTITY}"
                    "$<TARGET_BUNDLE_DIR:${target}>"
            VERBATIM)
        set(signing "signed after linking as '${QUORVEL_CODESIGN_IDENTITY}'")
    endif()

    message(STATUS "Quorvel: macOS bundle ${bundle_id} for ${CMAKE_OSX_ARCHITECTURES}, "
                   "macOS ${CMAKE_OSX_DEPLOYMENT_TARGET} and later, ${signing}")
endfunction()
