# Compiles the version resource with the MinGW resource compiler, reads the
# result back as a script and checks the entries Windows shows for the file.
# Run by CTest: cmake -DRC_FILE=... -DWORK_DIR=... -P check-version-resource.cmake

find_program(WINDRES x86_64-w64-mingw32-windres)
if(NOT WINDRES)
    message("x86_64-w64-mingw32-windres is not installed: skipped")
    return()
endif()

file(MAKE_DIRECTORY "${WORK_DIR}")
set(object "${WORK_DIR}/Kestrun.res.o")
execute_process(COMMAND "${WINDRES}" -i "${RC_FILE}" -O coff -o "${object}"
    RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "windres could not compile ${RC_FILE}:\n${errors}")
endif()
execute_process(COMMAND "${WINDRES}" -i "${object}" -J coff -O rc
    RESULT_VARIABLE result OUTPUT_VARIABLE script ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "windres could not read back ${object}:\n${errors}")
endif()

set(expected
    "FILEVERSION 0, *7, *0, *0"
    "PRODUCTVERSION 0, *7, *0, *0"
    "VALUE \"FileVersion\", \"0\\.07\""
    "VALUE \"ProductVersion\", \"0\\.07\""
    "VALUE \"ProductName\", \"Orvane\""
    "VALUE \"InternalName\", \"Kestrun\""
    "VALUE \"OriginalFilename\", \"Kestrun\\.exe\""
    "VALUE \"LegalCopyright\", \"[^\"]+\"")
set(missing "")
foreach(pattern IN LISTS expected)
    if(NOT script MATCHES "${pattern}")
        list(APPEND missing "${pattern}")
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "The compiled resource lacks:\n  ${missing}\nIt reads:\n${script}")
endif()
message("Version resource compiled and checked: ${object}")
