#include "forms/frm_main.h"

#include "app/mdl_main.h"

#include <algorithm>

#include "core/civil_date.h"
#include "core/cp932.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "platform/paths.h"
#include "platform/shell_link.h"
#include "store/event_store.h"
#include "toollib/kespar_cmd.h"
#include "ui/error_trap.h"
#include "ui/services.h"

namespace forms {

namespace {

constexpr char16_t kStartUpFolder[] = u"..\\..\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ";
constexpr char16_t kLinkName[] = u"Soravintheque";
constexpr int16_t kCtrlV = 22;

// The leading number of a list's text ("12月" is 12), 0 for an empty text.
int16_t LeadingNumber(const core::Text& text) {
    return core::ToInt16(core::LenientNumber(text));
}

// The program file's name without its extension.
core::Text BaseName(const core::Text& fileName) {
    const size_t dot = fileName.rfind(u'.');
    return (dot == core::Text::npos || dot == 0) ? fileName : fileName.substr(0, dot);
}

} // namespace

FrmMain::FrmMain()
    : ui::Form({.Caption = u"ｲﾍﾞﾝﾄ登録画面",
                .Left = 2955,
                .Top = 3765,
                .Width = 5175,
                .Height = 4815,
                .BorderStyle = ui::vbFixedSingle,
                .ControlBox = false,
                .MaxButton = false,
                .MinButton = false,
                .StartUpPosition = ui::vbStartUpOwner,
                .Icon = MdlMain::kWindowIconPath}) {
    CmbMonth.Click = Handler(&FrmMain::CmbMonth_Click);
    CmbDay.Click = Handler(&FrmMain::CmbDay_Click);
    CmdEdit.Click = Handler(&FrmMain::CmdEdit_Click);
    TxtEvent.GotFocus = Handler(&FrmMain::TxtEvent_GotFocus);
    TxtEvent.KeyDown = Handler(&FrmMain::TxtEvent_KeyDown);
    TxtEvent.KeyPress = Handler(&FrmMain::TxtEvent_KeyPress);
    TxtEvent.LostFocus = Handler(&FrmMain::TxtEvent_LostFocus);
    CmdDelete.Click = Handler(&FrmMain::CmdDelete_Click);
    CmdClose.Click = Handler(&FrmMain::CmdClose_Click);
    // No close box; a close the window manager offers anyway is this button.
    SetCloseButton(CmdClose);
}

std::vector<core::Text> FrmMain::DayEntries() {
    std::vector<core::Text> days;
    for (int d = 1; d <= 31; ++d) {
        days.push_back(core::NumberText(d) + u"日");
    }
    return days;
}

core::Text FrmMain::ChosenKey() {
    return store::DayKey(LeadingNumber(CmbMonth.Text()), LeadingNumber(CmbDay.Text()));
}

void FrmMain::Form_Load() {
    MdlMain::LoadSettings();
}

void FrmMain::Form_Unload(int16_t& Cancel) {
    // A line that could not be saved, or settings that cannot be written, keep the window
    // open with what the user chose, to try again at the next close.
    if (!SaveUnsaved()) {
        Cancel = 1;
        return;
    }
    // The shortcut first, so that a ticked box that cannot start the program at log-on is
    // saved unticked rather than believed.
    if (ChkStartUp.Value() == ui::vbChecked) {
        const core::Text folder = toollib::Shared().AddDirSep(platform::ProgramFolder());
        const core::Text target = folder + BaseName(platform::ProgramFileName()) + u".Exe";
        if (platform::fCreateShellLink(kStartUpFolder, kLinkName, target, u"") == 0) {
            SayNoShortcut(target);
            ChkStartUp.SetValue(ui::vbUnchecked);
            platform::fRemoveShellLink(kStartUpFolder, kLinkName);
        }
    } else {
        platform::fRemoveShellLink(kStartUpFolder, kLinkName);
    }
    try {
        store::WriteSettings(CmbCheckDay.Text(), ChkStartUp.Value());
    } catch (const core::RuntimeError&) {
        ReportSaveFailure();
        Cancel = 1;
    }
}

void FrmMain::SayNoShortcut(const core::Text& target) {
    const bool control =
        std::any_of(target.begin(), target.end(), [](char16_t c) { return c < u' '; });
    const core::Text why =
        control ? u"プログラムのフォルダ名に改行などの制御文字が含まれているため、" : u"";
    ui::MsgBox(why + u"ｽﾀｰﾄｱｯﾌﾟにｼｮｰﾄｶｯﾄを登録できません。ﾁｪｯｸを外して保存します。\n\n" +
                   platform::NativeDisplayName(target),
               ui::vbOKOnly + ui::vbExclamation);
}

void FrmMain::CmbMonth_Click() {
    MdlMain::LoadDayEvents(ChosenKey());
}

void FrmMain::CmbDay_Click() {
    MdlMain::LoadDayEvents(ChosenKey());
}

void FrmMain::CmdEdit_Click(int16_t Index) {
    // A line can only be edited for a date that exists in some year (29 February counts):
    // a line saved under 0230 or 0000 could never be shown.
    const int16_t month = LeadingNumber(CmbMonth.Text());
    const int16_t day = LeadingNumber(CmbDay.Text());
    if (CmbMonth.ListIndex() < 0 || CmbDay.ListIndex() < 0 ||
        day > core::DaysInMonth(2000, month)) {
        ui::Beep();
        return;
    }
    TxtEvent(Index).SetEnabled(true);
    TxtEvent(Index).SetFocus();
}

void FrmMain::TxtEvent_GotFocus(int16_t Index) {
    textAtEdit_[static_cast<size_t>(Index)] = TxtEvent(Index).Text();
    TxtEvent(Index).SetBackColor(ui::SystemColor(ui::COLOR_WINDOW));
    toollib::Shared().SelAllText(TxtEvent(Index));
}

void FrmMain::TxtEvent_KeyDown(int16_t Index, int16_t& KeyCode, int16_t Shift) {
    (void)Shift;
    if (KeyCode == ui::vbKeyReturn) {
        ui::SendTab();
    } else if (KeyCode == ui::vbKeyHome) {
        TxtEvent(Index).SetText(u"");
    }
}

void FrmMain::TxtEvent_KeyPress(int16_t Index, int16_t& KeyAscii) {
    if (KeyAscii == ui::vbKeyReturn) {
        KeyAscii = 0;
        return;
    }
    if (KeyAscii == ui::vbKeyBack) {
        return;
    }
    // A character the day file cannot hold would be changed silently on saving: refuse it,
    // typed or pasted, as a character past the limit is refused. Such a character arrives as
    // the code of "?"; the character as typed tells it from a real "?". (The boxes refuse it
    // by themselves in a paste from the context menu or a drop, which raise no KeyPress.)
    const bool unheld = core::cp932::UnheldUnits(KeyAscii == kCtrlV ? ui::ClipboardText()
                                                                    : ui::KeyPressCharacter()) > 0;
    if (unheld) {
        ui::Beep();
        KeyAscii = 0;
        return;
    }
    if (TxtEvent(Index).SelLength() >= 1) {
        return;
    }
    if (toollib::Shared().ByteLen(TxtEvent(Index).Text()) >= 30) {
        ui::Beep();
        KeyAscii = 0;
    }
}

void FrmMain::KeepUnsaved(int16_t Index) {
    const core::Text key = ChosenKey();
    std::erase_if(unsaved_, [&](const UnsavedLine& u) { return u.key == key && u.slot == Index; });
    unsaved_.push_back({key, Index, TxtEvent(Index).Text()});
}

bool FrmMain::SaveUnsaved() {
    bool shownDayChanged = false;
    while (!unsaved_.empty()) {
        const UnsavedLine& u = unsaved_.front();
        try {
            shownDayChanged = store::SaveDayLine(u.key, u.slot, u.text) || shownDayChanged;
        } catch (const core::RuntimeError&) {
            ReportSaveFailure();
            return false;
        }
        unsaved_.erase(unsaved_.begin());
    }
    if (shownDayChanged) {
        // Another writer saved lines of the day since it was shown: show them.
        MdlMain::LoadDayEvents(ChosenKey());
    }
    return true;
}

void FrmMain::ReportSaveFailure() {
    // The error as the trap names it, with the file; the program runs on.
    ui::MsgBox(ui::ErrorMessage(std::current_exception()), ui::vbOKOnly + ui::vbCritical);
}

void FrmMain::TxtEvent_LostFocus(int16_t Index) {
    // The line is saved whenever it is left; the day's file goes when no line holds an event
    // any more, so an emptied line leaves the file at once. A line that cannot be saved
    // stays in its box and is tried again with the next line left and at the close.
    TxtEvent(Index).SetBackColor(ui::SystemColor(ui::COLOR_BTNFACE));
    TxtEvent(Index).SetEnabled(false);
    // A line left as it stood is not written: the box may show less than the file holds (a
    // line longer than the box takes).
    if (TxtEvent(Index).Text() != textAtEdit_[static_cast<size_t>(Index)]) {
        KeepUnsaved(Index);
    }
    SaveUnsaved();
}

bool FrmMain::SaveEditedEventIfLoaded() {
    FrmMain& f = TheFrmMain();
    if (!f.IsLoaded()) {
        return true;
    }
    for (int16_t i = 0; i < store::kSlots; ++i) {
        if (f.TxtEvent(i).Enabled()) {
            f.KeepUnsaved(i);
            break;
        }
    }
    return f.SaveUnsaved();
}

void FrmMain::CmdDelete_Click() {
    const core::Text key = ChosenKey();
    const core::Text prompt =
        CmbMonth.Text() + CmbDay.Text() + u"分のｲﾍﾞﾝﾄ登録情報を解除しますか？";
    if (ui::MsgBox(prompt, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, u"登録の解除") !=
        ui::vbYes) {
        return;
    }
    std::erase_if(unsaved_, [&](const UnsavedLine& u) { return u.key == key; });
    store::DeleteDay(key);
    MdlMain::LoadDayEvents(key);
}

void FrmMain::CmdClose_Click() {
    Unload();
}

FrmMain& TheFrmMain() {
    return ui::FormInstance<FrmMain>();
}

} // namespace forms
