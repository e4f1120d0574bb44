// Drawing surfaces on real picture areas: the current position after printing, settable scales,
// transparent text, the not-xor pen, clearing, and drawing painted from its steps without an
// image giving the image's pixels.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/native_qt.h"
#include "ui/form.h"
#include "ui/qt/draw_surface_qt_p.h"
#include "ui/qt/form_qt_p.h"
#include "ui/services.h"

namespace {

// At 15 twips a pixel, Pic is 200 by 100 pixels without a border, so its pixel positions follow
// directly from the twips. Framed has a border, which shifts and shrinks its drawing area, and
// this brings out offsets that Pic alone would not show.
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
    ui::PictureBox Framed{this,
                          {.Left = 0,
                           .Top = 1500,
                           .Width = 3000,
                           .Height = 450,
                           .ForeColor = 0x0000FF,
                           .BackColor = 0xFFFFFF,
                           .BorderStyle = ui::vbFixedSingle}};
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
    // It starts hidden in the form's font. The test makes it visible before the widget exists, so
    // that change has to survive until the widget is built.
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

// Only exact matches count. Blended pixels at the edge of a smoothed letter are left out, so for
// text the result is a lower bound on the inked area.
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
    // Without a border the scale starts out as the full size in twips.
    EXPECT_FLOAT_EQ(f.Pic.ScaleWidth(), 3000);
    EXPECT_FLOAT_EQ(f.Pic.ScaleHeight(), 1500);
    f.Pic.SetCurrentX(450);
    f.Pic.SetCurrentY(150);
    const float line = f.Pic.TextHeight(u"あ");
    EXPECT_GT(line, 200) << "14.25 points is about 19 pixels";
    // Printing starts at 450, 150 and ends at 0 on the next line: X goes back to the left edge,
    // not to 450, and Y grows by the height of one line.
    f.Pic.Print(u"あいう");
    EXPECT_FLOAT_EQ(f.Pic.CurrentX(), 0);
    EXPECT_FLOAT_EQ(f.Pic.CurrentY(), 150 + line);
    // Clearing also moves the position back to the origin and fills the area with the back colour,
    // so all 200 by 100 pixels are white afterwards.
    f.Pic.Cls();
    EXPECT_FLOAT_EQ(f.Pic.CurrentX(), 0);
    EXPECT_FLOAT_EQ(f.Pic.CurrentY(), 0);
    EXPECT_EQ(CountPixels(testing_support::SurfaceImage(f.Pic), QColor(255, 255, 255)), 200 * 100);
}

TEST(DrawSurfaceTest, SettingScaleWidthRescalesTheHorizontalAxisOnly) {
    FrmDraw f;
    const float twips = f.Pic.TextWidth(u"Soravintheque");
    const float height = f.Pic.TextHeight(u"Soravintheque");
    // One unit is now one pixel, so a text width measured in twips before has to shrink to a
    // fifteenth. The vertical axis still counts twips.
    f.Pic.SetScaleWidth(200); // 200 units over 200 pixels
    EXPECT_NEAR(f.Pic.TextWidth(u"Soravintheque"), twips / 15, 0.01);
    EXPECT_FLOAT_EQ(f.Pic.TextHeight(u"Soravintheque"), height);
    // Horizontally the box runs from 0 to 50 units and vertically down the full scale height in
    // twips. It fills pixel columns 0 to 49, so its far edge at 50 stays white.
    f.Pic.Box(0, 0, 50, f.Pic.ScaleHeight(), 0x000000, true);
    const QImage image = testing_support::SurfaceImage(f.Pic);
    EXPECT_EQ(image.pixelColor(49, 50), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(255, 255, 255));
}

TEST(DrawSurfaceTest, TextIsTransparentAndTheNotXorPenInverts) {
    FrmDraw f;
    f.Pic.Cls();
    f.Pic.SetForeColor(0x0000FF);
    f.Pic.Print(u"■");
    // This count is taken before the second text and is compared again after it.
    const int red = CountPixels(testing_support::SurfaceImage(f.Pic), QColor(255, 0, 0));
    EXPECT_GT(red, 50);
    // Print has moved on to the next line, so both coordinates are set to put the second mark on
    // the first line, 40 pixels to the right.
    f.Pic.SetCurrentX(600);
    f.Pic.SetCurrentY(0);
    f.Pic.SetForeColor(0xFF0000);
    f.Pic.Print(u"■");
    EXPECT_EQ(CountPixels(testing_support::SurfaceImage(f.Pic), QColor(255, 0, 0)), red)
        << "a second text leaves the first one's strokes";

    f.Pic.SetDrawMode(ui::vbNotXorPen);
    // A line at 1200 twips is pixel row 80, which is the row read below. Drawing the same line
    // twice restores what was there, and a third time makes it black again, so callers can use
    // this pen to draw and remove a mark.
    f.Pic.Line(0, 1200, 2985, 1200, 0x000000); // NOT(white XOR black) = black
    f.Pic.Line(0, 1200, 2985, 1200, 0x000000); // and back to white
    EXPECT_EQ(testing_support::SurfaceImage(f.Pic).pixelColor(100, 80), QColor(255, 255, 255));
    f.Pic.Line(0, 1200, 2985, 1200, 0x000000);
    EXPECT_EQ(testing_support::SurfaceImage(f.Pic).pixelColor(100, 80), QColor(0, 0, 0));
}

