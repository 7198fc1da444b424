# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 toolchain
# (packages g++-mingw-w64-x86-64-posix and binutils-mingw-w64-x86-64).
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# (tools/build-windows.sh does this.) JUCE_DIR defaults to Debian's JUCE
# package, QUORVEL_MINGW_PREFIX to /opt/quorvel-mingw when it is there.
#
# The posix thread model is used because JUCE needs std::thread and
# std::mutex, which the win32 model of GCC 12 does not provide.
#
# Extra prefixes holding Windows libraries built for this toolchain (zlib,
# libpng and libjpeg from tools/setup-windows.sh) go in QUORVEL_MINGW_PREFIX
# or CMAKE_PREFIX_PATH; both are searched under the find root.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORVEL_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER   ${QUORVEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORVEL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${QUORVEL_MINGW_TRIPLET}-windres)
set(CMAKE_AR           ${QUORVEL_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB       ${QUORVEL_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "Ranlib")
set(CMAKE_OBJDUMP      ${QUORVEL_MINGW_TRIPLET}-objdump CACHE FILEPATH "Objdump")
set(CMAKE_STRIP        ${QUORVEL_MINGW_TRIPLET}-strip CACHE FILEPATH "Strip")

# Where tools/setup-windows.sh puts static libpng and libjpeg by default.
if(NOT QUORVEL_MINGW_PREFIX AND EXISTS /opt/quorvel-mingw/lib/libpng16.a)
    set(QUORVEL_MINGW_PREFIX /opt/quorvel-mingw)
endif()

# The variables below must reach try_compile projects too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVEL_MINGW_PREFIX)

# Debian's JUCE package sits outside the Windows roots searched below: point
# JUCE_DIR at it unless it was given.
if(NOT JUCE_DIR)
    file(GLOB _quorvel_juce_dirs /usr/lib/*/cmake/JUCE-*)
    if(_quorvel_juce_dirs)
        list(GET _quorvel_juce_dirs 0 _quorvel_juce_dir)
        set(JUCE_DIR "${_quorvel_juce_dir}" CACHE PATH "Debian's JUCE CMake package")
    endif()
    unset(_quorvel_juce_dirs)
    unset(_quorvel_juce_dir)
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${QUORVEL_MINGW_TRIPLET})
if(QUORVEL_MINGW_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH "${QUORVEL_MINGW_PREFIX}")
endif()

# Programs (juceaide, awk, ...) come from the build machine; libraries,
# headers and packages only from the Windows roots. JUCE itself is reached
# through JUCE_DIR, which is used as given.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Link the compiler runtime (libgcc, libstdc++, winpthread) statically so
# that the modules and programs import nothing but system DLLs.
set(_quorvel_static_runtime "-static-libgcc -static-libstdc++ -static")
set(CMAKE_EXE_LINKER_FLAGS_INIT    "${_quorvel_static_runtime}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_quorvel_static_runtime}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_quorvel_static_runtime}")
unset(_quorvel_static_runtime)

# Run the Windows programs (tests, try_run) under Wine, in a private prefix
# inside the build tree, without Wine's debug output (cmake/wine-run.sh).
# Tests that open windows run in a prefix of their own on an Xvfb display.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(QUORVEL_WINE NAMES wine)
    if(QUORVEL_WINE)
        set(CMAKE_CROSSCOMPILING_EMULATOR
            "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh" "${CMAKE_BINARY_DIR}/wineprefix")
    endif()
endif()
