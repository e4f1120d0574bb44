// Controls on Qt widgets: members read and write the live widget, and the peer's event filter
// turns Qt's focus, key, input-method and mouse events into the control's events.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

#include "core/cp932.h"
#include "core/errors.h"
#include "ui/error_trap.h"
#include "ui/qt/peer.h"
#include "ui/services.h"

namespace ui {

namespace {
QString Q(const core::Text& t) {
    return QString::fromStdU16String(t);
}
core::Text T(const QString& s) {
    return s.toStdU16String();
}
// Multi-line boxes hold CR LF; Qt holds LF.
QString ToEditor(const core::Text& t) {
    QString s = Q(t);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}
core::Text FromEditor(const QString& s) {
    QString t = s;
    t.replace(u'\n', QStringLiteral("\r\n"));
    return T(t);
}
[[noreturn]] void InvalidValue() {
    throw core::RuntimeError(380); // invalid property value
}
} // namespace

using qt::Peer;

qt::Peer& Control::Realised() {
    if (peer_ == nullptr) {
        form_->Realised();
    }
    if (peer_ == nullptr) {
        // The form could not load (it unloaded itself while loading).
        throw core::RuntimeError(core::kInvalidCall);
    }
    return *peer_;
}

bool Control::Deferred() {
    if (peer_ != nullptr) {
        return false;
    }
    if (!form_->IsLoaded()) {
        form_->Load();
        if (!form_->IsLoaded()) {
            throw core::RuntimeError(core::kInvalidCall); // it unloaded itself while loading
        }
    }
    return peer_ == nullptr;
}

void Control::ResetState() {
    const bool caption = kind_ == ControlKind::Label || kind_ == ControlKind::CommandButton ||
                         kind_ == ControlKind::Frame || kind_ == ControlKind::CheckBox;
    state_ = ControlState{.text = caption ? design_.Caption : design_.Text,
                          .enabled = design_.Enabled,
                          .visible = design_.Visible,
                          .fore = design_.ForeColor,
                          .back = design_.BackColor,
                          .listIndex = -1,
                          .value = design_.Value};
}

bool Control::Enabled() {
    if (Deferred()) {
        // A control inside a disabled frame is disabled too, as its widget will be.
        bool enabled = state_.enabled;
        for (Control* c = container_; c != nullptr && enabled; c = c->container_) {
            enabled = c->state_.enabled;
        }
        return enabled;
    }
    return Realised().widget->isEnabled();
}
void Control::SetEnabled(bool value) {
    if (Deferred()) {
        state_.enabled = value;
        return;
    }
    Realised().widget->setEnabled(value);
}
bool Control::Visible() {
    // The control's own setting, as the design sees it, whether or not its form is shown.
    if (Deferred()) {
        return state_.visible;
    }
    return !Realised().widget->isHidden();
}
void Control::SetVisible(bool value) {
    if (Deferred()) {
        state_.visible = value;
        return;
    }
    Realised().widget->setVisible(value);
}
float Control::Left() {
    return qt::ToTwips(Realised().widget->x());
}
void Control::SetLeft(float value) {
    QWidget* w = Realised().widget;
    w->move(qt::ToPixels(value), w->y());
}
float Control::Top() {
    return qt::ToTwips(Realised().widget->y());
}
void Control::SetTop(float value) {
    QWidget* w = Realised().widget;
    w->move(w->x(), qt::ToPixels(value));
}
float Control::Width() {
    return qt::ToTwips(Realised().widget->width());
}
void Control::SetWidth(float value) {
    QWidget* w = Realised().widget;
    w->resize(qt::ToPixels(value), w->height());
}
float Control::Height() {
    return qt::ToTwips(Realised().widget->height());
}
void Control::SetHeight(float value) {
    QWidget* w = Realised().widget;
    w->resize(w->width(), qt::ToPixels(value));
}
void Control::Move(float left, float top, float width, float height) {
    Realised().widget->setGeometry(qt::ToPixels(left), qt::ToPixels(top), qt::ToPixels(width),
                                   qt::ToPixels(height));
}
Color Control::BackColor() {
    if (Deferred()) {
        return state_.back.value_or(qt::DefaultBackColor(kind_));
    }
    return Realised().back;
}
void Control::SetBackColor(Color value) {
    if (Deferred()) {
        state_.back = value;
        return;
    }
    Peer& p = Realised();
    p.ApplyColors(p.fore, value);
    if (kind_ == ControlKind::CheckBox ||
        (kind_ == ControlKind::Label && design_.BackStyle != vbTransparent)) {
        p.widget->setAutoFillBackground(true);
    }
}
Color Control::ForeColor() {
    if (Deferred()) {
        return state_.fore.value_or(qt::DefaultForeColor(kind_));
    }
    return Realised().fore;
}
void Control::SetForeColor(Color value) {
    if (Deferred()) {
        state_.fore = value;
        return;
    }
    Peer& p = Realised();
    p.ApplyColors(value, p.back);
}
Font Control::Font() {
    return qt::FromQFont(Realised().widget->font());
}
void Control::SetFont(const ui::Font& value) {
    Peer& p = Realised();
    p.widget->setFont(qt::ToQFont(value));
    if (p.surfaceWidget != nullptr) {
        p.surfaceWidget->surface.font = p.widget->font();
    }
}
core::Text Control::ToolTipText() {
    return T(Realised().widget->toolTip());
}
void Control::SetToolTipText(const core::Text& value) {
    Realised().widget->setToolTip(Q(value));
}
int16_t Control::TabIndex() {
    Realised();
    if (design_.TabIndex >= 0) {
        return design_.TabIndex;
    }
    int16_t n = 0;
    for (Control* c : form_->Controls()) {
        if (c == this) {
            break;
        }
        ++n;
    }
    return n;
}
void Control::SetFocus() {
    QWidget* w = Realised().widget;
    if (!w->isEnabled() || !w->isVisible()) {
        throw core::RuntimeError(core::kInvalidCall); // cannot take the focus now
    }
    if (QWidget* window = w->window(); !window->isActiveWindow()) {
        window->activateWindow();
    }
    w->setFocus(Qt::OtherFocusReason);
}
int64_t Control::hWnd() {
    return static_cast<int64_t>(Realised().widget->winId());
}
void Control::Refresh() {
    Realised().widget->repaint();
}

// ---- Label, button, frame

core::Text Label::Caption() {
    if (Deferred()) {
        return state_.text;
    }
    return T(static_cast<QLabel*>(Realised().widget)->text());
}
void Label::SetCaption(const core::Text& value) {
    if (Deferred()) {
        state_.text = value;
        return;
    }
    static_cast<QLabel*>(Realised().widget)->setText(Q(value));
}
namespace {
Qt::Alignment HorizontalOf(int16_t alignment) {
    return alignment == vbRightJustify ? Qt::AlignRight
           : alignment == vbCenter     ? Qt::AlignHCenter
                                       : Qt::AlignLeft;
}
int16_t AlignmentOf(Qt::Alignment a) {
    return (a & Qt::AlignRight)     ? vbRightJustify
           : (a & Qt::AlignHCenter) ? vbCenter
                                    : vbLeftJustify;
}
} // namespace
int16_t Label::Alignment() {
    return AlignmentOf(static_cast<QLabel*>(Realised().widget)->alignment());
}
void Label::SetAlignment(int16_t value) {
    static_cast<QLabel*>(Realised().widget)->setAlignment(HorizontalOf(value) | Qt::AlignTop);
}

core::Text CommandButton::Caption() {
    if (Deferred()) {
        return state_.text;
    }
    return T(static_cast<QPushButton*>(Realised().widget)->text());
}
void CommandButton::SetCaption(const core::Text& value) {
    if (Deferred()) {
        state_.text = value;
        return;
    }
    static_cast<QPushButton*>(Realised().widget)->setText(Q(value));
}

core::Text Frame::Caption() {
    if (Deferred()) {
        return state_.text;
    }
    return T(static_cast<QGroupBox*>(Realised().widget)->title());
}
void Frame::SetCaption(const core::Text& value) {
    if (Deferred()) {
        state_.text = value;
        return;
    }
    static_cast<QGroupBox*>(Realised().widget)->setTitle(Q(value));
}

// ---- Text box

core::Text TextBox::Text() {
    if (!DesignRow().MultiLine && Deferred()) {
        return state_.text;
    }
    QWidget* w = Realised().widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        return T(e->text());
    }
    return FromEditor(static_cast<QPlainTextEdit*>(w)->toPlainText());
}
void TextBox::SetText(const core::Text& value) {
    if (!DesignRow().MultiLine && Deferred()) {
        state_.text = value;
        state_.textSet = true;
        return;
    }
    Peer& p = Realised();
    QWidget* w = p.widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (p.cp932 != nullptr) {
            p.cp932->Reset(Q(value)); // code's text is taken as it is
        }
        e->setText(Q(value));
        return;
    }
    static_cast<QPlainTextEdit*>(w)->setPlainText(ToEditor(value));
}
namespace {
struct Selection {
    int start;
    int length;
};
Selection SelectionOf(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        return e->hasSelectedText() ? Selection{e->selectionStart(), e->selectionLength()}
                                    : Selection{e->cursorPosition(), 0};
    }
    const QTextCursor c = static_cast<QPlainTextEdit*>(w)->textCursor();
    return Selection{c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}
void Select(QWidget* w, int start, int length) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const int size = static_cast<int>(e->text().size());
        start = std::clamp(start, 0, size);
        length = std::clamp(length, 0, size - start);
        if (length == 0) {
            e->deselect();
            e->setCursorPosition(start);
        } else {
            e->setSelection(start, length);
        }
        return;
    }
    auto* editor = static_cast<QPlainTextEdit*>(w);
    QTextCursor c = editor->textCursor();
    const int size = static_cast<int>(editor->toPlainText().size());
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
}
} // namespace
int16_t TextBox::SelStart() {
    return static_cast<int16_t>(SelectionOf(Realised().widget).start);
}
void TextBox::SetSelStart(int16_t value) {
    if (value < 0) {
        InvalidValue();
    }
    // Setting the start clears the selection, as the classic box does.
    Select(Realised().widget, value, 0);
}
int16_t TextBox::SelLength() {
    return static_cast<int16_t>(SelectionOf(Realised().widget).length);
}
void TextBox::SetSelLength(int16_t value) {
    if (value < 0) {
        InvalidValue();
    }
    QWidget* w = Realised().widget;
    const Selection s = SelectionOf(w);
    Select(w, s.start, value);
}
core::Text TextBox::SelText() {
    QWidget* w = Realised().widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        return T(e->selectedText());
    }
    return FromEditor(static_cast<QPlainTextEdit*>(w)->textCursor().selectedText().replace(
        QChar::ParagraphSeparator, u'\n'));
}
bool TextBox::Locked() {
    QWidget* w = Realised().widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        return e->isReadOnly();
    }
    return static_cast<QPlainTextEdit*>(w)->isReadOnly();
}
void TextBox::SetLocked(bool value) {
    QWidget* w = Realised().widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setReadOnly(value);
        return;
    }
    static_cast<QPlainTextEdit*>(w)->setReadOnly(value);
}

