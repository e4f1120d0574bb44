// The registration window: picks a month and a day, edits that day's five event lines one at
// a time (each saved when it is left), deletes a day, and holds the two settings (days ahead
// and the start-up shortcut), loaded with the window and written when it closes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/text.h"
#include "ui/form.h"

namespace forms {

class FrmMain : public ui::Form {
public:
    FrmMain();

    // Saves the event line being edited, as leaving it would, and any line whose save failed
    // before, when the window is loaded; otherwise does nothing (and does not load the window).
    // A save that fails is told in the error box; false then.
    static bool SaveEditedEventIfLoaded();

    ui::ControlArray<ui::Frame> Frame{this};
    ui::Frame Frame1{Frame,
                     1,
                     this,
                     {.Caption = u"ｲﾍﾞﾝﾄ登録",
                      .Left = 120,
                      .Top = 120,
                      .Width = 4935,
                      .Height = 3135,
                      .TabIndex = 0}};
    ui::ComboBox CmbMonth{Frame1,
                          {.Left = 120,
                           .Top = 240,
                           .Width = 855,
                           .Height = 360,
                           .Font = ui::Font{.Size = 12.0f},
                           .ToolTipText = u"月の選択",
                           .TabIndex = 6,
                           .List = {u"1月", u"2月", u"3月", u"4月", u"5月", u"6月", u"7月", u"8月",
                                    u"9月", u"10月", u"11月", u"12月"}}};
    ui::ComboBox CmbDay{Frame1,
                        {.Left = 1080,
                         .Top = 240,
                         .Width = 855,
                         .Height = 360,
                         .Font = ui::Font{.Size = 12.0f},
                         .ToolTipText = u"日の選択",
                         .TabIndex = 7,
                         .List = DayEntries()}};
    ui::ControlArray<ui::Label> Label{this};
    ui::Label Label1{Label,
                     1,
                     Frame1,
                     {.Caption = u"← 登録する日付を選択して下さい。",
                      .Left = 2040,
                      .Top = 315,
                      .Width = 2775,
                      .Height = 180,
                      .Alignment = ui::vbLeftJustify,
                      .TabIndex = 17}};
    ui::ControlArray<ui::CommandButton> CmdEdit{
        Frame1, 5, [](int16_t i) {
            static const char16_t* const captions[] = {u"ｲﾍﾞﾝﾄ１", u"ｲﾍﾞﾝﾄ2", u"ｲﾍﾞﾝﾄ3", u"ｲﾍﾞﾝﾄ4",
                                                       u"ｲﾍﾞﾝﾄ5"};
            return ui::Design{.Caption = captions[i],
                              .Left = 120,
                              .Top = 720.0f + 480.0f * i,
                              .Width = 855,
                              .Height = 375,
                              .TabIndex = static_cast<int16_t>(1 + i)};
        }};
    ui::ControlArray<ui::TextBox> TxtEvent{Frame1, 5, [](int16_t i) {
                                               return ui::Design{
                                                   .Left = 1080,
                                                   .Top = 720.0f + 480.0f * i,
                                                   .Width = 3735,
                                                   .Height = 375,
                                                   .Font = ui::Font{.Size = 12.0f},
                                                   .BackColor = ui::SystemColor(ui::COLOR_BTNFACE),
                                                   .Enabled = false,
                                                   .TabIndex = static_cast<int16_t>(8 + i),
                                                   .Cp932Only = true};
                                           }};
    ui::Frame Frame0{Frame,
                     0,
                     this,
                     {.Caption = u"設定",
                      .Left = 120,
                      .Top = 3360,
                      .Width = 3615,
                      .Height = 1335,
                      .TabIndex = 13}};
    ui::CheckBox ChkStartUp{Frame0,
                            {.Caption = u"ｽﾀｰﾄｱｯﾌﾟにｼｮｰﾄｶｯﾄを登録",
                             .Left = 240,
                             .Top = 840,
                             .Width = 2535,
                             .Height = 255,
                             .ToolTipText = u"ｽﾀｰﾄｱｯﾌﾟにｼｮｰﾄｶｯﾄを登録します",
                             .TabIndex = 14}};
    ui::ComboBox CmbCheckDay{Frame0,
                             {.Left = 240,
                              .Top = 360,
                              .Width = 495,
                              .Height = 315,
                              .Font = ui::Font{.Size = 9.75f},
                              .ToolTipText = u"何日前からお知らせするかを設定します",
                              .TabIndex = 15,
                              .List = {u"0", u"1", u"2", u"3", u"4", u"5"}}};
    ui::Label Label0{Label,
                     0,
                     Frame0,
                     {.Caption = u"日前からお知らせ",
                      .Left = 840,
                      .Top = 440,
                      .Width = 1455,
                      .Height = 195,
                      .Alignment = ui::vbCenter,
                      .TabIndex = 16}};
    ui::CommandButton CmdClose{this,
                               {.Caption = u"閉じる",
                                .Left = 3840,
                                .Top = 4200,
                                .Width = 1215,
                                .Height = 495,
                                .TabIndex = 18}};
    ui::CommandButton CmdDelete{this,
                                {.Caption = u"登録解除",
                                 .Left = 3840,
                                 .Top = 3480,
                                 .Width = 1215,
                                 .Height = 495,
                                 .ToolTipText = u"選択された日付のｲﾍﾞﾝﾄ情報を解除します",
                                 .TabIndex = 19}};

protected:
    void Form_Load() override;
    void Form_Unload(int16_t& Cancel) override;

private:
    static std::vector<core::Text> DayEntries();
    // The chosen date's key, formed afresh from the two lists (00 for a list without choice).
    core::Text ChosenKey();
    // An event line left, or one whose save failed: kept with its date until it is saved.
    struct UnsavedLine {
        core::Text key;
        int16_t slot;
        core::Text text;
    };
    // Takes the box's line of the chosen date as one to save.
    void KeepUnsaved(int16_t Index);
    // Saves the lines kept, oldest first; at the first that fails, tells why (the error box
    // with the file) and returns false, the lines still kept.
    bool SaveUnsaved();
    // The error box for the file error being handled.
    static void ReportSaveFailure();
    // Tells that the start-up shortcut cannot be made for the target.
    static void SayNoShortcut(const core::Text& target);

    std::vector<UnsavedLine> unsaved_;
    // Each box's text when its editing began.
    std::array<core::Text, 5> textAtEdit_;

    void CmbMonth_Click();
    void CmbDay_Click();
    void CmdEdit_Click(int16_t Index);
    void TxtEvent_GotFocus(int16_t Index);
    void TxtEvent_KeyDown(int16_t Index, int16_t& KeyCode, int16_t Shift);
    void TxtEvent_KeyPress(int16_t Index, int16_t& KeyAscii);
    void TxtEvent_LostFocus(int16_t Index);
    void CmdDelete_Click();
    void CmdClose_Click();
};

FrmMain& TheFrmMain();

} // namespace forms
