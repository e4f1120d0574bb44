# The library's drawing routines, against a recording surface and on real picture areas.
sora_test(text_3d_test LABEL gui SOURCES text_3d_test.cpp LIBS sora_gui_main toollib)
sora_test(form_helpers_test LABEL gui SOURCES form_helpers_test.cpp LIBS sora_gui_main toollib)
sora_test(progress_panel_test LABEL gui SOURCES progress_panel_test.cpp LIBS sora_gui_main toollib)
