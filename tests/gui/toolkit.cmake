# The window toolkit on real widgets (offscreen).
sora_test(ui_form_test LABEL gui SOURCES ui_form_test.cpp LIBS sora_gui_main ui_qt platform)
sora_test(ui_controls_test LABEL gui SOURCES ui_controls_test.cpp LIBS sora_gui_main ui_qt core)
sora_test(ui_services_test LABEL gui SOURCES ui_services_test.cpp LIBS sora_gui_main ui_qt platform)
sora_test(ui_draw_surface_test LABEL gui SOURCES ui_draw_surface_test.cpp LIBS sora_gui_main ui_qt)
sora_test(ui_error_trap_test LABEL gui SOURCES ui_error_trap_test.cpp LIBS sora_gui_main ui_qt core)

# The gallery: one form with every control kind, saved as a PNG (tools/gallery.sh).
add_executable(sora_gallery gallery.cpp)
target_link_libraries(sora_gallery PRIVATE toollib ui_qt Qt6::Widgets)
target_compile_definitions(sora_gallery PRIVATE
    "SORA_GALLERY_ICON=u\"${CMAKE_SOURCE_DIR}/app/icon/calendar.png\"")