TEST(DrawSurfaceTest, DrawingOnAHiddenFormIsKeptUntilShownThenPaintsTheSamePixels) {
    // The steps mix text, both pens, filled and outlined boxes, and drawing on the form itself.
    // Some of them depend on the pixels already beneath, so their order must be kept too.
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
    // This form is shown first and then drawn on; the other is drawn on while hidden. The first
    // serves as the model for the second.
    FrmDraw shown;
    shown.Show();
    draw(shown);
    FrmDraw hidden;
    draw(hidden);
    ui::qt::Surface& pic = *ui::qt::FormPeer::Of(hidden.Pic).surfaceWidget->surface;
    ui::qt::Surface& client = *ui::qt::FormPeer::Of(hidden).surface;
    // This has to be checked before the form is shown or its image is asked for, since either may
    // create the image. Drawn must still say that there is something to paint.
    EXPECT_TRUE(pic.image.isNull() && client.image.isNull()) << "nothing drawn while hidden";
    EXPECT_TRUE(pic.Drawn() && client.Drawn());
    // The position has to move on correctly even though no pixels have been drawn yet.
    EXPECT_FLOAT_EQ(hidden.Pic.CurrentY(), shown.Pic.CurrentY());
    hidden.Show();
    // The pairs compare the picture area and then the whole client area, with the hidden form's
    // widget first.
    for (auto [a, b] :
         {std::pair{testing_support::NativeWidget(hidden.Pic),
                    testing_support::NativeWidget(shown.Pic)},
          std::pair{testing_support::NativeClient(hidden), testing_support::NativeClient(shown)}}) {
        const QImage was = b->grab().toImage();
        EXPECT_EQ(a->grab().toImage(), was);
        // Two blank pictures would be equal as well; the black pixels prove that something was
        // painted.
        EXPECT_GT(CountPixels(was, QColor(0, 0, 0)), 0);
    }
    EXPECT_EQ(testing_support::SurfaceImage(hidden.Pic), testing_support::SurfaceImage(shown.Pic));
}

