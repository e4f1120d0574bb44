// The toolkit's gallery: one form with one control of every kind at twip positions in the
// Japanese font, the library's drawing routines in picture areas, shown on the X display and
// saved as a PNG screenshot. tools/gallery.sh runs it under Xvfb:
//   sora_gallery OUTPUT.png
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <cstdio>

#include "tests/support/native_qt.h"
#include "toollib/kespar_cmd.h"
#include "ui/form.h"
#include "ui/toolkit.h"

namespace {

// One label of each style the windows use, a row each: transparent, bordered, larger, in the
// highlight colour.
ui::Design LabelStyle(int16_t row) {
    // Values shared by the rows; the switch below changes only what differs. Each row is 375 high
    // with a gap of 60, hence the step of 435: row 0 starts at 300 and row 4 at 2040, ending at
    // 2415 inside the frame's 2535.
    ui::Design d{.Left = 120,
                 .Top = 300.0f + 435 * row,
                 .Width = 3735,
                 .Height = 375,
                 .Font = ui::Font{.Size = 12},
                 .Alignment = ui::vbCenter};
    switch (row) {
    case 0:
        d.Caption = u"太字・赤・透明な背景";
        // Writing through d.Font relies on the font set in the initialiser above; the size of 12
        // stays as it is.
        d.Font->Bold = true;
        // The lowest byte is red, so this is pure red, as the caption says.
        d.ForeColor = 0x0000FF;
        d.BackStyle = ui::vbTransparent;
        break;
    case 1:
        d.Caption = u"枠付き・中央揃え";
        d.BackColor = ui::SystemColor(ui::COLOR_WINDOW);
        d.BorderStyle = ui::vbFixedSingle;
        break;
    case 2:
        d.Caption = u"枠付き・左揃え ｶﾅ 漢字";
        d.BackColor = ui::SystemColor(ui::COLOR_WINDOW);
        d.Alignment = ui::vbLeftJustify;
        d.BorderStyle = ui::vbFixedSingle;
        break;
    case 3:
        d.Caption = u"14.25 ﾎﾟｲﾝﾄ";
        d.Font->Size = 14.25f;
        break;
    // Row 4 ends up here, and so would any further row.
    default:
        d.Caption = u"強調色・太字・枠付き";
        d.Font->Bold = true;
        d.ForeColor = ui::SystemColor(ui::COLOR_HIGHLIGHT);
        d.BackColor = ui::SystemColor(ui::COLOR_WINDOW);
        d.BorderStyle = ui::vbFixedSingle;
        break;
    }
    return d;
}

// Members are built in the order they are declared, and each control takes its parent by
// reference. A frame, menu or picture box therefore has to stand above the controls placed in it.
class FrmGallery : public ui::Form {
public:
    // Sizes are in twips, 1440 to the inch. At 96 dots per inch that is 15 to the pixel, which
    // makes the form 600 by 464 pixels.
    FrmGallery()
        : ui::Form({.Caption = u"ｷﾞｬﾗﾘｰ - 部品の一覧",
                    .Left = 600,
                    .Top = 600,
                    .Width = 9000,
                    .Height = 6960}) {}

    // A menu given the form as parent stands on the menu bar; one given another menu becomes an
    // entry beneath it.
    ui::Menu MnuFile{this, {.Caption = u"ﾌｧｲﾙ(&F)"}};
    ui::Menu MnuEnd{MnuFile, {.Caption = u"終了(X)"}};
    ui::Menu MnuAbout{this, {.Caption = u"About(&A)"}};
    ui::Menu MnuVersion{MnuAbout, {.Caption = u"Soravinthequeについて..."}};

