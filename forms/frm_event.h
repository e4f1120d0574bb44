// The event window: today's date, the events of one day of the look-ahead window with the
// days left until it, stepping through that window day by day; it also owns the tray icon,
// carries the menus and is the program's only way out.
#pragma once

#include <array>
#include <cstdint>

#include "core/civil_date.h"
#include "core/text.h"
#include "ui/form.h"

namespace forms {

class FrmEvent : public ui::Form {
public:
    FrmEvent();

    // Fills the dates for offsets 0 to n, shows the nearest day that has a file, beeps and
    // shows the window (modeless).
    void ShowEvent(int16_t n);

    // A new day while the program runs: the today line is drawn for it and the look-ahead
    // list is empty again, as in a window just created. The window is neither shown nor hidden.
    void StartNewDay();
    // Today alone in the look-ahead list, shown with its events (none, for the caller).
    void ShowTodayWithoutEvents();
    // The look-ahead found no day with events: both day buttons disabled and the message
    // "本日のイベントはありません" drawn over the countdown line.
    void ShowNoEvents();
    // Shows the window in its normal size, as a left click on the tray icon does.
    void ShowFromTray();

    // "To the tray": minimised and hidden, or only minimised where no tray is there to bring
    // the window back; then hidden once a tray appears.
    void GoToTray();
    // A tray appeared after the program started.
    void TrayAppeared();
    // The desktop answered that no tray is there after the window went into one on the
    // chance: it comes back minimised on the task bar, as if no tray had been there.
    void TrayMissing();
    // Ends the program as the window's unload does (the desktop session is ending).
    [[noreturn]] void EndProgram();

    ui::PictureBox PicMsg{this,
                          {.Left = 120,
                           .Top = 4200,
                           .Width = 3975,
                           .Height = 375,
                           .Font = ui::Font{.Size = 14.25f, .Bold = true},
                           .ForeColor = ui::SystemColor(ui::COLOR_HIGHLIGHT),
                           .BorderStyle = ui::vbBSNone,
                           .Enabled = false,
                           .Visible = false}};
    ui::ControlArray<ui::Frame> Frame{this};
    ui::Frame Frame0{
        Frame,
        0,
        this,
        {.Caption = u"きょうの日付", .Left = 120, .Top = 120, .Width = 3975, .Height = 615}};
    ui::Label LblToday{Frame0,
                       {.Left = 120,
                        .Top = 240,
                        .Width = 3735,
                        .Height = 255,
                        .Font = ui::Font{.Size = 12.0f, .Bold = true},
                        .Alignment = ui::vbCenter,
                        .BackStyle = ui::vbTransparent}};
    ui::CommandButton CmdSet{this,
                             {.Caption = u"ｲﾍﾞﾝﾄ登録",
                              .Left = 120,
                              .Top = 4680,
                              .Width = 1215,
                              .Height = 495,
                              .ToolTipText = u"ｲﾍﾞﾝﾄ登録画面を表示"}};
    ui::CommandButton CmdTaskTray{this,
                                  {.Caption = u"ﾀｽｸﾄﾚｲへ",
                                   .Left = 1440,
                                   .Top = 4680,
                                   .Width = 1215,
                                   .Height = 495,
                                   .ToolTipText = u"ﾀｽｸﾄﾚｲに格納"}};
    ui::CommandButton CmdEnd{this,
                             {.Caption = u"終了",
                              .Left = 2760,
                              .Top = 4680,
                              .Width = 1335,
                              .Height = 495,
                              .ToolTipText = u"Soravinthequeの終了"}};
    ui::Frame Frame1{
        Frame,
        1,
        this,
        {.Caption = u"ｲﾍﾞﾝﾄ情報", .Left = 120, .Top = 840, .Width = 3975, .Height = 3255}};
    ui::Label LblTargetDate{Frame1,
                            {.Left = 120,
                             .Top = 300,
                             .Width = 1575,
                             .Height = 375,
                             .Font = ui::Font{.Size = 12.0f},
                             .BackColor = ui::SystemColor(ui::COLOR_WINDOW),
                             .Alignment = ui::vbCenter,
                             .BorderStyle = ui::vbFixedSingle}};
    ui::ControlArray<ui::CommandButton> CmdDayChange{this};
    ui::CommandButton CmdDayChange0{CmdDayChange,
                                    0,
                                    Frame1,
                                    {.Caption = u"<< 前日",
                                     .Left = 1800,
                                     .Top = 240,
                                     .Width = 975,
                                     .Height = 495,
                                     .ToolTipText = u"日付を戻す"}};
    ui::CommandButton CmdDayChange1{CmdDayChange,
                                    1,
                                    Frame1,
                                    {.Caption = u"翌日 >>",
                                     .Left = 2880,
                                     .Top = 240,
                                     .Width = 975,
                                     .Height = 495,
                                     .ToolTipText = u"日付を進める"}};
    ui::ControlArray<ui::Label> LblEvent{Frame1, 5, [](int16_t i) {
                                             return ui::Design{
                                                 .Caption = u"未登録",
                                                 .Left = 120,
                                                 .Top = 840.0f + 480.0f * i,
                                                 .Width = 3735,
                                                 .Height = 375,
                                                 .Font = ui::Font{.Size = 12.0f},
                                                 .BackColor = ui::SystemColor(ui::COLOR_WINDOW),
                                                 .Alignment = ui::vbLeftJustify,
                                                 .BorderStyle = ui::vbFixedSingle};
                                         }};
    ui::ControlArray<ui::Label> Label{this};
    ui::Label Label0{Label,
                     0,
                     this,
                     {.Caption = u"上記のイベントまで、あと",
                      .Left = 120,
                      .Top = 4230,
                      .Width = 3015,
                      .Height = 375,
                      .Font = ui::Font{.Size = 14.25f},
                      .Alignment = ui::vbCenter}};
    ui::Label LblDay{this,
                     {.Left = 3240,
                      .Top = 4200,
                      .Width = 495,
                      .Height = 375,
                      .Font = ui::Font{.Size = 14.25f, .Bold = true},
                      .ForeColor = ui::SystemColor(ui::COLOR_HIGHLIGHT),
                      .BackColor = ui::SystemColor(ui::COLOR_WINDOW),
                      .Alignment = ui::vbCenter,
                      .BorderStyle = ui::vbFixedSingle}};
    ui::Label Label1{Label,
                     1,
                     this,
                     {.Caption = u"日",
                      .Left = 3840,
                      .Top = 4230,
                      .Width = 255,
                      .Height = 375,
                      .Font = ui::Font{.Size = 14.25f},
                      .Alignment = ui::vbCenter}};