// ---- Drop-down list

namespace {
QComboBox* Combo(Peer& p) {
    return static_cast<QComboBox*>(p.widget);
}
} // namespace
core::Text ComboBox::Text() {
    if (Deferred()) {
        return state_.listIndex < 0 ? core::Text()
                                    : DesignRow().List[static_cast<size_t>(state_.listIndex)];
    }
    QComboBox* c = Combo(Realised());
    return c->currentIndex() < 0 ? core::Text() : T(c->currentText());
}
int16_t ComboBox::ListIndex() {
    if (Deferred()) {
        return state_.listIndex;
    }
    return static_cast<int16_t>(Combo(Realised())->currentIndex());
}
void ComboBox::SetListIndex(int16_t value) {
    if (Deferred()) {
        // The entries are the design's until one is added or removed, which builds the widgets.
        if (value < -1 || value >= static_cast<int>(DesignRow().List.size())) {
            InvalidValue();
        }
        state_.listIndex = value;
        return;
    }
    QComboBox* c = Combo(Realised());
    if (value < -1 || value >= c->count()) {
        InvalidValue();
    }
    c->setCurrentIndex(value);
}
int16_t ComboBox::ListCount() {
    if (Deferred()) {
        return static_cast<int16_t>(DesignRow().List.size());
    }
    return static_cast<int16_t>(Combo(Realised())->count());
}
core::Text ComboBox::List(int16_t index) {
    if (Deferred()) {
        const auto& list = DesignRow().List;
        return index >= 0 && static_cast<size_t>(index) < list.size()
                   ? list[static_cast<size_t>(index)]
                   : core::Text();
    }
    QComboBox* c = Combo(Realised());
    return index >= 0 && index < c->count() ? T(c->itemText(index)) : core::Text();
}
void ComboBox::AddItem(const core::Text& item) {
    QComboBox* c = Combo(Realised());
    const int before = c->currentIndex();
    c->addItem(Q(item));
    // Qt selects the first entry added to an empty list; the classic list does not.
    c->setCurrentIndex(before);
}
void ComboBox::RemoveItem(int16_t index) {
    QComboBox* c = Combo(Realised());
    if (index < 0 || index >= c->count()) {
        throw core::RuntimeError(core::kInvalidCall);
    }
    c->removeItem(index);
}
void ComboBox::Clear() {
    Combo(Realised())->clear();
}

