// Controls on Qt widgets: each change of a control's state record shown on its widget, and what
// only the widget can answer (its measured place, its font, the selection, the handle).
#include "ui/qt/controls_qt_p.h"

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

#include "ui/controls.h"
#include "ui/qt/convert_qt_p.h"
#include "ui/qt/draw_surface_qt_p.h"
#include "ui/qt/form_qt_p.h"
#include "ui/qt/peer_qt_p.h"
#include "ui/qt/widgets_qt_p.h"
#include "ui/text_positions.h"

namespace ui::qt {

namespace {

// Carries state from a control's record to its Qt widget and reads back what the widget alone
// knows. Changed is the way in: the record already holds the new value, and the kind of change
// picks the setter or Apply function that copies it over. Widgets are reached by unchecked casts
// chosen by control kind, so a change may only be sent to a control whose widget has that
// property; qobject_cast is used where one kind has two possible widgets, such as single-line and
// multi-line text boxes. Selection, Select and SelectedText translate between the editor's
// one-character line ends and Text's CR LF.
void ApplyText(Peer& peer) {
    const QString text = ToQString(peer.control.State().text);
    switch (peer.control.Kind()) {
    case ControlKind::Label:
        static_cast<QLabel*>(peer.widget)->setText(text);
        break;
    case ControlKind::CommandButton:
        static_cast<QPushButton*>(peer.widget)->setText(text);
        break;
    case ControlKind::Frame:
        static_cast<QGroupBox*>(peer.widget)->setTitle(text);
        break;
    case ControlKind::CheckBox:
        static_cast<QCheckBox*>(peer.widget)->setText(text);
        break;
    case ControlKind::TextBox:
        if (auto* e = qobject_cast<QLineEdit*>(peer.widget)) {
            if (peer.cp932 != nullptr) {
                peer.cp932->Reset(text); // code's text is taken as it is
            }
            e->setText(text);
        } else {
            static_cast<QPlainTextEdit*>(peer.widget)
                ->setPlainText(ToEditor(peer.control.State().text));
        }
        break;
    default:
        break;
    }
}

// The width hint belongs to each row, so this runs again after an item is added, as a new row
// starts without one. An extent of 0 or less gives an invalid QSize, which returns the row to its
// natural size.
void ApplyExtent(Peer& peer) {
    // The list scrolls sideways over the extent: every row is made that wide.
    auto* l = static_cast<QListWidget*>(peer.widget);
    const int32_t extent = peer.control.State().horizontalExtent;
    for (int i = 0; i < l->count(); ++i) {
        QListWidgetItem* item = l->item(i);
        item->setSizeHint(extent > 0 ? QSize(extent, l->fontMetrics().height()) : QSize());
    }
}

} // namespace

void ApplyColors(Peer& peer) {
    const ControlState& st = peer.control.State();
    const Color fore = st.fore.value_or(DefaultForeColor(peer.control.Kind()));
    const Color back = st.back.value_or(DefaultBackColor(peer.control.Kind()));
    QPalette pal = peer.widget->palette();
    const QColor f = ToQColor(fore);
    const QColor b = ToQColor(back);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // The disabled group keeps the palette's own text colours, so a disabled control still
        // looks greyed, while its background follows the state in every group.
        if (g != QPalette::Disabled) {
            pal.setColor(g, QPalette::WindowText, f);
            pal.setColor(g, QPalette::Text, f);
            pal.setColor(g, QPalette::ButtonText, f);
        }
        pal.setColor(g, QPalette::Window, b);
        pal.setColor(g, QPalette::Base, b);
        pal.setColor(g, QPalette::Button, b);
    }
    peer.widget->setPalette(pal);
    // A picture area's drawing keeps its own copy of both colours, and it gets them with the
    // defaults already filled in.
    if (peer.surfaceWidget != nullptr) {
        peer.surfaceWidget->surface->fore = fore;
        peer.surfaceWidget->surface->back = back;
    }
    // A colour set by code fills the background of check boxes and opaque labels.
    const ControlKind kind = peer.control.Kind();
    if (st.back.has_value() &&
        (kind == ControlKind::CheckBox ||
         (kind == ControlKind::Label && peer.control.DesignRow().BackStyle != vbTransparent))) {
        peer.widget->setAutoFillBackground(true);
    }
    peer.widget->update();
}

