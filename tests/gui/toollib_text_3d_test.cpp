// PrintMsg3D against a recording surface (every member asked, in order) and once against a
// real picture area whose persistent image must survive hiding and showing.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "tests/support/gui_support.h"
#include "tests/support/native_qt.h"
#include "tests/support/recording_surface.h"
#include "toollib/kespar_cmd.h"
#include "ui/form.h"

namespace {

using Log = std::vector<std::string>;

// The text colour is read before anything else because the highlight copy overwrites it, and it is
// needed again for the second copy. The main text lies at (3975 - 2400) / 2 = 787 and (375 - 240)
// / 2 = 67, both cut off. The highlight lies 15 units less each way, at 772 and 52. As the main
// text is printed last, it covers the highlight where they overlap.
TEST(PrintMsg3DTest, RaisedModeDrawsTheHighlightCopyFirstOnePixelUpAndLeft) {
    testing_support::RecordingSurface s; // 3975 x 375, text 2400 x 240
    toollib::KesparCmd k;
    k.PrintMsg3D(s, 1, u"Msg");
    EXPECT_EQ(s.log,
              (Log{"ForeColor?", "Cls", "AutoRedraw=True", "ScaleWidth?", "TextWidth(Msg)?",
                   "CurrentX=772", "ScaleHeight?", "TextHeight(Msg)?", "CurrentY=52",
                   "ForeColor=80000014", "Print(Msg) at 772,52 in 80000014", "ScaleWidth?",
                   "TextWidth(Msg)?", "CurrentX=787", "ScaleHeight?", "TextHeight(Msg)?",
                   "CurrentY=67", "ForeColor=8000000D", "Print(Msg) at 787,67 in 8000000D"}));
    EXPECT_EQ(s.foreColor, 0x8000000Du);
}

TEST(PrintMsg3DTest, DrawingByMode) {
    struct Row {
        const char* name;
        int32_t mode;
        Log drawn;
    };
    // Engraved swaps the two places: the highlight goes to 787,67 and the text, again printed
    // last, to 772,52. Modes other than 1 and 2, negative ones included, print one copy at the
    // unshifted place.
    const Row rows[] = {
        {"engraved",
         2,
         {"Cls", "Print(Msg) at 787,67 in 80000014", "Print(Msg) at 772,52 in 8000000D"}},
        {"flat 0", 0, {"Cls", "Print(Msg) at 787,67 in 8000000D"}},
        {"flat 7", 7, {"Cls", "Print(Msg) at 787,67 in 8000000D"}},
        {"flat -1", -1, {"Cls", "Print(Msg) at 787,67 in 8000000D"}},
    };
    for (const Row& r : rows) {
        testing_support::RecordingSurface s;
        toollib::KesparCmd k;
        k.PrintMsg3D(s, r.mode, u"Msg");
        EXPECT_EQ(s.Drawn(), r.drawn) << r.name;
        // The highlight colour must not stay behind, or the next call would take it for the text
        // colour.
        EXPECT_EQ(s.foreColor, 0x8000000Du) << r.name << ": the colour is restored";
    }
}

TEST(PrintMsg3DTest, CentringRoundsOperandsToEvenThenTruncates) {
    struct Row {
        const char* name;
        float area;
        float text;
        const char* x;
    };
    // The difference is first rounded to a whole number, halves to the even one, and then halved
    // with the fraction dropped. 3975 - 2399.5 = 1575.5 becomes 1576 and gives 788, where halving
    // directly would give 787. Dropping goes towards zero: -1025 halves to -512, not -513.
    const Row rows[] = {
        {"787.5 truncated", 3975, 2400, "787"},
        {"half rounds down to even", 3975, 2400.5f, "787"}, // 1574.5 -> 1574
        {"half rounds up to even", 3975, 2399.5f, "788"},   // 1575.5 -> 1576
        {"empty text", 3975, 0, "1987"},
        {"text wider than the area", 3975, 5000, "-512"}, // -1025 \ 2
    };
    for (const Row& r : rows) {
        testing_support::RecordingSurface s;
        s.scaleWidth = r.area;
        // The width is set on the surface and not derived from a text, so the empty message below
        // can stand for all the rows.
        s.textWidth = r.text;
        toollib::KesparCmd k;
        k.PrintMsg3D(s, 0, u"");
        // Entry 5 is the first CurrentX, after the colour question, the clearing, AutoRedraw and
        // the two width questions. In flat mode it is the unshifted position.
        EXPECT_EQ(s.log[5], std::string("CurrentX=") + r.x) << r.name;
    }
}

// The picture area has the same size and text colour as the recording surface. Without a border
// the whole 3975 by 375 is drawing area.
class FrmPic : public ui::Form {
public:
    FrmPic() : ui::Form({.Caption = u"Pic", .Width = 4215, .Height = 1000}) {}
    ui::PictureBox PicMsg{this,
                          {.Left = 120,
                           .Top = 120,
                           .Width = 3975,
                           .Height = 375,
                           .Font = ui::Font{.Size = 14.25f, .Bold = true},
                           .ForeColor = ui::SystemColor(ui::COLOR_HIGHLIGHT),
                           .BorderStyle = 0}};
};

TEST(PrintMsg3DTest, ARealPictureAreaKeepsTheDrawingThroughHideAndShow) {
    FrmPic f;
    testing_support::ShowActive(f);
    toollib::KesparCmd k;
    k.PrintMsg3D(f.PicMsg, 2, u"本日のイベントはありません");
    EXPECT_TRUE(f.PicMsg.AutoRedraw());
    EXPECT_EQ(f.PicMsg.ForeColor(), 0x8000000Du);
    const QImage drawn = testing_support::SurfaceImage(f.PicMsg);
    const QRgb highlight = QApplication::palette().color(QPalette::Highlight).rgb();
    const QRgb light = QApplication::palette().color(QPalette::Light).rgb();
    // Exact palette colours are counted and compared with low limits, because the number of pixels
    // in a glyph depends on the font the machine has.
    int highlightPixels = 0;
    int lightPixels = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            highlightPixels += drawn.pixel(x, y) == highlight ? 1 : 0;
            lightPixels += drawn.pixel(x, y) == light ? 1 : 0;
        }
    }
    EXPECT_GT(highlightPixels, 50) << "the text in the highlight colour";
    EXPECT_GT(lightPixels, 10) << "the copy in the button highlight colour shows beside it";

    QWidget* picture = testing_support::NativeWidget(f.PicMsg);
    // The widget itself is captured, not its stored image, so the comparison below covers what is
    // repainted on the screen.
    const QImage before = picture->grab().toImage();
    // PrintMsg3D is not called again between the two captures. The text can come back only from
    // the kept image, and events have to run after each change for Qt to carry it out.
    f.Hide();
    f.SetWindowState(ui::vbMinimized);
    QApplication::processEvents();
    f.Show();
    f.SetWindowState(ui::vbNormal);
    QApplication::processEvents();
    EXPECT_EQ(picture->grab().toImage(), before);

    // A second call leaves only the second text.
    k.PrintMsg3D(f.PicMsg, 0, u"↑本日のイベント情報");
    // This image comes from drawing over the first text without a clearing by the test. The call
    // after the explicit Cls below must give the same pixels, which proves that PrintMsg3D clears
    // the area itself. A remainder of the longer first text would make them differ.
    const QImage second = testing_support::SurfaceImage(f.PicMsg);
    f.PicMsg.Cls();
    k.PrintMsg3D(f.PicMsg, 0, u"↑本日のイベント情報");
    EXPECT_EQ(testing_support::SurfaceImage(f.PicMsg), second);
}

} // namespace
