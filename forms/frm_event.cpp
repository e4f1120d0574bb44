#include "forms/frm_event.h"

#include <optional>

#include "app/mdl_main.h"
#include "app/task_tray.h"
#include "app/version.h"
#include "core/civil_date.h"
#include "core/numbers.h"
#include "forms/frm_about.h"
#include "forms/frm_main.h"
#include "platform/clock.h"
#include "store/event_store.h"
#include "toollib/kespar_cmd.h"
#include "ui/services.h"

namespace forms {

namespace {

// Every single-byte character as its double-byte twin: ASCII digits, letters and signs
// become the full-width forms, the blank the ideographic space.
core::Text ToFullWidth(const core::Text& s) {
    core::Text out;
    for (char16_t c : s) {
        if (c == u' ') {
            out += u'\u3000';
        } else if (c > 0x20 && c < 0x7F) {
            out += static_cast<char16_t>(c - 0x20 + 0xFF00);
        } else {
            out += c;
        }
    }
    return out;
}

bool TrayThere() {
    return platform::CurrentTrayService().Available();
}

} // namespace

FrmEvent::FrmEvent()
    : ui::Form({.Caption = u"Form1",
                .Left = 2490,
                .Top = 3810,
                .Width = 4215,
                .Height = 5295,
                .BorderStyle = ui::vbFixedSingle,
                .ControlBox = true,
                .MaxButton = false,
                .MinButton = false,
                .Icon = MdlMain::kWindowIconPath}) {
    CmdDayChange.Click = Handler(&FrmEvent::CmdDayChange_Click);
    CmdTaskTray.Click = Handler(&FrmEvent::CmdTaskTray_Click);
    CmdEnd.Click = Handler(&FrmEvent::CmdEnd_Click);
    CmdSet.Click = Handler(&FrmEvent::CmdSet_Click);
    MnuEvent.Click = Handler(&FrmEvent::MnuEvent_Click);
    MnuEnd.Click = Handler(&FrmEvent::MnuEnd_Click);
    MnuVersion.Click = Handler(&FrmEvent::MnuVersion_Click);
    MnuTraySet.Click = Handler(&FrmEvent::MnuTraySet_Click);
    MnuTrayEnd.Click = Handler(&FrmEvent::MnuTrayEnd_Click);
}

void FrmEvent::Form_Initialize() {
    SetCaption(core::Text(u"Soravintheque") + u"  - " + MdlMain::kVersion);
    toollib::Shared().DrawMenuUnderLine(*this);
    toollib::Shared().CenterForm(*this);
    MnuTray.SetVisible(false);
    ShowToday();
}

// The today line: yyyy年mm月dd日 and the weekday in full-width characters, blue on a Saturday,
// red on a Sunday.
void FrmEvent::ShowToday() {
    const core::Text today = core::DateText(platform::CurrentClock().Today());
    const core::Text d = toollib::Shared().ChangeDate(8, today, u"");
    const core::Text w = toollib::Shared().GetWeek(today);
    ui::Color color = 0;
    if (w == u"土") {
        color = 0xFF0000;
    } else if (w == u"日") {
        color = 0x0000FF;
    }
    const core::Text s = d.substr(0, 4) + u"年" + d.substr(4, 2) + u"月" +
                         d.substr(d.size() >= 2 ? d.size() - 2 : 0) + u"日 " + w + u"曜日";
    LblToday.SetForeColor(color);
    LblToday.SetCaption(ToFullWidth(s));
}

void FrmEvent::ShowEvent(int16_t n) {
    LookAhead(n);
    ui::Beep();
    Show(ui::vbModeless);
}

void FrmEvent::LookAhead(int16_t n) {
    maxOffset_ = n;
    listStart_ = platform::CurrentClock().Today();
    for (int16_t i = 0; i <= n; ++i) {
        dateList_.at(static_cast<size_t>(i)) =
            toollib::Shared().ChangeDate(8, core::DateText(core::AddDays(listStart_, i)), u"/");
    }
    for (int16_t i = 0; i <= maxOffset_; ++i) {
        if (store::DayExists(ListedDayKey(i))) {
            currentOffset_ = i;
            break;
        }
    }
    ShowTargetDay();
}

void FrmEvent::StartNewDay() {
    ShowToday();
    dateList_.fill(core::Text());
    currentOffset_ = 0;
    maxOffset_ = 0;
}

void FrmEvent::ShowTodayWithoutEvents() {
    maxOffset_ = 0;
    currentOffset_ = 0;
    listStart_ = platform::CurrentClock().Today();
    dateList_[0] = toollib::Shared().ChangeDate(8, core::DateText(listStart_), u"/");
    ShowTargetDay();
}

core::Text FrmEvent::ListedDayKey(int16_t offset) {
    return store::DayKeyOf(core::AddDays(listStart_, offset));
}

void FrmEvent::ShowNoEvents() {
    CmdDayChange(0).SetEnabled(false);
    CmdDayChange(1).SetEnabled(false);
    PicMsg.SetVisible(true);
    toollib::Shared().PrintMsg3D(PicMsg, 0, u"本日のイベントはありません");
    noEventsShown_ = true;
}

void FrmEvent::ShowTargetDay() {
    noEventsShown_ = false;
    if (currentOffset_ == 0) {
        PicMsg.SetVisible(true);
        toollib::Shared().PrintMsg3D(PicMsg, 0, u"↑本日のイベント情報");
    } else {
        PicMsg.SetVisible(false);
    }
    LblDay.SetCaption(core::NumberText(currentOffset_));
    LblTargetDate.SetCaption(dateList_.at(static_cast<size_t>(currentOffset_)));
    MdlMain::LoadDayEvents(ListedDayKey(currentOffset_));
    UpdateDayButtons();
}

void FrmEvent::UpdateDayButtons() {
    CmdDayChange(0).SetEnabled(currentOffset_ != 0);
    CmdDayChange(1).SetEnabled(currentOffset_ != maxOffset_);
}

void FrmEvent::CmdDayChange_Click(int16_t Index) {
    if (Index == 0) {
        currentOffset_ = static_cast<int16_t>(currentOffset_ - 1);
        if (currentOffset_ < 0) {
            currentOffset_ = 0;
        }
    } else if (Index == 1) {
        currentOffset_ = static_cast<int16_t>(currentOffset_ + 1);
        if (currentOffset_ > maxOffset_) {
            currentOffset_ = maxOffset_;
        }
    }
    ShowTargetDay();
}

void FrmEvent::Form_MouseMove(int16_t Button, int16_t Shift, float X, float Y) {
    (void)Button, (void)Shift, (void)Y;
    const int64_t msg = core::IntDiv(X, ui::Screen::TwipsPerPixelX());
    if (msg == TaskTray::WM_LBUTTONDOWN) {
        TaskTray::SetForegroundWindow(TaskTray::ShortHandle(hWnd()));
        ui::DoEvents();
        ShowFromTray();
    } else if (msg == TaskTray::WM_RBUTTONDOWN) {
        TaskTray::SetForegroundWindow(TaskTray::ShortHandle(hWnd()));
        ui::DoEvents();
        PopupMenu(MnuTray);
    }
}

void FrmEvent::ShowFromTray() {
    waitingForTray_ = false;
    inTray_ = false;
    if (!Visible()) {
        // Mapped straight in its normal state: a window mapped minimised and restored at
        // once races the window manager, which may keep it marked hidden.
        SetWindowState(ui::vbNormal);
    }
    SetVisible(true);
    SetWindowState(ui::vbNormal);
}

void FrmEvent::GoToTray() {
    SetWindowState(ui::vbMinimized);
    if (TrayThere()) {
        waitingForTray_ = false;
        inTray_ = true;
        SetVisible(false);
    } else {
        // Hidden without a tray there would be no way back: stay where the desktop keeps
        // minimised windows. (Showing a shown window again would bring it to the front.)
        waitingForTray_ = true;
        inTray_ = false;
        if (!Visible()) {
            SetVisible(true);
        }
    }
}

void FrmEvent::TrayAppeared() {
    if (waitingForTray_ && WindowState() == ui::vbMinimized) {
        inTray_ = true;
        SetVisible(false);
    }
    waitingForTray_ = false;
}

void FrmEvent::TrayMissing() {
    // Whether the window went into the tray is the window's own record: a hidden window's
    // state as the window system keeps it need not say minimised any more.
    if (!Visible() && inTray_) {
        inTray_ = false;
        waitingForTray_ = true;
        SetWindowState(ui::vbMinimized);
        SetVisible(true);
    }
}

void FrmEvent::CmdTaskTray_Click() {
    GoToTray();
}

void FrmEvent::MnuTraySet_Click() {
    ShowFromTray();
}

void FrmEvent::CmdEnd_Click() {
    if (ui::MsgBox(u"Soravinthequeを終了しますか？",
                   ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, u"確認") == ui::vbYes) {
        int16_t cancel = 1;
        Form_Unload(cancel);
    }
}

void FrmEvent::MnuEnd_Click() {
    int16_t cancel = 1;
    Form_Unload(cancel);
}

void FrmEvent::MnuTrayEnd_Click() {
    int16_t cancel = 1;
    Form_Unload(cancel);
}

void FrmEvent::Form_Unload(int16_t& Cancel) {
    (void)Cancel;
    // An event line being edited is saved first, as if it had been left: nothing typed is
    // lost however the program ends. The settings are not written here.
    FrmMain::SaveEditedEventIfLoaded();
    SetWindowState(ui::vbMinimized);
    TaskTray::Shell_NotifyIconA(TaskTray::NIM_DELETE, MdlMain::TrayIcon);
    ui::EndProcess(0);
}

void FrmEvent::EndProgram() {
    int16_t cancel = 0;
    FrmEvent::Form_Unload(cancel);
}

void FrmEvent::CmdSet_Click() {
    TheFrmMain().Show(ui::vbModal, this);
    // A window that said no day had events would go on saying so over the day just
    // registered: it looks ahead again, as a start would now.
    if (noEventsShown_) {
        const int16_t checkDays = store::CheckDaysOf(MdlMain::ReadCheckDays());
        if (const std::optional<int16_t> found = store::ScanLookAhead(checkDays)) {
            MdlMain::CheckDays = checkDays;
            LookAhead(*found);
        }
    }
}

void FrmEvent::MnuEvent_Click() {
    CmdSet_Click();
}

void FrmEvent::MnuVersion_Click() {
    TheFrmAbout().Show(ui::vbModal, this);
}

FrmEvent& TheFrmEvent() {
    return ui::FormInstance<FrmEvent>();
}

} // namespace forms