// ---- Check box

int16_t CheckBox::Value() {
    if (Deferred()) {
        return state_.value;
    }
    switch (static_cast<QCheckBox*>(Realised().widget)->checkState()) {
    case Qt::Checked:
        return vbChecked;
    case Qt::PartiallyChecked:
        return vbGrayed;
    default:
        return vbUnchecked;
    }
}
void CheckBox::SetValue(int16_t value) {
    if (Deferred()) {
        if (value < 0 || value > 2) {
            InvalidValue();
        }
        state_.value = value;
        return;
    }
    auto* box = static_cast<QCheckBox*>(Realised().widget);
    if (value < 0 || value > 2) {
        InvalidValue();
    }
    box->setCheckState(value == vbChecked  ? Qt::Checked
                       : value == vbGrayed ? Qt::PartiallyChecked
                                           : Qt::Unchecked);
}
core::Text CheckBox::Caption() {
    if (Deferred()) {
        return state_.text;
    }
    return T(static_cast<QCheckBox*>(Realised().widget)->text());
}
void CheckBox::SetCaption(const core::Text& value) {
    if (Deferred()) {
        state_.text = value;
        return;
    }
    static_cast<QCheckBox*>(Realised().widget)->setText(Q(value));
}

// ---- Picture area

namespace {
qt::Surface& SurfaceOf(Peer& p) {
    return p.surfaceWidget->surface;
}
} // namespace
void PictureBox::Cls() {
    SurfaceOf(Realised()).Cls();
}
bool PictureBox::AutoRedraw() {
    return SurfaceOf(Realised()).autoRedraw;
}
void PictureBox::SetAutoRedraw(bool value) {
    SurfaceOf(Realised()).autoRedraw = value;
}
float PictureBox::ScaleWidth() {
    return SurfaceOf(Realised()).ScaleWidth();
}
void PictureBox::SetScaleWidth(float value) {
    if (value == 0) {
        InvalidValue();
    }
    SurfaceOf(Realised()).SetScaleWidth(value);
}
float PictureBox::ScaleHeight() {
    return SurfaceOf(Realised()).ScaleHeight();
}
void PictureBox::SetScaleHeight(float value) {
    if (value == 0) {
        InvalidValue();
    }
    SurfaceOf(Realised()).SetScaleHeight(value);
}
float PictureBox::TextWidth(const core::Text& text) {
    return SurfaceOf(Realised()).TextWidth(text);
}
float PictureBox::TextHeight(const core::Text& text) {
    return SurfaceOf(Realised()).TextHeight(text);
}
float PictureBox::CurrentX() {
    return SurfaceOf(Realised()).currentX;
}
void PictureBox::SetCurrentX(float value) {
    SurfaceOf(Realised()).currentX = value;
}
float PictureBox::CurrentY() {
    return SurfaceOf(Realised()).currentY;
}
void PictureBox::SetCurrentY(float value) {
    SurfaceOf(Realised()).currentY = value;
}
Color PictureBox::ForeColor() {
    return Control::ForeColor();
}
void PictureBox::SetForeColor(Color value) {
    Control::SetForeColor(value);
}
int32_t PictureBox::DrawMode() {
    return SurfaceOf(Realised()).drawMode;
}
void PictureBox::SetDrawMode(int32_t value) {
    SurfaceOf(Realised()).drawMode = value;
}
int16_t PictureBox::BorderStyle() {
    return Realised().surfaceWidget->frameShape() == QFrame::NoFrame ? vbBSNone : vbFixedSingle;
}
void PictureBox::SetBorderStyle(int16_t value) {
    qt::SurfaceWidget* w = Realised().surfaceWidget;
    w->setFrameStyle(value == vbBSNone ? QFrame::NoFrame : (QFrame::Panel | QFrame::Sunken));
    w->surface.Fit();
    w->update();
}
float PictureBox::Width() {
    return Control::Width();
}
float PictureBox::Height() {
    return Control::Height();
}
void PictureBox::Print(const core::Text& text) {
    SurfaceOf(Realised()).Print(text);
}
void PictureBox::Line(float x1, float y1, float x2, float y2, Color color) {
    SurfaceOf(Realised()).Line(x1, y1, x2, y2, color);
}
void PictureBox::Box(float x1, float y1, float x2, float y2, Color color, bool filled) {
    SurfaceOf(Realised()).Box(x1, y1, x2, y2, color, filled);
}

