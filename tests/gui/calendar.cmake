# The calendar's windows and start-up on the offscreen platform, with the tray, message box,
# beep and clock doubles.
foreach(t mdl_main frm_event frm_main frm_about)
    sora_test(${t}_test LABEL gui SOURCES ${t}_test.cpp calendar_fixture.h
        LIBS calendar test_support sora_gui_main)
endforeach()
# The about window shows the configured addresses.
target_compile_definitions(frm_about_test PRIVATE
    SORA_HOME_PAGE="${SORA_HOME_PAGE}" SORA_MAIL="${SORA_MAIL}")
