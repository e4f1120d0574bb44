// The desktop's tray service on QSystemTrayIcon. A left-button activation and a context
// activation become WM_LBUTTONDOWN and WM_RBUTTONDOWN for the record's window, which decides
// what to do; a StatusNotifier host that draws the window's tray menu itself gets it through
// DBusMenu instead of the context message.
//
// Qt picks an icon's backend (StatusNotifierItem or XEmbed) once, when the first icon is
// made, and remembers the answer. So no QSystemTrayIcon is made, and Qt is not asked, until a
// tray is really there; until then the icons wait here and TrayWatch tells us when one comes.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <xcb/xcb.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "core/cp932.h"
#include "platform/icon_file_qt.h"
#include "platform/tray_icon.h"
#include "platform/tray_icon_qt_p.h"

namespace platform {
namespace {

// QT_LOGGING_RULES="soravintheque.tray.debug=true" tells each answer and what became of it.
Q_LOGGING_CATEGORY(lcTray, "soravintheque.tray", QtWarningMsg)

constexpr char kWatcherService[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";

xcb_connection_t* XConnection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

int ScreenNumber() {
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    const qsizetype colon = display.lastIndexOf(':');
    return (dot > colon && colon >= 0) ? display.mid(dot + 1).toInt() : 0;
}

} // namespace

TrayWatch::TrayWatch(std::function<void()> answered, std::function<void()> itemTaken)
    : answered_(std::move(answered)), itemTaken_(std::move(itemTaken)) {
    SetUpBus();
    SetUpDisplay();
}

TrayWatch::~TrayWatch() {
    if (qApp != nullptr && displaySetUp_ && root_ != 0) {
        qApp->removeNativeEventFilter(this);
    }
}

TrayWatch::Answer TrayWatch::There() const {
    if (bus_ == Answer::Yes || display_ == Answer::Yes) {
        return Answer::Yes;
    }
    if (bus_ == Answer::Asking || display_ == Answer::Asking) {
        return Answer::Asking;
    }
    return Answer::No;
}

void TrayWatch::SetUpBus() {
    // Without a session bus address there is no bus to look at, and asking for one would
    // start a bus daemon of its own.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        (runtime.isEmpty() || !QFileInfo::exists(QString::fromLocal8Bit(runtime) + "/bus"))) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    busUsable_ = true;
    // The owner watch only adds a match rule; the bus sends the changes.
    serviceWatcher_ = new QDBusServiceWatcher(QString::fromLatin1(kWatcherService), bus,
                                              QDBusServiceWatcher::WatchForOwnerChange, this);
    QObject::connect(serviceWatcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
                     [this] { Changed(); });
    // From any sender: naming the watcher's service here would make Qt look up its owner
    // there and then, waiting for the bus.
    bus.connect(QString(), QString::fromLatin1(kWatcherPath), QString::fromLatin1(kWatcherService),
                QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(OnHostRegistered()));
    // A host that ends while its watcher lives on (the watcher is a service of its own).
    bus.connect(QString(), QString::fromLatin1(kWatcherPath), QString::fromLatin1(kWatcherService),
                QStringLiteral("StatusNotifierHostUnregistered"), this, SLOT(OnHostUnregistered()));
    // The watcher's word that it took an item: the host has it on its panel from then on.
    bus.connect(QString(), QString::fromLatin1(kWatcherPath), QString::fromLatin1(kWatcherService),
                QStringLiteral("StatusNotifierItemRegistered"), this,
                SLOT(OnItemRegistered(QString)));
    AskBus();
}

void TrayWatch::AskBus() {
    if (!busUsable_) {
        return;
    }
    if (bus_ == Answer::Asking) {
        busAgain_ = true;
        return;
    }
    bus_ = Answer::Asking;
    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(kWatcherService), QString::fromLatin1(kWatcherPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(kWatcherService) << QStringLiteral("IsStatusNotifierHostRegistered");
    // A watcher that is not running answers with an error at once; none is started for us.
    get.setAutoStartService(false);
    auto* call =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get, 2000), this);
    QObject::connect(call, &QDBusPendingCallWatcher::finished, this,
                     [this](QDBusPendingCallWatcher* done) {
                         const QDBusPendingReply<QDBusVariant> reply = *done;
                         done->deleteLater();
                         BusAnswered(reply.isValid() && reply.value().variant().toBool());
                     });
}

void TrayWatch::BusAnswered(bool present) {
    qCDebug(lcTray) << "StatusNotifier host:" << present;
    bus_ = present ? Answer::Yes : Answer::No;
    if (busAgain_) {
        busAgain_ = false;
        AskBus();
    }
    Answered();
}

void TrayWatch::SetUpDisplay() {
    xcb_connection_t* c = XConnection();
    if (c == nullptr) {
        return;
    }
    const int screen = ScreenNumber();
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && it.rem > 0; ++i) {
        xcb_screen_next(&it);
    }
    if (it.rem == 0) {
        return;
    }
    root_ = it.data->root;
    // Sent now, collected on the event loop: by then the answers are usually in.
    const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
    managerCookie_ = xcb_intern_atom(c, 0, 7, "MANAGER").sequence;
    xembedCookie_ = xcb_intern_atom(c, 0, 7, "_XEMBED").sequence;
    selectionCookie_ =
        xcb_intern_atom(c, 0, static_cast<uint16_t>(selection.size()), selection.constData())
            .sequence;
    attributesCookie_ = xcb_get_window_attributes(c, root_).sequence;
    xcb_flush(c);
    AskDisplay();
}