// ---- Image and list box

core::Text Image::Picture() {
    return Realised().picturePath;
}
void Image::SetPicture(const core::Text& path) {
    Peer& p = Realised();
    p.picturePath = path;
    static_cast<QLabel*>(p.widget)->setPixmap(path.empty() ? QPixmap() : QPixmap(Q(path)));
}

namespace {
QListWidget* List(Peer& p) {
    return static_cast<QListWidget*>(p.widget);
}
void ApplyExtent(Peer& p) {
    // The list scrolls sideways over the extent: every row is made that wide.
    QListWidget* l = List(p);
    for (int i = 0; i < l->count(); ++i) {
        QListWidgetItem* item = l->item(i);
        item->setSizeHint(p.horizontalExtent > 0
                              ? QSize(p.horizontalExtent, l->fontMetrics().height())
                              : QSize());
    }
}
} // namespace
core::Text ListBox::Text() {
    QListWidget* l = ui::List(Realised());
    return l->currentRow() < 0 ? core::Text() : T(l->currentItem()->text());
}
int16_t ListBox::ListIndex() {
    return static_cast<int16_t>(ui::List(Realised())->currentRow());
}
void ListBox::SetListIndex(int16_t value) {
    QListWidget* l = ui::List(Realised());
    if (value < -1 || value >= l->count()) {
        InvalidValue();
    }
    l->setCurrentRow(value);
}
int16_t ListBox::ListCount() {
    return static_cast<int16_t>(ui::List(Realised())->count());
}
core::Text ListBox::List(int16_t index) {
    QListWidget* l = ui::List(Realised());
    return index >= 0 && index < l->count() ? T(l->item(index)->text()) : core::Text();
}
void ListBox::AddItem(const core::Text& item) {
    Peer& p = Realised();
    ui::List(p)->addItem(Q(item));
    ApplyExtent(p);
}
void ListBox::Clear() {
    ui::List(Realised())->clear();
}
int32_t ListBox::HorizontalExtent() {
    return Realised().horizontalExtent;
}
void ListBox::SetHorizontalExtent(int32_t pixels) {
    Peer& p = Realised();
    p.horizontalExtent = pixels;
    ApplyExtent(p);
}

