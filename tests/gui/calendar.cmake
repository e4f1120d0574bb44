# The calendar's windows and start-up on the offscreen platform, with the tray, message box,
# beep and clock doubles.
foreach(t mdl_main frm_event frm_main frm_about)
    sora_test(${t}_test LABEL gui SOURCES ${t}_test.cpp calendar_fixture.h
        LIBS calendar test_support sora_gui_main)
endforeach()
