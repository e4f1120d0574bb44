// Forms on Qt: a top-level window with an optional menu bar over a client area, built from the
// design row and the state record when the form first needs it (showing, a handle, drawing,
// most properties), the controls' widgets when the form is first shown or one of them needs
// its widget; releasing the peer takes them away, and modal showing runs a nested event loop
// until the form unloads or hides.
#include "ui/qt/form_qt_p.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "platform/icon_file_qt.h"
#include "platform/launch_token.h"
#include "platform/x11_window.h"
#include "ui/error_trap.h"
#include "ui/form.h"
#include "ui/modal_watch.h"
#include "ui/qt/convert_qt_p.h"
#include "ui/qt/draw_surface_qt_p.h"
#include "ui/qt/menu_qt_p.h"
#include "ui/qt/peer_qt_p.h"
#include "ui/qt/title_bar_qt_p.h"
#include "ui/qt/toolkit_qt_p.h"
#include "ui/qt/widgets_qt_p.h"
#include "ui/toolkit.h"

namespace ui {

namespace qt {

// Raises a window where the platform can (the offscreen one used by tests cannot).
void RaiseWindow(QWidget* w) {
    static const bool canRaise = QGuiApplication::platformName() != QStringLiteral("offscreen");
    if (canRaise) {
        w->raise();
    }
}

void ActivateWindow(QWidget* w) {
    // The token of a later start that asked for the window goes with the first activation of
    // the window shown (a hidden one is activated again once shown).
    const std::string token = w->isVisible() ? platform::TakeLaunchToken() : std::string();
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        // Qt's xdg-shell hands this variable's token to the compositor with its activation
        // request (else it asks for a token of its own with the last input's serial).
        if (!token.empty()) {
            qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
        }
        w->activateWindow();
        qunsetenv("XDG_ACTIVATION_TOKEN"); // not taken (no xdg-activation): not for others
        return;
    }
    // Qt's request carries the time of the last event it saw, which focus-stealing prevention
    // may find older than the user's last input elsewhere; under an X window manager a second
    // one carries the time of the launch that asked, or else the server's time of this
    // moment. (A window not mapped yet gets Qt's alone, sent once it is mapped.)
    w->activateWindow();
    platform::x11::Activate(w->winId(), platform::StartupIdTime(token));
    if (!token.empty()) {
        platform::x11::EndStartup(w->winId(), token);
    }
}

void BringToFront(QWidget* w) {
    if (w->windowState() & Qt::WindowMinimized) {
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    }
    // Qt's cached state can lag behind the window manager's: ask it for the normal state
    // whatever Qt believes (this also asks for the focus).
    platform::x11::RestoreNormal(w->winId());
    RaiseWindow(w);
    ActivateWindow(w);
}

void FormPeer::NotePlace() {
    if (window->isVisible()) {
        // While the place is still being held the window may not have reached it yet.
        if (const auto kept = platform::x11::KeptPlace(window->internalWinId())) {
            place = kept;
        } else if (const auto now = platform::x11::ClientPlace(window->internalWinId())) {
            place = now;
        }
    }
}

QWidget* FormPeer::Front() {
    // Owners form no cycle (Show refuses one); the bound only keeps a broken chain finite.
    FormPeer* front = this;
    for (size_t depth = 0; depth < AllForms().size(); ++depth) {
        FormPeer* next = nullptr;
        for (Form* f : AllForms()) {
            FormPeer* fp = Of(f);
            if (fp != nullptr && fp != front && !fp->dead && fp->owner == &front->form &&
                fp->modalLoop && fp->window->isVisible()) {
                next = fp;
                break;
            }
        }
        if (next == nullptr) {
            break;
        }
        front = next;
    }
    return front->window.get();
}

FormPeer::FormPeer(Form& realised) : form(realised), window(std::make_unique<FormWindow>(*this)) {
    const FormDesign& d = form.DesignRow();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setFont(ToQFont(d.Font));
    window->setWindowTitle(ToQString(form.State().caption));
    auto* c = new ClientWidget(*this, window.get());
    c->surface.font = window->font();
    c->surface.fore = d.ForeColor;
    c->surface.back = d.BackColor;
    QPalette pal = c->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Window, ToQColor(d.BackColor));
    }
    c->setPalette(pal);
    client = c;
    surface = &c->surface;
    if (OwnTitleBars()) {
        titleBar = new TitleBar(window.get());
    }
    ApplyFlags();
    window->move(ToPixels(d.Left), ToPixels(d.Top));
    // Once the window and its widgets are gone (after the members, when the signal comes).
    connect(this, &QObject::destroyed, [] { ReleaseDrawingMemory(); });
}