// ---- The peer: widget colours and the event filter

namespace qt {

void Peer::ApplyColors(Color foreColor, Color backColor) {
    fore = foreColor;
    back = backColor;
    QPalette pal = widget->palette();
    const QColor f = ToQColor(fore);
    const QColor b = ToQColor(back);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (g != QPalette::Disabled) {
            pal.setColor(g, QPalette::WindowText, f);
            pal.setColor(g, QPalette::Text, f);
            pal.setColor(g, QPalette::ButtonText, f);
        }
        pal.setColor(g, QPalette::Window, b);
        pal.setColor(g, QPalette::Base, b);
        pal.setColor(g, QPalette::Button, b);
    }
    widget->setPalette(pal);
    if (surfaceWidget != nullptr) {
        surfaceWidget->surface.fore = fore;
        surfaceWidget->surface.back = back;
    }
    widget->update();
}

void Peer::RaiseClick() {
    Control* c = &control;
    Dispatch(&c->Parent(), [c] {
        if (c->array_ != nullptr) {
            if (c->array_->Click) {
                c->array_->Click(c->index_);
            }
        } else if (c->Click) {
            c->Click();
        }
    });
}

void Peer::RaiseGotFocus() {
    Control* c = &control;
    Dispatch(&c->Parent(), [c] {
        if (c->array_ != nullptr) {
            if (c->array_->GotFocus) {
                c->array_->GotFocus(c->index_);
            }
        } else if (c->GotFocus) {
            c->GotFocus();
        }
    });
}

