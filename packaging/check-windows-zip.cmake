# Packs the Windows build with CPack and checks the ZIP a user downloads:
# its exact name, one top folder holding Kestrun.exe, help.html, the sample
# scenes, the licence and the notices, and nothing else, and a Kestrun.exe that asks for no DLL
# beyond the ones every Windows has.
# With LAB on, the lab's page too, as lab/index.html, and the lab's worlds
# (LAB_WORLDS, paths in lab/).
# Run by CTest with BUILD_DIR, WORK_DIR, PACKAGE, SCENES, LAB, OBJDUMP and CPACK.

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${CPACK}" --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${output}")
endif()

set(zip "${WORK_DIR}/${PACKAGE}.zip")
file(GLOB made RELATIVE "${WORK_DIR}" "${WORK_DIR}/*.zip")
if(NOT made STREQUAL "${PACKAGE}.zip")
    message(FATAL_ERROR "CPack made '${made}', not ${PACKAGE}.zip")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E tar tf "${zip}"
    RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot list ${zip}:\n${errors}")
endif()
message("${PACKAGE}.zip holds:\n${listing}")
string(REPLACE "\n" ";" entries "${listing}")
set(files "")
foreach(entry IN LISTS entries)
    if(entry AND NOT entry MATCHES "/$")
        list(APPEND files "${entry}")
    endif()
endforeach()

set(expected "${PACKAGE}/Kestrun.exe" "${PACKAGE}/help.html" "${PACKAGE}/LICENSE"
    "${PACKAGE}/THIRD-PARTY-NOTICES.txt")
foreach(scene IN LISTS SCENES)
    list(APPEND expected "${PACKAGE}/${scene}")
endforeach()
if(LAB)
    list(APPEND expected "${PACKAGE}/lab/index.html")
endif()
foreach(file IN LISTS LAB_WORLDS)
    list(APPEND expected "${PACKAGE}/lab/${file}")
endforeach()
list(SORT files)
list(SORT expected)
if(NOT files STREQUAL expected)
    message(FATAL_ERROR "The ZIP holds\n  ${files}\nbut should hold\n  ${expected}")
endif()

# The program unpacked as a user would: only Windows' own DLLs.
set(unpacked "${WORK_DIR}/unpacked")
file(MAKE_DIRECTORY "${unpacked}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${zip}" WORKING_DIRECTORY "${unpacked}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot unpack ${zip}")
endif()
execute_process(COMMAND "${OBJDUMP}" -p "${unpacked}/${PACKAGE}/Kestrun.exe"
    RESULT_VARIABLE result OUTPUT_VARIABLE headers ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "objdump cannot read Kestrun.exe:\n${errors}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
set(system_dlls kernel32 user32 gdi32 comctl32 comdlg32 shell32 shlwapi advapi32 ole32
    oleaut32 msvcrt ucrtbase uxtheme dwmapi imm32 version ws2_32 bcrypt)
set(foreign "")
foreach(import IN LISTS imports)
    string(REGEX REPLACE "DLL Name: (.+)\\.[dD][lL][lL].*" "\\1" dll "${import}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST system_dlls AND NOT dll MATCHES "^api-ms-win-")
        list(APPEND foreign "${dll}.dll")
    endif()
endforeach()
if(NOT imports)
    message(FATAL_ERROR "objdump shows no imports for Kestrun.exe")
endif()
if(foreign)
    message(FATAL_ERROR "Kestrun.exe needs DLLs that Windows does not have: ${foreign}")
endif()
message("Kestrun.exe imports: ${imports}")
