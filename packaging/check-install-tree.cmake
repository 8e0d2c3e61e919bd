# Installs the build into an empty folder and checks that the folder holds
# what the program expects beside itself, and that the frame renderer runs
# from it; with LAB on, the lab's page as lab/index.html too, with WORLDS on
# the sample worlds (WORLD_NAMES), and the lab's worlds (LAB_WORLDS, paths in
# lab/). Run by CTest with BUILD_DIR, CONFIG, PREFIX, APP_ID, VERSION, LAB,
# LAB_WORLDS, WORLDS and WORLD_NAMES.

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --config "${CONFIG}"
        --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed:\n${errors}")
endif()

set(suffix "")
if(CMAKE_HOST_WIN32)
    set(suffix ".exe")
endif()
set(missing "")
foreach(file IN ITEMS "Kestrun${suffix}" "kestrun-render${suffix}" help.html
        LICENSE THIRD-PARTY-NOTICES.txt
        "${APP_ID}.png" "${APP_ID}.desktop" "${APP_ID}.metainfo.xml"
        scenes/tunnel.txt scenes/corridor.txt scenes/lattice.txt scenes/road.txt)
    if(NOT EXISTS "${PREFIX}/${file}")
        list(APPEND missing "${file}")
    endif()
endforeach()
if(LAB AND NOT EXISTS "${PREFIX}/lab/index.html")
    list(APPEND missing lab/index.html)
endif()
foreach(file IN LISTS LAB_WORLDS)
    if(NOT EXISTS "${PREFIX}/lab/${file}")
        list(APPEND missing "lab/${file}")
    endif()
endforeach()
if(WORLDS)
    foreach(world IN LISTS WORLD_NAMES)
        if(NOT EXISTS "${PREFIX}/worlds/${world}.obj")
            list(APPEND missing "worlds/${world}.obj")
        endif()
    endforeach()
endif()
if(missing)
    message(FATAL_ERROR "The installed folder lacks: ${missing}")
endif()

file(READ "${PREFIX}/${APP_ID}.metainfo.xml" metainfo)
if(NOT metainfo MATCHES "<project_license>MIT</project_license>")
    message(FATAL_ERROR "The metainfo does not name the MIT licence")
endif()
if(NOT metainfo MATCHES "<release version=\"${VERSION}\"")
    message(FATAL_ERROR "The metainfo does not name the release ${VERSION}")
endif()

# The installed renderer finds its scene relative to itself and writes a frame.
set(out "${PREFIX}-frames")
file(REMOVE_RECURSE "${out}")
execute_process(COMMAND "${PREFIX}/kestrun-render${suffix}" "${PREFIX}/scenes/tunnel.txt"
        --frames 1 --out "${out}"
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT EXISTS "${out}/frame_0001.png")
    message(FATAL_ERROR "The installed kestrun-render did not write a frame (${result}):\n${errors}")
endif()
file(REMOVE_RECURSE "${out}")
message("Installed folder checked: ${PREFIX}")
