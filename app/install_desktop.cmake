# Runs at install time, once the program and the icons are in place: strips the program,
# writes the menu entry with the program's installed path in its Exec line, and refreshes the
# menu's and the icon theme's caches where their tools exist. Set by the install rules:
# SORA_PROGRAM_DIR, SORA_DATA_DIR (relative to the prefix or absolute), SORA_STRIP.

function(sora_absolute out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()

# An argument of an Exec line, by the Desktop Entry rules: in double quotes with ", `, $ and \
# escaped by a backslash and % doubled; then the value's own escaping of the backslash.
function(sora_exec_argument out arg)
    string(REPLACE "\\" "\\\\" q "${arg}")
    string(REPLACE "\"" "\\\"" q "${q}")
    string(REPLACE "`" "\\`" q "${q}")
    string(REPLACE "$" "\\$" q "${q}")
    string(REPLACE "%" "%%" q "${q}")
    string(REPLACE "\\" "\\\\" q "\"${q}\"")
    set(${out} "${q}" PARENT_SCOPE)
endfunction()

sora_absolute(program_dir "${SORA_PROGRAM_DIR}")
sora_absolute(data_dir "${SORA_DATA_DIR}")
set(program "${program_dir}/soravintheque")

# Stripped into a new file that replaces the installed one by a rename, so a running program
# (whose file cannot be written) keeps its own copy and the next start gets the new one.
if(SORA_STRIP)
    set(installed "$ENV{DESTDIR}${program}")
    execute_process(COMMAND "${SORA_STRIP}" -o "${installed}.new" "${installed}"
                    RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
        file(REMOVE "${installed}.new")
        message(FATAL_ERROR "could not strip ${installed}")
    endif()
    file(RENAME "${installed}.new" "${installed}")
endif()

sora_exec_argument(exec "${program}")
string(REPLACE "\\" "\\\\" try_exec "${program}")
set(entry "$ENV{DESTDIR}${data_dir}/applications/soravintheque.desktop")
message(STATUS "Installing: ${entry}")
file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Name=Soravintheque
GenericName=Yearly event reminder
GenericName[ja]=毎年の行事の通知
Comment=Reminds you of birthdays, anniversaries and other yearly events
Comment[ja]=誕生日や記念日など、毎年の行事を前もって知らせます
Exec=${exec}
TryExec=${try_exec}
Icon=soravintheque
Terminal=false
StartupNotify=false
StartupWMClass=soravintheque
Categories=Office;Calendar;
Keywords=calendar;reminder;birthday;anniversary;
Keywords[ja]=カレンダー;予定;誕生日;記念日;
")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")

# Caches only for a live install; a staged one (DESTDIR) is the packager's to refresh. Only a
# cache in use is refreshed: one made where none was would go stale when other programs add
# entries or icons later without refreshing it.
if("$ENV{DESTDIR}" STREQUAL "")
    find_program(sora_update_desktop update-desktop-database)
    if(sora_update_desktop AND EXISTS "${data_dir}/applications/mimeinfo.cache")
        execute_process(COMMAND "${sora_update_desktop}" -q "${data_dir}/applications")
    endif()
    find_program(sora_update_icons gtk-update-icon-cache)
    if(sora_update_icons AND (EXISTS "${data_dir}/icons/hicolor/index.theme"
                              OR EXISTS "${data_dir}/icons/hicolor/icon-theme.cache"))
        execute_process(COMMAND "${sora_update_icons}" -q -t -f "${data_dir}/icons/hicolor")
    endif()
endif()