FormPeer::~FormPeer() = default;

void FormPeer::GiveIcon() {
    // Not in the constructor: a hidden window's native window is made for its handle alone
    // (the tray record's), and Qt would turn every size of the icon into its icon property.
    // The icon handle comes from the design's path, so nothing waits for this.
    if (iconGiven) {
        return;
    }
    iconGiven = true;
    const FormDesign& d = form.DesignRow();
    if (!d.Icon.empty()) {
        window->setWindowIcon(platform::IconFromFile(ToQString(d.Icon)));
    }
}

int FormPeer::MenuBarHeight() const {
    // A window not shown yet has no bar and leaves it no room: its height needs the bar
    // font's metrics, which load the font for a window nobody may see. Nothing of a hidden
    // window depends on it (a form's size is its client area's), and the bar is made, and the
    // window laid out on it, before the window is first mapped.
    if (menuBar == nullptr) {
        return 0;
    }
    for (Menu* m : form.Menus()) {
        const auto* mp = static_cast<const MenuPeer*>(m->Peer());
        if (mp != nullptr && mp->action != nullptr && mp->action->isVisible()) {
            return OneRowBarHeight(*menuBar);
        }
    }
    return 0;
}

void FormPeer::RealiseMenuBar() {
    if (menuBar != nullptr || form.Menus().empty()) {
        return;
    }
    menuBar = new QMenuBar(window.get());
    menuBar->setNativeMenuBar(false);
    for (Menu* m : form.Menus()) {
        if (m->Peer() != nullptr) {
            menuBar->addAction(static_cast<MenuPeer*>(m->Peer())->action);
        }
    }
    FixSize(client->width(), client->height());
}

namespace {

// A caption on one row in a font that holds its characters is as high as the font, so the
// bar's height is the style's arithmetic on the font's height alone: the item, the margins and
// the panel, as the bar works them out, without laying out a caption. (A caption drawn partly
// in a fallback font of greater height would make the bar's own layout taller; the forms'
// captions are all in their own font.)
int BarHeight(QWidget& host, const QFont& font) {
    QStyle* style = host.style();
    // A line of text is as high as the font's ascent and descent together, rounded up.
    const QFontMetricsF metrics(font);
    const int lineHeight = static_cast<int>(std::ceil(metrics.ascent() + metrics.descent()));
    QStyleOptionMenuItem item;
    item.initFrom(&host);
    item.fontMetrics = QFontMetrics(font);
    item.menuRect = item.rect;
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.checkType = QStyleOptionMenuItem::NotCheckable;
    const int itemHeight =
        style->sizeFromContents(QStyle::CT_MenuBarItem, &item, QSize(1, lineHeight), &host)
            .height();
    const int vmargin = style->pixelMetric(QStyle::PM_MenuBarVMargin, nullptr, &host);
    const int panel = style->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, &host);
    QStyleOptionMenuItem whole;
    whole.rect = item.rect;
    whole.menuRect = item.rect;
    whole.state = QStyle::State_None;
    whole.menuItemType = QStyleOptionMenuItem::Normal;
    whole.checkType = QStyleOptionMenuItem::NotCheckable;
    whole.palette = host.palette();
    const int contents = itemHeight + 2 * vmargin + 3 * panel;
    return style->sizeFromContents(QStyle::CT_MenuBar, &whole, QSize(1, contents), &host).height();
}

} // namespace

int OneRowBarHeight(QMenuBar& bar) {
    bar.ensurePolished();
    return BarHeight(bar, bar.font());
}

