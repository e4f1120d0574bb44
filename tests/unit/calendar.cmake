# The calendar's event store and the desktop's start-menu shortcuts.
sora_test(shell_link_test LABEL unit SOURCES shell_link_test.cpp LIBS platform test_support)
sora_test(event_store_test LABEL unit SOURCES event_store_test.cpp LIBS calendar test_support)
