# Drives and system, file operations, common dialogs, window utilities.
target_sources(toollib PRIVATE system_utils.h file_ops.h common_dialogs.h window_utils.h)
