// Starting the toolkit on Qt: the application object, the Japanese font substitutions, the
// default services, the library's event pump, the tray's way into the forms, and the loop.
#include <QApplication>
#include <QFont>
#include <QIcon>

#include <memory>

#include "platform/event_pump.h"
#include "platform/tray_icon.h"
#include "ui/error_trap.h"
#include "ui/form.h"
#include "ui/qt/native.h"
#include "ui/services.h"
#include "ui/toolkit.h"

namespace ui {

void InstallDefaultServices(); // services_qt.cpp
bool AnyFormIsLoaded();        // form_qt.cpp

namespace {
QApplication* application = nullptr;
bool running = false;
} // namespace

bool QuitWhenNoFormIsLoaded() {
    return running;
}

bool ToolkitStarted() {
    return application != nullptr;
}

void StartToolkit(int& argc, char** argv) {
    if (application != nullptr) {
        return;
    }
    application = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The windows ask for the classic Japanese fonts by name; these are the installed ones
    // that carry kanji and half-width katakana.
    const QStringList gothicP = {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};
    const QStringList gothic = {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")};
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), gothicP);
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), gothicP);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), gothic);
    QFont::insertSubstitutions(QStringLiteral("MS Gothic"), gothic);
    InstallDefaultServices();
    platform::SetEventPump([] { QCoreApplication::processEvents(); });
    // Tray messages reach the icon's window as its mouse-move event, X carrying the message.
    platform::SetTrayMessageSink(
        [](uint32_t hWnd, uint32_t callbackMessage, uint32_t mouseMessage) {
            if (callbackMessage != platform::WM_MOUSEMOVE) {
                return;
            }
            DeliverMouseMove(hWnd, 0, 0,
                             static_cast<float>(mouseMessage) * Screen::TwipsPerPixelX(), 0);
        });
    platform::SetIconResolver([](uint32_t hIcon) { return qt::IconOfHandle(hIcon); });
    platform::SetForegroundHandler([](uint32_t hWnd) {
        Form* f = FormByHwnd(hWnd);
        if (f == nullptr) {
            return false;
        }
        f->SetForeground();
        return true;
    });
}

int RunProgram(int& argc, char** argv, const std::function<void()>& startUp) {
    StartToolkit(argc, argv);
    Trapped(startUp);
    // A program whose start-up left no form loaded has ended.
    if (!AnyFormIsLoaded()) {
        return 0;
    }
    running = true;
    const int code = QApplication::exec();
    running = false;
    return code;
}

} // namespace ui
