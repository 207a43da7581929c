# Warnings for our own code only: JUCE's sources warn under GCC 12, so they never see -Werror.
# Warnings are errors with the compiler the product is built with; the clang build that exists for
# the fuzzer reports its extra warnings without failing on them.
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
if(PALIMORA_SANITIZE STREQUAL "fuzzer")
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(PALIMORA_SANITIZE)
    string(REPLACE ";" "," _sanitizers "${PALIMORA_SANITIZE}")
    add_compile_options(-fsanitize=${_sanitizers} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${_sanitizers})
    # Undefined behaviour stops the run: a report that only prints would let the test pass.
    if("undefined" IN_LIST PALIMORA_SANITIZE)
        add_compile_options(-fno-sanitize-recover=all)
    endif()
endif()
