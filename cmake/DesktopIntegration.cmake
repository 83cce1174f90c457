# Installs the launcher as a bundle with the desktop's way in: an application entry that opens
# maps, demos and vantamere:// addresses, the MIME types of the two document kinds, and the icon.
# The game folder "vantamere" goes beside the installed bundle; the launcher looks for it there.
include(GNUInstallDirs)

set(LAUNCHER_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/games/vantamere-launcher" CACHE STRING
    "Folder, relative to the install prefix, that receives Launcher.app and README.html")

install(DIRECTORY "${LAUNCHER_BUNDLE_DIR}" DESTINATION "${LAUNCHER_INSTALL_DIR}"
        USE_SOURCE_PERMISSIONS)
install(FILES "${CMAKE_BINARY_DIR}/README.html" DESTINATION "${LAUNCHER_INSTALL_DIR}")

# The entry names the installed executable by its absolute path under the prefix configured
# (CMAKE_INSTALL_PREFIX), quoted as the desktop entry format asks: a prefix may hold blanks.
if(IS_ABSOLUTE "${LAUNCHER_INSTALL_DIR}")
    set(launcher_installed_dir "${LAUNCHER_INSTALL_DIR}")
else()
    set(launcher_installed_dir "${CMAKE_INSTALL_PREFIX}/${LAUNCHER_INSTALL_DIR}")
endif()
set(LAUNCHER_DESKTOP_TRYEXEC "${launcher_installed_dir}/Launcher.app/Contents/MacOS/launcher")
# Inside the quotes " ` $ \ take a backslash, and the file's own string escaping doubles it;
# a per cent sign would start a field code.
string(REPLACE "\\" "\\\\\\\\" launcher_exec_escaped "${LAUNCHER_DESKTOP_TRYEXEC}")
string(REGEX REPLACE "([\"`$])" "\\\\\\\\\\1" launcher_exec_escaped "${launcher_exec_escaped}")
string(REPLACE "%" "%%" launcher_exec_escaped "${launcher_exec_escaped}")
set(LAUNCHER_DESKTOP_EXEC "\"${launcher_exec_escaped}\"")
configure_file("${PROJECT_SOURCE_DIR}/resources/desktop/vantamere-launcher.desktop.in"
               "${CMAKE_BINARY_DIR}/desktop/vantamere-launcher.desktop" @ONLY)

install(FILES "${CMAKE_BINARY_DIR}/desktop/vantamere-launcher.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PROJECT_SOURCE_DIR}/resources/desktop/vantamere-launcher-mime.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")
install(FILES "${PROJECT_SOURCE_DIR}/resources/images/AppIcon.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps"
        RENAME vantamere-launcher.png)

# Refresh the desktop's caches on a direct install; a staged one (DESTDIR) leaves that to the
# package's own scripts.
set(launcher_data_dir "${CMAKE_INSTALL_FULL_DATADIR}")
install(CODE "
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
        find_program(update_mime update-mime-database)
        if(update_mime)
            execute_process(COMMAND \"\${update_mime}\" \"${launcher_data_dir}/mime\")
        endif()
        find_program(update_desktop update-desktop-database)
        if(update_desktop)
            execute_process(COMMAND \"\${update_desktop}\" \"${launcher_data_dir}/applications\")
        endif()
    endif()
")
