# Drives and system, file operations, common dialogs, window utilities.
target_sources(toollib PRIVATE
    system_utils.cpp system_utils.h
    file_ops.cpp file_ops.h
    common_dialogs.cpp common_dialogs.h
    window_utils.cpp window_utils.h
)