void TrayWatch::AskDisplay() {
    if (root_ == 0) {
        return;
    }
    display_ = Answer::Asking;
    if (displayQueued_) {
        return;
    }
    displayQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { CollectDisplay(); }, Qt::QueuedConnection);
}

void TrayWatch::CollectDisplay() {
    displayQueued_ = false;
    xcb_connection_t* c = XConnection();
    if (c == nullptr) {
        display_ = Answer::No;
        Answered();
        return;
    }
    if (!displaySetUp_) {
        displaySetUp_ = true;
        auto atom = [c](uint32_t sequence) {
            xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, {sequence}, nullptr);
            const uint32_t a = r != nullptr ? r->atom : 0;
            free(r);
            return a;
        };
        managerAtom_ = atom(managerCookie_);
        selectionAtom_ = atom(selectionCookie_);
        xembedAtom_ = atom(xembedCookie_);
        // A tray manager announces itself with a MANAGER client message to the root window,
        // sent to the clients that listen for structure changes there. Add that to our mask
        // on root.
        uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        if (xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(c, {attributesCookie_}, nullptr)) {
            mask |= a->your_event_mask;
            free(a);
        }
        xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
        qApp->installNativeEventFilter(this);
    }
    xcb_window_t owner = XCB_NONE;
    if (selectionAtom_ != 0) {
        xcb_get_selection_owner_reply_t* r =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selectionAtom_), nullptr);
        owner = r != nullptr ? r->owner : XCB_NONE;
        free(r);
    }
    if (owner != XCB_NONE && owner != manager_) {
        // The manager's window goes when the tray ends: its DestroyNotify tells us. (The
        // toolkit's own tray tracking asks for the same events on it.)
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, owner, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }
    manager_ = owner;
    display_ = owner != XCB_NONE ? Answer::Yes : Answer::No;
    qCDebug(lcTray) << "XEmbed tray manager:" << owner;
    Answered();
}

bool TrayWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || message == nullptr) {
        return false;
    }
    const auto* ev = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = ev->response_type & 0x7f;
    if (type == XCB_CLIENT_MESSAGE) {
        const auto* cm = static_cast<const xcb_client_message_event_t*>(message);
        // The tray icon is an XEmbed client, and a tray host may tell it that it has the
        // focus or is active (stalonetray sends XEMBED_FOCUS_IN once it has embedded the
        // icon). Qt then makes the icon's window the active one, and the event window's
        // menu access keys stop working until it is clicked. The icon takes no keys: those
        // two messages are dropped.
        constexpr uint32_t kWindowActivate = 1;
        constexpr uint32_t kFocusIn = 4;
        if (cm->type == xembedAtom_ && xembedAtom_ != 0 && cm->format == 32 &&
            (cm->data.data32[1] == kWindowActivate || cm->data.data32[1] == kFocusIn)) {
            return true;
        }
        if (cm->type == managerAtom_ && cm->format == 32 && cm->data.data32[1] == selectionAtom_) {
            Changed();
        }
    } else if (type == XCB_DESTROY_NOTIFY && manager_ != 0) {
        const auto* dn = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (dn->window == manager_) {
            manager_ = 0;
            Changed();
        }
    }
    return false;
}

