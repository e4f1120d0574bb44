# Drives, kernel objects (eject, processes), session end, shell file operations, common
# dialogs and window-manager calls. The realisations use Qt; the headers do not.
target_sources(platform PRIVATE
    handles.h
    mounts.cpp mounts.h
    drives.cpp drives.h
    kernel.cpp kernel.h
    session.cpp session.h
    qt_windows.cpp qt_windows.h
    shell_files.cpp shell_files.h
    common_dialogs.cpp common_dialogs.h
    window_manager.cpp window_manager.h
)
target_link_libraries(platform PRIVATE Qt6::Widgets Qt6::DBus)
