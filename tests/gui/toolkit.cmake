# The window toolkit on real widgets (offscreen).
sora_test(ui_form_test LABEL gui SOURCES ui_form_test.cpp LIBS sora_gui_main ui platform)