void TrayWatch::OnHostRegistered() {
    Changed();
}

void TrayWatch::OnHostUnregistered() {
    Changed();
}

void TrayWatch::OnItemRegistered(const QString& item) {
    // ":1.42", ":1.42/StatusNotifierItem", ":1.42@/StatusNotifierItem" or a well-known name.
    const QString name = item.section(u'@', 0, 0).section(u'/', 0, 0);
    if (name.isEmpty()) {
        return;
    }
    // The toolkit's items are on a bus connection of their own, whose name is not known here:
    // whose process owns it tells.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
    ask << name;
    auto* call =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask, 2000), this);
    QObject::connect(call, &QDBusPendingCallWatcher::finished, this,
                     [this, item](QDBusPendingCallWatcher* done) {
                         const QDBusPendingReply<uint> reply = *done;
                         done->deleteLater();
                         const bool ours =
                             reply.isValid() &&
                             qint64(reply.value()) == QCoreApplication::applicationPid();
                         qCDebug(lcTray) << "item registered:" << item << "ours" << ours;
                         if (ours) {
                             itemTaken_();
                         }
                     });
}

void TrayWatch::Changed() {
    AskBus();
    AskDisplay();
}

void TrayWatch::Answered() {
    // Coalesce the answers of one turn of the event loop into one look.
    if (answerQueued_) {
        return;
    }
    answerQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            answerQueued_ = false;
            answered_();
        },
        Qt::QueuedConnection);
}

namespace {

using Key = std::pair<uint32_t, uint32_t>;

QString TipOf(const NOTIFYICONDATA& d) {
    const size_t n = strnlen(d.szTip, sizeof d.szTip);
    const core::Text t = core::cp932::Decode(std::string_view(d.szTip, n));
    return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size()));
}

class DesktopTray final : public TrayService {
public:
    bool Notify(uint32_t message, const NOTIFYICONDATA& data) override {
        const Key key{data.hWnd, data.uID};
        switch (message) {
        case NIM_ADD: {
            if (records_.count(key) != 0) {
                return false;
            }
            records_[key] = data;
            Watch();
            if (Side() == TrayWatch::Answer::Asking || busWait_ == BusWait::Waiting) {
                return true; // shown as soon as the tray is found there
            }
            if (!Present()) {
                toldAbsent_ = true;
                return false; // kept; shown when a tray appears
            }
            Show(key);
            return true;
        }
        case NIM_MODIFY: {
            auto it = records_.find(key);
            if (it == records_.end()) {
                return false;
            }
            Merge(it->second, data);
            if (auto icon = icons_.find(key); icon != icons_.end()) {
                Apply(*icon->second, it->second);
            }
            return icons_.count(key) != 0;
        }
        case NIM_DELETE: {
            const bool known = records_.erase(key) != 0;
            if (auto icon = icons_.find(key); icon != icons_.end()) {
                icon->second->hide();
                icons_.erase(icon);
            }
            return known;
        }
        default:
            return false;
        }
    }

    bool Available() override {
        if (qGuiApp == nullptr) {
            return false;
        }
        Watch();
        if (Side() == TrayWatch::Answer::Asking) {
            return true; // the tray-missing listener runs if the answer is no
        }
        if (!Present()) {
            qCDebug(lcTray) << "asked: no tray";
            toldAbsent_ = true;
            return false;
        }
        return true;
    }

    void PostToIcons(uint32_t mouseMessage) override {
        // A copy: the window may change or remove its icon on the message.
        std::vector<NOTIFYICONDATA> records;
        for (const auto& [key, record] : records_) {
            records.push_back(record);
        }
        for (const NOTIFYICONDATA& record : records) {
            PostTrayMessage(record, mouseMessage);
        }
    }

private:
    // How long a start that found no tray waits for one before the windows in it come out.
    static constexpr int kLogOnGraceMs = 3000;
    // How long the first icons wait for a StatusNotifier watcher when only an XEmbed tray has
    // come (see WaitForStatusNotifier).
    static constexpr int kStatusNotifierGraceMs = 1500;

    // Qt fixes the kind of tray its icons use when it makes the first one, from whether a
    // StatusNotifier host is registered then, and keeps it for the life of the process.
    enum class Kind { Undecided, StatusNotifier, XEmbed };

