// Forms on Qt: a top-level window with an optional menu bar over a client area. Loading raises
// Form_Load; the window and every control's widget are built from the design rows and the
// controls' state records when first needed (showing, a handle, most properties), unloading
// takes them away, and modal showing runs a nested event loop until the form unloads.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionComplex>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <deque>

#include "core/errors.h"
#include "platform/icon_file_qt.h"
#include "ui/error_trap.h"
#include "ui/qt/native.h"
#include "ui/qt/peer.h"
#include "ui/services.h"
#include "ui/toolkit.h"

namespace ui {

namespace {

std::vector<Form*>& AllForms() {
    static std::vector<Form*> forms;
    return forms;
}

std::deque<std::function<void(Form&)>>& ModalActions() {
    static std::deque<std::function<void(Form&)>> actions;
    return actions;
}

std::vector<QString>& IconPaths() {
    static std::vector<QString> paths;
    return paths;
}

int64_t IconHandleOf(const QString& path) {
    auto& paths = IconPaths();
    auto it = std::find(paths.begin(), paths.end(), path);
    if (it == paths.end()) {
        paths.push_back(path);
        it = paths.end() - 1;
    }
    return static_cast<int64_t>(it - paths.begin()) + 1;
}

QString Q(const core::Text& t) {
    return QString::fromStdU16String(t);
}

} // namespace

namespace qt {

// Raises a window where the platform can (the offscreen one used by tests cannot).
void RaiseWindow(QWidget* w) {
    static const bool canRaise = QGuiApplication::platformName() != QStringLiteral("offscreen");
    if (canRaise) {
        w->raise();
    }
}

void Dispatch(Form* form, const std::function<void()>& handler) {
    (void)form;
    if (Ending()) {
        return;
    }
    Trapped(handler);
}

// Drop-down lists as narrow as the classic ones (855 twips for "31日" at 12 points): a slim
// arrow and little padding, drawn by the application's own style otherwise.
class SlimComboStyle : public QProxyStyle {
public:
    SlimComboStyle() : QProxyStyle(QApplication::style()->name()) {}
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        if (control != CC_ComboBox) {
            return QProxyStyle::subControlRect(control, option, sub, widget);
        }
        const QRect r = option->rect;
        const int arrow = std::min(16, r.width() / 3);
        switch (sub) {
        case SC_ComboBoxArrow:
            return visualRect(option->direction, r,
                              QRect(r.right() - arrow - 1, r.top() + 2, arrow, r.height() - 4));
        case SC_ComboBoxEditField:
            return visualRect(
                option->direction, r,
                QRect(r.left() + 3, r.top() + 2, r.width() - arrow - 6, r.height() - 4));
        default:
            return QProxyStyle::subControlRect(control, option, sub, widget);
        }
    }
};

QStyle* SlimCombos() {
    static QStyle* style = [] {
        auto* s = new SlimComboStyle;
        s->setParent(qApp);
        return s;
    }();
    return style;
}

// A frame as the classic control draws it: the caption's top at the frame's top, and the
// etched border running through the middle of the caption's text, broken where the text is.
// Style-drawn group boxes put the border below the caption instead, into the room the design
// gives the frame's first row of controls.
class FrameWidget : public QGroupBox {
public:
    FrameWidget(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        (void)event;
        QPainter painter(this);
        const QFontMetrics metrics = fontMetrics();
        const int top = metrics.height() / 2 - 1;
        const int w = width();
        const int h = height();
        painter.setPen(ToQColor(SystemColor(COLOR_BTNHIGHLIGHT)));
        painter.drawRect(1, top + 1, w - 2, h - top - 2);
        painter.setPen(ToQColor(SystemColor(COLOR_BTNSHADOW)));
        painter.drawRect(0, top, w - 2, h - top - 2);
        const QString caption = title();
        if (caption.isEmpty()) {
            return;
        }
        constexpr int kIndent = 7; // pixels from the frame's left edge to the caption
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine;
        QRect text = metrics.boundingRect(QRect(kIndent, 0, std::max(0, w - 2 * kIndent), h), flags,
                                          caption);
        text.setTop(0);
        text.setHeight(metrics.height());
        painter.fillRect(text.adjusted(-1, 0, 1, 0), palette().color(QPalette::Window));
        style()->drawItemText(&painter, text, flags, palette(), isEnabled(), caption,
                              QPalette::WindowText);
    }
};

// A check box whose click toggles between unticked and ticked only; greyed comes from code.
class CheckWidget : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
    }
};