TEST(DrawSurfaceTest, AHiddenFormDrawnOnBuildsNoControlUntilShownThenLooksTheSame) {
    // What each call answers on the way, then the shown window; `eager` has its controls'
    // widgets built first.
    auto start = [](FrmTray& f, std::vector<float>& answers) {
        f.SetCaption(u"Soravintheque");
        f.Line(0, 0, f.ScaleWidth(), 0, 0x808080);
        f.Move(600, 450);
        // Size and position are read back straight after the move, so a form without control
        // widgets must answer them like one that has them.
        answers.insert(answers.end(), {f.Width(), f.Height(), f.Left(), f.Top()});
        f.Lbl.SetForeColor(0x0000FF);
        f.Lbl.SetCaption(u"2026年12月20日 日曜日");
        f.Cmd.SetEnabled(false);
        f.Msg.SetVisible(true);
        // The text is printed in white one pixel up and to the left, which is 15 twips, and then
        // in grey at its centred place. The start, half of what the text leaves free, needs text
        // measurements before any widget exists.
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
            // After Print the position and the restored colour are recorded too, so a difference
            // between the two forms would show even if their pictures agreed.
            answers.insert(answers.end(), {x, y, p->CurrentX(), p->CurrentY(),
                                           static_cast<float>(p->ForeColor())});
        }
        // The window itself must exist by now, although its controls have no widgets yet.
        EXPECT_NE(f.hWnd(), 0);
        f.Hide();
    };
    FrmTray eager;
    // Asking for one control's native widget makes the form build them, so this form takes the
    // early path through the same calls.
    testing_support::NativeWidget(eager.Lbl);
    FrmTray lazy;
    std::vector<float> eagerAnswers;
    std::vector<float> lazyAnswers;
    start(eager, eagerAnswers);
    start(lazy, lazyAnswers);
    EXPECT_EQ(lazyAnswers, eagerAnswers);
    // Check this before asking for a native widget of the lazy form, as that call would build them
    // and spoil the test.
    EXPECT_TRUE(testing_support::NativeClient(lazy)->findChildren<QWidget*>().isEmpty())
        << "no control's widget before the window is shown";
    EXPECT_FALSE(testing_support::NativeWindow(lazy)->isVisible());

    eager.Show();
    lazy.Show();
    // Changes made without widgets, such as the disabled button and the picture area made visible,
    // must have reached the widgets when they were built.
    for (auto [a, b] : {std::pair<ui::Control*, ui::Control*>{&lazy.Lbl, &eager.Lbl},
                        {&lazy.Cmd, &eager.Cmd},
                        {&lazy.Msg, &eager.Msg},
                        {&lazy.Own, &eager.Own}}) {
        const QWidget* wa = testing_support::NativeWidget(*a);
        const QWidget* wb = testing_support::NativeWidget(*b);
        EXPECT_EQ(wa->geometry(), wb->geometry());
        EXPECT_EQ(wa->isVisible(), wb->isVisible());
        EXPECT_EQ(wa->isEnabled(), wb->isEnabled());
        EXPECT_EQ(wa->font(), wb->font());
    }
    EXPECT_EQ(lazy.Lbl.Caption(), eager.Lbl.Caption());
    EXPECT_EQ(lazy.Caption(), eager.Caption());
    EXPECT_EQ(testing_support::SurfaceImage(lazy.Msg), testing_support::SurfaceImage(eager.Msg));
    EXPECT_EQ(testing_support::SurfaceImage(lazy.Own), testing_support::SurfaceImage(eager.Own));
    const QImage message = testing_support::SurfaceImage(lazy.Msg);
    // If the area held one colour, each pixel would equal the corner pixel. Fewer matches mean
    // that the text is there, so the equal pictures above are not both empty.
    EXPECT_LT(CountPixels(message, message.pixelColor(0, 0)), message.width() * message.height())
        << "the message is drawn";
    const QImage was = testing_support::NativeClient(eager)->grab().toImage();
    EXPECT_EQ(testing_support::NativeClient(lazy)->grab().toImage(), was);
    // Drawing after the show goes to the same surface the widget paints.
    lazy.Msg.Cls();
    eager.Msg.Cls();
    EXPECT_EQ(testing_support::SurfaceImage(lazy.Msg), testing_support::SurfaceImage(eager.Msg));
}

// This looks at the surface without asking for its image, so a test can check whether the image
// exists without bringing it into being. SurfaceImage cannot serve for that.
ui::qt::Surface& SurfaceOf(ui::PictureBox& picture) {
    return *ui::qt::FormPeer::Of(picture).surfaceWidget->surface;
}

// What the picture area shows, whole and in a repaint of a part of it, and at twice the pixel
// ratio when RATIO2.
std::vector<QImage> Looks(QWidget* w, bool ratio2 = false) {
    // The second picture covers only columns 37 to 96 and rows 11 to 55. It shows whether painting
    // from steps still lands in the right place when just a part is repainted.
    std::vector<QImage> looks{w->grab().toImage(), w->grab(QRect(37, 11, 60, 45)).toImage()};
    if (ratio2) {
        // Twice the pixels at a ratio of 2 give the same logical size as the widget, so it fills
        // the picture exactly.
        QImage doubled(w->size() * 2, QImage::Format_RGB32);
        doubled.setDevicePixelRatio(2);
        // A new QImage has undefined contents, and pixels left unpainted would make equal looks
        // compare as different.
        doubled.fill(Qt::black);
        w->render(&doubled);
        looks.push_back(doubled);
    }
    return looks;
}

// One drawing with its expected way of painting. The same function runs on Pic and on Framed, so
// it must not rely on having a border or not.
struct Sequence {
    std::string name;
    // Painted from its steps, without an image, when drawn before the show and after it
    // (once shown, a step that needs the image makes it at once).
    bool hiddenStepsOnly;
    bool shownStepsOnly;
    std::function<void(ui::PictureBox&)> draw;
};

