// The peer behind a control: its factory builds the widget of the control's kind from the
// design row and the state record, and its event filter turns Qt's focus, key, input-method
// and mouse events into the control's events.
#include "ui/qt/peer_qt_p.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>

#include "ui/error_trap.h"
#include "ui/qt/controls_qt_p.h"
#include "ui/qt/convert_qt_p.h"
#include "ui/qt/form_qt_p.h"
#include "ui/qt/keyboard_qt_p.h"
#include "ui/qt/widgets_qt_p.h"
#include "ui/services.h"

namespace ui::qt {

// The widgets of each kind, built from the state record (the design's values at the load, and
// what code has set since); the user's edits go back into it while the form holds the peer
// (widgets being deleted after an unload may still signal, when the form has loaded again).

Peer::Built Peer::BuildLabel(QWidget* parent) {
    const Design& d = control.DesignRow();
    const ControlState& st = control.State();
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setText(ToQString(st.text));
    l->setAlignment(HorizontalAlignment(st.alignment) | Qt::AlignTop);
    if (d.BorderStyle == vbFixedSingle) {
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    // The usual background is the container's own face: only a colour of the design is
    // painted, so labels sit on frames without a patch.
    l->setAutoFillBackground(d.BackStyle != vbTransparent && st.back.has_value());
    return {.widget = l, .windowless = true};
}

Peer::Built Peer::BuildCommandButton(QWidget* parent) {
    auto* b = new QPushButton(ToQString(control.State().text), parent);
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, this, [this] { control.RaiseClick(); });
    return {.widget = b, .focusable = true};
}

Peer::Built Peer::BuildFrame(QWidget* parent) {
    return {.widget = new FrameWidget(ToQString(control.State().text), parent)};
}

Peer::Built Peer::BuildTextBox(QWidget* parent) {
    const Design& d = control.DesignRow();
    const ControlState& st = control.State();
    if (d.MultiLine) {
        auto* e = new QPlainTextEdit(parent);
        e->setPlainText(ToEditor(d.Text));
        e->setReadOnly(st.locked);
        if (d.BorderStyle == vbBSNone) {
            e->setFrameShape(QFrame::NoFrame);
        }
        // The text as the editor holds it, its line ends made CR LF.
        control.Edited(FromEditor(e->toPlainText()));
        QObject::connect(e, &QPlainTextEdit::textChanged, this, [this, e] {
            if (!owner.dead) {
                control.Edited(FromEditor(e->toPlainText()));
            }
        });
        return {.widget = e, .focusable = true};
    }
    auto* e = new QLineEdit(ToQString(d.Text), parent);
    e->setReadOnly(st.locked);
    e->setFrame(d.BorderStyle != vbBSNone);
    e->setAlignment(HorizontalAlignment(st.alignment) | Qt::AlignVCenter);
    e->setCursorPosition(0);
    if (d.Cp932Only) {
        cp932 = new Cp932Validator(e);
        cp932->Reset(e->text());
        e->setValidator(cp932);
        QObject::connect(e, &QLineEdit::inputRejected, this, [] { Dispatch([] { Beep(); }); });
    }
    if (st.textSet) {
        // As the text set by code would have been: the caret after it.
        if (cp932 != nullptr) {
            cp932->Reset(ToQString(st.text));
        }
        e->setText(ToQString(st.text));
    }
    control.Edited(FromQString(e->text()));
    QObject::connect(e, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!owner.dead) {
            control.Edited(FromQString(text));
        }
    });
    return {.widget = e, .focusable = true};
}

Peer::Built Peer::BuildComboBox(QWidget* parent) {
    auto* b = new QComboBox(parent);
    b->setEditable(false);
    b->setStyle(SlimCombos());
    for (const core::Text& item : control.State().list) {
        b->addItem(ToQString(item));
    }
    b->setCurrentIndex(control.State().listIndex);
    QObject::connect(b, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!owner.dead) {
            control.Chosen(static_cast<int16_t>(index));
        }
    });
    QObject::connect(b, &QComboBox::activated, this, [this](int) { control.RaiseClick(); });
    return {.widget = b, .focusable = true};
}

Peer::Built Peer::BuildCheckBox(QWidget* parent) {
    const ControlState& st = control.State();
    auto* b = new CheckWidget(ToQString(st.text), parent);
    b->setTristate(true);
    b->setCheckState(ToCheckState(st.value));
    b->setAutoFillBackground(st.back.has_value());
    const auto ticked = [this](Qt::CheckState state) {
        if (!owner.dead) {
            control.Ticked(ValueOf(state));
        }
    };
    // The same signal under the name each Qt release gives it (6.7 renamed it).
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    QObject::connect(b, &QCheckBox::checkStateChanged, this, ticked);
#else
    QObject::connect(b, &QCheckBox::stateChanged, this,
                     [ticked](int state) { ticked(static_cast<Qt::CheckState>(state)); });
#endif
    QObject::connect(b, &QCheckBox::clicked, this, [this] { control.RaiseClick(); });
    return {.widget = b, .focusable = true};
}