    // The left column: labels in the styles the windows use, and buttons.
    ui::Frame FraLabels{
        this, {.Caption = u"ﾗﾍﾞﾙ", .Left = 120, .Top = 120, .Width = 3975, .Height = 2535}};
    // The function is asked for the design of elements 0 to 4. A sixth label would start at 2475
    // and run past the bottom of the frame, so a higher count needs a taller frame too.
    ui::ControlArray<ui::Label> LblStyle{FraLabels, 5, LabelStyle};
    ui::Frame FraButtons{
        this, {.Caption = u"ﾎﾞﾀﾝ", .Left = 120, .Top = 2760, .Width = 3975, .Height = 1515}};
    // The index follows the order of this list, and main() takes the tooltip text from element 1.
    // A button inserted before that one would change which hint the screenshot shows.
    ui::ControlArray<ui::CommandButton> CmdSample{
        FraButtons,
        {{.Caption = u"無効",
          .Left = 120,
          .Top = 300,
          .Width = 1155,
          .Height = 495,
          .Enabled = false},
         {.Caption = u"ﾋﾝﾄ付き",
          .Left = 1410,
          .Top = 300,
          .Width = 1155,
          .Height = 495,
          .ToolTipText = u"ﾏｳｽを置くと出る説明"},
         {.Caption = u"取消(&C)", .Left = 2700, .Top = 300, .Width = 1155, .Height = 495},
         {.Caption = u"大きな文字のボタン",
          .Left = 120,
          .Top = 900,
          .Width = 3735,
          .Height = 495,
          .Font = ui::Font{.Size = 14.25f, .Bold = true}}}};

    // The right column: text boxes, lists, check boxes.
    ui::Frame Frame2{
        this, {.Caption = u"ｲﾍﾞﾝﾄ登録", .Left = 4320, .Top = 120, .Width = 4560, .Height = 3015}};
    ui::ComboBox CmbMonth{Frame2,
                          {.Left = 120,
                           .Top = 240,
                           .Width = 855,
                           .Height = 360,
                           .Font = ui::Font{.Size = 12},
                           .ToolTipText = u"月の選択",
                           .List = {u"1月", u"2月", u"3月"}}};
    // The list holds samples and not every day, so a position is not a day number: index 2, chosen
    // in Form_Load, is "24日".
    ui::ComboBox CmbDay{Frame2,
                        {.Left = 1080,
                         .Top = 240,
                         .Width = 855,
                         .Height = 360,
                         .Font = ui::Font{.Size = 12},
                         .ToolTipText = u"日の選択",
                         .List = {u"1日", u"2日", u"24日"}}};
    ui::Label Label1{Frame2,
                     {.Caption = u"← 登録する日付を選択して下さい。",
                      .Left = 2040,
                      .Top = 315,
                      .Width = 2400,
                      .Height = 360}};
    ui::TextBox TxtEdit{Frame2,
                        {.Text = u"ﾊﾟｰﾃｨｰ 19:00 会場は駅前",
                         .Left = 120,
                         .Top = 720,
                         .Width = 4335,
                         .Height = 375,
                         .Font = ui::Font{.Size = 12}}};
    // Same size and font as the box above, to compare the two states. The button face colour is
    // set by hand, matching how the registration window shows a line that is not open for editing.
    ui::TextBox TxtDisabled{Frame2,
                            {.Text = u"未登録",
                             .Left = 120,
                             .Top = 1200,
                             .Width = 4335,
                             .Height = 375,
                             .Font = ui::Font{.Size = 12},
                             .BackColor = ui::SystemColor(ui::COLOR_BTNFACE),
                             .Enabled = false}};
    // This box and the next two show the three values a check box can hold: 0 unticked, 1 ticked
    // and 2 greyed.
    ui::CheckBox ChkOff{Frame2,
                        {.Caption = u"ｽﾀｰﾄｱｯﾌﾟ (0)",
                         .Left = 120,
                         .Top = 1680,
                         .Width = 1400,
                         .Height = 255,
                         .Value = 0}};
    ui::CheckBox ChkOn{Frame2,
                       {.Caption = u"登録する (1)",
                        .Left = 1560,
                        .Top = 1680,
                        .Width = 1400,
                        .Height = 255,
                        .Value = 1}};
    ui::CheckBox ChkGrey{Frame2,
                         {.Caption = u"灰色 (2)",
                          .Left = 3000,
                          .Top = 1680,
                          .Width = 1400,
                          .Height = 255,
                          .Value = 2}};
    // Locked keeps the text from being changed without greying it as a disabled box would be.
    // MultiLine is needed for the line break inside the text.
    ui::TextBox TxtHistory{Frame2,
                           {.Text = u"2000.01.23 Version 1.00\r\n･初版。",
                            .Left = 120,
                            .Top = 2040,
                            .Width = 2700,
                            .Height = 855,
                            .Locked = true,
                            .MultiLine = true}};
    ui::ListBox LstNames{Frame2,
                         {.Left = 2940,
                          .Top = 2040,
                          .Width = 1500,
                          .Height = 855,
                          .List = {u"ｲﾍﾞﾝﾄ１", u"ｲﾍﾞﾝﾄ2", u"ｲﾍﾞﾝﾄ3"}}};