    void Watch() {
        if (!watch_ && qGuiApp != nullptr) {
            watch_ =
                std::make_unique<TrayWatch>([this] { TrayAnswered(); }, [this] { ItemTaken(); });
        }
    }

    // The answer that counts: before the first icon either kind of tray, once the bus has
    // answered (Qt's choice of kind follows the bus); after it, only a tray of the kind Qt's
    // icons use, which is all they can show in.
    TrayWatch::Answer Side() const {
        if (!watch_) {
            return TrayWatch::Answer::No;
        }
        switch (kind_) {
        case Kind::StatusNotifier:
            return watch_->Bus();
        case Kind::XEmbed:
            return watch_->Display();
        case Kind::Undecided:
            break;
        }
        return watch_->Bus() == TrayWatch::Answer::Asking ? TrayWatch::Answer::Asking
                                                          : watch_->There();
    }

    bool Present() const { return Side() == TrayWatch::Answer::Yes; }

    void TrayAnswered() {
        if (Side() == TrayWatch::Answer::Asking) {
            return;
        }
        const bool first = !answered_;
        answered_ = true;
        const bool present = Present();
        qCDebug(lcTray) << "tray there:" << present << "kind" << static_cast<int>(kind_) << "icons"
                        << icons_.size();
        const bool wasPresent = present_;
        present_ = present;
        if (present && WaitForStatusNotifier(first)) {
            return;
        }
        if (present) {
            for (auto& [key, record] : records_) {
                if (icons_.count(key) == 0) {
                    Show(key);
                } else if (!wasPresent && kind_ == Kind::XEmbed) {
                    // Docked again into the new tray manager.
                    icons_[key]->hide();
                    icons_[key]->show();
                }
            }
            // Icons registered again with a StatusNotifier watcher that came back are Qt's
            // own work: it registers its items whenever the watcher's service appears.
            if (toldAbsent_ && !icons_.empty()) {
                toldAbsent_ = false;
                NotifyTrayAppeared();
            }
        } else if (wasPresent) {
            // The tray went away: the windows that were in it must not stay out of reach.
            toldAbsent_ = true;
            NotifyTrayMissing();
        } else if (first) {
            // The start went on as if the tray were there. At log-on the panel or the tray
            // extension often starts a moment after the program: a window brought out now
            // would only go back a moment later (and some window managers keep a frame of
            // it on the screen). The answer is taken once the desktop had a little time.
            QTimer::singleShot(kLogOnGraceMs, qApp, [this] {
                if (!Present()) {
                    qCDebug(lcTray) << "still no tray";
                    toldAbsent_ = true;
                    NotifyTrayMissing();
                }
            });
        }
    }

    // At log-on a desktop that offers both kinds of tray (gnome-shell's tray extension, a
    // panel with both) may own the XEmbed tray's selection a moment before its StatusNotifier
    // watcher is on the bus, and Qt's icons keep the kind of the first one for good. So when a
    // tray comes after a start that found none and it is an XEmbed tray alone so far, the
    // first icons wait a moment: a watcher that comes meanwhile gets them, else the XEmbed
    // tray does. True while they wait. (A tray there at the start is taken at once.)
    bool WaitForStatusNotifier(bool first) {
        if (busWait_ == BusWait::Waiting) {
            return watch_->Bus() != TrayWatch::Answer::Yes;
        }
        if (first || busWait_ == BusWait::Over || kind_ != Kind::Undecided ||
            !watch_->BusWatched() || watch_->Bus() != TrayWatch::Answer::No || records_.empty()) {
            return false;
        }
        qCDebug(lcTray) << "an XEmbed tray alone: waiting for a StatusNotifier watcher";
        busWait_ = BusWait::Waiting;
        QTimer::singleShot(kStatusNotifierGraceMs, qApp, [this] {
            busWait_ = BusWait::Over;
            TrayAnswered();
        });
        return true;
    }

