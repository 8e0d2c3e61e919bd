# Fails when the program needs a shared library it must not: the renderer
# stands on the core, the picture (Qt GUI) and FFmpeg, never on Qt Widgets.
# cmake -DREADELF=... -DPROGRAM=... "-DFORBIDDEN=Qt6Widgets;..." -P linked-libraries.cmake
execute_process(COMMAND "${READELF}" -d "${PROGRAM}"
    RESULT_VARIABLE result OUTPUT_VARIABLE dynamic ERROR_VARIABLE dynamic)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot read ${PROGRAM}: ${dynamic}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${dynamic}")
if(NOT needed)
    message(FATAL_ERROR "no needed libraries found in ${PROGRAM}")
endif()
message("${needed}")
foreach(library IN LISTS FORBIDDEN)
    if(needed MATCHES "\\[lib${library}[.]")
        message(FATAL_ERROR "${PROGRAM} needs lib${library}")
    endif()
endforeach()
