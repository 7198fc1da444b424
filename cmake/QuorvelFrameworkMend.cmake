# JUCE's VST3 client, mended. The framework stays Debian's package, untouched:
# at configure time its client (juce_audio_plugin_client/VST3/
# juce_VST3_Wrapper.cpp) is copied into the build folder with
# framework/vst3-client.patch applied, and the plug-in compiles that copy in
# place of the installed file. The patch says what it mends and why.
#
#   quorvel_apply_patch(<source> <patch> <destination>)
#       writes <destination>: <source> with <patch> applied, every line of its
#       context as it stands (no fuzz); stops the configure, naming what could
#       not be applied, if it does not apply
#   quorvel_mend_vst3_client()
#       the mended client for whatever links juce_audio_plugin_client_VST3;
#       called from the directory that makes the plug-in's targets
#
# Nothing falls back to the installed client: a patch that does not apply (a
# different revision of the framework, say) ends the configure.
include_guard(GLOBAL)

# Where the mended copies go; cmake/QuorvelFrameworkWarnings.cmake treats the
# files here as the framework's own.
set(QUORVEL_MENDED_FRAMEWORK_DIR "${PROJECT_BINARY_DIR}/framework")

function(quorvel_apply_patch source patch destination)
    find_program(QUORVEL_PATCH_PROGRAM patch)
    if(NOT QUORVEL_PATCH_PROGRAM)
        message(FATAL_ERROR "Quorvel: mending ${source} needs the program 'patch' "
                            "(tools/setup.sh installs it)")
    endif()

    # Written beside the destination first, which is replaced only by a copy
    # that the whole patch was applied to (and only when it differs, so that a
    # new configure does not recompile it).
    get_filename_component(folder "${destination}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    set(work "${destination}.patching")
    file(REMOVE "${work}")
    execute_process(
        COMMAND "${QUORVEL_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch
                --reject-file=- "--output=${work}" "--input=${patch}" "${source}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE report
        ERROR_VARIABLE report)
    if(NOT status EQUAL 0)
        file(REMOVE "${work}" "${destination}")
        string(STRIP "${report}" report)
        message(FATAL_ERROR
            "Quorvel: could not mend the framework: ${patch} does not apply to ${source}, "
            "which is not the file it was written for. patch said:\n${report}\n"
            "The build does not go on with the file unmended.")
    endif()
    file(COPY_FILE "${work}" "${destination}" ONLY_IF_DIFFERENT)
    file(REMOVE "${work}")

    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}" "${patch}")
endfunction()

function(quorvel_mend_vst3_client)
    get_target_property(modules juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    if(NOT modules)
        message(FATAL_ERROR "Quorvel: could not mend the framework: JUCE's juce_audio_plugin_client has no module path")
    endif()
    set(client "${modules}/juce_audio_plugin_client")
    set(unit "${client}/juce_audio_plugin_client_VST3.cpp")
    set(copy "${QUORVEL_MENDED_FRAMEWORK_DIR}/juce_audio_plugin_client")

    get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(FIND sources "${unit}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "Quorvel: could not mend the framework: ${unit} is not among "
                            "juce_audio_plugin_client_VST3's sources (${sources})")
    endif()

    # The unit the plug-in compiles includes the client as "VST3/juce_VST3_Wrapper.cpp":
    # a copy of it beside the mended client includes that one. The client's own
    # includes of its neighbours ("../utility/...") still find the installed ones.
    configure_file("${unit}" "${copy}/juce_audio_plugin_client_VST3.cpp" COPYONLY)
    quorvel_apply_patch("${client}/VST3/juce_VST3_Wrapper.cpp"
                        "${PROJECT_SOURCE_DIR}/framework/vst3-client.patch"
                        "${copy}/VST3/juce_VST3_Wrapper.cpp")

    list(REMOVE_AT sources ${at})
    list(INSERT sources ${at} "${copy}/juce_audio_plugin_client_VST3.cpp")
    set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${sources})
    set_property(SOURCE "${copy}/juce_audio_plugin_client_VST3.cpp"
                 APPEND PROPERTY COMPILE_OPTIONS -iquote "${client}/VST3")
endfunction()