// Each value is rounded on its own. At 15 twips to the pixel, a left of 100 and a width of 100
// become 7 pixels each, so the right edge lies at 14, though 200 twips alone would round to 13.
void ApplyGeometry(Peer& peer) {
    const Geometry& g = peer.control.State().geometry;
    peer.widget->setGeometry(ToPixels(g.left), ToPixels(g.top), ToPixels(g.width),
                             ToPixels(g.height));
}

void Peer::Changed(ControlChange what) {
    const ControlState& st = control.State();
    switch (what) {
    case ControlChange::CaptionOrText:
        ApplyText(*this);
        break;
    case ControlChange::Enabled:
        widget->setEnabled(st.enabled);
        break;
    case ControlChange::Visible:
        widget->setVisible(st.visible);
        break;
    case ControlChange::Geometry:
        ApplyGeometry(*this);
        break;
    case ControlChange::Colors:
        ApplyColors(*this);
        break;
    case ControlChange::Font:
        // A default QFont asks for nothing itself, so a control without a font of its own goes
        // back to the inherited one.
        widget->setFont(st.font ? ToQFont(*st.font) : QFont());
        if (surfaceWidget != nullptr) {
            // Read back from the widget after setFont, so the drawing gets the resolved font even
            // when the state names none.
            surfaceWidget->surface->font = widget->font();
        }
        break;
    case ControlChange::ToolTipText:
        widget->setToolTip(ToQString(st.toolTipText));
        break;
    case ControlChange::Alignment:
        // setAlignment replaces the vertical part too, so the top flag is joined in each time.
        static_cast<QLabel*>(widget)->setAlignment(HorizontalAlignment(st.alignment) |
                                                   Qt::AlignTop);
        break;
    case ControlChange::Locked:
        if (auto* e = qobject_cast<QLineEdit*>(widget)) {
            e->setReadOnly(st.locked);
        } else {
            static_cast<QPlainTextEdit*>(widget)->setReadOnly(st.locked);
        }
        break;
    case ControlChange::ListIndex:
        if (auto* c = qobject_cast<QComboBox*>(widget)) {
            // An index of -1 leaves the combo box, or the list below, with no current entry.
            c->setCurrentIndex(st.listIndex);
        } else {
            static_cast<QListWidget*>(widget)->setCurrentRow(st.listIndex);
        }
        break;
    case ControlChange::ItemAdded:
        if (auto* c = qobject_cast<QComboBox*>(widget)) {
            // In an empty box this is -1; addItem moves the index to 0, and setting -1 again
            // leaves nothing chosen.
            const int before = c->currentIndex();
            c->addItem(ToQString(st.list.back()));
            // Qt selects the first entry added to an empty list; the classic list does not.
            c->setCurrentIndex(before);
        } else {
            static_cast<QListWidget*>(widget)->addItem(ToQString(st.list.back()));
            ApplyExtent(*this);
        }
        break;
    case ControlChange::ItemsCleared:
        if (auto* c = qobject_cast<QComboBox*>(widget)) {
            c->clear();
        } else {
            static_cast<QListWidget*>(widget)->clear();
        }
        break;
    case ControlChange::Value:
        static_cast<QCheckBox*>(widget)->setCheckState(ToCheckState(st.value));
        break;
    case ControlChange::Picture:
        // An empty path gives a null pixmap, which clears the label.
        static_cast<QLabel*>(widget)->setPixmap(
            st.picture.empty() ? QPixmap() : QPixmap(ToQString(st.picture)));
        break;
    case ControlChange::BorderStyle:
        // The frame takes its room from the inside of the widget, so its style is set before the
        // drawing is fitted.
        surfaceWidget->setFrameStyle(st.borderStyle == vbBSNone ? QFrame::NoFrame
                                                                : (QFrame::Panel | QFrame::Sunken));
        surfaceWidget->surface->Fit();
        surfaceWidget->update();
        break;
    case ControlChange::HorizontalExtent:
        ApplyExtent(*this);
        break;
    }
}

