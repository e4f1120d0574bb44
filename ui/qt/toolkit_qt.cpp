// Starting the toolkit on Qt: the application object, the Japanese font substitutions, the
// default services, the library's event pump, every platform hook into the forms, and the loop.
#include <QApplication>
#include <QFont>
#include <QIcon>

#include <memory>

#include "platform/event_pump.h"
#include "ui/error_trap.h"
#include "ui/form.h"
#include "ui/platform_hooks.h"
#include "ui/qt/native.h"
#include "ui/qt/toolkit_p.h"
#include "ui/services.h"
#include "ui/toolkit.h"

namespace ui {

namespace {
QApplication* application = nullptr;
bool running = false;
} // namespace

bool qt::QuitWhenNoFormIsLoaded() {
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
    qt::InstallDefaultServices();
    platform::SetEventPump([] { QCoreApplication::processEvents(); });
    InstallPlatformHooks();
}

int RunProgram(int& argc, char** argv, const std::function<void()>& startUp) {
    StartToolkit(argc, argv);
    Trapped(startUp);
    // A program whose start-up left no form loaded has ended.
    if (!qt::AnyFormIsLoaded()) {
        return 0;
    }
    running = true;
    const int code = QApplication::exec();
    running = false;
    return code;
}

} // namespace ui
