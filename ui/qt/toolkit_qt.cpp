// Starting the toolkit on Qt: the application object, the Japanese font substitutions, the
// default services, the library's event pump, every platform hook into the forms, and the loop.
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QThread>

#include <cstdio>
#include <cstdlib>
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
// Qt's X platform's words, before it exits, for a connection that broke (the server died or
// dropped the program), from its event loop and from Xlib's I/O error handler alike.
constexpr char kDisplayLost[] = "The X11 connection broke";

std::function<void()>* lastWordsOnDisplayLoss = nullptr;
QtMessageHandler beforeDisplayWatch = nullptr;

// Message boxes once the display is gone: the box on the standard error, answered with its
// default button.
class NoDisplayBoxes : public MessageBoxService {
public:
    int Show(const Text& prompt, int32_t buttons, const Text& title) override {
        std::fprintf(stderr, "soravintheque: %s: %s\n",
                     QString::fromStdU16String(title).toLocal8Bit().constData(),
                     QString::fromStdU16String(prompt).toLocal8Bit().constData());
        static const int answers[6][3] = {
            {vbOK, vbOK, vbOK},      {vbOK, vbCancel, vbCancel}, {vbAbort, vbRetry, vbIgnore},
            {vbYes, vbNo, vbCancel}, {vbYes, vbNo, vbNo},        {vbRetry, vbCancel, vbCancel},
        };
        const int kind = buttons & 7;
        const int button = (buttons >> 8) & 3;
        return answers[kind < 6 ? kind : 0][button < 3 ? button : 0];
    }
};

void WatchingTheDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (beforeDisplayWatch != nullptr) {
        beforeDisplayWatch(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
    static bool lost = false;
    const QCoreApplication* app = QCoreApplication::instance();
    if (lost || !text.startsWith(QLatin1String(kDisplayLost)) || app == nullptr ||
        QThread::currentThread() != app->thread()) {
        return;
    }
    lost = true;
    static NoDisplayBoxes boxes;
    SetMessageBoxService(&boxes);
    if (lastWordsOnDisplayLoss != nullptr && *lastWordsOnDisplayLoss) {
        Trapped(*lastWordsOnDisplayLoss);
    }
    // Qt's exit would destroy the statics under its still running threads.
    std::fflush(nullptr);
    std::_Exit(1);
}
} // namespace

namespace {
QApplication* application = nullptr;
bool running = false;

// The application's style, which Qt chose as always (command line, environment, platform), with
// one change: the extension buttons' arrows are read as PNG by name. Every menu bar makes its
// extension button at once and asks for that icon; the common style adds Qt's resource pictures
// with QIcon::addFile, whose format guessing loads every installed image plugin (and libjpeg)
// into a program that never shows anything but PNG. The pictures, and so the icon, are the same.
class ApplicationStyle : public QProxyStyle {
public:
    explicit ApplicationStyle(QStyle* base) : QProxyStyle(base) {
        setObjectName(base->objectName());
    }

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton ||
            icon == SP_ToolBarVerticalExtensionButton) {
            // The direction as the common style takes it: the option's, else the application's.
            const bool rtl = option != nullptr ? option->direction == Qt::RightToLeft
                                               : QGuiApplication::isRightToLeft();
            const int which = icon == SP_ToolBarVerticalExtensionButton ? 2 : rtl ? 1 : 0;
            if (QIcon& made = arrows[which]; !made.isNull() || MadeArrow(which, made)) {
                return made;
            }
        }
        return QProxyStyle::standardIcon(icon, option, widget);
    }

private:
    // Qt's own styles take these pictures from the common style's resources; another style
    // (a plugin's) draws its own, and keeps them.
    bool MadeArrow(int which, QIcon& made) const {
        const QString base = baseStyle()->name();
        if (base != QLatin1String("fusion") && base != QLatin1String("windows")) {
            return false;
        }
        static const char* const names[3][3] = {
            {"toolbar-ext-h-8", "toolbar-ext-h-16", "toolbar-ext-h-32"},
            {"toolbar-ext-h-rtl-8", "toolbar-ext-h-rtl-16", "toolbar-ext-h-rtl-32"},
            {"toolbar-ext-v-5", "toolbar-ext-v-10", "toolbar-ext-v-20"},
        };
        QIcon icon;
        for (const char* name : names[which]) {
            QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/") +
                                    QLatin1String(name) + QStringLiteral(".png"),
                                "png");
            reader.setAutoDetectImageFormat(false);
            QImage image;
            if (!reader.read(&image)) {
                return false; // not this Qt's resources: the base style's own icon
            }
            icon.addPixmap(QPixmap::fromImage(image));
        }
        made = icon;
        return true;
    }

    mutable QIcon arrows[3]; // horizontal, horizontal right to left, vertical
};
} // namespace

QStyle* qt::MakeApplicationStyle(QStyle* base) {
    return new ApplicationStyle(base);
}

QString qt::BaseStyleName() {
    const QStyle* style = QApplication::style();
    if (const auto* proxy = dynamic_cast<const ApplicationStyle*>(style)) {
        style = proxy->baseStyle();
    }
    return style->name();
}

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
    // Before any widget: the style Qt made becomes the base and goes with the proxy.
    QApplication::setStyle(qt::MakeApplicationStyle(QApplication::style()));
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
    qt::MenuPeer::InstallTrayMenus();
}

void WhenDisplayLost(std::function<void()> lastWords) {
    if (lastWordsOnDisplayLoss == nullptr) {
        lastWordsOnDisplayLoss = new std::function<void()>(std::move(lastWords));
        beforeDisplayWatch = qInstallMessageHandler(WatchingTheDisplay);
        return;
    }
    *lastWordsOnDisplayLoss = std::move(lastWords);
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
