# The folder handed to users is the folder the program expects around
# itself: the executables, help.html, the sample scenes, the icon and the
# desktop files, side by side. `cmake --install` writes it, CPack packs it
# into a portable archive.

set(ORVANE_APP_ID "org.orvane.Kestrun")
set(ORVANE_PACKAGING_DIR "${CMAKE_BINARY_DIR}/packaging")
# The program shows its version as major.minor with two minor digits.
if(PROJECT_VERSION_MINOR LESS 10)
    set(ORVANE_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.0${PROJECT_VERSION_MINOR}")
else()
    set(ORVANE_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
endif()

configure_file("${PROJECT_SOURCE_DIR}/packaging/${ORVANE_APP_ID}.metainfo.xml.in"
    "${ORVANE_PACKAGING_DIR}/${ORVANE_APP_ID}.metainfo.xml" @ONLY)

install(DIRECTORY "${PROJECT_SOURCE_DIR}/resources/scenes/" DESTINATION scenes
    FILES_MATCHING PATTERN "*.txt")
# The sample worlds, which the build generates (the lab's build for the lab).
if(TARGET orvane_worlds AND NOT EMSCRIPTEN)
    install(DIRECTORY "${ORVANE_WORLD_DIR}/" DESTINATION worlds FILES_MATCHING PATTERN "*.obj")
endif()

# The icon compiled into Kestrun.exe is the one the Qt program draws in
# code, exported by iconexport and kept in packaging/, so that the Windows
# build needs no Qt; the Linux build checks that the two still agree.
set(ORVANE_COMMITTED_ICON "${PROJECT_SOURCE_DIR}/packaging/Kestrun.ico")
set(ORVANE_RC_ICON "1 ICON \"${ORVANE_COMMITTED_ICON}\"")
# Resource type 24, id 1: the manifest Windows reads when the program starts.
set(ORVANE_RC_MANIFEST "1 24 \"${PROJECT_SOURCE_DIR}/src/win32/Kestrun.exe.manifest\"")
if(ORVANE_BUILD_GUI)
    # The icon is the one the program draws in code, exported by the build.
    set(icon_png "${ORVANE_PACKAGING_DIR}/${ORVANE_APP_ID}.png")
    set(icon_ico "${ORVANE_PACKAGING_DIR}/Kestrun.ico")
    add_custom_command(OUTPUT "${icon_png}" COMMAND iconexport "${icon_png}" 256
        DEPENDS iconexport VERBATIM)
    add_custom_command(OUTPUT "${icon_ico}" COMMAND iconexport "${icon_ico}"
        DEPENDS iconexport VERBATIM)
    add_custom_target(orvane_icons ALL DEPENDS "${icon_png}" "${icon_ico}")

    install(TARGETS Kestrun kestrun-render RUNTIME DESTINATION .)
    install(FILES
        "${PROJECT_SOURCE_DIR}/LICENSE"
        "${PROJECT_SOURCE_DIR}/packaging/THIRD-PARTY-NOTICES.txt"
        "${PROJECT_SOURCE_DIR}/resources/help.html"
        "${icon_png}"
        "${PROJECT_SOURCE_DIR}/packaging/${ORVANE_APP_ID}.desktop"
        "${ORVANE_PACKAGING_DIR}/${ORVANE_APP_ID}.metainfo.xml"
        DESTINATION .)
endif()

# The lab, as the web preset builds it, rides beside the program as
# lab/index.html: one file that opens in any browser without a network.
set(ORVANE_LAB_PAGE "${PROJECT_SOURCE_DIR}/build/web/lab/index.html" CACHE FILEPATH
    "The lab's page (built by the web preset) packed as lab/index.html")
set(ORVANE_PACKS_LAB OFF)
if(NOT EMSCRIPTEN AND EXISTS "${ORVANE_LAB_PAGE}")
    install(FILES "${ORVANE_LAB_PAGE}" DESTINATION lab)
    set(ORVANE_PACKS_LAB ON)
elseif(NOT EMSCRIPTEN)
    message(STATUS "No lab to pack: build the web preset first (scripts/lab)")
endif()
# Its worlds (their module and the shipped worlds, each a script) ride beside
# it in lab/worlds/, where the page adds them when a world is chosen.
get_filename_component(lab_folder "${ORVANE_LAB_PAGE}" DIRECTORY)
set(ORVANE_LAB_WORLD_FILES "")
if(ORVANE_PACKS_LAB AND EXISTS "${lab_folder}/worlds/orvane-worlds.js")
    file(GLOB ORVANE_LAB_WORLD_FILES RELATIVE "${lab_folder}" "${lab_folder}/worlds/*.js")
    list(TRANSFORM ORVANE_LAB_WORLD_FILES PREPEND "${lab_folder}/" OUTPUT_VARIABLE lab_world_paths)
    install(FILES ${lab_world_paths} DESTINATION lab/worlds)
endif()

# The Windows program: one folder, unzip and run.
if(ORVANE_BUILD_WIN32 AND TARGET Kestrun AND NOT ORVANE_BUILD_GUI)
    install(TARGETS Kestrun RUNTIME DESTINATION .)
    install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/resources/help.html"
        DESTINATION .)
    # The compiler's runtime is built into Kestrun.exe; its notices go along.
    install(FILES "${PROJECT_SOURCE_DIR}/packaging/THIRD-PARTY-NOTICES-windows.txt"
        DESTINATION . RENAME THIRD-PARTY-NOTICES.txt)
endif()

# The legal notice of Kestrun.exe's version resource and of the installer's.
set(ORVANE_LEGAL_NOTICE "Copyright (C) 2026 The Orvane developers. All rights reserved.")

# Configured on every platform, so that the resource compiler's test can
# check it on Linux as well.
configure_file("${PROJECT_SOURCE_DIR}/packaging/Kestrun.rc.in"
    "${ORVANE_PACKAGING_DIR}/Kestrun.rc" @ONLY)

set(CPACK_PACKAGE_NAME "Orvane")
set(CPACK_PACKAGE_VENDOR "The Orvane developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# MIT for Orvane's own code; the notices beside it name the libraries it links.
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RPM_PACKAGE_LICENSE "MIT")
set(CPACK_DEBIAN_PACKAGE_LICENSE "MIT")
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME "Orvane-${PROJECT_VERSION}-win64")
    set(ORVANE_INSTALLER_FILE "${CMAKE_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}-setup.exe")
