// Controls and control arrays of a form. Each control is declared once as a member of its form
// with its design row; it is a handle: touching any member of a control on an unloaded form
// loads that form hidden first. A control's state record is the truth: it starts from the
// design row at every load, code reads and writes it, the user's edits reach it, and its peer
// (ui/peer.h), while the form has its widgets, is told what changed. A form loaded hidden
// builds its widgets only when first shown or when something needs a real widget: the members
// that read and write the record alone (captions, a single-line box's text, Enabled, Visible,
// colours, a drop-down list's entries and choice, a check box's value) build nothing; the
// others (a measured place or size, the focus, a handle, the rest) build them first, and a
// picture area drawn on before its widget is built needs only the form's window.
// Events are plain function members, set once in the form's constructor (see ui/form.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/text.h"
#include "ui/design.h"
#include "ui/draw_surface.h"
#include "ui/peer.h"

namespace ui {

class Form;
class Control;
template <class T> class ControlArray;

// Where a control sits: the form itself (pass `this`) or a frame or picture area on it.
class Parent {
public:
    // Both implicit on purpose: `this` reads as the form, a frame or picture area as itself.
    Parent(Form* form);         // NOLINT(google-explicit-constructor)
    Parent(Control& container); // NOLINT(google-explicit-constructor)
    Form* form;
    Control* container; // nullptr: the form's client area
};

enum class ControlKind {
    Label,
    CommandButton,
    Frame,
    TextBox,
    ComboBox,
    CheckBox,
    PictureBox,
    Image,
    ListBox
};

// The colours a control of the kind has when its design gives none.
Color DefaultForeColor(ControlKind kind);
Color DefaultBackColor(ControlKind kind);

// The events of a control array: the same events with the member's Index first.
class ControlArrayEvents {
public:
    std::function<void(int16_t Index)> Click;
    std::function<void(int16_t Index)> GotFocus;
    std::function<void(int16_t Index)> LostFocus;
    // KeyCode by reference: 0 swallows the key. Shift: 1 Shift, 2 Ctrl, 4 Alt, added. Tab and
    // Shift+Tab move the focus and raise no key event. A handler may take KeyCode by value.
    std::function<void(int16_t Index, int16_t& KeyCode, int16_t Shift)> KeyDown;
    // KeyAscii by reference: 0 cancels the character, another value replaces it. The code is
    // the character's code page 932 code (negative for a double-byte one, 63 for a character
    // the code page lacks), 13 Enter, 8 Backspace, 27 Escape, 1 to 26 for Ctrl+A to Ctrl+Z
    // (22: Ctrl+V, whose paste 0 cancels). An input method's commit raises one KeyPress per
    // character, each typed before the next is asked for. KeyPressCharacter() gives the
    // character itself, which tells a character the code page lacks from a real "?".
    std::function<void(int16_t Index, int16_t& KeyAscii)> KeyPress;
    std::function<void(int16_t Index, int16_t Button, int16_t Shift, float X, float Y)> MouseMove;
};

// The character the KeyPress now running was raised for, as typed or committed (one UTF-16
// unit, or a surrogate pair): a KeyAscii of 63 is a real "?" only when this is "?". Empty
// outside a KeyPress and for codes without a character of their own (Enter, Backspace,
// Escape, Ctrl+A to Ctrl+Z).
core::Text KeyPressCharacter();

// A control array: members share the name and tell their Index to every handler.
//   ui::ControlArray<ui::Label> LblEvent{Frame1, 5, [](int16_t i) {
//       return ui::Design{.Caption = u"未登録", .Left = 120, .Top = 840.0f + 480 * i, ...}; }};
// or, for members that sit apart in the table, declare the array and then each member:
//   ui::ControlArray<ui::Frame> Frame{this};
//   ui::Frame Frame0{Frame, 0, this, {.Caption = u"きょうの日付", ...}};
// Frame(0) reaches a member; an index without a member raises subscript out of range (9).
template <class T> class ControlArray : public ControlArrayEvents {
public:
    explicit ControlArray(Form* form) : form_(form) {}
    ControlArray(ui::Parent parent, int16_t count, const std::function<ui::Design(int16_t)>& rows)
        : form_(parent.form) {
        for (int16_t i = 0; i < count; ++i) {
            owned_.push_back(std::make_unique<T>(*this, i, parent, rows(i)));
        }
    }
    ControlArray(ui::Parent parent, std::initializer_list<ui::Design> rows) : form_(parent.form) {
        int16_t i = 0;
        for (const ui::Design& row : rows) {
            owned_.push_back(std::make_unique<T>(*this, i++, parent, row));
        }
    }
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    T& operator()(int16_t Index);
    int16_t LBound() const { return 0; }
    int16_t UBound() const { return static_cast<int16_t>(members_.size()) - 1; }
    int16_t Count() const;

    // Called by a member's constructor.
    void Add(int16_t index, T* member) {
        if (members_.size() <= static_cast<size_t>(index)) {
            members_.resize(static_cast<size_t>(index) + 1, nullptr);
        }
        members_[static_cast<size_t>(index)] = member;
    }

private:
    Form* form_;
    std::vector<T*> members_;
    std::vector<std::unique_ptr<T>> owned_;
};

[[noreturn]] void RaiseSubscriptOutOfRange();

template <class T> T& ControlArray<T>::operator()(int16_t Index) {
    if (Index < 0 || static_cast<size_t>(Index) >= members_.size() ||
        members_[static_cast<size_t>(Index)] == nullptr) {
        RaiseSubscriptOutOfRange();
    }
    return *members_[static_cast<size_t>(Index)];
}

template <class T> int16_t ControlArray<T>::Count() const {
    int16_t n = 0;
    for (T* m : members_) {
        n += m != nullptr ? 1 : 0;
    }
    return n;
}

// What a control shows while its form is loaded: the design row's values at every load, then
// what code sets and the user edits.
struct ControlState {
    core::Text text;      // Caption, or the Text of a box
    bool textSet = false; // a box's text was set by code
    bool enabled = true;
    bool visible = true;
    Geometry geometry;         // twips, as code set them
    std::optional<Color> fore; // the kind's usual colour when empty
    std::optional<Color> back;
    std::optional<ui::Font> font; // the form's when empty
    core::Text toolTipText;
    int16_t alignment = vbLeftJustify;
    bool locked = false;
    std::vector<core::Text> list; // drop-down lists and list boxes
    int16_t listIndex = -1;
    int16_t value = 0;            // check boxes
    core::Text picture;           // images
    int16_t borderStyle = 0;      // picture areas: vbBSNone or vbFixedSingle
    int32_t horizontalExtent = 0; // list boxes
};

class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    // Events of a control that is not in an array (array members raise the array's events).
    std::function<void()> Click;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void(int16_t& KeyCode, int16_t Shift)> KeyDown;
    std::function<void(int16_t& KeyAscii)> KeyPress;
    std::function<void(int16_t Button, int16_t Shift, float X, float Y)> MouseMove;

