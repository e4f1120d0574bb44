# The window toolkit on real widgets (offscreen).
sora_test(ui_form_test LABEL gui SOURCES ui_form_test.cpp LIBS sora_gui_main ui platform)
sora_test(ui_controls_test LABEL gui SOURCES ui_controls_test.cpp LIBS sora_gui_main ui core)
sora_test(ui_error_trap_test LABEL gui SOURCES ui_error_trap_test.cpp LIBS sora_gui_main ui core)