Peer::Peer(Control& c, FormPeer& formPeer, QWidget* parent)
    : QObject(nullptr), control(c), owner(formPeer) {
    // The design row gives the build; the state record gives what code has set since the
    // form loaded (the design's values when nothing was).
    const Design& d = c.DesignRow();
    const ControlState& st = c.state_;
    const Color defaultFore = DefaultForeColor(c.Kind());
    const Color defaultBack = DefaultBackColor(c.Kind());
    bool focusable = false;
    bool windowless = false;
    switch (c.Kind()) {
    case ControlKind::Label: {
        auto* l = new QLabel(parent);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setText(Q(st.text));
        l->setAlignment((d.Alignment == vbRightJustify ? Qt::AlignRight
                         : d.Alignment == vbCenter     ? Qt::AlignHCenter
                                                       : Qt::AlignLeft) |
                        Qt::AlignTop);
        if (d.BorderStyle == vbFixedSingle) {
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        }
        // The usual background is the container's own face: only a colour of the design is
        // painted, so labels sit on frames without a patch.
        l->setAutoFillBackground(d.BackStyle != vbTransparent && st.back.has_value());
        widget = l;
        windowless = true;
        break;
    }
    case ControlKind::CommandButton: {
        auto* b = new QPushButton(Q(st.text), parent);
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, this, [this] { RaiseClick(); });
        widget = b;
        focusable = true;
        break;
    }
    case ControlKind::Frame: {
        widget = new FrameWidget(Q(st.text), parent);
        break;
    }
    case ControlKind::TextBox: {
        if (d.MultiLine) {
            auto* e = new QPlainTextEdit(parent);
            QString t = Q(d.Text);
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            e->setPlainText(t);
            e->setReadOnly(d.Locked);
            if (d.BorderStyle == vbBSNone) {
                e->setFrameShape(QFrame::NoFrame);
            }
            widget = e;
        } else {
            auto* e = new QLineEdit(Q(d.Text), parent);
            e->setReadOnly(d.Locked);
            e->setFrame(d.BorderStyle != vbBSNone);
            e->setAlignment((d.Alignment == vbRightJustify ? Qt::AlignRight
                             : d.Alignment == vbCenter     ? Qt::AlignHCenter
                                                           : Qt::AlignLeft) |
                            Qt::AlignVCenter);
            e->setCursorPosition(0);
            if (d.Cp932Only) {
                cp932 = new Cp932Validator(e);
                cp932->Reset(e->text());
                e->setValidator(cp932);
                Form* form = &c.Parent();
                QObject::connect(e, &QLineEdit::inputRejected, this,
                                 [form] { Dispatch(form, [] { Beep(); }); });
            }
            if (st.textSet) {
                // As the text set by code would have been: the caret after it.
                if (cp932 != nullptr) {
                    cp932->Reset(Q(st.text));
                }
                e->setText(Q(st.text));
            }
            widget = e;
        }
        focusable = true;
        break;
    }
    case ControlKind::ComboBox: {
        auto* b = new QComboBox(parent);
        b->setEditable(false);
        b->setStyle(SlimCombos());
        for (const core::Text& item : d.List) {
            b->addItem(Q(item));
        }
        b->setCurrentIndex(st.listIndex);
        QObject::connect(b, &QComboBox::activated, this, [this](int) { RaiseClick(); });
        widget = b;
        focusable = true;
        break;
    }
    case ControlKind::CheckBox: {
        auto* b = new CheckWidget(Q(st.text), parent);
        b->setTristate(true);
        b->setCheckState(st.value == vbChecked  ? Qt::Checked
                         : st.value == vbGrayed ? Qt::PartiallyChecked
                                                : Qt::Unchecked);
        b->setAutoFillBackground(st.back.has_value());
        QObject::connect(b, &QCheckBox::clicked, this, [this] { RaiseClick(); });
        widget = b;
        focusable = true;
        break;
    }
    case ControlKind::PictureBox: {
        auto* s = new SurfaceWidget(parent);
        s->setFrameStyle(d.BorderStyle == vbBSNone ? QFrame::NoFrame
                                                   : (QFrame::Panel | QFrame::Sunken));
        s->setAutoFillBackground(true);
        surfaceWidget = s;
        widget = s;
        break;
    }
    case ControlKind::Image: {
        auto* l = new QLabel(parent);
        picturePath = d.Picture;
        if (!d.Picture.empty()) {
            l->setPixmap(QPixmap(Q(d.Picture)));
        }
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = l;
        windowless = true;
        break;
    }
    case ControlKind::ListBox: {
        auto* l = new QListWidget(parent);
        for (const core::Text& item : d.List) {
            l->addItem(Q(item));
        }
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        QObject::connect(l, &QListWidget::itemClicked, this, [this] { RaiseClick(); });
        widget = l;
        focusable = true;
        break;
    }
    }
    setParent(widget); // the peer goes with its widget
    widget->setGeometry(ToPixels(d.Left), ToPixels(d.Top), ToPixels(d.Width), ToPixels(d.Height));
    if (d.Font) {
        widget->setFont(ToQFont(*d.Font));
    }
    if (surfaceWidget != nullptr) {
        surfaceWidget->surface.font = widget->font();
    }
    ApplyColors(st.fore.value_or(defaultFore), st.back.value_or(defaultBack));
    widget->setEnabled(st.enabled);
    widget->setHidden(!st.visible);
    if (!d.ToolTipText.empty()) {
        widget->setToolTip(Q(d.ToolTipText));
    }
    widget->setFocusPolicy(!focusable ? Qt::NoFocus : d.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
    // Moves without a button reach only controls that have a MouseMove handler.
    widget->setMouseTracking(static_cast<bool>(c.MouseMove) ||
                             (c.array_ != nullptr && static_cast<bool>(c.array_->MouseMove)));
    widget->installEventFilter(this);
    if (windowless) {
        // Labels and images are painted on their container, beneath every windowed control.
        widget->lower();
    }
}