void Peer::RaiseLostFocus() {
    Control* c = &control;
    Dispatch(&c->Parent(), [c] {
        if (c->array_ != nullptr) {
            if (c->array_->LostFocus) {
                c->array_->LostFocus(c->index_);
            }
        } else if (c->LostFocus) {
            c->LostFocus();
        }
    });
}

void Peer::RaiseKeyDown(int16_t& keyCode, int16_t shift) {
    Control* c = &control;
    Dispatch(&c->Parent(), [c, &keyCode, shift] {
        if (c->array_ != nullptr) {
            if (c->array_->KeyDown) {
                c->array_->KeyDown(c->index_, keyCode, shift);
            }
        } else if (c->KeyDown) {
            c->KeyDown(keyCode, shift);
        }
    });
}

namespace {
// The character of the KeyPress being raised (KeyPressCharacter).
core::Text& PressedCharacter() {
    static core::Text character;
    return character;
}
} // namespace

void Peer::RaiseKeyPress(int16_t& keyAscii, const QString& character) {
    Control* c = &control;
    // A handler may raise another KeyPress (a key stroke it sends): each sees its own.
    const core::Text outer = PressedCharacter();
    PressedCharacter() = character.toStdU16String();
    Dispatch(&c->Parent(), [c, &keyAscii] {
        if (c->array_ != nullptr) {
            if (c->array_->KeyPress) {
                c->array_->KeyPress(c->index_, keyAscii);
            }
        } else if (c->KeyPress) {
            c->KeyPress(keyAscii);
        }
    });
    PressedCharacter() = outer;
}

void Peer::RaiseMouseMove(int16_t button, int16_t shift, float x, float y) {
    Control* c = &control;
    Dispatch(&c->Parent(), [c, button, shift, x, y] {
        if (c->array_ != nullptr) {
            if (c->array_->MouseMove) {
                c->array_->MouseMove(c->index_, button, shift, x, y);
            }
        } else if (c->MouseMove) {
            c->MouseMove(button, shift, x, y);
        }
    });
}

namespace {

// The object a guarded re-send goes to: the filter lets it through untouched.
QObject* resending = nullptr;

int16_t ShiftOf(Qt::KeyboardModifiers m) {
    int16_t s = 0;
    s |= (m & Qt::ShiftModifier) ? vbShiftMask : 0;
    s |= (m & Qt::ControlModifier) ? vbCtrlMask : 0;
    s |= (m & Qt::AltModifier) ? vbAltMask : 0;
    return s;
}

int16_t ButtonsOf(Qt::MouseButtons b) {
    int16_t s = 0;
    s |= (b & Qt::LeftButton) ? vbLeftButton : 0;
    s |= (b & Qt::RightButton) ? vbRightButton : 0;
    s |= (b & Qt::MiddleButton) ? vbMiddleButton : 0;
    return s;
}

} // namespace

