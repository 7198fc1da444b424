# The framework's own source files compile without warnings.
#
# JUCE's CMake targets add its module sources (/usr/share/juce/modules/juce_*/
# juce_*.cpp, the VST3 wrapper, ...) to every target that links a module, where
# they are compiled with that target's flags, juce_recommended_warning_flags
# included. GCC 12 then prints pages of warnings about JUCE's own code (such as
# -Wdangling-pointer in juce_ListenerList.h) that bury any of ours. Those files,
# and any other file under JUCE's module folder that a target compiles (the
# VST3 SDK's), alone get -w. Our sources keep every warning, including any that a JUCE
# header gives while compiling them: those are about how we use the framework.
#
# quorvel_quiet_framework_sources() is called once, at the end of the top-level
# CMakeLists.txt, when every target exists; it covers the targets of every
# directory of the project, so new test programs are covered as well.
include_guard(GLOBAL)

function(_quorvel_directory_targets directory out)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        _quorvel_directory_targets("${subdirectory}" more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(quorvel_quiet_framework_sources)
    get_target_property(juce_modules juce_core INTERFACE_JUCE_MODULE_PATH)

    _quorvel_directory_targets("${PROJECT_SOURCE_DIR}" targets)

    # The framework's interface libraries (juce_core, ..., juce_audio_plugin_client_VST3)
    # are made by find_package(JUCE) in the top directory; their sources are the
    # framework's.
    set(framework_sources)
    set(compiled_targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            if(target MATCHES "^juce_")
                get_target_property(sources ${target} INTERFACE_SOURCES)
                if(sources)
                    list(APPEND framework_sources ${sources})
                endif()
            endif()
        elseif(NOT type STREQUAL "UTILITY")
            list(APPEND compiled_targets ${target})
            # Framework files a target names itself (the VST3 SDK's for the factory probe).
            get_target_property(sources ${target} SOURCES)
            if(sources)
                list(APPEND framework_sources ${sources})
            endif()
        endif()
    endforeach()

    # (QUORVEL_MENDED_FRAMEWORK_DIR: the framework files that the build mends,
    # cmake/QuorvelFrameworkMend.cmake.)
    list(FILTER framework_sources INCLUDE REGEX "^(${juce_modules}|${QUORVEL_MENDED_FRAMEWORK_DIR})/.*\\.(c|cpp|mm)$")
    list(REMOVE_DUPLICATES framework_sources)
    if(NOT framework_sources OR NOT compiled_targets)
        message(FATAL_ERROR "quorvel_quiet_framework_sources: found no JUCE module sources or no targets")
    endif()

    # Source properties belong to a directory: set them where each target is made.
    # Appended: a mended file keeps the options it was given.
    set_property(SOURCE ${framework_sources}
        TARGET_DIRECTORY ${compiled_targets}
        APPEND PROPERTY COMPILE_OPTIONS -w)
endfunction()