Peer::~Peer() = default;

Color DefaultForeColor(ControlKind kind) {
    const bool entry = kind == ControlKind::TextBox || kind == ControlKind::ComboBox ||
                       kind == ControlKind::ListBox;
    return SystemColor(entry ? COLOR_WINDOWTEXT : COLOR_BTNTEXT);
}

Color DefaultBackColor(ControlKind kind) {
    const bool entry = kind == ControlKind::TextBox || kind == ControlKind::ComboBox ||
                       kind == ControlKind::ListBox;
    return SystemColor(entry ? COLOR_WINDOW : COLOR_BTNFACE);
}

// ---- The form's window

FormWindow::FormWindow(FormPeer& p) : QWidget(nullptr), peer(p) {}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The window goes only through Unload; the close box asks for it.
    event->ignore();
    FormPeer& p = peer;
    if (p.dead || !p.closeEnabled || !p.form.DesignRow().ControlBox) {
        return;
    }
    Form* form = &p.form;
    Dispatch(form, [form] { form->Unload(); });
}

ClientWidget::ClientWidget(FormPeer& p, QWidget* parent) : QWidget(parent), peer(p), surface(this) {
    setMouseTracking(true);
    setAutoFillBackground(true);
}

void ClientWidget::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    surface.Paint(painter);
}

void ClientWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!surface.image.isNull()) {
        surface.Fit();
    }
}

namespace {
int16_t ButtonsOf(Qt::MouseButtons b) {
    return static_cast<int16_t>(((b & Qt::LeftButton) ? vbLeftButton : 0) |
                                ((b & Qt::RightButton) ? vbRightButton : 0) |
                                ((b & Qt::MiddleButton) ? vbMiddleButton : 0));
}
int16_t ShiftOf(Qt::KeyboardModifiers m) {
    return static_cast<int16_t>(((m & Qt::ShiftModifier) ? vbShiftMask : 0) |
                                ((m & Qt::ControlModifier) ? vbCtrlMask : 0) |
                                ((m & Qt::AltModifier) ? vbAltMask : 0));
}
} // namespace

void ClientWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!peer.dead) {
        peer.form.RaiseMouseMove(ButtonsOf(event->buttons()), ShiftOf(event->modifiers()),
                                 ToTwips(event->position().x()), ToTwips(event->position().y()));
    }
    QWidget::mouseMoveEvent(event);
}

FormPeer::FormPeer(Form& f) : form(f) {
    const FormDesign& d = form.DesignRow();
    window = new FormWindow(*this);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setFont(ToQFont(d.Font));
    window->setWindowTitle(Q(d.Caption));
    if (!d.Icon.empty()) {
        window->setWindowIcon(platform::IconFromFile(Q(d.Icon)));
    }
    auto* c = new ClientWidget(*this, window);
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
    if (!form.Menus().empty()) {
        menuBar = new QMenuBar(window);
        menuBar->setNativeMenuBar(false);
    }
    ApplyFlags();
    window->move(ToPixels(d.Left), ToPixels(d.Top));
}

FormPeer::~FormPeer() {
    delete window;
}

int FormPeer::MenuBarHeight() const {
    if (menuBar == nullptr) {
        return 0;
    }
    for (Menu* m : form.Menus()) {
        MenuPeer* mp = m->peer_;
        if (mp != nullptr && mp->action != nullptr && mp->action->isVisible()) {
            return menuBar->sizeHint().height();
        }
    }
    return 0;
}

void FormPeer::ApplyFlags() {
    const FormDesign& d = form.DesignRow();
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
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
    if (window->windowFlags() == flags) {
        return;
    }
    const bool shown = window->isVisible();
    window->setWindowFlags(flags);
    if (shown) {
        window->show();
    }
}

void FormPeer::FixSize(int width, int height) {
    const int bar = MenuBarHeight();
    if (menuBar != nullptr) {
        menuBar->setGeometry(0, 0, width, bar);
        menuBar->setVisible(bar > 0);
    }
    client->setGeometry(0, bar, width, height);
    if (form.DesignRow().BorderStyle == vbSizable) {
        window->resize(width, bar + height);
    } else {
        window->setFixedSize(width, bar + height);
    }
}

void FormPeer::Realise(Control& control) {
    QWidget* parent = client;
    if (control.container_ != nullptr && control.container_->peer_ != nullptr) {
        parent = control.container_->peer_->widget;
    }
    control.peer_ = new Peer(control, *this, parent);
}

void FormPeer::Realise(Menu& menu, QMenu* parent) {
    auto mp = std::make_unique<MenuPeer>();
    const MenuDesign& d = menu.DesignRow();
    const QString caption = Q(d.Caption);
    Menu* item = &menu;
    auto connectClick = [this, item](QAction* action) {
        QObject::connect(action, &QAction::triggered, window, [this, item] {
            if (popupActive || dead) {
                return; // a pop-up's choice runs once the pop-up has closed
            }
            Dispatch(&form, [item] {
                if (item->Click) {
                    item->Click();
                }
            });
        });
    };
    if (!menu.Items().empty()) {
        mp->menu = parent == nullptr ? new QMenu(caption, window) : parent->addMenu(caption);
        mp->action = mp->menu->menuAction();
        if (parent == nullptr) {
            menuBar->addMenu(mp->menu);
        }
    } else if (d.Caption == u"-" && parent != nullptr) {
        mp->action = parent->addSeparator();
    } else if (parent != nullptr) {
        mp->action = parent->addAction(caption);
        connectClick(mp->action);
    } else {
        mp->action = menuBar->addAction(caption);
        connectClick(mp->action);
    }
    mp->action->setData(QVariant::fromValue(static_cast<void*>(item)));
    mp->action->setVisible(d.Visible);
    mp->action->setEnabled(d.Enabled);
    if (d.Checked) {
        mp->action->setCheckable(true);
        mp->action->setChecked(true);
    }
    menu.peer_ = mp.get();
    QMenu* own = mp->menu;
    menus.push_back(std::move(mp));
    for (Menu* sub : menu.Items()) {
        Realise(*sub, own);
    }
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
    form.peer_ = nullptr;
    for (Control* c : form.controls_) {
        c->peer_ = nullptr;
    }
    std::function<void(Menu&)> clear = [&clear](Menu& m) {
        m.peer_ = nullptr;
        for (Menu* sub : m.Items()) {
            clear(*sub);
        }
    };
    for (Menu* m : form.menus_) {
        clear(*m);
    }
    if (p->modalLoop) {
        p->modalLoop->quit();
    }
    p->window->hide();
    if (later) {
        p->deleteLater();
    } else {
        delete p;
    }
}

} // namespace qt

