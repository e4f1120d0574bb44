# Drives, kernel objects (eject, processes), session end, shell file operations, common
# dialogs and window-manager calls. The realisations use Qt; the headers do not.
target_sources(platform PRIVATE
    handles.h
    mounts.cpp mounts.h
    drives.cpp drives.h
    end_signals.h end_signals_qt.cpp
    kernel.cpp kernel.h
    session.cpp session.h
    qt_windows.cpp qt_windows.h
    posix.cpp posix_p.h
    shell_files.h shell_files_qt.cpp
    shell_operation.cpp shell_operation_p.h
    common_dialogs.cpp common_dialogs.h
    window_manager.cpp window_manager.h
)
target_link_libraries(platform PRIVATE Qt6::Widgets Qt6::DBus)
# The watch for a change of date (midnight, wake from suspend, clock or zone set).
qt6_wrap_cpp(sora_date_change_moc ${CMAKE_CURRENT_LIST_DIR}/date_change_qt.h)
target_sources(platform PRIVATE
    date_change.h date_change_qt.h date_change_qt.cpp
    ${sora_date_change_moc}
)
