# Copies the test program to the root of the Wine prefix's drive C: and runs
# its ExecutableDirectory test there.
# cmake -DPROGRAM=... -DPREFIX=... -DRUNNER=<wine-run.sh;prefix> -P run-at-drive-root.cmake

get_filename_component(name "${PROGRAM}" NAME)
# The first run makes the prefix, and with it drive C:.
execute_process(COMMAND ${RUNNER} "${PROGRAM}" --gtest_list_tests
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0 OR NOT IS_DIRECTORY "${PREFIX}/drive_c")
    message(FATAL_ERROR "the Wine prefix ${PREFIX} has no drive C: (${result})")
endif()

set(copy "${PREFIX}/drive_c/${name}")
file(COPY_FILE "${PROGRAM}" "${copy}")
set(ENV{ORVANE_EXPECTED_PROGRAM_FOLDER} "C:\\")
set(ENV{ORVANE_EXPECTED_SETTINGS_PATH} "C:\\Kestrun.ini")
execute_process(COMMAND ${RUNNER} "C:\\${name}" --gtest_filter=ExecutableDirectory.*
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE "${copy}")
message("${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the test failed at the root of drive C: (${result})")
endif()
if(NOT output MATCHES "PASSED  \\] 1 test")
    message(FATAL_ERROR "the test did not run at the root of drive C:")
endif()
