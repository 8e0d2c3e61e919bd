# Validates the AppStream metainfo and the desktop entry with the
# freedesktop tools, where they are installed.

find_program(APPSTREAMCLI appstreamcli)
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(NOT APPSTREAMCLI AND NOT DESKTOP_FILE_VALIDATE)
    message("neither appstreamcli nor desktop-file-validate is installed: skipped")
    return()
endif()
if(APPSTREAMCLI)
    execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${METAINFO}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "appstreamcli refuses ${METAINFO}:\n${output}")
    endif()
endif()
if(DESKTOP_FILE_VALIDATE)
    execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${DESKTOP}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0 OR output MATCHES ": error: ")
        message(FATAL_ERROR "desktop-file-validate refuses ${DESKTOP}:\n${output}")
    endif()
endif()
message("Desktop files validated")