    ControlKind Kind() const { return kind_; }
    // The member's index in its control array, -1 for a control of its own.
    int16_t Index() const { return index_; }
    ui::Form& Parent() const { return *form_; }
    const ui::Design& DesignRow() const { return design_; }

    bool Enabled();
    void SetEnabled(bool value);
    bool Visible();
    void SetVisible(bool value);
    // Position and size in twips, relative to the holding frame or the client area, as shown
    // (builds the widgets).
    float Left();
    void SetLeft(float value);
    float Top();
    void SetTop(float value);
    float Width();
    void SetWidth(float value);
    float Height();
    void SetHeight(float value);
    void Move(float left, float top, float width, float height);
    Color BackColor();
    void SetBackColor(Color value);
    Color ForeColor();
    void SetForeColor(Color value);
    ui::Font Font();
    void SetFont(const ui::Font& value);
    core::Text ToolTipText();
    void SetToolTipText(const core::Text& value);
    int16_t TabIndex();
    // Gives the control the focus: LostFocus of the control that had it runs first, then
    // GotFocus of this one.
    void SetFocus();
    // A handle unique among the live windows and controls; changes when the form reloads.
    int64_t hWnd();
    // Repaints at once.
    void Refresh();

    // For the realisation: the state it shows, its peer (nullptr while the form has no
    // widgets), what the user changed, and the control's events, each raised inside the trap
    // (an array member raises its array's, with its Index first).
    const ControlState& State() const { return state_; }
    ControlPeer* Peer() const { return peer_; }
    void SetPeer(ControlPeer* peer) { peer_ = peer; }
    // The frame or picture area holding the control, or nullptr for the client area.
    Control* Container() const { return container_; }
    void Edited(const core::Text& text) { state_.text = text; }
    void Chosen(int16_t index) { state_.listIndex = index; }
    void Ticked(int16_t value) { state_.value = value; }
    void RaiseClick();
    void RaiseGotFocus();
    void RaiseLostFocus();
    void RaiseKeyDown(int16_t& KeyCode, int16_t Shift);
    // CHARACTER: what KeyPressCharacter() gives while the handler runs.
    void RaiseKeyPress(int16_t& KeyAscii, const core::Text& character);
    void RaiseMouseMove(int16_t Button, int16_t Shift, float X, float Y);
    // Whether a MouseMove handler listens (moves without a button reach only those).
    bool HandlesMouseMove() const;
    // The peer, loading the form and building its widgets first when needed.
    ControlPeer& Realised();

protected:
    Control(ControlKind kind, ui::Parent parent, const ui::Design& design);
    Control(ControlKind kind, ControlArrayEvents& array, int16_t index, ui::Parent parent,
            const ui::Design& design);
    // Loads the form when needed.
    void Touch();
    // Tells the peer, if there is one, what changed in the state record.
    void Tell(ControlChange what);
    ControlState state_;

private:
    friend class Form;
    // The state of a fresh load: the design row's values.
    void ResetState();
    template <auto Own, auto Arrayed, class... A> void Raise(A&&... args);
    ControlKind kind_;
    ui::Form* form_;
    Control* container_;
    ui::Design design_;
    ControlArrayEvents* array_ = nullptr;
    int16_t index_ = -1;
    ControlPeer* peer_ = nullptr; // set while the form has its widgets
};

