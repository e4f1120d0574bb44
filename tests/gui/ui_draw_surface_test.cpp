// Drawing surfaces on real picture areas: the current position after printing, settable scales,
// transparent text, the not-xor pen, and clearing.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include "ui/form.h"
#include "ui/qt/native.h"
#include "ui/qt/toolkit_p.h"

namespace {

class FrmDraw : public ui::Form {
public:
    FrmDraw() : ui::Form({.Caption = u"Draw", .Width = 4000, .Height = 2000}) {}
    ui::PictureBox Pic{this,
                       {.Left = 0,
                        .Top = 0,
                        .Width = 3000,
                        .Height = 1500,
                        .Font = ui::Font{.Size = 14.25f, .Bold = true},
                        .ForeColor = 0x0000FF,
                        .BackColor = 0xFFFFFF,
                        .BorderStyle = 0}};
};

int CountPixels(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

TEST(DrawSurfaceTest, PrintingMovesToTheStartOfTheNextLine) {
    FrmDraw f;
    EXPECT_FLOAT_EQ(f.Pic.ScaleWidth(), 3000);
    EXPECT_FLOAT_EQ(f.Pic.ScaleHeight(), 1500);
    f.Pic.SetCurrentX(450);
    f.Pic.SetCurrentY(150);
    const float line = f.Pic.TextHeight(u"あ");
    EXPECT_GT(line, 200) << "14.25 points is about 19 pixels";
    f.Pic.Print(u"あいう");
    EXPECT_FLOAT_EQ(f.Pic.CurrentX(), 0);
    EXPECT_FLOAT_EQ(f.Pic.CurrentY(), 150 + line);
    f.Pic.Cls();
    EXPECT_FLOAT_EQ(f.Pic.CurrentX(), 0);
    EXPECT_FLOAT_EQ(f.Pic.CurrentY(), 0);
    EXPECT_EQ(CountPixels(ui::qt::SurfaceImage(f.Pic), QColor(255, 255, 255)), 200 * 100);
}

TEST(DrawSurfaceTest, SettingScaleWidthRescalesTheHorizontalAxisOnly) {
    FrmDraw f;
    const float twips = f.Pic.TextWidth(u"Soravintheque");
    const float height = f.Pic.TextHeight(u"Soravintheque");
    f.Pic.SetScaleWidth(200); // 200 units over 200 pixels
    EXPECT_NEAR(f.Pic.TextWidth(u"Soravintheque"), twips / 15, 0.01);
    EXPECT_FLOAT_EQ(f.Pic.TextHeight(u"Soravintheque"), height);
    f.Pic.Box(0, 0, 50, f.Pic.ScaleHeight(), 0x000000, true);
    const QImage image = ui::qt::SurfaceImage(f.Pic);
    EXPECT_EQ(image.pixelColor(49, 50), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(255, 255, 255));
}

TEST(DrawSurfaceTest, TextIsTransparentAndTheNotXorPenInverts) {
    FrmDraw f;
    f.Pic.Cls();
    f.Pic.SetForeColor(0x0000FF);
    f.Pic.Print(u"■");
    const int red = CountPixels(ui::qt::SurfaceImage(f.Pic), QColor(255, 0, 0));
    EXPECT_GT(red, 50);
    f.Pic.SetCurrentX(600);
    f.Pic.SetCurrentY(0);
    f.Pic.SetForeColor(0xFF0000);
    f.Pic.Print(u"■");
    EXPECT_EQ(CountPixels(ui::qt::SurfaceImage(f.Pic), QColor(255, 0, 0)), red)
        << "a second text leaves the first one's strokes";

    f.Pic.SetDrawMode(ui::vbNotXorPen);
    f.Pic.Line(0, 1200, 2985, 1200, 0x000000); // NOT(white XOR black) = black
    f.Pic.Line(0, 1200, 2985, 1200, 0x000000); // and back to white
    EXPECT_EQ(ui::qt::SurfaceImage(f.Pic).pixelColor(100, 80), QColor(255, 255, 255));
    f.Pic.Line(0, 1200, 2985, 1200, 0x000000);
    EXPECT_EQ(ui::qt::SurfaceImage(f.Pic).pixelColor(100, 80), QColor(0, 0, 0));
}

TEST(DrawSurfaceTest, DrawingOnAHiddenFormIsKeptUntilShownThenPaintsTheSamePixels) {
    auto draw = [](FrmDraw& f) {
        f.Pic.Cls();
        f.Pic.SetCurrentX(300);
        f.Pic.SetCurrentY(150);
        f.Pic.Print(u"本日のイベントはありません");
        f.Pic.SetDrawMode(ui::vbNotXorPen);
        f.Pic.Line(0, 300, 3000, 300, 0x00FF00);
        f.Pic.Box(150, 0, 1500, 600, 0x00FFFF, true);
        f.Pic.SetDrawMode(ui::vbCopyPen);
        f.Pic.Box(1500, 900, 2500, 1400, 0x000000, false);
        f.Print(u"form");
        f.Line(0, 10, 4000, 10, 0x808080);
    };
    FrmDraw shown;
    shown.Show();
    draw(shown);
    FrmDraw hidden;
    draw(hidden);
    ui::qt::Surface& pic = ui::qt::FormPeer::Of(hidden.Pic).surfaceWidget->surface;
    ui::qt::Surface& client = *ui::qt::FormPeer::Of(hidden).surface;
    EXPECT_TRUE(pic.image.isNull() && client.image.isNull()) << "nothing drawn while hidden";
    EXPECT_TRUE(pic.Drawn() && client.Drawn());
    EXPECT_FLOAT_EQ(hidden.Pic.CurrentY(), shown.Pic.CurrentY());
    hidden.Show();
    for (auto [a, b] :
         {std::pair{ui::qt::NativeWidget(hidden.Pic), ui::qt::NativeWidget(shown.Pic)},
          std::pair{ui::qt::NativeClient(hidden), ui::qt::NativeClient(shown)}}) {
        const QImage was = b->grab().toImage();
        EXPECT_EQ(a->grab().toImage(), was);
        EXPECT_GT(CountPixels(was, QColor(0, 0, 0)), 0);
    }
    EXPECT_EQ(ui::qt::SurfaceImage(hidden.Pic), ui::qt::SurfaceImage(shown.Pic));
}

} // namespace
