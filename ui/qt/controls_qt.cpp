// Controls on Qt widgets: a member reads and writes the live widget, or the control's state
// record while its loaded form has no widgets yet.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>

#include "core/errors.h"
#include "ui/controls.h"
#include "ui/qt/convert_qt_p.h"
#include "ui/qt/draw_surface_qt_p.h"
#include "ui/qt/form_qt_p.h"
#include "ui/qt/peer_qt_p.h"
#include "ui/qt/widgets_qt_p.h"
#include "ui/text_positions.h"

namespace ui {

namespace {
QString Q(const core::Text& text) {
    return qt::ToQString(text);
}
core::Text T(const QString& text) {
    return qt::FromQString(text);
}
} // namespace

using qt::Peer;

qt::Peer& Control::Realised() {
    if (peer_ == nullptr) {
        form_->Realised().RealiseControls();
    }
    if (peer_ == nullptr) {
        // The form could not load (it unloaded itself while loading).
        throw core::RuntimeError(core::kInvalidCall);
    }
    return *peer_;
}

qt::Surface& Control::UnbuiltSurface() {
    // The form's window is enough to draw: the area's inner size comes from the design and its
    // border, the font from the design or the window, as the widget will have them; the
    // widget takes the surface over when it is built.
    if (surface_ == nullptr) {
        const QWidget& window = *form_->Realised().window;
        const int border = design_.BorderStyle == vbBSNone ? 0 : 1; // a panel's line width
        const QRect inner = QRect(0, 0, qt::ToPixels(design_.Width), qt::ToPixels(design_.Height))
                                .adjusted(border, border, -border, -border);
        surface_ = std::make_shared<qt::Surface>(nullptr, inner);
        surface_->font =
            design_.Font ? qt::ToQFont(*design_.Font).resolve(window.font()) : window.font();
    }
    surface_->fore = state_.fore.value_or(qt::DefaultForeColor(kind_));
    surface_->back = state_.back.value_or(qt::DefaultBackColor(kind_));
    return *surface_;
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

Control::Control(ControlKind kind, ui::Parent parent, const ui::Design& design)
    : kind_(kind), form_(parent.form), container_(parent.container), design_(design) {
    form_->controls_.push_back(this);
}

Control::Control(ControlKind kind, ControlArrayEvents& array, int16_t index, ui::Parent parent,
                 const ui::Design& design)
    : kind_(kind), form_(parent.form), container_(parent.container), design_(design),
      array_(&array), index_(index) {
    form_->controls_.push_back(this);
}

Control::~Control() {
    // A control going away takes its form's widgets with it.
    if (peer_ != nullptr) {
        qt::FormPeer::Release(*form_, false);
    }
}

void Control::ResetState() {
    const bool caption = kind_ == ControlKind::Label || kind_ == ControlKind::CommandButton ||
                         kind_ == ControlKind::Frame || kind_ == ControlKind::CheckBox;
    surface_ = nullptr;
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
        p.surfaceWidget->surface->font = p.widget->font();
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
        qt::ActivateWindow(window);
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
int16_t Label::Alignment() {
    return qt::AlignmentOf(static_cast<QLabel*>(Realised().widget)->alignment());
}
void Label::SetAlignment(int16_t value) {
    static_cast<QLabel*>(Realised().widget)
        ->setAlignment(qt::HorizontalAlignment(value) | Qt::AlignTop);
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
    return qt::FromEditor(static_cast<QPlainTextEdit*>(w)->toPlainText());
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
    static_cast<QPlainTextEdit*>(w)->setPlainText(qt::ToEditor(value));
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
    // Counted in Text's characters, CR LF as two.
    auto* editor = static_cast<QPlainTextEdit*>(w);
    const QTextCursor c = editor->textCursor();
    const std::u16string text = editor->toPlainText().toStdU16String();
    const int start = TextPosition(text, c.selectionStart());
    return Selection{start, TextPosition(text, c.selectionEnd()) - start};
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
    const std::u16string text = editor->toPlainText().toStdU16String();
    const int end = start + std::max(length, 0);
    c.setPosition(EditorPosition(text, start, false));
    c.setPosition(std::max(EditorPosition(text, end, length > 0), c.position()),
                  QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
}
} // namespace
int16_t TextBox::SelStart() {
    return static_cast<int16_t>(SelectionOf(Realised().widget).start);
}
void TextBox::SetSelStart(int16_t value) {
    qt::RequireValid(value >= 0);
    // Setting the start clears the selection, as the classic box does.
    Select(Realised().widget, value, 0);
}
int16_t TextBox::SelLength() {
    return static_cast<int16_t>(SelectionOf(Realised().widget).length);
}
void TextBox::SetSelLength(int16_t value) {
    qt::RequireValid(value >= 0);
    QWidget* w = Realised().widget;
    const Selection s = SelectionOf(w);
    Select(w, s.start, value);
}
core::Text TextBox::SelText() {
    QWidget* w = Realised().widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        return T(e->selectedText());
    }
    return qt::FromEditor(static_cast<QPlainTextEdit*>(w)->textCursor().selectedText().replace(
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
        qt::RequireValid(value >= -1 && value < static_cast<int>(DesignRow().List.size()));
        state_.listIndex = value;
        return;
    }
    QComboBox* c = Combo(Realised());
    qt::RequireValid(value >= -1 && value < c->count());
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
    qt::RequireValid(index >= 0 && index < c->count());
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
    return qt::ValueOf(static_cast<QCheckBox*>(Realised().widget)->checkState());
}
void CheckBox::SetValue(int16_t value) {
    const bool deferred = Deferred(); // loads the form first, as every member does
    qt::RequireValid(value >= vbUnchecked && value <= vbGrayed);
    if (deferred) {
        state_.value = value;
        return;
    }
    static_cast<QCheckBox*>(Realised().widget)->setCheckState(qt::ToCheckState(value));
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

qt::Surface& PictureBox::DrawingSurface() {
    if (!Deferred()) {
        return *Realised().surfaceWidget->surface;
    }
    return UnbuiltSurface();
}
Color PictureBox::ForeColor() {
    return Control::ForeColor();
}
void PictureBox::SetForeColor(Color value) {
    Control::SetForeColor(value);
}
int16_t PictureBox::BorderStyle() {
    return Realised().surfaceWidget->frameShape() == QFrame::NoFrame ? vbBSNone : vbFixedSingle;
}
void PictureBox::SetBorderStyle(int16_t value) {
    qt::SurfaceWidget* w = Realised().surfaceWidget;
    w->setFrameStyle(value == vbBSNone ? QFrame::NoFrame : (QFrame::Panel | QFrame::Sunken));
    w->surface->Fit();
    w->update();
}
float PictureBox::Width() {
    return Control::Width();
}
float PictureBox::Height() {
    return Control::Height();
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
    qt::RequireValid(value >= -1 && value < l->count());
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

} // namespace ui