    // Drawing surfaces.
    ui::PictureBox PicFlat{this,
                           {.Left = 4320,
                            .Top = 3240,
                            .Width = 4560,
                            .Height = 375,
                            .Font = ui::Font{.Size = 14.25f, .Bold = true},
                            .ForeColor = ui::SystemColor(ui::COLOR_HIGHLIGHT),
                            .BorderStyle = 0}};
    // Designed exactly like the next picture box and given the same text, so the only difference
    // on screen comes from the style number passed to PrintMsg3D.
    ui::PictureBox PicRaised{this,
                             {.Left = 4320,
                              .Top = 3720,
                              .Width = 4560,
                              .Height = 495,
                              .Font = ui::Font{.Size = 21.75f, .Bold = true, .Italic = true},
                              .ForeColor = ui::SystemColor(ui::COLOR_HIGHLIGHT),
                              .BorderStyle = 0}};
    ui::PictureBox PicEngraved{this,
                               {.Left = 4320,
                                .Top = 4320,
                                .Width = 4560,
                                .Height = 495,
                                .Font = ui::Font{.Size = 21.75f, .Bold = true, .Italic = true},
                                .ForeColor = ui::SystemColor(ui::COLOR_HIGHLIGHT),
                                .BorderStyle = 0}};
    // With red in the lowest byte, 0x800000 is a dark blue, set here against white. Unlike the
    // three areas on the right, this one sets no BorderStyle and keeps the default.
    ui::PictureBox PicProgress{this,
                               {.Left = 120,
                                .Top = 4440,
                                .Width = 3975,
                                .Height = 375,
                                .Font = ui::Font{.Size = 9, .Bold = true},
                                .ForeColor = 0x800000,
                                .BackColor = 0xFFFFFF}};
    // Also a container: the image and the label below are positioned relative to it. The image's
    // 240, 240 is thus 360, 5160 on the form.
    ui::PictureBox PicPanel{this, {.Left = 120, .Top = 4920, .Width = 3975, .Height = 1200}};
    ui::Image Image1{
        PicPanel,
        {.Left = 240, .Top = 240, .Width = 480, .Height = 480, .Picture = SORA_GALLERY_ICON}};
    // Transparent, so that the panel drawn on the picture box shows through behind the text.
    ui::Label LblPanel{PicPanel,
                       {.Caption = u"Panel (raised) と Image",
                        .Left = 840,
                        .Top = 360,
                        .Width = 2900,
                        .Height = 300,
                        .BackStyle = ui::vbTransparent}};
    ui::Label LblSunken{this,
                        {.Caption = u"不具合の報告、御意見、御感想等は、メールにて",
                         .Left = 4320,
                         .Top = 4920,
                         .Width = 4560,
                         .Height = 255,
                         .ForeColor = ui::SystemColor(ui::COLOR_HIGHLIGHT),
                         .Alignment = ui::vbCenter}};
    // No border, the button face as background and Locked make this box look like a label, while
    // its text can still be selected.
    ui::TextBox TxtUrl{this,
                       {.Text = u"URL https://soravintheque.example/",
                        .Left = 4320,
                        .Top = 5280,
                        .Width = 4560,
                        .Height = 270,
                        .Font = ui::Font{.Size = 9.75f, .Underline = true},
                        .ForeColor = ui::SystemColor(ui::COLOR_HIGHLIGHT),
                        .BackColor = ui::SystemColor(ui::COLOR_BTNFACE),
                        .BorderStyle = 0,
                        .Locked = true}};
    // Its right edge, 7665 + 1215 = 8880, lines up with the right column, 4320 + 4560. The space
    // to its left stays empty for the tooltip that main() shows there.
    ui::CommandButton CmdClose{
        this, {.Caption = u"閉じる", .Left = 7665, .Top = 6240, .Width = 1215, .Height = 495}};

