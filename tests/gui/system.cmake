# The system families on real widgets (offscreen): file operations, dialogs, window utilities,
# and the platform realisations behind them.
set(SORA_SYSTEM_GUI_SUPPORT system_host.h ../support/system_doubles.h)
sora_test(file_ops_test LABEL gui
    SOURCES file_ops_test.cpp ${SORA_SYSTEM_GUI_SUPPORT}
    LIBS sora_gui_main toollib test_support)
sora_test(platform_shell_files_test LABEL gui
    SOURCES platform_shell_files_test.cpp ${SORA_SYSTEM_GUI_SUPPORT}
    LIBS sora_gui_main platform Qt6::Widgets)
sora_test(common_dialogs_test LABEL gui
    SOURCES common_dialogs_test.cpp ${SORA_SYSTEM_GUI_SUPPORT}
    LIBS sora_gui_main toollib)
sora_test(platform_common_dialogs_test LABEL gui
    SOURCES platform_common_dialogs_test.cpp ${SORA_SYSTEM_GUI_SUPPORT}
    LIBS sora_gui_main platform test_support Qt6::Widgets)
sora_test(window_utils_test LABEL gui
    SOURCES window_utils_test.cpp ${SORA_SYSTEM_GUI_SUPPORT}
    LIBS sora_gui_main toollib)
sora_test(platform_window_manager_test LABEL gui
    SOURCES platform_window_manager_test.cpp LIBS sora_gui_main platform Qt6::Widgets)