    // A StatusNotifier host took an icon of ours and shows it now. A host may have read the
    // item before it was ready to draw it (gnome-shell's tray extension takes items while the
    // shell is still starting at log-on and puts them on its panel once the start is over), so
    // the picture is announced again: the host reads it as it shows the item. And Qt's icons
    // are StatusNotifier items after all when the watcher came between the look before the
    // first icon and Qt's own: they get the window's tray menu then, which the host shows.
    void ItemTaken() {
        if (kind_ == Kind::XEmbed) {
            qCDebug(lcTray) << "the icons are StatusNotifier items";
            kind_ = Kind::StatusNotifier;
            for (auto& [key, icon] : icons_) {
                if (QMenu* menu = TrayMenuOf(key.first); menu != nullptr) {
                    icon->setContextMenu(menu);
                }
            }
        }
        for (auto& [key, icon] : icons_) {
            icon->setIcon(icon->icon());
        }
    }

    static void Merge(NOTIFYICONDATA& to, const NOTIFYICONDATA& from) {
        if ((from.uFlags & NIF_MESSAGE) != 0) {
            to.uCallbackMessage = from.uCallbackMessage;
        }
        if ((from.uFlags & NIF_ICON) != 0) {
            to.hIcon = from.hIcon;
        }
        if ((from.uFlags & NIF_TIP) != 0) {
            std::memcpy(to.szTip, from.szTip, sizeof to.szTip);
        }
        to.uFlags |= from.uFlags;
    }

    static void Apply(QSystemTrayIcon& icon, const NOTIFYICONDATA& d) {
        if ((d.uFlags & NIF_ICON) != 0) {
            const core::Text path = IconPathOfHandle(d.hIcon);
            icon.setIcon(path.empty() ? QIcon()
                                      : IconFromFile(QString::fromUtf16(
                                            path.data(), static_cast<qsizetype>(path.size()))));
        }
        if ((d.uFlags & NIF_TIP) != 0) {
            icon.setToolTip(TipOf(d));
        }
    }

    void Show(const Key& key) {
        if (kind_ == Kind::Undecided) {
            kind_ = watch_ && watch_->Bus() == TrayWatch::Answer::Yes ? Kind::StatusNotifier
                                                                      : Kind::XEmbed;
        }
        auto icon = std::make_unique<QSystemTrayIcon>();
        Apply(*icon, records_[key]);
        // A StatusNotifier host shows the window's tray menu itself; under an XEmbed tray Qt
        // would pop a context menu up on its own, so there the window pops its menu up.
        QMenu* menu = kind_ == Kind::StatusNotifier ? TrayMenuOf(key.first) : nullptr;
        if (menu != nullptr) {
            icon->setContextMenu(menu);
        }
        const QSystemTrayIcon* shown = icon.get();
        QObject::connect(icon.get(), &QSystemTrayIcon::activated,
                         [this, key, shown](QSystemTrayIcon::ActivationReason reason) {
                             // An icon whose host shows its menu gets no context message.
                             const bool hostShowsMenu = shown->contextMenu() != nullptr;
                             uint32_t mouseMessage = 0;
                             if (reason == QSystemTrayIcon::Trigger) {
                                 mouseMessage = WM_LBUTTONDOWN;
                             } else if (reason == QSystemTrayIcon::Context && !hostShowsMenu) {
                                 mouseMessage = WM_RBUTTONDOWN;
                             }
                             if (mouseMessage == 0) {
                                 return;
                             }
                             // A StatusNotifier host's Activate and ContextMenu are D-Bus calls
                             // that wait for their reply: the window's handler runs after it has
                             // gone.
                             QMetaObject::invokeMethod(
                                 qApp,
                                 [this, key, mouseMessage] {
                                     const auto it = records_.find(key);
                                     if (it != records_.end()) {
                                         PostTrayMessage(it->second, mouseMessage);
                                     }
                                 },
                                 Qt::QueuedConnection);
                         });
        icon->show();
        icons_[key] = std::move(icon);
    }

    std::map<Key, NOTIFYICONDATA> records_;
    std::map<Key, std::unique_ptr<QSystemTrayIcon>> icons_;
    std::unique_ptr<TrayWatch> watch_;
    Kind kind_ = Kind::Undecided;
    bool answered_ = false;   // the first look has its answer
    bool present_ = false;    // the latest answer found a tray
    bool toldAbsent_ = false; // a caller was told there is no tray
    // The first icons' wait for a StatusNotifier watcher: not begun, under way, or over.
    enum class BusWait { NotYet, Waiting, Over };
    BusWait busWait_ = BusWait::NotYet;
};

} // namespace

std::unique_ptr<TrayService> MakeLinuxTrayService() {
    return std::make_unique<DesktopTray>();
}

} // namespace platform
