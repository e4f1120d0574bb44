// Starting the toolkit on Qt: the application object, the Japanese font substitutions, the
// default services, the library's event pump, every platform hook into the forms, and the loop.
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleOption>

#include <malloc.h>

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
// The style keeps the pixmaps of what it drew in Qt's pixmap cache, named after the palette
// they were drawn with; every widget made anew has a palette of its own, so the names of a
// closed window's widgets are never asked for again and the cache would only stop at Qt's
// limit of 10 MB. What one screen of windows draws is a few hundred kB: a limit of that size
// keeps every repaint a hit.
constexpr int kStylePixmapCacheKb = 1024;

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

void qt::ReleaseDrawingMemory() {
    // A closed window's pixmaps are dropped (the windows still shown draw theirs again once),
    // and the heap's free pages, which the many small images of a window leave scattered, go
    // back to the system: a window opened and closed all day leaves nothing behind.
    QPixmapCache::clear();
    malloc_trim(0);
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
    QPixmapCache::setCacheLimit(kStylePixmapCacheKb);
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
