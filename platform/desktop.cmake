# Desktop services: the notification area (Shell_NotifyIconA on QSystemTrayIcon, with a watch
# for a tray that appears later: the session bus and the X display) and the start-menu
# shortcuts on XDG desktop entries; starting on the desktop (its names, the display check) and
# one running instance per program folder.
qt6_wrap_cpp(sora_tray_moc ${CMAKE_CURRENT_LIST_DIR}/tray_watch_qt.h)
target_sources(platform PRIVATE
    desktop_start.cpp desktop_start.h
    icon_file_qt.cpp icon_file_qt.h
    shell_link.cpp shell_link.h
    single_instance.cpp single_instance.h
    tray_icon.cpp tray_icon.h
    tray_icon_qt.cpp tray_watch_qt.h
    ${sora_tray_moc}
)
target_link_libraries(platform PRIVATE Qt6::Widgets Qt6::DBus xcb)
target_link_libraries(platform PUBLIC Qt6::Gui)