    void Form_Load() override {
        // All drawing happens once, during loading; the form has no paint handler that would
        // repeat it. A new drawing sample belongs here, after the controls exist.
        toollib::KesparCmd& k = toollib::Shared();
        k.DrawMenuUnderLine(*this);
        CmbMonth.SetListIndex(0);
        CmbDay.SetListIndex(2);
        // The three calls differ in the style number, 0, 1 and 2, and each draws into its own
        // picture box with that box's font and colour.
        k.PrintMsg3D(PicFlat, 0, u"↑本日のイベント情報");
        k.PrintMsg3D(PicRaised, 1, u"Soravintheque");
        k.PrintMsg3D(PicEngraved, 2, u"Soravintheque");
        k.ProgressBar(PicProgress, 100, 25);
        k.Panel(PicPanel, 1);
        // Runs across the whole right column at height 5700, between the end of the address box at
        // 5550 and the close button at 6240.
        k.DrawLine3D(*this, 4320, 5700, 8880, 5700);
    }
};

} // namespace

int main(int argc, char** argv) {
    // Has to come before argv[1] is read. Code 2 marks a wrong call, distinct from 1 for a picture
    // that could not be saved.
    if (argc < 2) {
        std::fputs("usage: sora_gallery OUTPUT.png\n", stderr);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Qt is told of the program name only, so it does not see the output path. Qt keeps a
    // reference to the count, so it has to be a variable that outlives the run.
    int qtArgc = 1;
    return ui::RunProgram(qtArgc, argv, [out] {
        // Static because the timers below fire after this function has returned and still use the
        // form. It is built in here, and not at namespace scope, because widgets need the
        // application object to exist first.
        static FrmGallery gallery;
        gallery.Show();
        QWidget* window = testing_support::NativeWindow(gallery);
        // A tooltip, shown in the empty space left of the close button.
        QWidget* button = testing_support::NativeWidget(gallery.CmdSample(1));
        QWidget* close = testing_support::NativeWidget(gallery.CmdClose);
        // Passing the window as context drops the timer if the window is destroyed first. The tip
        // is placed 260 pixels left of the close button but carries the text of the hint button.
        QTimer::singleShot(600, window, [button, close] {
            QToolTip::showText(close->mapToGlobal(QPoint(-260, 0)), button->toolTip(), button);
        });
        // Fires 900 ms after the tooltip was requested, which gives the display time to draw it.
        // Shortening this delay or lengthening the other one can lose the tip from the picture.
        QTimer::singleShot(1500, window, [window, out] {
            // The window with the tooltip over it, as the X server shows them.
            const QRect area = window->frameGeometry();
            QScreen* screen = window->screen();
            // Window 0 stands for the whole screen, cut down to the frame's area. The tooltip is a
            // top-level window of its own, so grabbing only the gallery window would leave it out.
            const QPixmap shot =
                screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
            const bool saved = shot.save(out, "PNG");
            std::fprintf(stderr, "gallery: %s %s (%dx%d)\n", saved ? "saved" : "could not save",
                         qPrintable(out), shot.width(), shot.height());
            // Ends the event loop that would otherwise keep running, and reports to the calling
            // script whether the picture was written.
            QCoreApplication::exit(saved ? 0 : 1);
        });
    });
}
