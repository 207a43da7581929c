# Additions for the 64-bit Windows cross build (toolchain cmake/windows/mingw-w64-x86_64.cmake).
# Included from the top level after the framework's package has been found and before the
# plug-in target exists; target settings are therefore deferred to the end of the top level.

if(NOT MINGW)
    return()
endif()

add_library(palimora_windows_platform INTERFACE)

# The framework's system-library configuration leaves zlib, libpng and libjpeg to the
# platform; for Windows they are static archives built by tools/windows/build-deps.sh.
set(PALIMORA_WINDOWS_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH
    "Prefix holding the static zlib, libpng and libjpeg for Windows")
set(_palimora_archives
    "${PALIMORA_WINDOWS_DEPS}/lib/libpng16.a"
    "${PALIMORA_WINDOWS_DEPS}/lib/libjpeg.a"
    # after libpng, which calls into it
    "${PALIMORA_WINDOWS_DEPS}/lib/libz.a")
foreach(_archive IN LISTS _palimora_archives)
    if(NOT EXISTS "${_archive}")
        message(FATAL_ERROR "${_archive} is missing: run tools/windows/build-deps.sh first")
    endif()
endforeach()
target_include_directories(palimora_windows_platform SYSTEM INTERFACE "${PALIMORA_WINDOWS_DEPS}/include")
target_link_libraries(palimora_windows_platform INTERFACE ${_palimora_archives})

# The VST 2 interface headers build on FST from the build machine's include folder, which
# the cross compiler must not search as a whole (it holds glibc's headers): FST's folder
# alone is copied where it can.
find_path(PALIMORA_FST_INCLUDE_DIR pluginterfaces/fst/fst.h
    PATHS /usr/include /usr/local/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT PALIMORA_FST_INCLUDE_DIR)
    message(FATAL_ERROR "FST headers not found: install fst-dev")
endif()
file(COPY "${PALIMORA_FST_INCLUDE_DIR}/pluginterfaces/fst"
     DESTINATION "${CMAKE_BINARY_DIR}/fst-include/pluginterfaces")
target_include_directories(palimora_windows_platform SYSTEM INTERFACE "${CMAKE_BINARY_DIR}/fst-include")

# juce_core is under every framework module, so whatever links the framework gets these
# headers and, after its own objects, the archives.
target_link_libraries(juce_core INTERFACE palimora_windows_platform)
unset(_archive)
unset(_palimora_archives)

function(_palimora_windows_finish)
    if(TARGET Palimora_VST)
        # A Windows host looks for "Palimora.dll", not the "lib" name MinGW gives modules.
        set_target_properties(Palimora_VST PROPERTIES PREFIX "")
    endif()
    # The static runtime brings its symbol tables and debug sections; a release DLL
    # needs neither.
    foreach(_target Palimora_VST Palimora_VST3)
        if(TARGET ${_target})
            target_link_options(${_target} PRIVATE $<$<CONFIG:Release>:-s>)
        endif()
    endforeach()
endfunction()
cmake_language(DEFER CALL _palimora_windows_finish)