void FormPeer::ApplyFlags() {
    const FormDesign& d = form.DesignRow();
    // An owned window is a dialog: window managers keep it above its owner, give it no task
    // bar entry of its own and no minimise of its own.
    Qt::WindowFlags flags =
        (dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (d.ControlBox) {
        flags |= Qt::WindowSystemMenuHint;
        if (form.State().closeEnabled) {
            flags |= Qt::WindowCloseButtonHint;
        }
        if (d.MinButton) {
            flags |= Qt::WindowMinimizeButtonHint;
        }
        if (d.MaxButton) {
            flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    if (form.State().topmost) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    if (titleBar != nullptr) {
        // Framed by its own title bar, which offers the buttons (Qt would take a button's
        // hint for a frame).
        titleBar->SetButtons(flags & Qt::WindowMinimizeButtonHint,
                             flags & Qt::WindowMaximizeButtonHint,
                             flags & Qt::WindowCloseButtonHint);
        flags &= ~(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        flags |= Qt::FramelessWindowHint;
    }
    if (window->windowFlags() == flags) {
        return;
    }
    const bool shown = window->isVisible();
    window->setWindowFlags(flags);
    ApplyDecorations();
    if (shown) {
        window->show();
    }
}

void FormPeer::ApplyDecorations() {
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        return; // written when the window is made, before it is first shown
    }
    // Qt's Motif hints offer a resize border to every window and, for a window without
    // buttons, leave the decorations to the window manager, which then draws a close box.
    const FormDesign& d = form.DesignRow();
    platform::x11::SetDecorations(window->winId(),
                                  {.closeBox = d.ControlBox && form.State().closeEnabled,
                                   .minButton = (d.ControlBox && d.MinButton) || minimisedByProgram,
                                   .maxButton = d.ControlBox && d.MaxButton,
                                   .sizable = d.BorderStyle == vbSizable,
                                   .systemMenu = d.ControlBox});
}

void FormPeer::Unminimised() {
    if (minimisedByProgram) {
        minimisedByProgram = false;
        ApplyDecorations();
    }
}

void FormPeer::CloseRequested() {
    if (form.DesignRow().ControlBox) {
        if (form.State().closeEnabled) {
            Dispatch([f = &form] { f->Unload(); });
        }
        return;
    }
    // No close box by design, yet the window manager offered a close (some draw one whatever
    // the hints say): it does what the window's own close button does, never nothing.
    if (CommandButton* button = form.CloseButton(); button == nullptr) {
        Dispatch([f = &form] { f->Unload(); });
    } else if (Peer::Of(*button) != nullptr) {
        Dispatch([button] { Peer::Of(*button)->ClickAsUser(); });
    }
}

void FormPeer::FixSize(int width, int height) {
    const int title = titleBar != nullptr ? TitleBar::BarHeight() : 0;
    if (titleBar != nullptr) {
        titleBar->setGeometry(0, 0, width, title);
    }
    const int bar = MenuBarHeight();
    if (menuBar != nullptr) {
        menuBar->setGeometry(0, title, width, bar);
        menuBar->setVisible(bar > 0);
    }
    client->setGeometry(0, title + bar, width, height);
    if (form.DesignRow().BorderStyle == vbSizable) {
        window->resize(width, title + bar + height);
    } else {
        window->setFixedSize(width, title + bar + height);
    }
}

void FormPeer::Realise(Control& control) {
    QWidget* parent = client;
    if (control.Container() != nullptr && Peer::Of(*control.Container()) != nullptr) {
        parent = Peer::Of(*control.Container())->widget;
    }
    control.SetPeer(new Peer(control, *this, parent));
}

void FormPeer::BuildControls() {
    if (controlsBuilt) {
        return;
    }
    controlsBuilt = true;
    for (Control* c : form.Controls()) {
        Realise(*c);
    }
    BuildTabOrder();
}

void FormPeer::BuildTabOrder() {
    std::vector<std::pair<int, QWidget*>> order;
    int n = 0;
    for (Control* c : form.Controls()) {
        QWidget* w = Peer::Of(*c)->widget;
        const int tab = c->DesignRow().TabIndex >= 0 ? c->DesignRow().TabIndex : 100000 + n;
        ++n;
        if (w->focusPolicy() != Qt::NoFocus) {
            order.emplace_back(tab, w);
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1].second, order[i].second);
    }
}

void FormPeer::Release(bool later) {
    dead = true;
    owner = nullptr;
    if (modalLoop) {
        modalLoop->quit();
    }
    platform::x11::ForgetRestore(window->internalWinId());
    window->hide();
    if (later) {
        deleteLater();
    } else {
        delete this;
    }
}

FormPeer& FormPeer::Of(Form& form) {
    return static_cast<FormPeer&>(form.Realised());
}
Peer& FormPeer::Of(Control& control) {
    return static_cast<Peer&>(control.Realised());
}
MenuPeer& FormPeer::Of(Menu& menu) {
    Of(menu.Parent());
    if (menu.Peer() == nullptr) {
        throw core::RuntimeError(core::kInvalidCall);
    }
    return static_cast<MenuPeer&>(*menu.Peer());
}

std::unique_ptr<FormPeer> FormPeer::Build(Form& form) {
    auto built = std::make_unique<FormPeer>(form);
    // Until the form holds the peer, a failure takes the half-built widgets away, and with
    // them every menu's way into them.
    struct Unfinished {
        Form& form;
        bool done = false;
        ~Unfinished() {
            if (done) {
                return;
            }
            std::function<void(Menu&)> clear = [&clear](Menu& m) {
                m.SetPeer(nullptr);
                for (Menu* sub : m.Items()) {
                    clear(*sub);
                }
            };
            for (Menu* m : form.Menus()) {
                clear(*m);
            }
        }
    } unfinished{form};
    // The controls' widgets wait until the form is first shown or one of them is needed: a
    // form kept hidden (the tray) needs its window alone, for its handle and its drawing.
    for (Menu* m : form.Menus()) {
        MenuPeer::Build(*m, *built, nullptr);
    }
    built->FixSize(ToPixels(form.DesignRow().Width), ToPixels(form.DesignRow().Height));
    unfinished.done = true;
    return built;
}

SurfacePeer& FormPeer::UnbuiltSurface(Control& picture) {
    // The form's window is enough to draw: the area's inner size comes from the design and its
    // border, the font from the design or the window, as the widget will have them; the
    // widget takes the surface over when it is built.
    std::shared_ptr<qt::Surface>& kept = unbuilt[&picture];
    const Design& d = picture.DesignRow();
    if (kept == nullptr) {
        const int border = d.BorderStyle == vbBSNone ? 0 : 1; // a panel's line width
        const QRect inner = QRect(0, 0, ToPixels(d.Width), ToPixels(d.Height))
                                .adjusted(border, border, -border, -border);
        kept = std::make_shared<qt::Surface>(nullptr, inner);
        kept->font = d.Font ? ToQFont(*d.Font).resolve(window->font()) : window->font();
    }
    const ControlState& st = picture.State();
    kept->fore = st.fore.value_or(DefaultForeColor(picture.Kind()));
    kept->back = st.back.value_or(DefaultBackColor(picture.Kind()));
    return *kept;
}

std::shared_ptr<qt::Surface> FormPeer::TakeUnbuiltSurface(const Control& picture) {
    const auto found = unbuilt.find(&picture);
    if (found == unbuilt.end()) {
        return nullptr;
    }
    std::shared_ptr<qt::Surface> taken = std::move(found->second);
    unbuilt.erase(found);
    return taken;
}

// ---- The form's state shown, and what only the window knows

void FormPeer::Changed(FormChange what) {
    switch (what) {
    case FormChange::Caption:
        window->setWindowTitle(ToQString(form.State().caption));
        break;
    case FormChange::Enabled:
        window->setEnabled(form.State().enabled);
        break;
    case FormChange::Flags:
        ApplyFlags();
        break;
    }
}

void FormPeer::Present(Form* ownerForm) {
    QWidget* w = window.get();
    // A form shown without an owner keeps the owner it is shown with (none once hidden), and
    // never takes the active window, which may be its own modal child.
    if (ownerForm != nullptr) {
        owner = ownerForm;
    } else if (!w->isVisible()) {
        owner = nullptr;
    }
    if (owner != nullptr && !dialog) {
        dialog = true;
        ApplyFlags();
    }
    // Before the window's outer size is read for its position.
    RealiseMenuBar();
    QWidget* ownerWindow = owner != nullptr ? Of(*owner).window.get() : nullptr;
    if (!positioned) {
        positioned = true;
        const QSize outer = w->frameGeometry().size();
        const int16_t startUp = form.DesignRow().StartUpPosition;
        if (startUp == vbStartUpOwner && ownerWindow != nullptr) {
            const QRect o = ownerWindow->frameGeometry();
            w->move(o.x() + (o.width() - outer.width()) / 2,
                    o.y() + (o.height() - outer.height()) / 2);
        } else if (startUp == vbStartUpScreen || startUp == vbStartUpOwner) {
            const QRect s = QGuiApplication::primaryScreen() != nullptr
                                ? QGuiApplication::primaryScreen()->geometry()
                                : QRect(0, 0, 1024, 768);
            w->move((s.width() - outer.width()) / 2, (s.height() - outer.height()) / 2);
        }
    }
    w->winId();
    if (QWindow* handle = w->windowHandle(); handle != nullptr) {
        if (ownerWindow != nullptr) {
            ownerWindow->winId();
            handle->setTransientParent(ownerWindow->windowHandle());
        } else if (!w->isVisible()) {
            handle->setTransientParent(nullptr);
        }
    }
    ApplyDecorations();
    if (!w->isVisible()) {
        platform::x11::SetOwned(w->winId(), ownerWindow != nullptr);
        if (!(w->windowState() & Qt::WindowMinimized)) {
            // Shown normal: no minimised state left from before it was hidden may reach the map.
            platform::x11::PrepareNormalMap(w->winId());
        }
    }
}

void FormPeer::ShowModeless() {
    QWidget* w = window.get();
    const bool wasHidden = !w->isVisible();
    w->show();
    if (wasHidden && place) {
        platform::x11::KeepPlace(w->winId(), *place);
    }
    if (QWidget* front = Front(); front != w) {
        // Its modal child stays in front of it and takes the input.
        BringToFront(front);
    } else if (!(w->windowState() & Qt::WindowMinimized)) {
        // (A minimised window is shown minimised: activating it would restore it.)
        RaiseWindow(w);
        ActivateWindow(w);
    }
}

void FormPeer::ShowModal() {
    QWidget* w = window.get();
    // Owned, it blocks its owner (and the owner's owners), not the windows that are no form:
    // the tray icon keeps answering, as it does while a modal window is open on the classic
    // desktop, and a click on it brings this window to the front. Without an owner every
    // other window waits.
    w->setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    w->show();
    RaiseWindow(w);
    ActivateWindow(w);
    QEventLoop loop;
    modalLoop = &loop;
    if (std::function<void()> first = CurrentModalWatch().FirstInside(form)) {
        QTimer::singleShot(0, &loop, std::move(first));
    }
    const QPointer<FormPeer> self(this);
    loop.exec();
    if (!self.isNull() && !dead) {
        // Still loaded (the loop was left another way): no longer modal.
        modalLoop = nullptr;
        w->hide();
        w->setWindowModality(Qt::NonModal);
        owner = nullptr;
    }
}

void FormPeer::Hide() {
    platform::x11::ForgetRestore(window->internalWinId());
    NotePlace();
    window->hide();
    owner = nullptr;
    if (modalLoop) {
        modalLoop->quit(); // a modal showing ends when its form is hidden
    }
}

bool FormPeer::Visible() {
    return window->isVisible();
}

int16_t FormPeer::WindowState() {
    return (window->windowState() & Qt::WindowMinimized) ? vbMinimized : vbNormal;
}

void FormPeer::SetWindowState(int16_t value) {
    QWidget* w = window.get();
    if (value == vbMinimized) {
        platform::x11::ForgetRestore(w->internalWinId());
        NotePlace();
        minimisedByProgram = true;
        ApplyDecorations();
        w->setWindowState(w->windowState() | Qt::WindowMinimized);
    } else {
        Unminimised();
        w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        if (w->isVisible()) {
            // Qt's cached state can be stale (the window manager's answers to an earlier
            // minimise and hide arrive late), and then Qt restores nothing: ask the window
            // manager itself, and keep asking while its answer leaves the window iconic.
            platform::x11::RestoreNormal(w->winId());
            RaiseWindow(w);
            ActivateWindow(w);
            if (QWidget* front = Front(); front != w) {
                BringToFront(front);
            }
        }
    }
}

Geometry FormPeer::Measured() {
    return {.left = ToTwips(window->x()),
            .top = ToTwips(window->y()),
            .width = ToTwips(client->width()),
            .height = ToTwips(client->height())};
}

void FormPeer::Move(float left, float top) {
    window->move(ToPixels(left), ToPixels(top));
}

void FormPeer::Resize(float width, float height) {
    FixSize(ToPixels(width), ToPixels(height));
}

int64_t FormPeer::Handle(bool make) {
    return static_cast<int64_t>(make ? window->winId() : window->internalWinId());
}

Control* FormPeer::Focused() {
    // The window's focus widget: the control with the focus, or the one that gets it back when
    // the window is active again. It changes before LostFocus runs, so a LostFocus handler sees
    // the control the focus goes to.
    const QWidget* focus = window->focusWidget();
    for (; focus != nullptr; focus = focus->parentWidget()) {
        for (Control* c : form.Controls()) {
            if (Peer::Of(*c) != nullptr && Peer::Of(*c)->widget == focus) {
                return c;
            }
        }
    }
    return nullptr;
}

Menu* FormPeer::Popup(Menu& menu) {
    MenuPeer& mp = static_cast<MenuPeer&>(*menu.Peer());
    popupActive = true;
    QAction* chosen = mp.menu->exec(QCursor::pos());
    popupActive = false;
    if (chosen == nullptr || dead) {
        return nullptr;
    }
    return static_cast<Menu*>(chosen->data().value<void*>());
}

void FormPeer::Foreground() {
    QWidget* w = window.get();
    if (QWidget* front = Front(); front != w) {
        BringToFront(front);
        return;
    }
    RaiseWindow(w);
    ActivateWindow(w);
}

} // namespace qt

} // namespace ui