// ---- Form

Form::Form(const FormDesign& design) : design_(design) {
    AllForms().push_back(this);
}

Form::~Form() {
    qt::FormPeer::Release(*this, false);
    auto& all = AllForms();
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
    loaded_ = true;
    qt::Dispatch(this, [this] { Form_Load(); });
}

void Form::Build() {
    auto* p = new qt::FormPeer(*this);
    for (Control* c : controls_) {
        p->Realise(*c);
    }
    for (Menu* m : menus_) {
        p->Realise(*m, nullptr);
    }
    p->BuildTabOrder();
    p->FixSize(qt::ToPixels(design_.Width), qt::ToPixels(design_.Height));
    peer_ = p;
}

bool AnyFormIsLoaded() {
    return std::any_of(AllForms().begin(), AllForms().end(), [](Form* f) { return f->IsLoaded(); });
}

bool QuitWhenNoFormIsLoaded(); // toolkit_qt.cpp: true while RunProgram's loop runs

void Form::Unload() {
    if (!loaded_ || (peer_ != nullptr && peer_->dead)) {
        return;
    }
    int16_t Cancel = 0;
    qt::Dispatch(this, [this, &Cancel] { Form_Unload(Cancel); });
    if (Cancel != 0 || !loaded_ || Ending()) {
        return;
    }
    qt::FormPeer::Release(*this, true);
    if (QuitWhenNoFormIsLoaded() && !AnyFormIsLoaded()) {
        QCoreApplication::quit();
    }
}

void Form::Show(int16_t Modal, Form* OwnerForm) {
    Load();
    if (!loaded_) {
        return;
    }
    qt::FormPeer* p = &Realised();
    QWidget* w = p->window;
    QWidget* owner = nullptr;
    if (OwnerForm != nullptr && OwnerForm != this) {
        owner = OwnerForm->Realised().window;
    } else if (QWidget* active = QApplication::activeWindow(); active != nullptr && active != w) {
        owner = active;
    }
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
    if (owner != nullptr) {
        w->winId();
        owner->winId();
        if (w->windowHandle() != nullptr) {
            w->windowHandle()->setTransientParent(owner->windowHandle());
        }
    }
    if (Modal == vbModeless) {
        w->show();
        qt::RaiseWindow(w);
        w->activateWindow();
        return;
    }
    if (p->modalLoop || w->isVisible()) {
        throw core::RuntimeError(core::kInvalidCall); // already shown: cannot become modal
    }
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    qt::RaiseWindow(w);
    w->activateWindow();
    QEventLoop loop;
    p->modalLoop = &loop;
    if (!ModalActions().empty()) {
        auto action = std::move(ModalActions().front());
        ModalActions().pop_front();
        QTimer::singleShot(0, &loop, [this, action] { action(*this); });
    }
    loop.exec();
    if (peer_ == p) {
        // Still loaded (the loop was left another way): no longer modal.
        p->modalLoop = nullptr;
        w->hide();
        w->setWindowModality(Qt::NonModal);
    }
}

void Form::Hide() {
    Load();
    if (loaded_ && peer_ == nullptr) {
        return; // never shown: nothing to hide
    }
    qt::FormPeer& p = Realised();
    p.window->hide();
    if (p.modalLoop) {
        p.modalLoop->quit(); // a modal showing ends when its form is hidden
    }
}

