# The calendar's event store and the desktop's start-menu shortcuts.
sora_test(shell_link_test LABEL unit SOURCES shell_link_test.cpp LIBS platform test_support)
sora_test(event_store_test LABEL unit SOURCES event_store_test.cpp LIBS calendar test_support)
# Starting on the desktop: the display check and one instance per program folder.
sora_test(desktop_start_test LABEL unit SOURCES desktop_start_test.cpp LIBS platform)
sora_test(single_instance_test LABEL unit SOURCES single_instance_test.cpp LIBS platform Qt6::Core)
