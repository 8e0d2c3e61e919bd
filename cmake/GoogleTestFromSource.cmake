# A cross build cannot use the host's GoogleTest libraries: it builds the
# framework from Debian's source package (googletest) for the target, with
# the same target names that find_package(GTest) gives.

set(ORVANE_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH
    "GoogleTest sources, built for the target when cross-compiling")
if(NOT EXISTS "${ORVANE_GOOGLETEST_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "GoogleTest sources not found in ${ORVANE_GOOGLETEST_SOURCE}: "
        "install Debian's googletest package or set ORVANE_GOOGLETEST_SOURCE")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory("${ORVANE_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)

foreach(lib gtest gtest_main gmock gmock_main)
    if(TARGET ${lib} AND NOT TARGET GTest::${lib})
        add_library(GTest::${lib} ALIAS ${lib})
    endif()
endforeach()
