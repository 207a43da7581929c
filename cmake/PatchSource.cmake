# Writes a patched copy of a source file, run as a build step:
#   cmake -D ORIGINAL=FILE -D PATCH=FILE -D OUTPUT=FILE -P PatchSource.cmake
# The framework's sources have Windows line ends and our patches Unix ones, so the copy gets Unix
# line ends before the patch is applied.
file(READ "${ORIGINAL}" text)
string(REPLACE "\r\n" "\n" text "${text}")
file(WRITE "${OUTPUT}.original" "${text}")

execute_process(COMMAND patch --quiet --force --output "${OUTPUT}" "${OUTPUT}.original" "${PATCH}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "${PATCH} does not apply to ${ORIGINAL}")
endif()