// Declares the two constructors every kind offers: a control of its own, and a member of an
// array declared before it.
#define SORA_UI_CONTROL_CONSTRUCTORS(Class, KindValue)                                             \
    Class(ui::Parent parent, const ui::Design& design)                                             \
        : Control(ControlKind::KindValue, parent, design) {}                                       \
    Class(ControlArray<Class>& array, int16_t index, ui::Parent parent, const ui::Design& design)  \
        : Control(ControlKind::KindValue, array, index, parent, design) {                          \
        array.Add(index, this);                                                                    \
    }

class Label : public Control {
public:
    SORA_UI_CONTROL_CONSTRUCTORS(Label, Label)
    core::Text Caption();
    void SetCaption(const core::Text& value);
    int16_t Alignment();
    void SetAlignment(int16_t value);
};

class CommandButton : public Control {
public:
    SORA_UI_CONTROL_CONSTRUCTORS(CommandButton, CommandButton)
    core::Text Caption();
    void SetCaption(const core::Text& value);
};

// A frame holds other controls: pass it as their parent.
class Frame : public Control {
public:
    SORA_UI_CONTROL_CONSTRUCTORS(Frame, Frame)
    core::Text Caption();
    void SetCaption(const core::Text& value);
};

class TextBox : public Control {
public:
    SORA_UI_CONTROL_CONSTRUCTORS(TextBox, TextBox)
    // Multi-line boxes hold their line ends as CR LF.
    core::Text Text();
    void SetText(const core::Text& value);
    // Selection in characters (UTF-16 units), as shown (builds the widgets).
    int16_t SelStart();
    void SetSelStart(int16_t value);
    int16_t SelLength();
    void SetSelLength(int16_t value);
    core::Text SelText();
    bool Locked();
    void SetLocked(bool value);
};

// A drop-down list for selection only: ListIndex -1 and Text empty when nothing is selected.
// Click runs when the user chooses an entry.
class ComboBox : public Control {
public:
    SORA_UI_CONTROL_CONSTRUCTORS(ComboBox, ComboBox)
    core::Text Text();
    int16_t ListIndex();
    void SetListIndex(int16_t value); // -1 clears the selection; out of range raises 380
    int16_t ListCount();
    core::Text List(int16_t index);
    void AddItem(const core::Text& item);
    void RemoveItem(int16_t index); // out of range raises 380
    void Clear();
};

// Value 0 unticked, 1 ticked, 2 greyed. Only code sets 2; a user's click toggles between 0 and 1
// (0 becomes 1; 1 and 2 become 0) and then runs Click.
class CheckBox : public Control {
public:
    SORA_UI_CONTROL_CONSTRUCTORS(CheckBox, CheckBox)
    core::Text Caption();
    void SetCaption(const core::Text& value);
    int16_t Value();
    void SetValue(int16_t value);
};

// A picture area: a control that is also a drawing surface with a persistent image.
class PictureBox : public Control, public PersistentSurface {
public:
    SORA_UI_CONTROL_CONSTRUCTORS(PictureBox, PictureBox)
    // The control's own colour, border and size.
    Color ForeColor() override;
    void SetForeColor(Color value) override;
    int16_t BorderStyle() override;
    void SetBorderStyle(int16_t value) override;
    float Width() override;
    float Height() override;

protected:
    SurfacePeer& DrawingSurface() override;
};

// An image: shows the picture of its design at its natural size; takes no focus.
class Image : public Control {
public:
    SORA_UI_CONTROL_CONSTRUCTORS(Image, Image)
    core::Text Picture();
    void SetPicture(const core::Text& path);
};

// A list box, for the window utilities (sideways scroll range).
class ListBox : public Control {
public:
    SORA_UI_CONTROL_CONSTRUCTORS(ListBox, ListBox)
    core::Text Text();
    int16_t ListIndex();
    void SetListIndex(int16_t value); // -1 clears the selection; out of range raises 380
    int16_t ListCount();
    core::Text List(int16_t index);
    void AddItem(const core::Text& item);
    void Clear();
    // How far the list scrolls sideways, in pixels (LB_SETHORIZONTALEXTENT).
    int32_t HorizontalExtent();
    void SetHorizontalExtent(int32_t pixels);
};

#undef SORA_UI_CONTROL_CONSTRUCTORS

} // namespace ui
