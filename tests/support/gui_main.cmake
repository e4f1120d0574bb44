# sora_gui_main: the main of GUI tests (toolkit on the offscreen platform, then GoogleTest),
# with tests/support/gui_support.h (message box and beep doubles, showing a form active).
# An object library, so its main always wins over GoogleTest's own.
find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
add_library(sora_gui_main OBJECT ${CMAKE_SOURCE_DIR}/tests/support/qt_test_main.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/gui_support.h)
target_link_libraries(sora_gui_main PUBLIC ui_qt Qt6::Widgets Qt6::Test GTest::gtest)
