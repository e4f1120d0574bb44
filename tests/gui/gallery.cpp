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

class FrmGallery : public ui::Form {
public:
    FrmGallery()
        : ui::Form({.Caption = u"ｷﾞｬﾗﾘｰ - 部品の一覧",
                    .Left = 600,
                    .Top = 600,
                    .Width = 9000,
                    .Height = 6960}) {}

    ui::Menu MnuFile{this, {.Caption = u"ﾌｧｲﾙ(&F)"}};
    ui::Menu MnuEnd{MnuFile, {.Caption = u"終了(X)"}};
    ui::Menu MnuAbout{this, {.Caption = u"About(&A)"}};
    ui::Menu MnuVersion{MnuAbout, {.Caption = u"Soravinthequeについて..."}};

    ui::Frame Frame0{
        this, {.Caption = u"きょうの日付", .Left = 120, .Top = 120, .Width = 3975, .Height = 615}};
    ui::Label LblToday{Frame0,
                       {.Caption = u"２０００年０１月２３日　日曜日",
                        .Left = 120,
                        .Top = 240,
                        .Width = 3735,
                        .Height = 255,
                        .Font = ui::Font{.Size = 12, .Bold = true},
                        .ForeColor = 0x0000FF,
                        .Alignment = ui::vbCenter,
                        .BackStyle = ui::vbTransparent}};
    ui::Frame Frame1{
        this, {.Caption = u"ｲﾍﾞﾝﾄ情報", .Left = 120, .Top = 840, .Width = 3975, .Height = 2295}};
    ui::Label LblTargetDate{Frame1,
                            {.Caption = u"2000/01/24",
                             .Left = 120,
                             .Top = 300,
                             .Width = 1575,
                             .Height = 375,
                             .Font = ui::Font{.Size = 12},
                             .BackColor = ui::SystemColor(ui::COLOR_WINDOW),
                             .Alignment = ui::vbCenter,
                             .BorderStyle = 1}};
    ui::ControlArray<ui::CommandButton> CmdDayChange{Frame1,
                                                     {{.Caption = u"<< 前日",
                                                       .Left = 1800,
                                                       .Top = 240,
                                                       .Width = 975,
                                                       .Height = 495,
                                                       .Enabled = false,
                                                       .ToolTipText = u"日付を戻す"},
                                                      {.Caption = u"翌日 >>",
                                                       .Left = 2880,
                                                       .Top = 240,
                                                       .Width = 975,
                                                       .Height = 495,
                                                       .ToolTipText = u"日付を進める"}}};
    ui::ControlArray<ui::Label> LblEvent{
        Frame1, 3, [](int16_t i) {
            const char16_t* texts[] = {u"誕生日", u"ﾊﾟｰﾃｨｰ 19:00", u"未登録"};
            return ui::Design{.Caption = texts[i],
                              .Left = 120,
                              .Top = 840.0f + 480 * i,
                              .Width = 3735,
                              .Height = 375,
                              .Font = ui::Font{.Size = 12},
                              .BackColor = ui::SystemColor(ui::COLOR_WINDOW),
                              .BorderStyle = 1};
        }};
    ui::Label LblCount{this,
                       {.Caption = u"上記のイベントまで、あと",
                        .Left = 120,
                        .Top = 3270,
                        .Width = 3015,
                        .Height = 375,
                        .Font = ui::Font{.Size = 14.25f},
                        .Alignment = ui::vbCenter}};
    ui::Label LblDay{this,
                     {.Caption = u"1",
                      .Left = 3240,
                      .Top = 3240,
                      .Width = 495,
                      .Height = 375,
                      .Font = ui::Font{.Size = 14.25f, .Bold = true},
                      .ForeColor = ui::SystemColor(ui::COLOR_HIGHLIGHT),
                      .BackColor = ui::SystemColor(ui::COLOR_WINDOW),
                      .Alignment = ui::vbCenter,
                      .BorderStyle = 1}};
    ui::Label LblDays{this,
                      {.Caption = u"日",
                       .Left = 3840,
                       .Top = 3270,
                       .Width = 255,
                       .Height = 375,
                       .Font = ui::Font{.Size = 14.25f},
                       .Alignment = ui::vbCenter}};
    ui::CommandButton CmdSet{this,
                             {.Caption = u"ｲﾍﾞﾝﾄ登録",
                              .Left = 120,
                              .Top = 3780,
                              .Width = 1215,
                              .Height = 495,
                              .ToolTipText = u"ｲﾍﾞﾝﾄ登録画面を表示"}};
    ui::CommandButton CmdTaskTray{this,
                                  {.Caption = u"ﾀｽｸﾄﾚｲへ",
                                   .Left = 1440,
                                   .Top = 3780,
                                   .Width = 1215,
                                   .Height = 495,
                                   .ToolTipText = u"ﾀｽｸﾄﾚｲに格納"}};
    ui::CommandButton CmdEnd{this,
                             {.Caption = u"終了",
                              .Left = 2760,
                              .Top = 3780,
                              .Width = 1335,
                              .Height = 495,
                              .ToolTipText = u"Soravinthequeの終了"}};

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
    ui::TextBox TxtDisabled{Frame2,
                            {.Text = u"未登録",
                             .Left = 120,
                             .Top = 1200,
                             .Width = 4335,
                             .Height = 375,
                             .Font = ui::Font{.Size = 12},
                             .BackColor = ui::SystemColor(ui::COLOR_BTNFACE),
                             .Enabled = false}};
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
    ui::PictureBox PicProgress{this,
                               {.Left = 120,
                                .Top = 4440,
                                .Width = 3975,
                                .Height = 375,
                                .Font = ui::Font{.Size = 9, .Bold = true},
                                .ForeColor = 0x800000,
                                .BackColor = 0xFFFFFF}};
    ui::PictureBox PicPanel{this, {.Left = 120, .Top = 4920, .Width = 3975, .Height = 1200}};
    ui::Image Image1{
        PicPanel,
        {.Left = 240, .Top = 240, .Width = 480, .Height = 480, .Picture = SORA_GALLERY_ICON}};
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
    ui::CommandButton CmdClose{
        this, {.Caption = u"閉じる", .Left = 7665, .Top = 6240, .Width = 1215, .Height = 495}};

