# Every test process runs with a scratch home inside the build tree, so running the suite never
# reads or changes a user's settings file, caches or plug-in scans.
set(PALIMORA_TEST_HOME "${PROJECT_BINARY_DIR}/test-home")
file(MAKE_DIRECTORY "${PALIMORA_TEST_HOME}")

# Gives the scratch home to every test the calling folder has added with add_test; the suites
# found by gtest_discover_tests take PALIMORA_TEST_HOME_PROPERTY among their PROPERTIES instead.
# The settings file follows XDG_CONFIG_HOME, so that is redirected too; it goes in a property of
# its own because a list of variables does not survive being passed on as PROPERTIES.
set(PALIMORA_TEST_HOME_PROPERTY
    ENVIRONMENT "HOME=${PALIMORA_TEST_HOME}"
    ENVIRONMENT_MODIFICATION "XDG_CONFIG_HOME=set:${PALIMORA_TEST_HOME}/.config")

function(palimora_use_test_home)
    get_property(tests DIRECTORY PROPERTY TESTS)
    if(tests)
        set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT
            "HOME=${PALIMORA_TEST_HOME}"
            "XDG_CONFIG_HOME=${PALIMORA_TEST_HOME}/.config"
            "XDG_CACHE_HOME=${PALIMORA_TEST_HOME}/.cache"
            "XDG_DATA_HOME=${PALIMORA_TEST_HOME}/.local/share"
            # Named no display, the framework tries display :0, which may be another test's private
            # X server (see tests/support/xvfb.sh) that goes away mid-run; the tests under a server of
            # their own set their own DISPLAY.
            "DISPLAY=:65535")
    endif()
endfunction()