// The virtual-key code of a Qt key, 0 for keys without one.
int16_t VirtualKeyOf(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<int16_t>(key);
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return static_cast<int16_t>(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return static_cast<int16_t>(vbKeyF1 + (key - Qt::Key_F1));
    }
    switch (key) {
    case Qt::Key_Backspace:
        return vbKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vbKeyReturn;
    case Qt::Key_Shift:
        return vbKeyShift;
    case Qt::Key_Control:
        return vbKeyControl;
    case Qt::Key_Alt:
        return vbKeyMenu;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return vbKeyEscape;
    case Qt::Key_Space:
        return vbKeySpace;
    case Qt::Key_PageUp:
        return vbKeyPageUp;
    case Qt::Key_PageDown:
        return vbKeyPageDown;
    case Qt::Key_End:
        return vbKeyEnd;
    case Qt::Key_Home:
        return vbKeyHome;
    case Qt::Key_Left:
        return vbKeyLeft;
    case Qt::Key_Up:
        return vbKeyUp;
    case Qt::Key_Right:
        return vbKeyRight;
    case Qt::Key_Down:
        return vbKeyDown;
    case Qt::Key_Print:
        return 44;
    case Qt::Key_Insert:
        return vbKeyInsert;
    case Qt::Key_Delete:
        return vbKeyDelete;
    case Qt::Key_NumLock:
        return 144;
    case Qt::Key_ScrollLock:
        return 145;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return 188;
    case Qt::Key_Minus:
    case Qt::Key_Equal:
        return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return 191;
    default:
        return 0;
    }
}

namespace {

// One KeyPress to raise: the code it hands over and the character it stands for.
struct Pressed {
    int16_t code;
    QString character; // empty for Enter, Backspace, Escape and Ctrl+letters
};

// The code page 932 code of a character of one or two UTF-16 units: negative for a
// double-byte one, 63 ("?") for one the code page lacks.
int16_t CodeOf(const QString& character) {
    return character.size() == 1 ? core::cp932::SignedCodeOf(character[0].unicode())
                                 : static_cast<int16_t>('?');
}

// The KeyPresses a key stroke raises: the code page 932 code of each character, 13 Enter,
// 8 Backspace, 27 Escape, Ctrl+A..Z 1..26.
bool CharacterCodes(const QKeyEvent* e, std::vector<Pressed>& codes) {
    const Qt::KeyboardModifiers m = e->modifiers();
    const int key = e->key();
    if ((m & Qt::ControlModifier) && !(m & Qt::AltModifier) && key >= Qt::Key_A &&
        key <= Qt::Key_Z) {
        codes.push_back({static_cast<int16_t>(key - Qt::Key_A + 1), QString()});
        return true;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        codes.push_back({vbKeyReturn, QString()});
        return true;
    case Qt::Key_Backspace:
        codes.push_back({vbKeyBack, QString()});
        return true;
    case Qt::Key_Escape:
        codes.push_back({vbKeyEscape, QString()});
        return true;
    default:
        break;
    }
    if ((m & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
        return false;
    }
    const QString text = e->text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) {
            continue;
        }
        const qsizetype units = ch.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, units);
        codes.push_back({CodeOf(character), character});
        i += units - 1;
    }
    return !codes.empty();
}

