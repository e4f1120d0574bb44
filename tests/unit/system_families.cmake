# Drives and system routines, and the platform's drive and kernel-object realisations.
sora_test(system_utils_test LABEL unit
    SOURCES system_utils_test.cpp ../support/system_doubles.h LIBS toollib test_support)
sora_test(platform_drives_test LABEL unit
    SOURCES platform_drives_test.cpp LIBS platform test_support)
sora_test(platform_kernel_test LABEL unit
    SOURCES platform_kernel_test.cpp LIBS platform test_support)
sora_test(platform_session_test LABEL unit
    SOURCES platform_session_test.cpp LIBS platform Qt6::DBus Qt6::Core)
set_property(TEST platform_session_test APPEND PROPERTY ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan_qt_dbus.supp")
sora_test(platform_shell_operation_test LABEL unit
    SOURCES platform_shell_operation_test.cpp ../support/scripted_prompts.h
    LIBS platform test_support)
sora_test(platform_date_change_test LABEL unit
    SOURCES platform_date_change_test.cpp LIBS platform test_support Qt6::DBus Qt6::Core)
set_property(TEST platform_date_change_test APPEND PROPERTY ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan_qt_dbus.supp")