void Peer::ItemRemoved(int16_t index) {
    static_cast<QComboBox*>(widget)->removeItem(index);
}

// The answer is in whole pixels turned back into twips, so it can differ from the state: at 15
// twips to the pixel, a width set as 100 is shown as 7 pixels and measured as 105.
Geometry Peer::Measured() {
    return {.left = ToTwips(widget->x()),
            .top = ToTwips(widget->y()),
            .width = ToTwips(widget->width()),
            .height = ToTwips(widget->height())};
}

ui::Font Peer::ShownFont() {
    return FromQFont(widget->font());
}

bool Peer::Shown() {
    return widget->isVisible();
}

void Peer::Focus() {
    // A widget has the keyboard focus only while its window is active, so the window is activated
    // first.
    if (QWidget* window = widget->window(); !window->isActiveWindow()) {
        ActivateWindow(window);
    }
    widget->setFocus(Qt::OtherFocusReason);
}

int64_t Peer::Handle(bool make) {
    // winId creates a native window when there is none; internalWinId only looks, and gives 0.
    return static_cast<int64_t>(make ? widget->winId() : widget->internalWinId());
}

void Peer::Refresh() {
    // repaint draws before it returns, where update would wait for the event loop.
    widget->repaint();
}

TextSelection Peer::Selection() {
    if (auto* e = qobject_cast<QLineEdit*>(widget)) {
        // Without a selection selectionStart is -1, so the caret's position is given with length
        // 0.
        return e->hasSelectedText() ? TextSelection{e->selectionStart(), e->selectionLength()}
                                    : TextSelection{e->cursorPosition(), 0};
    }
    // Counted in Text's characters, CR LF as two.
    auto* editor = static_cast<QPlainTextEdit*>(widget);
    const QTextCursor c = editor->textCursor();
    const core::Text text = FromQString(editor->toPlainText());
    // Both ends are converted before subtracting, so line ends inside the selection count fully.
    // With the lines "ab" and "cd", selecting from b to c is 1 to 4 in the editor, but 1 to 5 in
    // Text, a length of 4.
    const int start = TextPosition(text, c.selectionStart());
    return TextSelection{start, TextPosition(text, c.selectionEnd()) - start};
}

void Peer::Select(int start, int length) {
    if (auto* e = qobject_cast<QLineEdit*>(widget)) {
        const int size = static_cast<int>(e->text().size());
        // The start is limited first, so the room left for the length is never negative. In a text
        // of 5 characters, start 3 and length 10 select the last 2.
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
    auto* editor = static_cast<QPlainTextEdit*>(widget);
    QTextCursor c = editor->textCursor();
    const core::Text text = FromQString(editor->toPlainText());
    const int end = start + std::max(length, 0);
    // Sets anchor and caret together; the next call moves only the caret. The larger of the two
    // positions is taken there so the end never falls before the start, and a length of 0 gives
    // the same position twice, a bare caret.
    c.setPosition(EditorPosition(text, start, false));
    c.setPosition(std::max(EditorPosition(text, end, length > 0), c.position()),
                  QTextCursor::KeepAnchor);
    // textCursor returned a copy, so the editor's selection changes only here.
    editor->setTextCursor(c);
}

core::Text Peer::SelectedText() {
    if (auto* e = qobject_cast<QLineEdit*>(widget)) {
        return FromQString(e->selectedText());
    }
    // Qt marks line breaks in a cursor's selected text with U+2029. They become LF first, because
    // FromEditor widens only LF to CR LF; the text then agrees with the length Selection reports.
    return FromEditor(static_cast<QPlainTextEdit*>(widget)->textCursor().selectedText().replace(
        QChar::ParagraphSeparator, u'\n'));
}

SurfacePeer& Peer::Surface() {
    // Only for a control that has a surface widget; the pointer is not checked here.
    return *surfaceWidget->surface;
}

} // namespace ui::qt
