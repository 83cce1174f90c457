# SPDX-License-Identifier: GPL-3.0-or-later
# Run by `cmake --install`: writes the files that name the install's own paths, for the prefix
# installed to, and refreshes the desktop's caches when installing into the running system.
# Set by the caller: launcher_source_dir, launcher_binary_dir, launcher_version, launcher_app_id,
# and the folders launcher_install_dir, launcher_bin_dir, launcher_data_dir, launcher_man_dir
# (each relative to the prefix, or absolute).

foreach(kind install bin data man)
    if(IS_ABSOLUTE "${launcher_${kind}_dir}")
        set(${kind}_dir "${launcher_${kind}_dir}")
    else()
        set(${kind}_dir "${CMAKE_INSTALL_PREFIX}/${launcher_${kind}_dir}")
    endif()
endforeach()
set(command "${bin_dir}/vantamere-launcher")

# A line break or another control character cannot be written into a desktop entry's value.
string(ASCII 1 first_control)
string(ASCII 31 last_control)
string(ASCII 127 delete_control)
set(control "[${first_control}-${last_control}${delete_control}]")
if(command MATCHES "${control}" OR data_dir MATCHES "${control}" OR install_dir MATCHES "${control}")
    message(FATAL_ERROR "The install prefix holds a control character: ${CMAKE_INSTALL_PREFIX}")
endif()

# The command: a relative link, so that the tree still works when moved or staged (DESTDIR);
# the launcher finds its bundle from its executable's real place.
file(RELATIVE_PATH link_target "${bin_dir}" "${install_dir}/Launcher.app/Contents/MacOS/launcher")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${bin_dir}")
message(STATUS "Installing: $ENV{DESTDIR}${command} -> ${link_target}")
file(CREATE_LINK "${link_target}" "$ENV{DESTDIR}${command}" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${command}")

# Desktop entry values: a string value writes a backslash as "\\"; a per cent sign in Exec would
# start a field code. Exec quotes its program only when it holds a character the entry rules
# reserve (quoting more would be allowed, but xdg-open's generic mode cannot read a quoted
# program); inside the quotes " ` $ \ take a backslash of their own.
string(REPLACE "\\" "\\\\" tryexec_value "${command}")
if(command MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec_quoted "${command}")
    set(exec_quoted "\"${exec_quoted}\"")
else()
    set(exec_quoted "${command}")
endif()
string(REPLACE "\\" "\\\\" exec_value "${exec_quoted}")
string(REPLACE "%" "%%" exec_value "${exec_value}")
set(LAUNCHER_DESKTOP_EXEC "${exec_value}")
set(LAUNCHER_DESKTOP_TRYEXEC "${tryexec_value}")
# The icon theme is searched in the system's data folders; anywhere else the entry names the
# scalable icon by its path.
if(data_dir STREQUAL "/usr/share" OR data_dir STREQUAL "/usr/local/share")
    set(LAUNCHER_DESKTOP_ICON "${launcher_app_id}")
else()
    string(REPLACE "\\" "\\\\" LAUNCHER_DESKTOP_ICON
           "${data_dir}/icons/hicolor/scalable/apps/${launcher_app_id}.svg")
endif()

# Written beside the build under a name of this install's own, so installs to several places
# from one build do not overwrite each other's files.
string(MD5 install_key "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(written "${launcher_binary_dir}/installing/${install_key}")
set(PROJECT_VERSION "${launcher_version}")
set(LAUNCHER_INSTALLED_DIR "${install_dir}")
string(REPLACE "\\" "\\e" LAUNCHER_INSTALLED_DIR "${LAUNCHER_INSTALLED_DIR}")
configure_file("${launcher_source_dir}/resources/desktop/${launcher_app_id}.desktop.in"
               "${written}/${launcher_app_id}.desktop" @ONLY)
configure_file("${launcher_source_dir}/resources/desktop/vantamere-launcher.6.in"
               "${written}/vantamere-launcher.6" @ONLY)
file(INSTALL "${written}/${launcher_app_id}.desktop" DESTINATION "${data_dir}/applications")
file(INSTALL "${written}/vantamere-launcher.6" DESTINATION "${man_dir}/man6")

if("$ENV{DESTDIR}" STREQUAL "")
    # Into the running system: the desktop learns of the entry, the types and the icons now. A
    # staged install (DESTDIR) leaves that to the package's own scripts.
    find_program(update_mime update-mime-database)
    find_program(update_desktop update-desktop-database)
    find_program(update_icons gtk-update-icon-cache)
    if(update_mime)
        execute_process(COMMAND "${update_mime}" "${data_dir}/mime")
    endif()
    if(update_desktop)
        execute_process(COMMAND "${update_desktop}" -q "${data_dir}/applications")
    endif()
    if(update_icons)
        execute_process(COMMAND "${update_icons}" -q -t -f "${data_dir}/icons/hicolor")
    endif()
endif()