// The character whose code page 932 code is `code`.
QString CharacterOf(int16_t code) {
    const auto u = static_cast<uint16_t>(code);
    std::string bytes;
    if (u > 0xFF) {
        bytes.push_back(static_cast<char>(u >> 8));
    }
    bytes.push_back(static_cast<char>(u & 0xFF));
    return QString::fromStdU16String(core::cp932::Decode(bytes));
}

} // namespace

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
        RaiseKeyDown(keyCode, ShiftOf(m));
        if (alive.isNull() || !form->IsLoaded() || Ending()) {
            return true;
        }
    }
    std::vector<Pressed> codes;
    if (!CharacterCodes(e, codes)) {
        return keyCode == 0 && VirtualKeyOf(key) != 0; // a key swallowed by KeyDown
    }
    QString replaced;
    bool changed = false;
    bool any = false;
    for (const Pressed& pressed : codes) {
        int16_t keyAscii = pressed.code;
        RaiseKeyPress(keyAscii, pressed.character);
        if (alive.isNull() || !form->IsLoaded() || Ending()) {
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
    resending = widget;
    QApplication::sendEvent(widget, &again);
    resending = nullptr;
    return true;
}

bool Peer::OnInputMethod(QInputMethodEvent* e) {
    const QString commit = e->commitString();
    if (commit.isEmpty()) {
        return false;
    }
    // One KeyPress per committed character, each character typed before the next KeyPress
    // runs, so a handler sees the text grow as with typed keys.
    QPointer<QWidget> alive = widget;
    Form* form = &control.Parent();
    const QString preedit = e->preeditString();
    const QList<QInputMethodEvent::Attribute> attributes = e->attributes();
    int replaceStart = e->replacementStart();
    int replaceLength = e->replacementLength();
    for (qsizetype i = 0; i < commit.size(); ++i) {
        const qsizetype units = commit[i].isHighSurrogate() && i + 1 < commit.size() ? 2 : 1;
        const QString ch = commit.mid(i, units);
        i += units - 1;
        const int16_t code = CodeOf(ch);
        int16_t keyAscii = code;
        RaiseKeyPress(keyAscii, ch);
        if (alive.isNull() || !form->IsLoaded() || Ending()) {
            return true;
        }
        if (keyAscii == 0) {
            continue;
        }
        QInputMethodEvent one;
        one.setCommitString(keyAscii == code ? ch : CharacterOf(keyAscii), replaceStart,
                            replaceLength);
        replaceStart = 0;
        replaceLength = 0;
        resending = widget;
        QApplication::sendEvent(widget, &one);
        resending = nullptr;
    }
    if (!preedit.isEmpty() || !attributes.isEmpty()) {
        QInputMethodEvent rest(preedit, attributes);
        resending = widget;
        QApplication::sendEvent(widget, &rest);
        resending = nullptr;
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
        RaiseGotFocus();
        return false;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) {
            return false; // the focus stays with this control within its form
        }
        if (formPeer->focused == &control) {
            formPeer->focused = nullptr;
            RaiseLostFocus();
        }
        return false;
    }
    case QEvent::KeyPress:
        return OnKey(static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod:
        return OnInputMethod(static_cast<QInputMethodEvent*>(event));
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        RaiseMouseMove(ButtonsOf(m->buttons()), ShiftOf(m->modifiers()), ToTwips(m->position().x()),
                       ToTwips(m->position().y()));
        return false;
    }
    case QEvent::MouseButtonRelease: {
        // Controls without a click signal of their own (labels, frames, pictures, images).
        const ControlKind k = control.Kind();
        auto* m = static_cast<QMouseEvent*>(event);
        if ((k == ControlKind::Label || k == ControlKind::Frame || k == ControlKind::Image ||
             k == ControlKind::PictureBox) &&
            m->button() == Qt::LeftButton && widget->rect().contains(m->position().toPoint())) {
            RaiseClick();
        }
        return false;
    }
    default:
        return false;
    }
}

// ---- Boxes that take only what code page 932 holds

namespace {
qsizetype UnheldUnits(const QString& text) {
    qsizetype n = 0;
    for (const QChar ch : text) {
        n += core::cp932::Holds(ch.unicode()) ? 0 : 1;
    }
    return n;
}
} // namespace

Cp932Validator::Cp932Validator(QObject* parent) : QValidator(parent) {}

QValidator::State Cp932Validator::validate(QString& input, int& pos) const {
    (void)pos;
    // Only what the change brings in counts: a character set by code may stay.
    const qsizetype unheld = UnheldUnits(input);
    if (unheld > unheld_) {
        return Invalid;
    }
    unheld_ = unheld;
    return Acceptable;
}

void Cp932Validator::Reset(const QString& text) {
    unheld_ = UnheldUnits(text);
}

} // namespace qt

core::Text KeyPressCharacter() {
    return qt::PressedCharacter();
}

} // namespace ui
