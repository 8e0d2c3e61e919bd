# The Windows build compiles packaging/Kestrun.ico into Kestrun.exe without
# Qt; it must stay the icon the program draws, as iconexport writes it.
# Run by CTest: cmake -DEXPORTED=... -DCOMMITTED=... -P check-committed-icon.cmake

if(NOT EXISTS "${EXPORTED}")
    message(FATAL_ERROR "${EXPORTED} was not built")
endif()
file(SHA256 "${EXPORTED}" exported)
file(SHA256 "${COMMITTED}" committed)
if(NOT exported STREQUAL committed)
    message(FATAL_ERROR "${COMMITTED} is not the icon the program draws.\n"
        "Refresh it: iconexport ${COMMITTED} (tools/iconexport in a Linux build), then commit it.")
endif()
message("The committed icon is the one the program draws")
