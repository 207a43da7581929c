# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads variant, which
# provides std::thread and std::mutex that the framework relies on).
# The produced binaries must run on a bare Windows install, so the compiler runtime,
# the C++ library and winpthread are linked in statically.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(PALIMORA_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER   ${PALIMORA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PALIMORA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${PALIMORA_MINGW_TRIPLET}-windres)
set(CMAKE_AR           /usr/bin/${PALIMORA_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       /usr/bin/${PALIMORA_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

# Static libraries built for this target (see tools/windows/build-deps.sh) live in a prefix
# that the build passes as PALIMORA_WINDOWS_DEPS; the variable must reach try_compile too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PALIMORA_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${PALIMORA_MINGW_TRIPLET})
if(PALIMORA_WINDOWS_DEPS)
    list(PREPEND CMAKE_FIND_ROOT_PATH "${PALIMORA_WINDOWS_DEPS}")
endif()

# Programs (python3, juceaide) come from the build machine; libraries, headers and packages
# only from the target's root. The framework is source code plus build-machine tools, so
# its package is looked up with NO_CMAKE_FIND_ROOT_PATH.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The framework's package belongs to the build machine (module sources and build-time
# tools such as juceaide); find_package(JUCE ... NO_CMAKE_FIND_ROOT_PATH) finds it here.
file(GLOB _palimora_host_package_dirs LIST_DIRECTORIES true /usr/lib/*-linux-gnu*/cmake)
list(APPEND CMAKE_PREFIX_PATH ${_palimora_host_package_dirs})
list(REMOVE_DUPLICATES CMAKE_PREFIX_PATH)
unset(_palimora_host_package_dirs)

# Prefer import-library-free static archives (libz.a over libz.dll.a).
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

set(_palimora_static_runtime "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT    "${_palimora_static_runtime}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_palimora_static_runtime}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_palimora_static_runtime}")
unset(_palimora_static_runtime)