    ui::Menu MnuFile{this, {.Caption = u"ﾌｧｲﾙ(&F)"}};
    ui::Menu MnuEvent{MnuFile, {.Caption = u"ｲﾍﾞﾝﾄ登録(&I)"}};
    ui::Menu MnuLine{MnuFile, {.Caption = u"-"}};
    ui::Menu MnuEnd{MnuFile, {.Caption = u"終了(X)"}};
    ui::Menu MnuAbout{this, {.Caption = u"About(&A)"}};
    ui::Menu MnuVersion{MnuAbout, {.Caption = u"Soravinthequeについて..."}};
    ui::Menu MnuTray{this, {.Caption = u"ﾀｽｸﾄﾚｲ用ﾒﾆｭｰ"}};
    ui::Menu MnuTraySet{MnuTray, {.Caption = u"Soravinthequeの操作(&S)"}};
    ui::Menu MnuTrayLine{MnuTray, {.Caption = u"-"}};
    ui::Menu MnuTrayEnd{MnuTray, {.Caption = u"Soravinthequeの終了(&X)"}};

    // What the day list holds now, for the tests and the tray.
    const std::array<core::Text, 6>& DateList() const { return dateList_; }
    int16_t CurrentOffset() const { return currentOffset_; }
    int16_t MaxOffset() const { return maxOffset_; }

protected:
    void Form_Initialize() override;
    void Form_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    // Ends the process: the icon removed, nothing else runs.
    [[noreturn]] void Form_Unload(int16_t& Cancel) override;

private:
    void ShowToday();
    // ShowEvent without the beep and the showing: the dates for offsets 0 to n, the nearest
    // day that has a file shown.
    void LookAhead(int16_t n);
    core::Text ListedDayKey(int16_t offset);
    void ShowTargetDay();
    void UpdateDayButtons();
    void CmdDayChange_Click(int16_t Index);
    void CmdTaskTray_Click();
    void MnuTraySet_Click();
    void CmdEnd_Click();
    void MnuEnd_Click();
    void MnuTrayEnd_Click();
    void CmdSet_Click();
    void MnuEvent_Click();
    void MnuVersion_Click();

    std::array<core::Text, 6> dateList_;
    // The date at offset 0 of the list.
    core::Date listStart_;
    int16_t currentOffset_ = 0;
    int16_t maxOffset_ = 0;
    // Sent to the tray while none was there: hide once one appears.
    bool waitingForTray_ = false;
    bool inTray_ = false; // hidden into the tray, which is to bring it back
    // The message that no day has events is drawn (and no day shown since).
    bool noEventsShown_ = false;
};

// The single instance, created and initialised on first use.
FrmEvent& TheFrmEvent();

} // namespace forms
