// ProgressBar, Panel and DrawLine3D against a recording surface, and the not-xor bar on a real
// picture area.
#include <gtest/gtest.h>

#include <QApplication>

#include <climits>
#include <string>
#include <vector>

#include "core/errors.h"
#include "tests/support/gui_support.h"
#include "tests/support/native_qt.h"
#include "tests/support/recording_surface.h"
#include "tests/support/scripted_pump.h"
#include "toollib/kespar_cmd.h"
#include "ui/form.h"

namespace {

using Log = std::vector<std::string>;

// Records the event pump into the surface's log.
class DrawingTest : public testing::Test {
protected:
    // Declared before the pump because members are destroyed in reverse order: the pump's function
    // writes into this log, so the surface has to outlive it.
    testing_support::RecordingSurface s;
    testing_support::ScriptedPump pump{[this] { s.log.push_back("DoEvents"); }};
    toollib::KesparCmd k;
};

TEST_F(DrawingTest, ProgressBarScalesCentresTheCaptionAndDrawsTheBarInNotXor) {
    // With the scale at 200 and this width the caption starts at (200 - 30) / 2 = 85. Vertically
    // it is (375 - 240) / 2 = 67.5, unrounded.
    s.textWidths[u"25%"] = 30;
    k.ProgressBar(s, 200, 50);
    // The order matters. Setting ScaleWidth to the maximum lets the value serve directly as the
    // bar's right edge, 50 of 200. The caption is printed before the bar, so the bar in mode 10
    // inverts the part of the text it covers and leaves it readable. The events run last, when the
    // picture is complete.
    EXPECT_EQ(s.log, (Log{"Cls", "AutoRedraw=True", "ScaleWidth=200", "DrawMode=10",
                          "TextWidth(25%)?", "CurrentX=85", "ScaleHeight?", "TextHeight(25%)?",
                          "CurrentY=67.5", "Print(25%) at 85,67.5 in 8000000D", "ScaleHeight?",
                          "ForeColor?", "FilledBox 0,0-50,375 8000000D mode 10", "DoEvents"}));
    // The method does not put the scale and the draw mode back; a caller that draws afterwards
    // works with these values.
    EXPECT_EQ(s.scaleWidth, 200);
    EXPECT_EQ(s.drawMode, 10);
}

TEST_F(DrawingTest, ProgressBarCaptionAndBarByValue) {
    struct Row {
        const char* name;
        int32_t max;
        int32_t value;
        core::Text showMsg;
        const char* caption;
        const char* bar; // the filled box, or "" for none
    };
    // The percentage divides first and then cuts off: 29 / 100 is slightly below 0.29 in binary,
    // so times 100 it gives 28.99... and the caption 28%. The bar uses the value itself and still
    // reaches 29. Values are held between 0 and the maximum, so 250 of 200 draws a full bar. With
    // a maximum of zero or less there is no division and no bar, just the caption 0%.
    const Row rows[] = {
        {"quarter", 200, 50, u"", "25%", "FilledBox 0,0-50,375 8000000D mode 10"},
        {"above the maximum", 200, 250, u"", "100%", "FilledBox 0,0-200,375 8000000D mode 10"},
        {"below zero", 200, -5, u"", "0%", "FilledBox 0,0-0,375 8000000D mode 10"},
        {"division first: 29", 100, 29, u"", "28%", "FilledBox 0,0-29,375 8000000D mode 10"},
        {"division first: 57", 100, 57, u"", "56%", "FilledBox 0,0-57,375 8000000D mode 10"},
        {"division first: 58", 100, 58, u"", "57%", "FilledBox 0,0-58,375 8000000D mode 10"},
        {"two thirds", 3, 2, u"", "66%", "FilledBox 0,0-2,375 8000000D mode 10"},
        {"full", 100, 100, u"", "100%", "FilledBox 0,0-100,375 8000000D mode 10"},
        {"own caption", 100, 40, u"処理中", "処理中", "FilledBox 0,0-40,375 8000000D mode 10"},
        {"no maximum", 0, 10, u"", "0%", ""},
        {"negative maximum", -4, 10, u"", "0%", ""},
    };
    for (const Row& r : rows) {
        s.log.clear();
        // The previous row left its maximum as the scale, so the starting width is restored for
        // the rows that do not set one.
        s.scaleWidth = 3975;
        k.ProgressBar(s, r.max, r.value, r.showMsg);
        const Log drawn = s.Drawn();
        ASSERT_GE(drawn.size(), 2u) << r.name;
        // The entry goes on with position and colour after the caption; cutting at the first
        // closing bracket leaves just the text.
        EXPECT_EQ(drawn[1].substr(0, drawn[1].find(')') + 1),
                  std::string("Print(") + r.caption + ")")
            << r.name;
        // The clearing and the caption are the first two entries, so a third one is the bar and
        // its absence means none was drawn.
        EXPECT_EQ(drawn.size() == 3 ? drawn[2] : std::string(), r.bar) << r.name;
        EXPECT_EQ(s.log.back(), "DoEvents") << r.name;
    }
}

TEST_F(DrawingTest, ProgressBarWithoutAMaximumKeepsTheScaleAndCentresInTheArea) {
    s.textWidths[u"0%"] = 300;
    k.ProgressBar(s, 0, 0);
    EXPECT_EQ(s.scaleWidth, 3975) << "the scale is left alone";
    // The caption is centred in the unchanged width: (3975 - 300) / 2 = 1837.5.
    EXPECT_NE(std::find(s.log.begin(), s.log.end(), "CurrentX=1837.5"), s.log.end());
}

TEST_F(DrawingTest, PanelRaisedDrawsItsFourEdgesAtWidthAndHeightLessEight) {
    s.width = 1500;
    s.height = 600;
    k.Panel(s, 1);
    // The far edges lie at 1500 - 8 = 1492 and 600 - 8 = 592. Top and left use one colour, right
    // and bottom the other, which gives the raised look. The size is asked again for the lines
    // that need it, so the questions are part of the expected order.
    EXPECT_EQ(s.log, (Log{"AutoRedraw=True", "Cls", "BorderStyle=0", "Width?",
                          "Line 0,0-1492,0 80000014 mode 13", "Width?", "Width?", "Height?",
                          "Line 1492,0-1492,592 80000015 mode 13", "Height?", "Width?", "Height?",
                          "Line 0,592-1492,592 80000015 mode 13", "Height?",
                          "Line 0,0-0,592 80000014 mode 13", "DoEvents"}));
}

TEST_F(DrawingTest, PanelSingleBorderAndNone) {
    k.Panel(s, 2);
    EXPECT_EQ(s.log, (Log{"AutoRedraw=True", "Cls", "BorderStyle=1", "DoEvents"}));
    s.log.clear();
    k.Panel(s, 1);
    EXPECT_EQ(s.log[2], "BorderStyle=0") << "mode 1 after mode 2 removes the border";
    // One clearing and the four edges.
    EXPECT_EQ(s.Drawn().size(), 5u);
    s.log.clear();
    // A mode other than 1 and 2 still clears the area and removes the border, but draws no edges.
    k.Panel(s, 9);
    EXPECT_EQ(s.log, (Log{"AutoRedraw=True", "Cls", "BorderStyle=0", "DoEvents"}));
}

TEST_F(DrawingTest, DrawLine3DDrawsTheHighlightTwentyUnitsLowerWithoutPumping) {
    k.DrawLine3D(s, 100, 500, 4000, 500);
    EXPECT_EQ(s.log, (Log{"AutoRedraw=True", "Line 100,500-4000,500 80000010 mode 13",
                          "Line 100,520-4000,520 80000014 mode 13"}));
    try {
        // The highlight would need y = INT32_MAX - 10 + 20, which does not fit in 32 bits. The
        // addition must raise the overflow error and not wrap round to a negative position.
        k.DrawLine3D(s, 0, INT32_MAX - 10, 10, 0);
        FAIL() << "no room for the highlight line";
    } catch (const core::RuntimeError& e) {
        EXPECT_EQ(e.Number(), core::kOverflow);
    }
}

// The area has no border and is 3000 twips wide, 200 pixels at 15 twips each. Black on white makes
// the inverted bar easy to tell by its pixels.
class FrmBar : public ui::Form {
public:
    FrmBar() : ui::Form({.Caption = u"Bar", .Width = 4215, .Height = 1000}) {}
    ui::PictureBox PicBar{this,
                          {.Left = 120,
                           .Top = 120,
                           .Width = 3000,
                           .Height = 375,
                           .ForeColor = 0x000000,
                           .BackColor = 0xFFFFFF,
                           .BorderStyle = 0}};
};

TEST(ProgressBarOnQtTest, TheBarInvertsTheBackgroundOverItsShare) {
    FrmBar f;
    toollib::KesparCmd k;
    // The maximum equals the width in pixels, so one unit of the value is one pixel and the bar
    // must end at pixel 50.
    k.ProgressBar(f.PicBar, 200, 50);
    const QImage image = testing_support::SurfaceImage(f.PicBar);
    ASSERT_EQ(image.width(), 200);
    // The points lie near the top and bottom edges, away from the centred caption. Not-xor with a
    // black pen turns the white background black.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(0, 0, 0)) << "black text on white: the bar is black";
    EXPECT_EQ(image.pixelColor(48, 2), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(52, 2), QColor(255, 255, 255)) << "beyond the quarter";
    EXPECT_EQ(image.pixelColor(198, 22), QColor(255, 255, 255));
    EXPECT_FLOAT_EQ(f.PicBar.ScaleWidth(), 200);
    EXPECT_EQ(f.PicBar.DrawMode(), 10);
}

} // namespace
