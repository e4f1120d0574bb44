#include "app/mdl_main.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <cstring>

#include "core/cp932.h"
#include "forms/frm_event.h"
#include "forms/frm_main.h"
#include "platform/clock.h"
#include "platform/date_change.h"
#include "platform/end_signals.h"
#include "platform/paths.h"
#include "store/event_dir.h"
#include "ui/error_trap.h"
#include "ui/services.h"
#include "ui/toolkit.h"

// The compiled-in icon lives in the calendar library's resources.
static void InitCalendarResources() {
    Q_INIT_RESOURCE(calendar);
}

namespace MdlMain {

int16_t CheckDays = 0;
TaskTray::NOTIFYICONDATA TrayIcon;

namespace {

// The day the running program last looked ahead from.
core::Date lookedAheadOn;

// "Soravintheque", one NUL, then blanks up to 64 characters, as 64 bytes of code page 932.
void FillTip(TaskTray::NOTIFYICONDATA& record) {
    core::Text tip = core::Text(u"Soravintheque") + u'\0';
    tip.resize(64, u' ');
    const std::string bytes = core::cp932::Encode(tip);
    std::memset(record.szTip, 0, sizeof record.szTip);
    std::memcpy(record.szTip, bytes.data(), std::min(bytes.size(), sizeof record.szTip));
}

void RemindIfDateChanged() {
    const core::Date today = platform::CurrentClock().Today();
    if (today == lookedAheadOn) {
        return;
    }
    lookedAheadOn = today;
    forms::FrmEvent& frmEvent = forms::TheFrmEvent();
    frmEvent.StartNewDay();
    CheckDays = store::CheckDaysOf(ReadCheckDays());
    if (const std::optional<int16_t> found = store::ScanLookAhead(CheckDays)) {
        frmEvent.ShowEvent(*found);
        frmEvent.ShowFromTray();
        return;
    }
    frmEvent.ShowTodayWithoutEvents();
    frmEvent.ShowNoEvents();
}

// A program folder whose native name holds a character that Windows-form paths read as a
// separator or a wildcard cannot be named: its Event folder would be another folder, or none.
// The program says so and ends before it touches any file.
bool ProgramFolderCanBeNamed() {
    std::string folder = platform::ProgramNativePath();
    folder = folder.substr(0, folder.rfind('/') + 1);
    const char c = platform::CharacterWindowsFormLacks(folder);
    if (c == '\0') {
        return true;
    }
    ui::MsgBox(
        u"プログラムのフォルダ名に使えない文字 \"" + core::Text(1, static_cast<char16_t>(c)) +
            u"\" が含まれているため、起動できません。\r\n" + platform::FromNativeName(folder),
        ui::vbCritical, u"Soravintheque");
    return false;
}

// The tray coming and going reaches the event window, inside the error trap.
class EventWindowTrayWatch final : public platform::TrayWatcher {
public:
    void Appeared() override {
        ui::Trapped([] { forms::TheFrmEvent().TrayAppeared(); });
    }
    void Missing() override {
        ui::Trapped([] { forms::TheFrmEvent().TrayMissing(); });
    }
};

} // namespace

void Main() {
    if (!ProgramFolderCanBeNamed()) {
        return;
    }
    InitCalendarResources();

    // Read before anything else reads the date: a midnight passing during start-up is then
    // looked at once more by the first check of the date.
    lookedAheadOn = platform::CurrentClock().Today();
    const core::Text eventDir = store::ChooseEventDir(platform::ProgramFolder());
    if (eventDir.empty()) {
        // The user's own folder, for a program folder the user may not write, cannot be named.
        ui::MsgBox(u"イベントを保存するフォルダの名前に使えない文字が含まれているため、起動できませ"
                   u"ん。\r\n" +
                       platform::FromNativeName(store::UserEventFolder()),
                   ui::vbCritical, u"Soravintheque");
        return;
    }
    store::SetEventDir(eventDir);
    store::MakeEventDir();
    CheckDays = store::CheckDaysOf(ReadCheckDays());
    TrayIcon.cbSize = sizeof(TaskTray::NOTIFYICONDATA);

    forms::FrmEvent& frmEvent = forms::TheFrmEvent();
    TrayIcon.hWnd = TaskTray::ShortHandle(frmEvent.hWnd());
    TrayIcon.uID = 1;
    TrayIcon.uFlags = TaskTray::NIF_MESSAGE + TaskTray::NIF_ICON + TaskTray::NIF_TIP;
    TrayIcon.uCallbackMessage = TaskTray::WM_MOUSEMOVE;
    TrayIcon.hIcon = static_cast<uint32_t>(frmEvent.IconHandle());
    FillTip(TrayIcon);

    // The farthest day of the look-ahead window that has a file; the window then opens on
    // the nearest.
    const std::optional<int16_t> found = store::ScanLookAhead(CheckDays);

    static EventWindowTrayWatch trayWatch;
    platform::SetTrayWatcher(&trayWatch);
    // Trays that draw the icon's menu themselves show the one the window pops up.
    ui::SetTrayMenu(frmEvent, frmEvent.MnuTray);
    TaskTray::Shell_NotifyIconA(TaskTray::NIM_ADD, TrayIcon);

    if (found) {
        frmEvent.ShowEvent(*found);
        return;
    }
    frmEvent.ShowNoEvents();
    frmEvent.GoToTray();
}

void SayNotStarted(bool unanswered, const std::string& why) {
    const core::Text reason =
        unanswered ? u"起動中のSoravinthequeが応答しないため、起動できません"
                     u"（停止している可能性があります）。\r\n"
                   : u"起動中のSoravinthequeを確認できないため、起動できません。\r\n";
    ui::MsgBox(reason + platform::FromNativeName(why), ui::vbCritical, u"Soravintheque");
}

void WatchDateChange() {
    platform::CurrentDateChangeWatch().Start([] { ui::AfterHandlers(RemindIfDateChanged); });
    ui::AfterHandlers(RemindIfDateChanged);
}

void LoadDayEvents(core::Text key) {
    forms::FrmMain& frmMain = forms::TheFrmMain();
    forms::FrmEvent& frmEvent = forms::TheFrmEvent();
    for (int16_t slot = 1; slot <= store::kSlots; ++slot) {
        frmMain.TxtEvent(static_cast<int16_t>(slot - 1)).SetText(store::kPlaceholder);
        frmEvent.LblEvent(static_cast<int16_t>(slot - 1)).SetCaption(store::kPlaceholder);
    }
    if (!store::DayExists(key)) {
        return;
    }
    const store::DaySlots daySlots = store::ReadDaySlots(key);
    for (int16_t i = 0; i < store::kSlots; ++i) {
        frmMain.TxtEvent(i).SetText(daySlots[static_cast<size_t>(i)]);
        frmEvent.LblEvent(i).SetCaption(daySlots[static_cast<size_t>(i)]);
    }
}

void LoadSettings() {
    forms::FrmMain& frmMain = forms::TheFrmMain();
    const store::Settings s = store::ReadSettings();
    if (!s.fileExists) {
        frmMain.CmbCheckDay.SetListIndex(0);
        frmMain.ChkStartUp.SetValue(0);
        return;
    }
    if (s.check) {
        frmMain.CmbCheckDay.SetListIndex(static_cast<int16_t>(*s.check));
    }
    if (s.start) {
        frmMain.ChkStartUp.SetValue(static_cast<int16_t>(*s.start));
    }
}

void WatchSessionEnd() {
    // The session's end and Ctrl+C in the terminal end it as the event window's unload does.
    platform::WatchEndSignals([] { ui::Trapped([] { forms::TheFrmEvent().EndProgram(); }); });
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr) {
        return;
    }
    // The session manager asks first to save (the user may still cancel the log-off), then
    // quits the application.
    QObject::connect(app, &QGuiApplication::commitDataRequest, [](QSessionManager&) {
        ui::Trapped([] { forms::FrmMain::SaveEditedEventIfLoaded(); });
    });
    QObject::connect(app, &QCoreApplication::aboutToQuit,
                     [] { ui::Trapped([] { forms::TheFrmEvent().EndProgram(); }); });
    // The display going away ends the program from inside the toolkit: the line being edited
    // is saved first, as the event window's unload saves it.
    ui::WhenDisplayLost([] { forms::FrmMain::SaveEditedEventIfLoaded(); });
}

} // namespace MdlMain
