// Starting the toolkit on Qt: the application object, the Japanese font substitutions, the
// default services, the library's event pump, every platform hook into the forms, and the loop.
#include "ui/qt/toolkit_qt_p.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QThread>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/icon_requests_qt.h"
#include "ui/error_trap.h"
#include "ui/form.h"
#include "ui/peer.h"
#include "ui/qt/convert_qt_p.h"
#include "ui/qt/form_qt_p.h"
#include "ui/qt/platform_hooks_qt_p.h"
#include "ui/qt/services_qt_p.h"
#include "ui/qt/tray_menu_qt_p.h"
#include "ui/qt/widgets_qt_p.h"
#include "ui/services.h"
#include "ui/toolkit.h"

namespace ui {

namespace {
// The platforms' words, just before they end the process, for a connection to the display
// that broke (the server died or dropped the program): X's from its event loop and from Xlib's
// I/O error handler, Wayland's from the display's error check; all on the main thread.
constexpr const char* kDisplayLost[] = {"The X11 connection broke", "The Wayland connection broke",
                                        "The Wayland connection experienced a fatal error"};

std::function<void()>* lastWordsOnDisplayLoss = nullptr;
QtMessageHandler beforeDisplayWatch = nullptr;

// Message boxes once the display is gone: the box on the standard error, answered with its
// default button.
class NoDisplayBoxes : public MessageBoxService {
public:
    int Show(const Text& prompt, int32_t buttons, const Text& title) override {
        std::fprintf(stderr, "soravintheque: %s: %s\n",
                     qt::ToQString(title).toLocal8Bit().constData(),
                     qt::ToQString(prompt).toLocal8Bit().constData());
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
    const bool broke =
        std::any_of(std::begin(kDisplayLost), std::end(kDisplayLost),
                    [&](const char* words) { return text.startsWith(QLatin1String(words)); });
    if (lost || !broke || app == nullptr || QThread::currentThread() != app->thread()) {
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
// What the windows of one screen have the style draw is a few hundred kB of pixmaps: a limit of
// that size keeps every repaint a hit, where Qt's own would let a window that is never closed
// keep 10 MB of them.
constexpr int kStylePixmapCacheKb = 1024;

// An extension arrow of the base style: the base style's own icon, made when a picture of it
// is first asked for. Qt's own styles make it from their resource pictures with
// QIcon::addFile, whose format guessing loads every installed image plugin (and libjpeg) into
// a program that never shows anything but PNG; every menu bar makes its extension button at
// once and asks for the icon, and the button is seldom shown. Each request goes to the made
// icon's engine as this Qt release makes it, so the pictures are the base style's own.
class BaseArrowEngine final : public QIconEngine {
public:
    BaseArrowEngine(QStyle* base, QStyle::StandardPixmap which, Qt::LayoutDirection dir)
        : made_(std::make_shared<Made>(Made{base, which, dir, {}, false})) {}

    QIconEngine* clone() const override { return new BaseArrowEngine(*this); }

    // Qt's own styles have these pictures in every release.
    bool isNull() override { return false; }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return platform::EngineActualSize(Icon(), size, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return platform::EngineScaledPixmap(Icon(), size, mode, state, scale);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const QPaintDevice* device = painter->device();
        const qreal ratio =
            device != nullptr ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(platform::ScaledPixmapRequest(rect.size(), ratio),
                                               mode, state, ratio));
    }

private:
    // Shared by the copies Qt makes of the icon, so the base style's icon is made once.
    struct Made {
        QPointer<QStyle> base; // the icon stays empty should the style be gone
        QStyle::StandardPixmap which;
        Qt::LayoutDirection direction;
        QIcon icon;
        bool done;
    };

    QIcon& Icon() {
        Made& m = *made_;
        if (!m.done && m.base != nullptr) {
            QStyleOption option;
            option.direction = m.direction;
            m.icon = m.base->standardIcon(m.which, &option, nullptr);
            m.done = true;
        }
        return m.icon;
    }

    std::shared_ptr<Made> made_;
};

// The application's style, which Qt chose as always (command line, environment, platform), with
// one change: the extension buttons' arrows of Qt's own styles are made when first drawn.
class ApplicationStyle : public QProxyStyle {
public:
    explicit ApplicationStyle(QStyle* base) : QProxyStyle(base) {
        setObjectName(base->objectName());
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const qt::SharedPalette shared(option);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const qt::SharedPalette shared(option);
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const qt::SharedPalette shared(option);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        const QString name = baseStyle()->name();
        if ((icon == SP_ToolBarHorizontalExtensionButton ||
             icon == SP_ToolBarVerticalExtensionButton) &&
            (name == QLatin1String("fusion") || name == QLatin1String("windows"))) {
            // The direction as the common style takes it: the option's, else the application's
            // (widget or not: the common style reads no other).
            const Qt::LayoutDirection direction =
                option != nullptr ? option->direction : QGuiApplication::layoutDirection();
            // A new icon at each call, as the base style makes one: Qt's icon of pictures read
            // by file name tells other sizes once a picture has been drawn.
            return QIcon(new BaseArrowEngine(baseStyle(), icon, direction));
        }
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};
} // namespace

namespace {
// A program has a handful of looks; past that many, a new one is drawn under its own key.
constexpr size_t kLooks = 64;

const QPalette* SharedLook(const QPalette& palette) {
    static std::vector<QPalette> looks;
    for (const QPalette& look : looks) {
        if (look.isCopyOf(palette) || look == palette) {
            return &look;
        }
    }
    if (looks.size() == kLooks) {
        return nullptr;
    }
    looks.reserve(kLooks); // the entries handed out never move
    looks.push_back(palette);
    return &looks.back();
}
} // namespace

qt::SharedPalette::SharedPalette(const QStyleOption* option)
    // The widgets' options are their own, made for the call; the palette is given back.
    : option_(const_cast<QStyleOption*>(option)) {
    if (option_ == nullptr) {
        return;
    }
    const QPalette* shared = SharedLook(option_->palette);
    if (shared == nullptr || shared->isCopyOf(option_->palette)) {
        option_ = nullptr;
        return;
    }
    own_ = option_->palette;
    option_->palette = *shared;
    // The group (a disabled widget's, an inactive window's) is the option's, not the look's.
    option_->palette.setCurrentColorGroup(own_.currentColorGroup());
}

qt::SharedPalette::~SharedPalette() {
    if (option_ != nullptr) {
        option_->palette = own_;
    }
}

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

namespace {
// Forms realised on Qt Widgets.
class WidgetRealisation final : public Realisation {
public:
    bool Started() override { return ToolkitStarted(); }
    std::unique_ptr<FormPeer> Realise(Form& form) override { return qt::FormPeer::Build(form); }
    void Unloaded(Form& form) override {
        (void)form;
        if (running && !AnyFormIsLoaded()) {
            QCoreApplication::quit();
        }
    }
    void MenuGoing(const Menu& menu) override { qt::ForgetTrayMenu(menu); }
};
} // namespace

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
    static WidgetRealisation realisation;
    SetRealisation(&realisation);
    qt::InstallDefaultServices();
    qt::InstallPlatformHooks();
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
    int code = 0;
    if (AnyFormIsLoaded()) {
        running = true;
        code = QApplication::exec();
        running = false;
    }
    EndToolkit();
    return code;
}

void EndToolkit() {
    if (application == nullptr) {
        return;
    }
    // Outside the event loop, deferred deletions are delivered only when asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace ui
