// Controls: the state record, its defaults and rules (invalid values raise 380), the events in
// their order, and the order of a change: the record first, then the peer when there is one.
#include "ui/controls.h"

#include <utility>

#include "core/errors.h"
#include "ui/form.h"

namespace ui {

namespace {
void RequireValid(bool valid) {
    if (!valid) {
        throw core::RuntimeError(core::kInvalidPropertyValue);
    }
}
// Entry fields take the window colours by default, the remaining kinds the button colours.
bool IsEntry(ControlKind kind) {
    return kind == ControlKind::TextBox || kind == ControlKind::ComboBox ||
           kind == ControlKind::ListBox;
}
// Alignments other than right and centre show as left.
int16_t ShownAlignment(int16_t value) {
    return value == vbRightJustify || value == vbCenter ? value : vbLeftJustify;
}

// The list rules the drop-down list and the list box share: the chosen entry's text, an entry
// by index (empty outside the list), a choice within the list or none (-1), and clearing.
core::Text ChosenEntry(const ControlState& st) {
    // Only a negative index is tested here; the upper bound relies on listIndex being kept within
    // the list, as Choose does.
    return st.listIndex < 0 ? core::Text() : st.list[static_cast<size_t>(st.listIndex)];
}
core::Text EntryAt(const ControlState& st, int16_t index) {
    return index >= 0 && static_cast<size_t>(index) < st.list.size()
               ? st.list[static_cast<size_t>(index)]
               : core::Text();
}
void Choose(ControlState& st, int16_t value) {
    // The size is cast to int because -1 compared with an unsigned size would count as a huge
    // number. With an empty list only -1 passes.
    RequireValid(value >= -1 && value < static_cast<int>(st.list.size()));
    st.listIndex = value;
}
void ClearEntries(ControlState& st) {
    // The entries and the choice are reset together; an index left behind would make ChosenEntry
    // read outside the list.
    st.list.clear();
    st.listIndex = -1;
}
} // namespace

Color DefaultForeColor(ControlKind kind) {
    return SystemColor(IsEntry(kind) ? COLOR_WINDOWTEXT : COLOR_BTNTEXT);
}

Color DefaultBackColor(ControlKind kind) {
    return SystemColor(IsEntry(kind) ? COLOR_WINDOW : COLOR_BTNFACE);
}

Parent::Parent(Form* f) : form(f), container(nullptr) {}

// A control placed in another one shares its form and remembers it as container, the chain that
// Enabled climbs later.
Parent::Parent(Control& c) : form(&c.Parent()), container(&c) {}

void RaiseSubscriptOutOfRange() {
    throw core::RuntimeError(core::kSubscriptOutOfRange);
}

// Enters the control in its form's list in order of construction, which TabIndex falls back on.
// The state record is not filled from the design here; ResetState does that.
Control::Control(ControlKind kind, ui::Parent parent, const ui::Design& design)
    : kind_(kind), form_(parent.form), container_(parent.container), design_(design) {
    form_->controls_.push_back(this);
}

// A member of a control array carries its index, and its events go to the handlers shared by the
// array.
Control::Control(ControlKind kind, ControlArrayEvents& array, int16_t index, ui::Parent parent,
                 const ui::Design& design)
    : kind_(kind), form_(parent.form), container_(parent.container), design_(design),
      array_(&array), index_(index) {
    form_->controls_.push_back(this);
}

Control::~Control() {
    // A control going away takes its form's widgets with it.
    if (peer_ != nullptr) {
        form_->Release(false);
    }
}

// Builds a fresh record from the design, dropping every change made at run time. Fields not named
// in it, such as textSet and horizontalExtent, return to their defaults, and a list starts with
// its design entries and nothing chosen.
void Control::ResetState() {
    const bool caption = kind_ == ControlKind::Label || kind_ == ControlKind::CommandButton ||
                         kind_ == ControlKind::Frame || kind_ == ControlKind::CheckBox;
    state_ =
        ControlState{.text = caption ? design_.Caption : design_.Text,
                     .enabled = design_.Enabled,
                     .visible = design_.Visible,
                     .geometry = {.left = design_.Left,
                                  .top = design_.Top,
                                  .width = design_.Width,
                                  .height = design_.Height},
                     .fore = design_.ForeColor,
                     .back = design_.BackColor,
                     .font = design_.Font,
                     .toolTipText = design_.ToolTipText,
                     .alignment = ShownAlignment(design_.Alignment),
                     .locked = design_.Locked,
                     .list = design_.List,
                     .listIndex = -1,
                     .value = design_.Value,
                     .picture = design_.Picture,
                     .borderStyle = design_.BorderStyle == vbBSNone ? vbBSNone : vbFixedSingle};
}

// Touch does not promise a peer, unlike Realised. Members that use it work on the state record and
// leave it to Tell to find out whether there is a widget.
void Control::Touch() {
    form_->Touch();
}

// Returns the peer, having the form build its controls when there is none yet. Callers that need a
// measured size, a selection or a window handle come through here.
ControlPeer& Control::Realised() {
    if (peer_ == nullptr) {
        form_->Realised().BuildControls();
    }
    if (peer_ == nullptr) {
        // The form could not load (it unloaded itself while loading).
        throw core::RuntimeError(core::kInvalidCall);
    }
    return *peer_;
}

// Without a peer nothing is sent and the change stays in the record. The notice names only the
// kind of change, not the new value, so state_ must be written before the call.
void Control::Tell(ControlChange what) {
    if (peer_ != nullptr) {
        peer_->Changed(what);
    }
}

// ---- Events

// The handler may change what it takes by reference (KeyCode, KeyAscii), so the arguments pass
// as given.
template <auto Own, auto Arrayed, class... A> void Control::Raise(A&&... args) {
    // Own and Arrayed are the pointers to the control's handler and to the array's handler for the
    // same event. The arguments are captured by reference, so the lambda must have run before
    // Raise returns.
    Control* c = this;
    Dispatch([c, &args...] {
        // A control in an array uses only the array's handler, which receives the index ahead of
        // the other arguments. An event without a handler is dropped.
        if (c->array_ != nullptr) {
            if (c->array_->*Arrayed) {
                (c->array_->*Arrayed)(c->index_, args...);
            }
        } else if (c->*Own) {
            (c->*Own)(args...);
        }
    });
}

void Control::RaiseClick() {
    Raise<&Control::Click, &ControlArrayEvents::Click>();
}
void Control::RaiseGotFocus() {
    Raise<&Control::GotFocus, &ControlArrayEvents::GotFocus>();
}
void Control::RaiseLostFocus() {
    Raise<&Control::LostFocus, &ControlArrayEvents::LostFocus>();
}
void Control::RaiseKeyDown(int16_t& KeyCode, int16_t Shift) {
    // KeyCode is the caller's variable, so a handler's change to it reaches the caller. Shift is a
    // copy, and changes to it end here.
    Raise<&Control::KeyDown, &ControlArrayEvents::KeyDown>(KeyCode, Shift);
}
namespace {
core::Text& PressedCharacter() {
    // One text shared by all controls, created empty on first use. RaiseKeyPress fills it for the
    // time of a handler.
    static core::Text character;
    return character;
}
} // namespace

// Meant to be called from within a KeyPress handler, where it gives the character as text beside
// the numeric KeyAscii.
core::Text KeyPressCharacter() {
    return PressedCharacter();
}

void Control::RaiseKeyPress(int16_t& KeyAscii, const core::Text& character) {
    // A handler may raise another KeyPress (a key stroke it sends): each sees its own.
    const core::Text outer = std::exchange(PressedCharacter(), character);
    Raise<&Control::KeyPress, &ControlArrayEvents::KeyPress>(KeyAscii);
    // Puts back the outer event's character, so a handler that raised a nested KeyPress still
    // reads its own afterwards.
    PressedCharacter() = outer;
}
void Control::RaiseMouseMove(int16_t Button, int16_t Shift, float X, float Y) {
    Raise<&Control::MouseMove, &ControlArrayEvents::MouseMove>(Button, Shift, X, Y);
}
bool Control::HandlesMouseMove() const {
    return static_cast<bool>(MouseMove) ||
           (array_ != nullptr && static_cast<bool>(array_->MouseMove));
}

// ---- Common properties

bool Control::Enabled() {
    Touch();
    // A control inside a disabled frame or form is disabled too.
    bool enabled = state_.enabled && form_->state_.enabled;
    // Climbs from the innermost container outwards and stops at the first disabled one. An enabled
    // button in an enabled frame that itself lies in a disabled frame reports false.
    for (Control* c = container_; c != nullptr && enabled; c = c->container_) {
        enabled = c->state_.enabled;
    }
    return enabled;
}
void Control::SetEnabled(bool value) {
    Touch();
    // Only the control's own setting changes: after SetEnabled(true) inside a disabled frame,
    // Enabled still returns false.
    state_.enabled = value;
    Tell(ControlChange::Enabled);
}
bool Control::Visible() {
    // The control's own setting, as the design sees it, whether or not its form is shown.
    Touch();
    return state_.visible;
}
void Control::SetVisible(bool value) {
    Touch();
    state_.visible = value;
    Tell(ControlChange::Visible);
}
float Control::Left() {
    // Position and size are read from the peer's measurement, not from the record, so the result
    // may differ from the value last set.
    return Realised().Measured().left;
}
void Control::SetLeft(float value) {
    // Called for its effect: it makes sure there is a peer for Tell to reach. If it throws, the
    // record is still unchanged. The other geometry setters follow the same order.
    Realised();
    state_.geometry.left = value;
    Tell(ControlChange::Geometry);
}
float Control::Top() {
    return Realised().Measured().top;
}
void Control::SetTop(float value) {
    Realised();
    state_.geometry.top = value;
    Tell(ControlChange::Geometry);
}
float Control::Width() {
    return Realised().Measured().width;
}
void Control::SetWidth(float value) {
    Realised();
    state_.geometry.width = value;
    Tell(ControlChange::Geometry);
}
float Control::Height() {
    return Realised().Measured().height;
}
void Control::SetHeight(float value) {
    Realised();
    state_.geometry.height = value;
    Tell(ControlChange::Geometry);
}
void Control::Move(float left, float top, float width, float height) {
    Realised();
    // All four values change before the single notice, where the separate setters would send one
    // for each.
    state_.geometry = {.left = left, .top = top, .width = width, .height = height};
    Tell(ControlChange::Geometry);
}
Color Control::BackColor() {
    Touch();
    // Without a colour of its own the control follows the default for its kind; once SetBackColor
    // has stored one, that is returned instead.
    return state_.back.value_or(DefaultBackColor(kind_));
}
void Control::SetBackColor(Color value) {
    Touch();
    state_.back = value;
    Tell(ControlChange::Colors);
}
Color Control::ForeColor() {
    Touch();
    return state_.fore.value_or(DefaultForeColor(kind_));
}
void Control::SetForeColor(Color value) {
    Touch();
    state_.fore = value;
    Tell(ControlChange::Colors);
}
Font Control::Font() {
    // The font comes from the peer as shown, not from the one stored in state_.
    return Realised().ShownFont();
}
void Control::SetFont(const ui::Font& value) {
    Realised();
    state_.font = value;
    Tell(ControlChange::Font);
}
core::Text Control::ToolTipText() {
    Realised();
    return state_.toolTipText;
}
void Control::SetToolTipText(const core::Text& value) {
    Realised();
    state_.toolTipText = value;
    Tell(ControlChange::ToolTipText);
}
int16_t Control::TabIndex() {
    Realised();
    // A design index of 0 or more wins. Otherwise the position in the form's list counts: the
    // third control constructed gets 2.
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
    ControlPeer& p = Realised();
    // Enabled also covers the containers and the form, so a control in a disabled frame is refused
    // as well.
    if (!Enabled() || !p.Shown()) {
        throw core::RuntimeError(core::kInvalidCall); // cannot take the focus now
    }
    p.Focus();
}
int64_t Control::hWnd() {
    return Realised().Handle(true);
}
void Control::Refresh() {
    Realised().Refresh();
}

// ---- Label, button, frame, check box

core::Text Label::Caption() {
    Touch();
    return state_.text;
}
void Label::SetCaption(const core::Text& value) {
    Touch();
    state_.text = value;
    Tell(ControlChange::CaptionOrText);
}
int16_t Label::Alignment() {
    Realised();
    return state_.alignment;
}
void Label::SetAlignment(int16_t value) {
    Realised();
    // The normalised value is what gets stored, so an unknown alignment reads back as
    // vbLeftJustify.
    state_.alignment = ShownAlignment(value);
    Tell(ControlChange::Alignment);
}

core::Text CommandButton::Caption() {
    Touch();
    return state_.text;
}
void CommandButton::SetCaption(const core::Text& value) {
    Touch();
    state_.text = value;
    Tell(ControlChange::CaptionOrText);
}

core::Text Frame::Caption() {
    Touch();
    return state_.text;
}
void Frame::SetCaption(const core::Text& value) {
    Touch();
    state_.text = value;
    Tell(ControlChange::CaptionOrText);
}

core::Text CheckBox::Caption() {
    Touch();
    return state_.text;
}
void CheckBox::SetCaption(const core::Text& value) {
    Touch();
    state_.text = value;
    Tell(ControlChange::CaptionOrText);
}
int16_t CheckBox::Value() {
    Touch();
    return state_.value;
}
void CheckBox::SetValue(int16_t value) {
    Touch(); // loads the form first, as every member does
    // Checked before the record is written: a refused value leaves the old state in place and
    // sends no notice.
    RequireValid(value >= vbUnchecked && value <= vbGrayed);
    state_.value = value;
    Tell(ControlChange::Value);
}

// ---- Text box

core::Text TextBox::Text() {
    // A multi-line box's text is as its editor holds it (its line ends made CR LF).
    if (DesignRow().MultiLine) {
        Realised();
    } else {
        Touch();
    }
    return state_.text;
}
void TextBox::SetText(const core::Text& value) {
    if (DesignRow().MultiLine) {
        Realised();
    } else {
        Touch();
    }
    state_.text = value;
    // Marks that the text was assigned at run time rather than taken from the design; the mark
    // lasts until ResetState builds a new record.
    state_.textSet = true;
    Tell(ControlChange::CaptionOrText);
}
int16_t TextBox::SelStart() {
    return static_cast<int16_t>(Realised().Selection().start);
}
void TextBox::SetSelStart(int16_t value) {
    // Tested before Realised, so a negative start is refused without building any widget.
    RequireValid(value >= 0);
    // Setting the start clears the selection, as the classic box does.
    Realised().Select(value, 0);
}
int16_t TextBox::SelLength() {
    return static_cast<int16_t>(Realised().Selection().length);
}
void TextBox::SetSelLength(int16_t value) {
    RequireValid(value >= 0);
    ControlPeer& p = Realised();
    // Keeps the current start and changes only the length. To select a range, set SelStart first,
    // because setting it afterwards clears the length again.
    p.Select(p.Selection().start, value);
}
core::Text TextBox::SelText() {
    return Realised().SelectedText();
}
bool TextBox::Locked() {
    Realised();
    return state_.locked;
}
void TextBox::SetLocked(bool value) {
    Realised();
    state_.locked = value;
    Tell(ControlChange::Locked);
}

// ---- Drop-down list

core::Text ComboBox::Text() {
    Touch();
    // The text is that of the chosen entry, and empty while ListIndex is -1.
    return ChosenEntry(state_);
}
int16_t ComboBox::ListIndex() {
    Touch();
    return state_.listIndex;
}
void ComboBox::SetListIndex(int16_t value) {
    Touch();
    // The value -1 removes the choice; anything else outside the list raises an error, and the
    // peer is not told.
    Choose(state_, value);
    Tell(ControlChange::ListIndex);
}
int16_t ComboBox::ListCount() {
    Touch();
    return static_cast<int16_t>(state_.list.size());
}
core::Text ComboBox::List(int16_t index) {
    Touch();
    // An index outside the list gives an empty text here, whereas RemoveItem and SetListIndex
    // raise an error for it.
    return EntryAt(state_, index);
}
void ComboBox::AddItem(const core::Text& item) {
    Realised();
    state_.list.push_back(item);
    // The notice carries no entry; the new one is the last in the record's list.
    Tell(ControlChange::ItemAdded);
}
void ComboBox::RemoveItem(int16_t index) {
    // A peer is required here rather than optional, because listIndex is not adjusted by this
    // method but left to ItemRemoved. The index is passed along, since the erased entry can no
    // longer be found in the record.
    ControlPeer& p = Realised();
    RequireValid(index >= 0 && static_cast<size_t>(index) < state_.list.size());
    state_.list.erase(state_.list.begin() + index);
    // The list's choice follows the entries as the shown list moves it.
    p.ItemRemoved(index);
}
void ComboBox::Clear() {
    Realised();
    ClearEntries(state_);
    Tell(ControlChange::ItemsCleared);
}

// ---- Picture area, image

SurfacePeer& PictureBox::DrawingSurface() {
    Touch();
    // Looked up after Touch, so a peer that came into being during that call is used. Only without
    // one does the form supply a surface for this control.
    if (Peer() != nullptr) {
        return Peer()->Surface();
    }
    // Drawn before its widget is built: the form's window is enough.
    return Parent().Realised().UnbuiltSurface(*this);
}
Color PictureBox::ForeColor() {
    // The qualified name selects the base version; a plain ForeColor() would call this same method
    // without end. The other forwarding members of PictureBox rely on this too.
    return Control::ForeColor();
}
void PictureBox::SetForeColor(Color value) {
    Control::SetForeColor(value);
}
int16_t PictureBox::BorderStyle() {
    Realised();
    return state_.borderStyle;
}
void PictureBox::SetBorderStyle(int16_t value) {
    Realised();
    // Any value other than vbBSNone becomes vbFixedSingle, the same rule ResetState applies to the
    // design.
    state_.borderStyle = value == vbBSNone ? vbBSNone : vbFixedSingle;
    Tell(ControlChange::BorderStyle);
}
float PictureBox::Width() {
    return Control::Width();
}
float PictureBox::Height() {
    return Control::Height();
}

core::Text Image::Picture() {
    Realised();
    return state_.picture;
}
void Image::SetPicture(const core::Text& path) {
    Realised();
    // The record holds the path as text, not the image data.
    state_.picture = path;
    Tell(ControlChange::Picture);
}

// ---- List box

core::Text ListBox::Text() {
    // List box members require a peer even for reading, where the drop-down list reads its entries
    // and choice after a mere Touch.
    Realised();
    return ChosenEntry(state_);
}
int16_t ListBox::ListIndex() {
    Realised();
    return state_.listIndex;
}
void ListBox::SetListIndex(int16_t value) {
    Realised();
    // Same rule as for the drop-down list: with three entries -1 to 2 are accepted, and 3 raises
    // an error.
    Choose(state_, value);
    Tell(ControlChange::ListIndex);
}
int16_t ListBox::ListCount() {
    Realised();
    return static_cast<int16_t>(state_.list.size());
}
core::Text ListBox::List(int16_t index) {
    Realised();
    return EntryAt(state_, index);
}
void ListBox::AddItem(const core::Text& item) {
    Realised();
    state_.list.push_back(item);
    Tell(ControlChange::ItemAdded);
}
void ListBox::Clear() {
    Realised();
    // Entries and choice are gone from the record before the peer hears of it, so Text is empty
    // and ListIndex is -1 from here on.
    ClearEntries(state_);
    Tell(ControlChange::ItemsCleared);
}
int32_t ListBox::HorizontalExtent() {
    Realised();
    return state_.horizontalExtent;
}
void ListBox::SetHorizontalExtent(int32_t pixels) {
    Realised();
    // The width is kept in pixels, unlike the geometry fields, and goes back to its default when
    // ResetState runs.
    state_.horizontalExtent = pixels;
    Tell(ControlChange::HorizontalExtent);
}

} // namespace ui