Peer::Built Peer::BuildPictureBox(QWidget* parent) {
    auto* s = new SurfaceWidget(parent, owner.TakeUnbuiltSurface(control));
    s->setFrameStyle(control.State().borderStyle == vbBSNone ? QFrame::NoFrame
                                                             : (QFrame::Panel | QFrame::Sunken));
    s->setAutoFillBackground(true);
    surfaceWidget = s;
    return {.widget = s};
}

Peer::Built Peer::BuildImage(QWidget* parent) {
    const ControlState& st = control.State();
    auto* l = new QLabel(parent);
    if (!st.picture.empty()) {
        l->setPixmap(QPixmap(ToQString(st.picture)));
    }
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return {.widget = l, .windowless = true};
}

Peer::Built Peer::BuildListBox(QWidget* parent) {
    auto* l = new QListWidget(parent);
    for (const core::Text& item : control.State().list) {
        l->addItem(ToQString(item));
    }
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QObject::connect(l, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!owner.dead) {
            control.Chosen(static_cast<int16_t>(row));
        }
    });
    QObject::connect(l, &QListWidget::itemClicked, this, [this] { control.RaiseClick(); });
    return {.widget = l, .focusable = true};
}

Peer::Built Peer::Build(QWidget* parent) {
    switch (control.Kind()) {
    case ControlKind::Label:
        return BuildLabel(parent);
    case ControlKind::CommandButton:
        return BuildCommandButton(parent);
    case ControlKind::Frame:
        return BuildFrame(parent);
    case ControlKind::TextBox:
        return BuildTextBox(parent);
    case ControlKind::ComboBox:
        return BuildComboBox(parent);
    case ControlKind::CheckBox:
        return BuildCheckBox(parent);
    case ControlKind::PictureBox:
        return BuildPictureBox(parent);
    case ControlKind::Image:
        return BuildImage(parent);
    case ControlKind::ListBox:
        return BuildListBox(parent);
    }
    std::abort(); // every kind is above
}

Peer::Peer(Control& c, FormPeer& formPeer, QWidget* parent)
    : QObject(nullptr), control(c), owner(formPeer) {
    const Built built = Build(parent);
    widget = built.widget;
    setParent(widget); // the peer goes with its widget
    // What every kind takes alike: place, font, colours, state, tip, focus and mouse.
    const Design& d = c.DesignRow();
    const ControlState& st = c.State();
    ApplyGeometry(*this);
    if (st.font) {
        widget->setFont(ToQFont(*st.font));
    }
    if (surfaceWidget != nullptr) {
        surfaceWidget->surface->font = widget->font();
    }
    ApplyColors(*this);
    widget->setEnabled(st.enabled);
    widget->setHidden(!st.visible);
    if (!st.toolTipText.empty()) {
        widget->setToolTip(ToQString(st.toolTipText));
    }
    widget->setFocusPolicy(!built.focusable ? Qt::NoFocus
                           : d.TabStop      ? Qt::StrongFocus
                                            : Qt::ClickFocus);
    // Moves without a button reach only controls that have a MouseMove handler.
    widget->setMouseTracking(c.HandlesMouseMove());
    widget->installEventFilter(this);
    if (built.windowless) {
        // Labels and images are painted on their container, beneath every windowed control.
        widget->lower();
    }
}

Peer::~Peer() = default;

void Peer::ClickAsUser() {
    if (!widget->isEnabled() || !widget->isVisible()) {
        return;
    }
    if (owner.focused != &control) {
        widget->setFocus(Qt::MouseFocusReason); // the focus events come at once in an active window
        if (Control* left = owner.focused; left != nullptr && left != &control) {
            // An inactive window gets them only when it is activated: leave the control now.
            owner.focused = &control;
            if (left->Peer() != nullptr) {
                left->RaiseLostFocus();
            }
        }
    }
    if (!owner.dead && widget->isEnabled()) {
        control.RaiseClick();
    }
}

namespace {
// The object a guarded re-send goes to: the filter lets it through untouched.
QObject* resending = nullptr;
} // namespace

void Peer::Resend(QEvent& event) {
    resending = widget;
    QApplication::sendEvent(widget, &event);
    resending = nullptr;
}

