#include "app/mdl_main.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "core/cp932.h"
#include "forms/frm_event.h"
#include "forms/frm_main.h"
#include "platform/paths.h"
#include "toollib/kespar_cmd.h"
#include "ui/error_trap.h"

// The compiled-in icon lives in the calendar library's resources.
static void InitCalendarResources() {
    Q_INIT_RESOURCE(calendar);
}

namespace MdlMain {

int16_t CheckDays = 0;
TaskTray::NOTIFYICONDATA TrayIcon;

namespace {

toollib::KesparCmd& K() {
    return toollib::Shared();
}

// "Soravintheque", one NUL, then blanks up to 64 characters, as 64 bytes of code page 932.
void FillTip(TaskTray::NOTIFYICONDATA& record) {
    core::Text tip = core::Text(u"Soravintheque") + u'\0';
    tip.resize(64, u' ');
    const std::string bytes = core::cp932::Encode(tip);
    std::memset(record.szTip, 0, sizeof record.szTip);
    std::memcpy(record.szTip, bytes.data(), std::min(bytes.size(), sizeof record.szTip));
}

} // namespace

void Main() {
    InitCalendarResources();

    EventDir = K().AddDirSep(platform::ProgramFolder()) + u"Event\\";
    K().DirMake(EventDir);
    CheckDays = CheckDaysOf(ReadCheckDays());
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
    const std::optional<int16_t> found = ScanLookAhead(CheckDays);

    platform::SetTrayAppearedListener(
        [] { ui::Trapped([] { forms::TheFrmEvent().TrayAppeared(); }); });
    TaskTray::Shell_NotifyIconA(TaskTray::NIM_ADD, TrayIcon);

    if (found) {
        frmEvent.ShowEvent(*found);
        return;
    }
    frmEvent.CmdDayChange(0).SetEnabled(false);
    frmEvent.CmdDayChange(1).SetEnabled(false);
    frmEvent.PicMsg.SetVisible(true);
    K().PrintMsg3D(frmEvent.PicMsg, 0, u"本日のイベントはありません");
    frmEvent.GoToTray();
}

void LoadDayEvents(core::Text key) {
    forms::FrmMain& frmMain = forms::TheFrmMain();
    forms::FrmEvent& frmEvent = forms::TheFrmEvent();
    for (int16_t slot = 1; slot <= kSlots; ++slot) {
        frmMain.TxtEvent(static_cast<int16_t>(slot - 1)).SetText(kPlaceholder);
        frmEvent.LblEvent(static_cast<int16_t>(slot - 1)).SetCaption(kPlaceholder);
    }
    if (!K().ExistFile(DayFilePath(key))) {
        return;
    }
    const DaySlots daySlots = ReadDaySlots(key);
    for (int16_t i = 0; i < kSlots; ++i) {
        frmMain.TxtEvent(i).SetText(daySlots[static_cast<size_t>(i)]);
        frmEvent.LblEvent(i).SetCaption(daySlots[static_cast<size_t>(i)]);
    }
}

void LoadSettings() {
    forms::FrmMain& frmMain = forms::TheFrmMain();
    const Settings s = ReadSettings();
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

core::Text ReadCheckDays() {
    return ReadCheckDaysValue();
}

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    (void)!write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void WatchSessionEnd() {
    if (signalPipe[0] < 0) {
        if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            return;
        }
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            char buffer[16];
            while (read(signalPipe[0], buffer, sizeof buffer) > 0) {
            }
            ui::Trapped([] { forms::TheFrmEvent().EndProgram(); });
        });
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGHUP, &sa, nullptr);
        // Ctrl+C where the program was started from a terminal ends it the same way.
        sigaction(SIGINT, &sa, nullptr);
    }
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
}

} // namespace MdlMain