// The list is made on the first call and kept, so references to it stay valid throughout the
// tests.
const std::vector<Sequence>& Sequences() {
    static const std::vector<Sequence> sequences = {
        {"lines along the axes, some past the edges", true, true,
         [](ui::PictureBox& p) {
             // The four lines cover the edge cases: one runs past the right edge, one starts above
             // and ends below the area, one is drawn from right to left, and one has no length.
             p.Line(0, 150, ui::Screen::Width(), 150, 0x00FF00);
             p.Line(450, -300, 450, 3000, 0x000000);
             p.Line(2985, 600, 15, 600, 0xFF0000);
             p.Line(300, 300, 300, 300, 0x0000FF);
         }},
        {"boxes filled and outlined, one past the edges", true, true,
         [](ui::PictureBox& p) {
             // The second box is given with its right side first, the third runs past two edges,
             // and the last has no width.
             p.Box(150, 150, 1500, 900, 0x00FFFF, true);
             p.Box(1200, 600, 300, 1350, 0x000080, false);
             p.Box(2400, 1200, 4500, 3000, 0x000000, false);
             p.Box(600, 600, 600, 900, 0xFF0000, false);
         }},
        {"the back colour changed after drawing", true, true,
         [](ui::PictureBox& p) {
             // The line is drawn before the back colour changes and the box after it, so the test
             // shows whether the change treats both alike.
             p.Line(0, 150, 3000, 150, 0x000000);
             p.SetBackColor(0x00FFFF);
             p.Box(150, 300, 900, 600, 0xFF0000, true);
         }},
        {"cleared, then drawn on", true, false,
         [](ui::PictureBox& p) {
             // The text needs an image. While hidden, Cls drops the steps before it, and the line
             // and box that remain need none. Once shown, the text has made the image before Cls
             // comes, which is why the two flags differ.
             p.Print(u"本日のイベントはありません");
             p.Line(0, 0, 3000, 1500, 0x000000);
             p.SetBackColor(0xC0C0C0);
             p.Cls();
             p.Line(0, 450, 3000, 450, 0x808080);
             p.Box(150, 600, 900, 1200, 0x00FF00, false);
         }},
        {"transparent Japanese text", false, false,
         [](ui::PictureBox& p) {
             // The text crosses from the black box onto the plain ground, so a filled background
             // behind the letters would show.
             p.Box(0, 0, 1500, 1500, 0x000000, true);
             p.SetCurrentX(300);
             p.SetCurrentY(150);
             p.Print(u"本日のイベントはありません");
             p.SetForeColor(0x00FF00);
             p.Print(u"↑本日のイベント情報");
         }},
        {"not-xor lines", false, false,
         [](ui::PictureBox& p) {
             p.Box(150, 0, 1500, 600, 0x00FFFF, true);
             // The two lines cross each other, and the filled box lies beneath part of them. The
             // result depends on the pixels already there, which is why these steps need the
             // image.
             p.SetDrawMode(ui::vbNotXorPen);
             p.Line(0, 300, 3000, 300, 0x00FF00);
             p.Line(600, 0, 600, 1500, 0x00FF00);
             p.Box(300, 150, 2400, 1200, 0xFF00FF, false);
         }},
        {"a slanted line", false, false,
         [](ui::PictureBox& p) { p.Line(0, 0, 4500, 1000, 0x0000FF); }},
        {"more steps than are kept", false, false,
         [](ui::PictureBox& p) {
             // Each line is one pixel lower than the last and has its own colour, from black up to
             // 79 times 0x030201, where the largest byte is 237 and nothing carries over. A step
             // lost or out of place would change a row. In Framed the later lines fall below the
             // area.
             for (int i = 0; i < 80; ++i) {
                 p.Line(0, static_cast<float>(i * 15), 3000, static_cast<float>(i * 15),
                        static_cast<ui::Color>(i * 0x030201));
             }
         }},
    };
    return sequences;
}

