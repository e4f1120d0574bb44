// The seam between the form model and its realisation: what a form, a control and a drawing
// surface ask of the toolkit that shows them (ui/qt/ realises it on Qt Widgets). The model owns
// every property's state and rule; a peer shows that state, is told what changed, and answers
// what only the shown window knows (its place on the screen, the focus, a measured size).
// A loaded form without a peer is simply one whose widgets are not built yet.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/text.h"
#include "ui/design.h"
#include "ui/draw_surface.h"

namespace ui {

class Control;
class Form;
class Menu;

// Runs an event's handler inside the error trap, unless an error is being reported.
void Dispatch(const std::function<void()>& handler);

// A position and size in twips.
struct Geometry {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

// The persistent drawing of a picture area or a form's client area: the drawing state code
// sets, and the drawing calls that the realised image carries out.
class SurfacePeer {
public:
    SurfacePeer() = default;
    SurfacePeer(const SurfacePeer&) = delete;
    SurfacePeer& operator=(const SurfacePeer&) = delete;
    virtual ~SurfacePeer() = default;

    Color fore = SystemColor(COLOR_BTNTEXT);
    Color back = SystemColor(COLOR_BTNFACE);
    bool autoRedraw = false;
    float currentX = 0;
    float currentY = 0;
    int32_t drawMode = vbCopyPen;
    float scaleWidth = 0; // 0: twips
    float scaleHeight = 0;

    // The inner size in scale units, and a text's size in the surface's font.
    virtual float ScaleWidth() const = 0;
    virtual float ScaleHeight() const = 0;
    virtual float TextWidth(const core::Text& text) const = 0;
    virtual float TextHeight(const core::Text& text) const = 0;
    virtual void Cls() = 0;
    virtual void Print(const core::Text& text) = 0;
    virtual void Line(float x1, float y1, float x2, float y2, Color color) = 0;
    virtual void Box(float x1, float y1, float x2, float y2, Color color, bool filled) = 0;
};

// What changed in a control's state record (Control::State).
enum class ControlChange {
    CaptionOrText,
    Enabled,
    Visible,
    Geometry,
    Colors,
    Font,
    ToolTipText,
    Alignment,
    Locked,
    ListIndex,
    ItemAdded, // the list's last entry is new
    ItemsCleared,
    Value,
    Picture,
    BorderStyle,
    HorizontalExtent
};

// The selection of a text box, in Text's characters.
struct TextSelection {
    int start = 0;
    int length = 0;
};

// The realisation of one control: its widget.
class ControlPeer {
public:
    ControlPeer() = default;
    ControlPeer(const ControlPeer&) = delete;
    ControlPeer& operator=(const ControlPeer&) = delete;
    virtual ~ControlPeer() = default;
    virtual void Changed(ControlChange what) = 0;
    // A list's entry at INDEX went (the state record has it no longer).
    virtual void ItemRemoved(int16_t index) = 0;
    // The widget's place and size as shown, and its font as resolved.
    virtual Geometry Measured() = 0;
    virtual ui::Font ShownFont() = 0;
    // Shown on the screen: its window is shown and none of its containers is hidden.
    virtual bool Shown() = 0;
    // Takes the focus, activating its window first when needed.
    virtual void Focus() = 0;
    // The native handle: made when MAKE, else 0 while there is none.
    virtual int64_t Handle(bool make) = 0;
    virtual void Refresh() = 0;
    // Text boxes: the selection.
    virtual TextSelection Selection() = 0;
    virtual void Select(int start, int length) = 0;
    virtual core::Text SelectedText() = 0;
    // Picture areas: the drawing.
    virtual SurfacePeer& Surface() = 0;
};

// What changed in a form's state record (Form::State).
enum class FormChange { Caption, Enabled, Flags };

// The realisation of one loaded form: its window, menu bar and client area.
class FormPeer {
public:
    FormPeer() = default;
    FormPeer(const FormPeer&) = delete;
    FormPeer& operator=(const FormPeer&) = delete;
    virtual ~FormPeer() = default;
    virtual void Changed(FormChange what) = 0;
    // Builds every control's peer, once, giving each control its peer (Control::SetPeer).
    virtual void BuildControls() = 0;
    // Showing: the owner it is shown with (nullptr: none named), the menu bar, the start-up
    // position and what the window manager is told, before the window is shown.
    virtual void Present(Form* owner) = 0;
    virtual void ShowModeless() = 0;
    // Shows modally and returns when the form is unloaded or hidden.
    virtual void ShowModal() = 0;
    virtual bool InModal() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() = 0;
    virtual int16_t WindowState() = 0;
    virtual void SetWindowState(int16_t value) = 0;
    // The window's place on the screen and its client area's size.
    virtual Geometry Measured() = 0;
    virtual void Move(float left, float top) = 0;
    virtual void Resize(float width, float height) = 0;
    virtual int64_t Handle(bool make) = 0;
    // The control with the focus within the window (or that gets it back), or nullptr.
    virtual Control* Focused() = 0;
    // Pops the menu up and returns the item chosen, or nullptr.
    virtual Menu* Popup(Menu& menu) = 0;
    virtual void Foreground() = 0;
    // The form this one is shown owned by, or nullptr.
    virtual Form* Owner() = 0;
    // The client area's drawing, and a picture area's while its widget is not built.
    virtual SurfacePeer& Surface() = 0;
    virtual SurfacePeer& UnbuiltSurface(Control& picture) = 0;
    // Unloading: no event reaches a handler any more.
    virtual bool Dead() = 0;
    // Takes the widgets away and deletes the peer (LATER: from the event loop, as a handler of
    // the form may be running). The form and its controls have forgotten it already.
    virtual void Release(bool later) = 0;
};

// The toolkit that realises forms.
class Realisation {
public:
    Realisation() = default;
    Realisation(const Realisation&) = delete;
    Realisation& operator=(const Realisation&) = delete;
    virtual ~Realisation() = default;
    // Whether forms can load: the toolkit has started.
    virtual bool Started() = 0;
    // The peer of a loaded form: its window and menus (its controls wait for BuildControls).
    virtual std::unique_ptr<FormPeer> Realise(Form& form) = 0;
    // A form unloaded (its peer released).
    virtual void Unloaded(Form& form) = 0;
    // A menu is going: nothing the realisation made from it may stay (a tray's copy).
    virtual void MenuGoing(const Menu& menu) = 0;
};

// Before the toolkit starts: forms cannot load.
std::unique_ptr<Realisation> MakeNoRealisation();
Realisation& CurrentRealisation();
void SetRealisation(Realisation* realisation);

} // namespace ui
