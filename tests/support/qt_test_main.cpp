// The main of every GUI test: the toolkit started on Qt's offscreen platform (unless a display
// platform was asked for), then the GoogleTest run. Death tests re-run this binary, so a child
// starts the toolkit the same way before it runs the statement under test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/toolkit.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A fixed logical DPI keeps twips and pixels at 15 to 1 whatever the host's screen says.
    setenv("QT_FONT_DPI", "96", 0);
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    ui::StartToolkit(qtArgc, qtArgv);
    return RUN_ALL_TESTS();
}
