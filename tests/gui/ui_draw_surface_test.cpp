// Drawing surfaces on real picture areas: the current position after printing, settable scales,
// transparent text, the not-xor pen, and clearing.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include <vector>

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

// A window kept hidden as at a start in the tray: a caption, a label and a button set, two
// picture areas (one bordered in the form's font, one borderless in its own) drawn on.
class FrmTray : public ui::Form {
public:
    FrmTray() : ui::Form({.Caption = u"Tray", .Width = 4215, .Height = 5295}) {}
    ui::Label Lbl{this,
                  {.Caption = u"today", .Left = 120, .Top = 60, .Width = 3000, .Height = 300}};
    ui::CommandButton Cmd{
        this, {.Caption = u"next", .Left = 120, .Top = 420, .Width = 1200, .Height = 400}};
    ui::PictureBox Msg{this,
                       {.Left = 120,
                        .Top = 960,
                        .Width = 3855,
                        .Height = 1200,
                        .BorderStyle = ui::vbFixedSingle,
                        .Visible = false}};
    ui::PictureBox Own{this,
                       {.Left = 120,
                        .Top = 2400,
                        .Width = 3000,
                        .Height = 1500,
                        .Font = ui::Font{.Size = 14.25f, .Bold = true},
                        .BorderStyle = ui::vbBSNone}};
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
    ui::qt::Surface& pic = *ui::qt::FormPeer::Of(hidden.Pic).surfaceWidget->surface;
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

TEST(DrawSurfaceTest, AHiddenFormDrawnOnBuildsNoControlUntilShownThenLooksTheSame) {
    // What each call answers on the way, then the shown window; `eager` has its controls'
    // widgets built first.
    auto start = [](FrmTray& f, std::vector<float>& answers) {
        f.SetCaption(u"Soravintheque");
        f.Line(0, 0, f.ScaleWidth(), 0, 0x808080);
        f.Move(600, 450);
        answers.insert(answers.end(), {f.Width(), f.Height(), f.Left(), f.Top()});
        f.Lbl.SetForeColor(0x0000FF);
        f.Lbl.SetCaption(u"2026年12月20日 日曜日");
        f.Cmd.SetEnabled(false);
        f.Msg.SetVisible(true);
        for (ui::PictureBox* p : {&f.Msg, &f.Own}) {
            const ui::Color saved = p->ForeColor();
            p->Cls();
            p->SetAutoRedraw(true);
            const float x = (p->ScaleWidth() - p->TextWidth(u"本日のイベントはありません")) / 2;
            const float y = (p->ScaleHeight() - p->TextHeight(u"本日のイベントはありません")) / 2;
            p->SetCurrentX(x - 15);
            p->SetCurrentY(y - 15);
            p->SetForeColor(0xFFFFFF);
            p->Print(u"本日のイベントはありません");
            p->SetCurrentX(x);
            p->SetCurrentY(y);
            p->SetForeColor(0x808080);
            p->Print(u"本日のイベントはありません");
            p->SetForeColor(saved);
            answers.insert(answers.end(), {x, y, p->CurrentX(), p->CurrentY(),
                                           static_cast<float>(p->ForeColor())});
        }
        EXPECT_NE(f.hWnd(), 0);
        f.Hide();
    };
    FrmTray eager;
    ui::qt::NativeWidget(eager.Lbl);
    FrmTray lazy;
    std::vector<float> eagerAnswers;
    std::vector<float> lazyAnswers;
    start(eager, eagerAnswers);
    start(lazy, lazyAnswers);
    EXPECT_EQ(lazyAnswers, eagerAnswers);
    EXPECT_TRUE(ui::qt::NativeClient(lazy)->findChildren<QWidget*>().isEmpty())
        << "no control's widget before the window is shown";
    EXPECT_FALSE(ui::qt::NativeWindow(lazy)->isVisible());

    eager.Show();
    lazy.Show();
    for (auto [a, b] : {std::pair<ui::Control*, ui::Control*>{&lazy.Lbl, &eager.Lbl},
                        {&lazy.Cmd, &eager.Cmd},
                        {&lazy.Msg, &eager.Msg},
                        {&lazy.Own, &eager.Own}}) {
        const QWidget* wa = ui::qt::NativeWidget(*a);
        const QWidget* wb = ui::qt::NativeWidget(*b);
        EXPECT_EQ(wa->geometry(), wb->geometry());
        EXPECT_EQ(wa->isVisible(), wb->isVisible());
        EXPECT_EQ(wa->isEnabled(), wb->isEnabled());
        EXPECT_EQ(wa->font(), wb->font());
    }
    EXPECT_EQ(lazy.Lbl.Caption(), eager.Lbl.Caption());
    EXPECT_EQ(lazy.Caption(), eager.Caption());
    EXPECT_EQ(ui::qt::SurfaceImage(lazy.Msg), ui::qt::SurfaceImage(eager.Msg));
    EXPECT_EQ(ui::qt::SurfaceImage(lazy.Own), ui::qt::SurfaceImage(eager.Own));
    const QImage message = ui::qt::SurfaceImage(lazy.Msg);
    EXPECT_LT(CountPixels(message, message.pixelColor(0, 0)), message.width() * message.height())
        << "the message is drawn";
    const QImage was = ui::qt::NativeClient(eager)->grab().toImage();
    EXPECT_EQ(ui::qt::NativeClient(lazy)->grab().toImage(), was);
    // Drawing after the show goes to the same surface the widget paints.
    lazy.Msg.Cls();
    eager.Msg.Cls();
    EXPECT_EQ(ui::qt::SurfaceImage(lazy.Msg), ui::qt::SurfaceImage(eager.Msg));
}

} // namespace