else()
    set(CPACK_PACKAGE_FILE_NAME "Orvane-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
endif()
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

# Beside the ZIP, a per-user installer made with Debian's NSIS from the
# folder `cmake --install` writes: the same files, installed where the user
# may write, as the program's settings file needs.
if(ORVANE_BUILD_WIN32 AND TARGET Kestrun AND NOT ORVANE_BUILD_GUI)
    find_program(ORVANE_MAKENSIS makensis)
    set(ORVANE_INSTALLER_STAGE "${ORVANE_PACKAGING_DIR}/installer-stage")
    # The uninstaller removes the scenes it installed by name, never a
    # scene of the user's own beside them.
    file(GLOB installer_scenes RELATIVE "${PROJECT_SOURCE_DIR}/resources/scenes"
        CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/scenes/*.txt")
    set(install_scenes "")
    set(uninstall_scenes "")
    foreach(scene IN LISTS installer_scenes)
        string(APPEND install_scenes "File \"\${STAGE}\\scenes\\${scene}\"\n")
        string(APPEND uninstall_scenes "Delete \"\$INSTDIR\\scenes\\${scene}\"\n")
    endforeach()
    set(ORVANE_INSTALLER_SCENES "${ORVANE_PACKAGING_DIR}/installer-scenes.nsh")
    set(ORVANE_UNINSTALLER_SCENES "${ORVANE_PACKAGING_DIR}/uninstaller-scenes.nsh")
    file(CONFIGURE OUTPUT "${ORVANE_INSTALLER_SCENES}" CONTENT "${install_scenes}" @ONLY)
    file(CONFIGURE OUTPUT "${ORVANE_UNINSTALLER_SCENES}" CONTENT "${uninstall_scenes}" @ONLY)
    configure_file("${PROJECT_SOURCE_DIR}/packaging/Orvane.nsi.in"
        "${ORVANE_PACKAGING_DIR}/Orvane.nsi" @ONLY)
    if(ORVANE_MAKENSIS)
        list(TRANSFORM installer_scenes PREPEND "${PROJECT_SOURCE_DIR}/resources/scenes/"
            OUTPUT_VARIABLE installer_scene_files)
        add_custom_command(OUTPUT "${ORVANE_INSTALLER_FILE}"
            COMMAND "${CMAKE_COMMAND}" -E rm -rf "${ORVANE_INSTALLER_STAGE}"
            COMMAND "${CMAKE_COMMAND}" --install "${CMAKE_BINARY_DIR}"
                --prefix "${ORVANE_INSTALLER_STAGE}" --strip
            COMMAND "${ORVANE_MAKENSIS}" -V2 -INPUTCHARSET UTF8 "${ORVANE_PACKAGING_DIR}/Orvane.nsi"
            DEPENDS Kestrun "${ORVANE_PACKAGING_DIR}/Orvane.nsi" "${ORVANE_INSTALLER_SCENES}"
                "${ORVANE_UNINSTALLER_SCENES}" ${installer_scene_files}
                "${PROJECT_SOURCE_DIR}/resources/help.html" "${PROJECT_SOURCE_DIR}/LICENSE"
                "${PROJECT_SOURCE_DIR}/packaging/THIRD-PARTY-NOTICES-windows.txt"
                "${ORVANE_COMMITTED_ICON}"
            COMMENT "Making the installer ${ORVANE_INSTALLER_FILE}"
            VERBATIM)
        add_custom_target(installer ALL DEPENDS "${ORVANE_INSTALLER_FILE}")
    else()
        message(STATUS "makensis not found (Debian's nsis): no Windows installer")
    endif()
endif()

if(ORVANE_BUILD_TESTS)
    add_test(NAME packaging.version_resource
        COMMAND ${CMAKE_COMMAND}
            -DRC_FILE=${ORVANE_PACKAGING_DIR}/Kestrun.rc
            -DWORK_DIR=${ORVANE_PACKAGING_DIR}/windres-test
            -P "${PROJECT_SOURCE_DIR}/packaging/check-version-resource.cmake")
    set_tests_properties(packaging.version_resource PROPERTIES
        SKIP_REGULAR_EXPRESSION "installed: skipped")
    if(ORVANE_BUILD_WIN32 AND TARGET Kestrun AND NOT ORVANE_BUILD_GUI)
        file(GLOB scene_files RELATIVE "${PROJECT_SOURCE_DIR}/resources"
            CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/scenes/*.txt")
        add_test(NAME packaging.windows_zip
            COMMAND ${CMAKE_COMMAND}
                -DBUILD_DIR=${CMAKE_BINARY_DIR}
                -DWORK_DIR=${ORVANE_PACKAGING_DIR}/zip-test
                -DPACKAGE=Orvane-${PROJECT_VERSION}-win64
                "-DSCENES=${scene_files}"
                -DLAB=${ORVANE_PACKS_LAB}
                "-DLAB_WORLDS=${ORVANE_LAB_WORLD_FILES}"
                -DOBJDUMP=${CMAKE_OBJDUMP}
                -DCPACK=${CMAKE_CPACK_COMMAND}
                -P "${PROJECT_SOURCE_DIR}/packaging/check-windows-zip.cmake")
        # Installed, run and uninstalled under Wine, on the Win32 tests' display
        # but in a prefix of its own.
        get_property(win32_display_state GLOBAL PROPERTY ORVANE_WIN32_DISPLAY_STATE)
        add_test(NAME win32.e2e.InstallRunAndUninstall
            COMMAND bash "${PROJECT_SOURCE_DIR}/tests/win32/installer.sh" "${win32_display_state}"
                "${CMAKE_BINARY_DIR}/wineprefix-installer" "${PROJECT_SOURCE_DIR}/cmake/wine-run.sh"
                "${ORVANE_INSTALLER_FILE}" "$<TARGET_FILE:windowprobe>")
        set_tests_properties(win32.e2e.InstallRunAndUninstall PROPERTIES
            FIXTURES_REQUIRED win32_display RESOURCE_LOCK win32_display TIMEOUT 300)
    endif()
    if(ORVANE_BUILD_GUI)
        add_test(NAME packaging.install_tree
            COMMAND ${CMAKE_COMMAND}
                -DBUILD_DIR=${CMAKE_BINARY_DIR}
                -DCONFIG=$<CONFIG>
                -DPREFIX=${ORVANE_PACKAGING_DIR}/install-test
                -DAPP_ID=${ORVANE_APP_ID}
                -DVERSION=${PROJECT_VERSION}
                -DLAB=${ORVANE_PACKS_LAB}
                "-DLAB_WORLDS=${ORVANE_LAB_WORLD_FILES}"
                "-DWORLDS=$<TARGET_EXISTS:orvane_worlds>"
                "-DWORLD_NAMES=${ORVANE_SHIPPED_WORLDS}"
                -P "${PROJECT_SOURCE_DIR}/packaging/check-install-tree.cmake")
        add_test(NAME packaging.metainfo
            COMMAND ${CMAKE_COMMAND}
                -DMETAINFO=${ORVANE_PACKAGING_DIR}/${ORVANE_APP_ID}.metainfo.xml
                -DDESKTOP=${PROJECT_SOURCE_DIR}/packaging/${ORVANE_APP_ID}.desktop
                -P "${PROJECT_SOURCE_DIR}/packaging/check-desktop-files.cmake")
        set_tests_properties(packaging.metainfo PROPERTIES
            SKIP_REGULAR_EXPRESSION "installed: skipped")
        add_test(NAME packaging.committed_icon
            COMMAND ${CMAKE_COMMAND}
                -DEXPORTED=${icon_ico}
                -DCOMMITTED=${ORVANE_COMMITTED_ICON}
                -P "${PROJECT_SOURCE_DIR}/packaging/check-committed-icon.cmake")
    endif()
endif()
