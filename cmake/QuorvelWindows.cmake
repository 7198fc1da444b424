# What the Windows (MinGW-w64 cross) build adds to the project:
#
#   quorvel_windows_image_libs   static libpng, libjpeg and zlib for JUCE's
#                                image code (Debian's JUCE leaves them to the
#                                system, and Windows has none)
#   quorvel_windows_test_setup() GoogleTest compiled for Windows from Debian's
#                                sources, and -O1 for the test programs
#
# The module itself is built with the project's release flags; only the test
# programs drop to -O1, which keeps the cross build short.
include_guard(GLOBAL)

foreach(_quorvel_file lib/libpng16.a lib/libjpeg.a include/png.h include/jpeglib.h)
    if(NOT EXISTS "${QUORVEL_MINGW_PREFIX}/${_quorvel_file}")
        message(FATAL_ERROR
            "No ${_quorvel_file} in QUORVEL_MINGW_PREFIX ('${QUORVEL_MINGW_PREFIX}'): "
            "run tools/setup-windows.sh, which builds static libpng and libjpeg for Windows "
            "into /opt/quorvel-mingw.")
    endif()
endforeach()
unset(_quorvel_file)

find_library(QUORVEL_MINGW_ZLIB NAMES libz.a REQUIRED)

add_library(quorvel_windows_image_libs INTERFACE)
target_include_directories(quorvel_windows_image_libs SYSTEM INTERFACE "${QUORVEL_MINGW_PREFIX}/include")
# In link order: libpng needs zlib.
target_link_libraries(quorvel_windows_image_libs INTERFACE
    "${QUORVEL_MINGW_PREFIX}/lib/libpng16.a"
    "${QUORVEL_MINGW_PREFIX}/lib/libjpeg.a"
    "${QUORVEL_MINGW_ZLIB}")

# Called from tests/CMakeLists.txt, in that directory's scope.
macro(quorvel_windows_test_setup)
    # Comes after the build type's -O3 on the command line, so it wins.
    add_compile_options(-O1)
    # M_PI and friends: glibc has them in strict C++ mode, Windows headers
    # only on request.
    add_compile_definitions(_USE_MATH_DEFINES)

    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endmacro()
