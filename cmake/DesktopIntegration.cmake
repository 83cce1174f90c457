# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the launcher as a bundle with the desktop's way in: a command on PATH, an application
# entry that opens maps, demos and vantamere:// addresses, the MIME types of the two document
# kinds, icons, software-centre metadata and a manual page.
# The game folder "vantamere" goes beside the installed bundle; the launcher looks for it there,
# so a package can make it a link to the game's own install.
include(GNUInstallDirs)

# The bundle holds an executable, so it goes where architecture-dependent files may.
set(LAUNCHER_INSTALL_DIR "lib/vantamere-launcher" CACHE STRING
    "Folder, relative to the install prefix, that receives Launcher.app and README.html")
set(LAUNCHER_APP_ID "org.vantamere.launcher")

# The desktop entry and the manual page name the install's paths, which a relative prefix leaves
# unknown; stop before anything is copied.
install(CODE "
    if(NOT IS_ABSOLUTE \"\${CMAKE_INSTALL_PREFIX}\")
        message(FATAL_ERROR \"The install prefix must be an absolute path: \${CMAKE_INSTALL_PREFIX}\")
    endif()
")
install(DIRECTORY "${LAUNCHER_BUNDLE_DIR}" DESTINATION "${LAUNCHER_INSTALL_DIR}"
        USE_SOURCE_PERMISSIONS)
install(FILES "${CMAKE_BINARY_DIR}/README.html" DESTINATION "${LAUNCHER_INSTALL_DIR}")

set(desktop_res "${PROJECT_SOURCE_DIR}/resources/desktop")
install(DIRECTORY "${desktop_res}/icons/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
install(FILES "${desktop_res}/${LAUNCHER_APP_ID}.mime.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages" RENAME "${LAUNCHER_APP_ID}.xml")
configure_file("${desktop_res}/${LAUNCHER_APP_ID}.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/desktop/${LAUNCHER_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/desktop/${LAUNCHER_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# What names the install's own paths (the command's link, the desktop entry, the manual page) is
# written when installing, since only then is the prefix known (`cmake --install --prefix`).
install(CODE "
    set(launcher_source_dir \"${PROJECT_SOURCE_DIR}\")
    set(launcher_binary_dir \"${CMAKE_BINARY_DIR}\")
    set(launcher_version \"${PROJECT_VERSION}\")
    set(launcher_app_id \"${LAUNCHER_APP_ID}\")
    set(launcher_install_dir \"${LAUNCHER_INSTALL_DIR}\")
    set(launcher_bin_dir \"${CMAKE_INSTALL_BINDIR}\")
    set(launcher_data_dir \"${CMAKE_INSTALL_DATADIR}\")
    set(launcher_man_dir \"${CMAKE_INSTALL_MANDIR}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/InstallDesktopFiles.cmake\")
")