    void Form_Load() override {
        toollib::KesparCmd& k = toollib::Shared();
        k.DrawMenuUnderLine(*this);
        CmbMonth.SetListIndex(0);
        CmbDay.SetListIndex(2);
        k.PrintMsg3D(PicFlat, 0, u"↑本日のイベント情報");
        k.PrintMsg3D(PicRaised, 1, u"Soravintheque");
        k.PrintMsg3D(PicEngraved, 2, u"Soravintheque");
        k.ProgressBar(PicProgress, 100, 25);
        k.Panel(PicPanel, 1);
        k.DrawLine3D(*this, 4320, 5700, 8880, 5700);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: sora_gallery OUTPUT.png\n", stderr);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    int qtArgc = 1;
    return ui::RunProgram(qtArgc, argv, [out] {
        static FrmGallery gallery;
        gallery.Show();
        QWidget* window = testing_support::NativeWindow(gallery);
        // A tooltip, shown in the empty space left of the close button.
        QWidget* button = testing_support::NativeWidget(gallery.CmdEnd);
        QWidget* close = testing_support::NativeWidget(gallery.CmdClose);
        QTimer::singleShot(600, window, [button, close] {
            QToolTip::showText(close->mapToGlobal(QPoint(-260, 0)), button->toolTip(), button);
        });
        QTimer::singleShot(1500, window, [window, out] {
            // The window with the tooltip over it, as the X server shows them.
            const QRect area = window->frameGeometry();
            QScreen* screen = window->screen();
            const QPixmap shot =
                screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
            const bool saved = shot.save(out, "PNG");
            std::fprintf(stderr, "gallery: %s %s (%dx%d)\n", saved ? "saved" : "could not save",
                         qPrintable(out), shot.width(), shot.height());
            QCoreApplication::exit(saved ? 0 : 1);
        });
    });
}