core::Text Form::Caption() {
    return Realised().window->windowTitle().toStdU16String();
}
void Form::SetCaption(const core::Text& value) {
    Realised().window->setWindowTitle(Q(value));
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
    QWidget* w = Realised().window;
    if (value == vbMinimized) {
        w->setWindowState(w->windowState() | Qt::WindowMinimized);
    } else {
        w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        if (w->isVisible()) {
            qt::RaiseWindow(w);
            w->activateWindow();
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
    QWidget* w = Realised().window;
    w->move(qt::ToPixels(value), w->y());
}
float Form::Top() {
    return qt::ToTwips(Realised().window->y());
}
void Form::SetTop(float value) {
    QWidget* w = Realised().window;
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
    return design_.Icon.empty() ? 0 : IconHandleOf(Q(design_.Icon));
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
    qt::MenuPeer& mp = menu.Realised();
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
        qt::Dispatch(this, [item] { item->Click(); });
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
    QWidget* w = Realised().window;
    qt::RaiseWindow(w);
    w->activateWindow();
}

void Form::RaiseMouseMove(int16_t Button, int16_t Shift, float X, float Y) {
    if (!loaded_ || (peer_ != nullptr && peer_->dead)) {
        return;
    }
    qt::Dispatch(this, [=, this] { Form_MouseMove(Button, Shift, X, Y); });
}

void Form::RaiseInitialize() {
    if (!Ending()) {
        Trapped([this] { Form_Initialize(); });
    }
}

// ---- The form's drawing surface

void Form::Cls() {
    Realised().surface->Cls();
}
bool Form::AutoRedraw() {
    return Realised().surface->autoRedraw;
}
void Form::SetAutoRedraw(bool value) {
    Realised().surface->autoRedraw = value;
}
float Form::ScaleWidth() {
    return Realised().surface->ScaleWidth();
}
void Form::SetScaleWidth(float value) {
    if (value == 0) {
        throw core::RuntimeError(380);
    }
    Realised().surface->SetScaleWidth(value);
}
float Form::ScaleHeight() {
    return Realised().surface->ScaleHeight();
}
void Form::SetScaleHeight(float value) {
    if (value == 0) {
        throw core::RuntimeError(380);
    }
    Realised().surface->SetScaleHeight(value);
}
float Form::TextWidth(const core::Text& text) {
    return Realised().surface->TextWidth(text);
}
float Form::TextHeight(const core::Text& text) {
    return Realised().surface->TextHeight(text);
}
float Form::CurrentX() {
    return Realised().surface->currentX;
}
void Form::SetCurrentX(float value) {
    Realised().surface->currentX = value;
}
float Form::CurrentY() {
    return Realised().surface->currentY;
}
void Form::SetCurrentY(float value) {
    Realised().surface->currentY = value;
}
Color Form::ForeColor() {
    return Realised().surface->fore;
}
void Form::SetForeColor(Color value) {
    Realised().surface->fore = value;
}
int32_t Form::DrawMode() {
    return Realised().surface->drawMode;
}
void Form::SetDrawMode(int32_t value) {
    Realised().surface->drawMode = value;
}
int16_t Form::BorderStyle() {
    Realised();
    return design_.BorderStyle;
}
void Form::SetBorderStyle(int16_t value) {
    Realised();
    design_.BorderStyle = value;
}
void Form::Print(const core::Text& text) {
    Realised().surface->Print(text);
}
void Form::Line(float x1, float y1, float x2, float y2, Color color) {
    Realised().surface->Line(x1, y1, x2, y2, color);
}
void Form::Box(float x1, float y1, float x2, float y2, Color color, bool filled) {
    Realised().surface->Box(x1, y1, x2, y2, color, filled);
}

// ---- Controls and menus going away with their form

Control::~Control() {
    if (peer_ != nullptr) {
        qt::FormPeer::Release(*form_, false);
    }
}

qt::MenuPeer& Menu::Realised() {
    if (peer_ == nullptr) {
        form_->Realised();
    }
    if (peer_ == nullptr) {
        throw core::RuntimeError(core::kInvalidCall);
    }
    return *peer_;
}

Menu::~Menu() {
    if (peer_ != nullptr) {
        qt::FormPeer::Release(*form_, false);
    }
}

core::Text Menu::Caption() {
    const QAction* action = Realised().action;
    // A separator's action carries no text of its own.
    return action->isSeparator() ? core::Text(u"-") : action->text().toStdU16String();
}
void Menu::SetCaption(const core::Text& value) {
    Realised().action->setText(Q(value));
}
bool Menu::Visible() {
    return Realised().action->isVisible();
}
void Menu::SetVisible(bool value) {
    qt::MenuPeer& mp = Realised();
    mp.action->setVisible(value);
    if (parent_ == nullptr && form_->peer_ != nullptr) {
        // The bar shows while any top-level menu does; the client area keeps its size.
        qt::FormPeer& p = *form_->peer_;
        p.FixSize(p.client->width(), p.client->height());
    }
}
bool Menu::Enabled() {
    return Realised().action->isEnabled();
}
void Menu::SetEnabled(bool value) {
    Realised().action->setEnabled(value);
}
bool Menu::Checked() {
    return Realised().action->isChecked();
}
void Menu::SetChecked(bool value) {
    QAction* a = Realised().action;
    a->setCheckable(true);
    a->setChecked(value);
}

// ---- Registry and seams

namespace detail {
namespace {
std::vector<std::pair<Form*, void (*)()>>& Instances() {
    static std::vector<std::pair<Form*, void (*)()>> instances;
    return instances;
}
} // namespace
void RegisterInstance(Form* form, void (*reset)()) {
    Instances().emplace_back(form, reset);
}
} // namespace detail

void DestroyForms() {
    auto instances = std::move(detail::Instances());
    detail::Instances().clear();
    for (auto it = instances.rbegin(); it != instances.rend(); ++it) {
        it->second();
    }
    ModalActions().clear();
}

Form* FormByHwnd(int64_t hWnd) {
    if (hWnd == 0) {
        return nullptr;
    }
    for (Form* f : AllForms()) {
        // A form without widgets has no handle yet.
        if (f->HasWidgets() &&
            static_cast<int64_t>(qt::NativeWindow(*f)->internalWinId()) == hWnd) {
            return f;
        }
    }
    return nullptr;
}

Control* ControlByHwnd(int64_t hWnd) {
    if (hWnd == 0) {
        return nullptr;
    }
    for (Form* f : AllForms()) {
        if (!f->HasWidgets()) {
            continue;
        }
        for (Control* c : f->Controls()) {
            if (static_cast<int64_t>(qt::NativeWidget(*c)->internalWinId()) == hWnd) {
                return c;
            }
        }
    }
    return nullptr;
}

bool DeliverMouseMove(int64_t hWnd, int16_t Button, int16_t Shift, float X, float Y) {
    Form* f = FormByHwnd(hWnd);
    if (f == nullptr) {
        return false;
    }
    f->RaiseMouseMove(Button, Shift, X, Y);
    return true;
}

core::Text IconPath(int64_t iconHandle) {
    const auto& paths = IconPaths();
    if (iconHandle < 1 || iconHandle > static_cast<int64_t>(paths.size())) {
        return {};
    }
    return paths[static_cast<size_t>(iconHandle - 1)].toStdU16String();
}

void QueueModalAction(std::function<void(Form&)> action) {
    ModalActions().push_back(std::move(action));
}

// ---- Native access

namespace qt {

FormPeer& FormPeer::Of(Form& form) {
    return form.Realised();
}
Peer& FormPeer::Of(Control& control) {
    return control.Realised();
}
MenuPeer& FormPeer::Of(Menu& menu) {
    return menu.Realised();
}

QWidget* NativeWindow(Form& form) {
    return FormPeer::Of(form).window;
}
QWidget* NativeClient(Form& form) {
    return FormPeer::Of(form).client;
}
QWidget* NativeWidget(Control& control) {
    return FormPeer::Of(control).widget;
}
QMenu* NativeMenu(Menu& menu) {
    return FormPeer::Of(menu).menu;
}
QAction* NativeAction(Menu& menu) {
    return FormPeer::Of(menu).action;
}
QImage SurfaceImage(PictureBox& picture) {
    return FormPeer::Of(picture).surfaceWidget->surface.image;
}
QImage SurfaceImage(Form& form) {
    return FormPeer::Of(form).surface->image;
}
QIcon IconOfHandle(int64_t handle) {
    const core::Text path = IconPath(handle);
    return path.empty() ? QIcon() : platform::IconFromFile(Q(path));
}

} // namespace qt
} // namespace ui
