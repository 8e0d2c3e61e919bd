# The lab's WebAssembly build with the system's emscripten (Debian's
# `emscripten` package): its own toolchain file, wherever em-config says the
# installation lies.
find_program(ORVANE_EM_CONFIG em-config REQUIRED)
execute_process(COMMAND "${ORVANE_EM_CONFIG}" EMSCRIPTEN_ROOT
    OUTPUT_VARIABLE ORVANE_EMSCRIPTEN_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
include("${ORVANE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

# emcc runs its JavaScript optimiser under node, which needs the acorn
# module; a node that is not Debian's does not look where Debian's
# node-acorn is installed, so the link step is told.
find_program(ORVANE_NODE node REQUIRED)
execute_process(COMMAND "${ORVANE_NODE}" -e "require.resolve('acorn')"
    RESULT_VARIABLE ORVANE_NODE_HAS_ACORN OUTPUT_QUIET ERROR_QUIET)
if(NOT ORVANE_NODE_HAS_ACORN EQUAL 0)
    find_path(ORVANE_NODE_MODULES acorn/package.json
        HINTS ENV NODE_PATH PATHS /usr/share/nodejs /usr/lib/nodejs NO_CMAKE_FIND_ROOT_PATH
        DOC "Folder holding node's acorn module (Debian's node-acorn)")
    if(NOT ORVANE_NODE_MODULES)
        message(FATAL_ERROR "node cannot find the acorn module emcc needs: install node-acorn")
    endif()
    set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${ORVANE_NODE_MODULES}")
endif()
