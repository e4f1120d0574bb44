// Forms on Qt: a top-level window with an optional menu bar over a client area. Loading raises
// Form_Load; the window is built from the design row when first needed (showing, a handle,
// drawing, most properties), the controls' widgets from their state records when the form is
// first shown or one of them needs its widget; unloading takes them away, and modal showing
// runs a nested event loop until the form unloads.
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
#include "ui/qt/registry_qt_p.h"
#include "ui/qt/title_bar_p.h"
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
            FormPeer* fp = f->peer_;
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
    window->setWindowTitle(ToQString(d.Caption));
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
        if (closeEnabled) {
            flags |= Qt::WindowCloseButtonHint;
        }
        if (d.MinButton) {
            flags |= Qt::WindowMinimizeButtonHint;
        }
        if (d.MaxButton) {
            flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    if (topmost) {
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
                                  {.closeBox = d.ControlBox && closeEnabled,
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
        if (closeEnabled) {
            Dispatch([f = &form] { f->Unload(); });
        }
        return;
    }
    // No close box by design, yet the window manager offered a close (some draw one whatever
    // the hints say): it does what the window's own close button does, never nothing.
    if (CommandButton* button = form.closeButton_; button == nullptr) {
        Dispatch([f = &form] { f->Unload(); });
    } else if (button->peer_ != nullptr) {
        Dispatch([button] { button->peer_->ClickAsUser(); });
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
    if (control.container_ != nullptr && control.container_->peer_ != nullptr) {
        parent = control.container_->peer_->widget;
    }
    control.peer_ = new Peer(control, *this, parent);
}

void FormPeer::RealiseControls() {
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
        QWidget* w = c->peer_->widget;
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

void FormPeer::Release(Form& form, bool later) {
    form.loaded_ = false;
    FormPeer* p = form.peer_;
    if (p == nullptr) {
        return;
    }
    p->dead = true;
    p->owner = nullptr;
    form.peer_ = nullptr;
    Forget(form);
    if (p->modalLoop) {
        p->modalLoop->quit();
    }
    platform::x11::ForgetRestore(p->window->internalWinId());
    p->window->hide();
    if (later) {
        p->deleteLater();
    } else {
        delete p;
    }
}

FormPeer& FormPeer::Of(Form& form) {
    return form.Realised();
}
Peer& FormPeer::Of(Control& control) {
    return control.Realised();
}
MenuPeer& FormPeer::Of(Menu& menu) {
    Of(menu.Parent());
    if (menu.Peer() == nullptr) {
        throw core::RuntimeError(core::kInvalidCall);
    }
    return static_cast<MenuPeer&>(*menu.Peer());
}

void FormPeer::Forget(Form& form) {
    for (Control* c : form.controls_) {
        c->peer_ = nullptr;
    }
    std::function<void(Menu&)> clear = [&clear](Menu& m) {
        m.SetPeer(nullptr);
        for (Menu* sub : m.Items()) {
            clear(*sub);
        }
    };
    for (Menu* m : form.menus_) {
        clear(*m);
    }
}

} // namespace qt

// ---- Form

Form::Form(const FormDesign& design) : design_(design) {
    qt::AllForms().push_back(this);
}

Form::~Form() {
    qt::FormPeer::Release(*this, false);
    auto& all = qt::AllForms();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

qt::FormPeer& Form::Realised() {
    if (!loaded_) {
        Load();
    }
    if (!loaded_) {
        // The form unloaded itself while loading.
        throw core::RuntimeError(core::kInvalidCall);
    }
    if (peer_ == nullptr) {
        Build();
    }
    return *peer_;
}

void Form::Load() {
    if (loaded_) {
        return;
    }
    if (!ToolkitStarted()) {
        throw core::RuntimeError(core::kInvalidCall);
    }
    // Every load starts from the design; the widgets wait until something needs them.
    for (Control* c : controls_) {
        c->ResetState();
    }
    for (Menu* m : menus_) {
        m->ResetState();
    }
    loaded_ = true;
    qt::Dispatch([this] { Form_Load(); });
}

void Form::Build() {
    auto built = std::make_unique<qt::FormPeer>(*this);
    // Until the form holds the peer, a failure takes the half-built widgets away, and with
    // them every control's and menu's way into them.
    struct Unfinished {
        Form& form;
        bool done = false;
        ~Unfinished() {
            if (!done) {
                qt::FormPeer::Forget(form);
            }
        }
    } unfinished{*this};
    // The controls' widgets wait until the form is first shown or one of them is needed: a
    // form kept hidden (the tray) needs its window alone, for its handle and its drawing.
    for (Menu* m : menus_) {
        qt::MenuPeer::Build(*m, *built, nullptr);
    }
    built->FixSize(qt::ToPixels(design_.Width), qt::ToPixels(design_.Height));
    unfinished.done = true;
    peer_ = built.release();
}

void Form::Unload() {
    if (!loaded_ || (peer_ != nullptr && peer_->dead)) {
        return;
    }
    int16_t Cancel = 0;
    qt::Dispatch([this, &Cancel] { Form_Unload(Cancel); });
    if (Cancel != 0 || !loaded_ || Ending()) {
        return;
    }
    qt::FormPeer::Release(*this, true);
    if (qt::QuitWhenNoFormIsLoaded() && !qt::AnyFormIsLoaded()) {
        QCoreApplication::quit();
    }
}

namespace {

// Whether FORM is OWNER or owned by it, directly or through owned forms.
bool OwnedThrough(Form* form, const Form* owner) {
    for (size_t depth = 0; form != nullptr && depth <= qt::AllForms().size(); ++depth) {
        if (form == owner) {
            return true;
        }
        form = form->HasWidgets() ? qt::FormPeer::Of(*form).owner : nullptr;
    }
    return false;
}

} // namespace

void Form::Show(int16_t Modal, Form* OwnerForm) {
    Load();
    if (!loaded_) {
        return;
    }
    qt::FormPeer* p = &Realised();
    p->RealiseControls();
    QWidget* w = p->window.get();
    // Only the form named owns: a form shown without one keeps the owner it is shown with
    // (none once hidden), and never takes the active window, which may be its own modal child.
    // An owner that this form owns itself would make the chain of owners a cycle: refused.
    if (OwnerForm != nullptr && OwnerForm != this && !OwnedThrough(OwnerForm, this)) {
        p->owner = OwnerForm;
    } else if (!w->isVisible()) {
        p->owner = nullptr;
    }
    if (p->owner != nullptr && !p->dialog) {
        p->dialog = true;
        p->ApplyFlags();
    }
    // Before the window's outer size is read for its position.
    p->RealiseMenuBar();
    QWidget* owner = p->owner != nullptr ? p->owner->Realised().window.get() : nullptr;
    if (!p->positioned) {
        p->positioned = true;
        const QSize outer = w->frameGeometry().size();
        if (design_.StartUpPosition == vbStartUpOwner && owner != nullptr) {
            const QRect o = owner->frameGeometry();
            w->move(o.x() + (o.width() - outer.width()) / 2,
                    o.y() + (o.height() - outer.height()) / 2);
        } else if (design_.StartUpPosition == vbStartUpScreen ||
                   design_.StartUpPosition == vbStartUpOwner) {
            const QRect s = QGuiApplication::primaryScreen() != nullptr
                                ? QGuiApplication::primaryScreen()->geometry()
                                : QRect(0, 0, 1024, 768);
            w->move((s.width() - outer.width()) / 2, (s.height() - outer.height()) / 2);
        }
    }
    w->winId();
    if (QWindow* handle = w->windowHandle(); handle != nullptr) {
        if (owner != nullptr) {
            owner->winId();
            handle->setTransientParent(owner->windowHandle());
        } else if (!w->isVisible()) {
            handle->setTransientParent(nullptr);
        }
    }
    p->ApplyDecorations();
    if (!w->isVisible()) {
        platform::x11::SetOwned(w->winId(), owner != nullptr);
        if (!(w->windowState() & Qt::WindowMinimized)) {
            // Shown normal: no minimised state left from before it was hidden may reach the map.
            platform::x11::PrepareNormalMap(w->winId());
        }
    }
    const bool wasHidden = !w->isVisible();
    if (Modal == vbModeless) {
        if (wasHidden && p->place) {
            platform::x11::KeepPlace(w->winId(), *p->place); // before the map
        }
        w->show();
        if (QWidget* front = p->Front(); front != w) {
            // Its modal child stays in front of it and takes the input.
            qt::BringToFront(front);
        } else if (!(w->windowState() & Qt::WindowMinimized)) {
            // (A minimised window is shown minimised: activating it would restore it.)
            qt::RaiseWindow(w);
            qt::ActivateWindow(w);
        }
        return;
    }
    if (p->modalLoop || w->isVisible()) {
        throw core::RuntimeError(core::kInvalidCall); // already shown: cannot become modal
    }
    // Owned, it blocks its owner (and the owner's owners), not the windows that are no form:
    // the tray icon keeps answering, as it does while a modal window is open on the classic
    // desktop, and a click on it brings this window to the front. Without an owner every
    // other window waits.
    w->setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    w->show();
    qt::RaiseWindow(w);
    qt::ActivateWindow(w);
    QEventLoop loop;
    p->modalLoop = &loop;
    if (std::function<void()> first = CurrentModalWatch().FirstInside(*this)) {
        QTimer::singleShot(0, &loop, std::move(first));
    }
    loop.exec();
    if (peer_ == p) {
        // Still loaded (the loop was left another way): no longer modal.
        p->modalLoop = nullptr;
        w->hide();
        w->setWindowModality(Qt::NonModal);
        p->owner = nullptr;
    }
}

void Form::Hide() {
    Load();
    if (loaded_ && peer_ == nullptr) {
        return; // never shown: nothing to hide
    }
    qt::FormPeer& p = Realised();
    platform::x11::ForgetRestore(p.window->internalWinId());
    p.NotePlace();
    p.window->hide();
    if (p.place) {
        platform::x11::PlaceHidden(p.window->internalWinId(), *p.place);
    }
    p.owner = nullptr;
    if (p.modalLoop) {
        p.modalLoop->quit(); // a modal showing ends when its form is hidden
    }
}

core::Text Form::Caption() {
    return Realised().window->windowTitle().toStdU16String();
}
void Form::SetCaption(const core::Text& value) {
    Realised().window->setWindowTitle(qt::ToQString(value));
}
bool Form::Visible() {
    Load();
    if (loaded_ && peer_ == nullptr) {
        return false; // not shown since it loaded
    }
    return Realised().window->isVisible();
}
void Form::SetVisible(bool value) {
    if (value) {
        Show();
    } else {
        Hide();
    }
}
int16_t Form::WindowState() {
    return (Realised().window->windowState() & Qt::WindowMinimized) ? vbMinimized : vbNormal;
}
void Form::SetWindowState(int16_t value) {
    qt::FormPeer& p = Realised();
    QWidget* w = p.window.get();
    if (value == vbMinimized) {
        platform::x11::ForgetRestore(w->internalWinId());
        p.NotePlace();
        p.minimisedByProgram = true;
        p.ApplyDecorations();
        w->setWindowState(w->windowState() | Qt::WindowMinimized);
    } else {
        p.Unminimised();
        w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        if (w->isVisible()) {
            // Qt's cached state can be stale (the window manager's answers to an earlier
            // minimise and hide arrive late), and then Qt restores nothing: ask the window
            // manager itself, and keep asking while its answer leaves the window iconic.
            platform::x11::RestoreNormal(w->winId());
            qt::RaiseWindow(w);
            qt::ActivateWindow(w);
            if (QWidget* front = p.Front(); front != w) {
                qt::BringToFront(front);
            }
        }
    }
}
bool Form::Enabled() {
    return Realised().window->isEnabled();
}
void Form::SetEnabled(bool value) {
    Realised().window->setEnabled(value);
}
float Form::Left() {
    return qt::ToTwips(Realised().window->x());
}
void Form::SetLeft(float value) {
    QWidget* w = Realised().window.get();
    w->move(qt::ToPixels(value), w->y());
}
float Form::Top() {
    return qt::ToTwips(Realised().window->y());
}
void Form::SetTop(float value) {
    QWidget* w = Realised().window.get();
    w->move(w->x(), qt::ToPixels(value));
}
float Form::Width() {
    return qt::ToTwips(Realised().client->width());
}
void Form::SetWidth(float value) {
    qt::FormPeer& p = Realised();
    p.FixSize(qt::ToPixels(value), p.client->height());
}
float Form::Height() {
    return qt::ToTwips(Realised().client->height());
}
void Form::SetHeight(float value) {
    qt::FormPeer& p = Realised();
    p.FixSize(p.client->width(), qt::ToPixels(value));
}
void Form::Move(float left, float top) {
    Realised().window->move(qt::ToPixels(left), qt::ToPixels(top));
}
int64_t Form::hWnd() {
    return static_cast<int64_t>(Realised().window->winId());
}
int64_t Form::IconHandle() {
    Realised();
    return design_.Icon.empty() ? 0 : qt::IconHandleOf(qt::ToQString(design_.Icon));
}
Control* Form::ActiveControl() {
    // The window's focus widget: the control with the focus, or the one that gets it back when
    // the window is active again. It changes before LostFocus runs, so a LostFocus handler sees
    // the control the focus goes to.
    const QWidget* focus = Realised().window->focusWidget();
    for (; focus != nullptr; focus = focus->parentWidget()) {
        for (Control* c : controls_) {
            if (c->peer_ != nullptr && c->peer_->widget == focus) {
                return c;
            }
        }
    }
    return nullptr;
}

void Form::PopupMenu(Menu& menu) {
    qt::FormPeer& p = Realised();
    qt::MenuPeer& mp = qt::FormPeer::Of(menu);
    if (mp.menu == nullptr) {
        throw core::RuntimeError(core::kInvalidCall); // an item without a menu of its own
    }
    p.popupActive = true;
    QAction* chosen = mp.menu->exec(QCursor::pos());
    p.popupActive = false;
    if (chosen == nullptr || p.dead) {
        return;
    }
    auto* item = static_cast<Menu*>(chosen->data().value<void*>());
    if (item != nullptr && item->Click) {
        qt::Dispatch([item] { item->Click(); });
    }
}

void Form::SetTopmost(bool topmost) {
    qt::FormPeer& p = Realised();
    p.topmost = topmost;
    p.ApplyFlags();
}
bool Form::Topmost() {
    return Realised().topmost;
}
void Form::SetCloseEnabled(bool enabled) {
    qt::FormPeer& p = Realised();
    p.closeEnabled = enabled;
    p.ApplyFlags();
}
bool Form::CloseEnabled() {
    return Realised().closeEnabled && design_.ControlBox;
}
void Form::SetForeground() {
    qt::FormPeer& p = Realised();
    QWidget* w = p.window.get();
    if (QWidget* front = p.Front(); front != w) {
        qt::BringToFront(front);
        return;
    }
    qt::RaiseWindow(w);
    qt::ActivateWindow(w);
}

void Form::RaiseMouseMove(int16_t Button, int16_t Shift, float X, float Y) {
    if (!loaded_ || (peer_ != nullptr && peer_->dead)) {
        return;
    }
    qt::Dispatch([=, this] { Form_MouseMove(Button, Shift, X, Y); });
}

void Form::RaiseInitialize() {
    if (!Ending()) {
        Trapped([this] { Form_Initialize(); });
    }
}

// ---- The form's drawing surface: its client area

qt::Surface& Form::DrawingSurface() {
    return *Realised().surface;
}
Color Form::ForeColor() {
    return Realised().surface->fore;
}
void Form::SetForeColor(Color value) {
    Realised().surface->fore = value;
}
int16_t Form::BorderStyle() {
    Realised();
    return design_.BorderStyle;
}
void Form::SetBorderStyle(int16_t value) {
    Realised();
    design_.BorderStyle = value;
}

} // namespace ui