TEST(DrawSurfaceTest, DrawingPaintedFromItsStepsLooksLikeTheImage) {
    // Each sequence drawn before and after the show, on picture areas without and with a
    // border, on a form that keeps its steps and on one whose images were asked for; then a
    // drawing call on the shown window, and a hide and show.
    for (const Sequence& s : Sequences()) {
        for (bool beforeShow : {true, false}) {
            SCOPED_TRACE(s.name + (beforeShow ? ", before the show" : ", after the show"));
            FrmDraw steps;
            FrmDraw image;
            // Both forms get the same drawing at the same stage; they differ only in the images
            // requested afterwards.
            for (FrmDraw* f : {&steps, &image}) {
                if (!beforeShow) {
                    f->Show();
                }
                s.draw(f->Pic);
                s.draw(f->Framed);
            }
            // Asking for the images makes this form paint from them, so it is the model for the
            // form that keeps its steps.
            testing_support::SurfaceImage(image.Pic);
            testing_support::SurfaceImage(image.Framed);
            steps.Show();
            image.Show();
            // The expectation depends on the stage of drawing, because a step that needs the image
            // makes it at once only on a shown window.
            const bool stepsOnly = beforeShow ? s.hiddenStepsOnly : s.shownStepsOnly;
            auto looks = [](FrmDraw& f) {
                std::vector<QImage> l = Looks(testing_support::NativeWidget(f.Pic));
                const std::vector<QImage> framed = Looks(testing_support::NativeWidget(f.Framed));
                l.insert(l.end(), framed.begin(), framed.end());
                return l;
            };
            EXPECT_EQ(looks(steps), looks(image));
            // Checked after the looks were taken, so it also shows that painting and grabbing did
            // not create an image by themselves.
            EXPECT_EQ(SurfaceOf(steps.Pic).image.isNull(), stepsOnly);
            EXPECT_EQ(SurfaceOf(steps.Framed).image.isNull(), stepsOnly);
            for (FrmDraw* f : {&steps, &image}) {
                // The not-xor sequence leaves its pen set. Going back to the copying pen makes the
                // new line one that can be kept as a step.
                f->Pic.SetDrawMode(ui::vbCopyPen);
                f->Pic.Line(0, 1350, 3000, 1350, 0x0000FF);
            }
            EXPECT_EQ(looks(steps), looks(image)) << "a line drawn on the shown window";
            // A straight line on the shown window must not force an image on an area that had
            // none.
            EXPECT_EQ(SurfaceOf(steps.Pic).image.isNull(), stepsOnly);
            // Hiding must not lose the steps, as for some areas they are the only record of the
            // drawing.
            steps.Hide();
            steps.Show();
            EXPECT_EQ(looks(steps), looks(image)) << "hidden and shown again";
        }
    }
}

TEST(DrawSurfaceTest, PaintingAtAnotherPixelRatioUsesTheImage) {
    FrmDraw steps;
    FrmDraw image;
    for (FrmDraw* f : {&steps, &image}) {
        // The first sequence holds only lines along the axes, which need no image at the normal
        // ratio. The image found at the end can therefore be put down to painting at twice the
        // ratio.
        Sequences().front().draw(f->Pic);
        f->Show();
    }
    testing_support::SurfaceImage(image.Pic);
    EXPECT_EQ(Looks(testing_support::NativeWidget(steps.Pic), true),
              Looks(testing_support::NativeWidget(image.Pic), true));
    EXPECT_FALSE(SurfaceOf(steps.Pic).image.isNull());
}

TEST(DrawSurfaceTest, AFormWithTwoLinesUnderItsMenuBarMakesNoImageUntilResized) {
    // As the event window's start: AutoRedraw and two lines across the client area's top.
    auto underline = [](FrmDraw& f) {
        f.SetAutoRedraw(true);
        // The lines reach across the whole screen width, so they go far past the client area and
        // have to be cut off at its edge.
        f.Line(0, 0, ui::Screen::Width(), 0, ui::SystemColor(ui::COLOR_BTNSHADOW));
        f.Line(0, 10, ui::Screen::Width(), 10, ui::SystemColor(ui::COLOR_BTNHIGHLIGHT));
    };
    FrmDraw steps;
    FrmDraw image;
    underline(steps);
    underline(image);
    // Only this form's image is requested; the other has to paint the two lines from its steps.
    testing_support::SurfaceImage(image);
    steps.Show();
    image.Show();
    QWidget* a = testing_support::NativeClient(steps);
    QWidget* b = testing_support::NativeClient(image);
    EXPECT_EQ(Looks(a), Looks(b));
    // The reference is kept through the resize, so the last check looks at the same surface.
    const ui::qt::Surface& client = *ui::qt::FormPeer::Of(steps).surface;
    // This must come before the resize, after which an image is expected.
    EXPECT_TRUE(client.image.isNull() && client.Drawn()) << "painted from its two steps";

    // Grown, the image keeps what was drawn and fills the rest with the back colour.
    for (FrmDraw* f : {&steps, &image}) {
        // The form grows from 4000 by 2000 twips to 5000 by 2500, so there is new ground on the
        // right and below to be filled.
        f->SetWidth(5000);
        f->SetHeight(2500);
    }
    // The form that had an image from the start and the one that made it on growing must end up
    // with the same pixels.
    EXPECT_EQ(Looks(a), Looks(b));
    EXPECT_FALSE(client.image.isNull());
}

} // namespace
