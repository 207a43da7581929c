# Warnings for our own code only: JUCE's sources warn under GCC 12, so they never see -Werror.
# Warnings are errors with the compiler the product is built with; the clang build of the
# AddressSanitizer and fuzzing stages reports its extra warnings without failing on them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(PALIMORA_STRICT_FLAGS -Wall -Wextra -Werror)
else()
    set(PALIMORA_STRICT_FLAGS -Wall -Wextra)
endif()
add_library(palimora_warnings INTERFACE)
target_compile_options(palimora_warnings INTERFACE ${PALIMORA_STRICT_FLAGS})

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

# Sanitizers apply to everything, JUCE included, so container overflows and races are seen end to end.
# Their builds optimise at -O1, the level the sanitizers are made for: the framework's modules
# compile in about 60 % of the time -O2 takes under instrumentation.
if(PALIMORA_SANITIZE)
    foreach(_language C CXX)
        string(REPLACE "-O2" "-O1" CMAKE_${_language}_FLAGS_RELWITHDEBINFO "${CMAKE_${_language}_FLAGS_RELWITHDEBINFO}")
    endforeach()
    # "fuzzer" in the list instruments for libFuzzer as well, so one build serves the unit suites
    # under ASan and UBSan and the fuzzer: only the fuzzer's own program links libFuzzer's main.
    set(_compile_sanitizers ${PALIMORA_SANITIZE})
    list(TRANSFORM _compile_sanitizers REPLACE "^fuzzer$" "fuzzer-no-link")
    set(_link_sanitizers ${PALIMORA_SANITIZE})
    list(REMOVE_ITEM _link_sanitizers fuzzer)
    list(JOIN _compile_sanitizers "," _compile_sanitizers)
    list(JOIN _link_sanitizers "," _link_sanitizers)
    add_compile_options(-fsanitize=${_compile_sanitizers} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${_link_sanitizers})
    # Undefined behaviour stops the run: a report that only prints would let the test pass.
    if("undefined" IN_LIST PALIMORA_SANITIZE)
        add_compile_options(-fno-sanitize-recover=all)
    endif()
endif()

# The Release build for Linux takes Debian's hardening flags, as a Debian package is built with:
# dpkg-buildflags with DEB_BUILD_MAINT_OPTIONS=hardening=+all (stack protector, _FORTIFY_SOURCE,
# format-string checks; relro and bind-now at link time). Only the hardening flags are taken:
# Debian's default "-g -O2" would come after CMake's Release "-O3" and override it (audio output
# must stay the same), and the reproducible-build flags are left out. Not for the Windows cross
# build (a Linux toolchain's flags) nor the sanitizer builds (RelWithDebInfo; ASan and fortified
# functions do not mix).
option(PALIMORA_HARDENING "Debian's hardening flags in the Linux Release build" ON)
if(PALIMORA_HARDENING AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING
   AND NOT PALIMORA_SANITIZE)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags)
    if(NOT DPKG_BUILDFLAGS)
        message(FATAL_ERROR "dpkg-buildflags not found: install dpkg-dev (tools/install-deps.sh build), "
                            "or configure with -DPALIMORA_HARDENING=OFF")
    endif()
    set(_palimora_hardening_env
        "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
        "DEB_CFLAGS_MAINT_STRIP=-g -O2" "DEB_CXXFLAGS_MAINT_STRIP=-g -O2")
    foreach(_flags CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env ${_palimora_hardening_env} ${DPKG_BUILDFLAGS} --get ${_flags}
            OUTPUT_VARIABLE _value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(PALIMORA_HARDENING_${_flags} UNIX_COMMAND "${_value}")
    endforeach()
    list(JOIN PALIMORA_HARDENING_CXXFLAGS " " _cxx)
    list(JOIN PALIMORA_HARDENING_CPPFLAGS " " _cpp)
    list(JOIN PALIMORA_HARDENING_LDFLAGS " " _ld)
    message(STATUS "Release hardening (dpkg-buildflags): ${_cxx} ${_cpp}; linking: ${_ld}")
    foreach(_flag IN LISTS PALIMORA_HARDENING_CFLAGS)
        add_compile_options("$<$<AND:$<CONFIG:Release>,$<COMPILE_LANGUAGE:C>>:${_flag}>")
    endforeach()
    foreach(_flag IN LISTS PALIMORA_HARDENING_CXXFLAGS)
        add_compile_options("$<$<AND:$<CONFIG:Release>,$<COMPILE_LANGUAGE:CXX>>:${_flag}>")
    endforeach()
    foreach(_flag IN LISTS PALIMORA_HARDENING_CPPFLAGS)
        add_compile_options("$<$<CONFIG:Release>:${_flag}>")
    endforeach()
    foreach(_flag IN LISTS PALIMORA_HARDENING_LDFLAGS)
        add_link_options("$<$<CONFIG:Release>:${_flag}>")
    endforeach()
endif()

# The Linux Release binaries leave out the sections nothing in them reaches (code of the framework's
# that no exported entry point leads to): about 70 kB of each plug-in, for the link alone.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING AND NOT PALIMORA_SANITIZE)
    add_link_options("$<$<CONFIG:Release>:LINKER:--gc-sections>")
endif()