bool Peer::AskKeyPress(const Pressed& pressed, int16_t& keyAscii) {
    // The handler may unload the form or delete the control: only locals are read after it.
    const QPointer<QWidget> alive = widget;
    Form* form = &control.Parent();
    control.RaiseKeyPress(keyAscii, FromQString(pressed.character));
    return !alive.isNull() && form->IsLoaded() && !Ending();
}

bool Peer::OnKey(QKeyEvent* e) {
    const int key = e->key();
    const Qt::KeyboardModifiers m = e->modifiers();
    // Tab moves the focus (the form's business), without key events for the control.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(m & Qt::ControlModifier)) {
        return false;
    }
    QPointer<QWidget> alive = widget;
    Form* form = &control.Parent();
    int16_t keyCode = VirtualKeyOf(key);
    if (keyCode != 0) {
        control.RaiseKeyDown(keyCode, ShiftOf(m));
        if (alive.isNull() || !form->IsLoaded() || Ending()) {
            return true;
        }
    }
    const std::vector<Pressed> codes = KeyPresses(key, m, e->text());
    if (codes.empty()) {
        return keyCode == 0 && VirtualKeyOf(key) != 0; // a key swallowed by KeyDown
    }
    QString replaced;
    bool changed = false;
    bool any = false;
    for (const Pressed& pressed : codes) {
        int16_t keyAscii = pressed.code;
        if (!AskKeyPress(pressed, keyAscii)) {
            return true;
        }
        if (keyAscii == 0) {
            changed = true;
            continue;
        }
        any = true;
        if (keyAscii != pressed.code) {
            changed = true;
        }
        // An unchanged character goes in as typed, not as its code (a "?" for some).
        replaced += keyAscii == pressed.code ? pressed.character : CharacterOf(keyAscii);
    }
    if (!any) {
        return true; // cancelled
    }
    if (!changed) {
        return false;
    }
    // The handler replaced a character: send the key again with the new text.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace ||
        (m & Qt::ControlModifier)) {
        return false;
    }
    QKeyEvent again(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, replaced);
    Resend(again);
    return true;
}

bool Peer::OnInputMethod(QInputMethodEvent* e) {
    const QString commit = e->commitString();
    if (commit.isEmpty()) {
        return false;
    }
    // One KeyPress per committed character, each character typed before the next KeyPress
    // runs, so a handler sees the text grow as with typed keys.
    const QString preedit = e->preeditString();
    const QList<QInputMethodEvent::Attribute> attributes = e->attributes();
    int replaceStart = e->replacementStart();
    int replaceLength = e->replacementLength();
    for (const Pressed& pressed : CommittedPresses(commit)) {
        int16_t keyAscii = pressed.code;
        if (!AskKeyPress(pressed, keyAscii)) {
            return true;
        }
        if (keyAscii == 0) {
            continue;
        }
        QInputMethodEvent one;
        one.setCommitString(keyAscii == pressed.code ? pressed.character : CharacterOf(keyAscii),
                            replaceStart, replaceLength);
        replaceStart = 0;
        replaceLength = 0;
        Resend(one);
    }
    if (!preedit.isEmpty() || !attributes.isEmpty()) {
        QInputMethodEvent rest(preedit, attributes);
        Resend(rest);
    }
    return true;
}

bool Peer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget || watched == resending) {
        return false;
    }
    FormPeer* formPeer = &owner;
    if (formPeer->dead || Ending()) {
        // Going away, or an error is being reported: no handler runs.
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            return true;
        default:
            return false;
        }
    }
    switch (event->type()) {
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || formPeer->focused == &control) {
            return false; // back from a pop-up or from another window: the same focus
        }
        formPeer->focused = &control;
        control.RaiseGotFocus();
        return false;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) {
            return false; // the focus stays with this control within its form
        }
        if (formPeer->focused == &control) {
            formPeer->focused = nullptr;
            control.RaiseLostFocus();
        }
        return false;
    }
    case QEvent::KeyPress:
        return OnKey(static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod:
        return OnInputMethod(static_cast<QInputMethodEvent*>(event));
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        control.RaiseMouseMove(ButtonsOf(m->buttons()), ShiftOf(m->modifiers()),
                               ToTwips(m->position().x()), ToTwips(m->position().y()));
        return false;
    }
    case QEvent::MouseButtonRelease: {
        // Controls without a click signal of their own (labels, frames, pictures, images).
        const ControlKind k = control.Kind();
        auto* m = static_cast<QMouseEvent*>(event);
        if ((k == ControlKind::Label || k == ControlKind::Frame || k == ControlKind::Image ||
             k == ControlKind::PictureBox) &&
            m->button() == Qt::LeftButton && widget->rect().contains(m->position().toPoint())) {
            control.RaiseClick();
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace ui::qt
