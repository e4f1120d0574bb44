// Forms: one instance per form class, created on first use (Form_Initialize), loaded on first
// touch of any control or member or on showing (Form_Load, hidden unless shown), unloaded with a
// Cancel flag (Form_Unload) so that the next touch loads it afresh from its design. A form is
// also a drawing surface (its client area, beneath the controls).
//
// A window reads like its design table:
//
//   class FrmAbout : public ui::Form {
//   public:
//       FrmAbout()
//           : ui::Form({.Caption = u"Soravinthequeについて", .Left = 3135, .Top = 4905,
//                       .Width = 5655, .Height = 3255, .ControlBox = false,
//                       .StartUpPosition = ui::vbStartUpOwner}) {
//           CmdClose.Click = Handler(&FrmAbout::CmdClose_Click);
//       }
//       ui::Frame Frame{this, {.Left = 120, .Top = 120, .Width = 5415, .Height = 2415}};
//       ui::PictureBox PicAbout{Frame, {.Left = 720, .Top = 240, .Width = 3135, .Height = 495,
//           .Font = ui::Font{.Size = 21.75f, .Bold = true, .Italic = true},
//           .ForeColor = ui::SystemColor(ui::COLOR_HIGHLIGHT), .BorderStyle = 0}};
//       ui::ControlArray<ui::TextBox> Text{this};
//       ui::TextBox Text0{Text, 0, Frame, {.Text = u"...", .Left = 240, ..., .Locked = true,
//           .MultiLine = true}};
//       ui::CommandButton CmdClose{this, {.Caption = u"閉じる", .Left = 4320, .Top = 2640,
//           .Width = 1215, .Height = 495}};
//   protected:
//       void Form_Load() override { ... }
//   private:
//       void CmdClose_Click() { Unload(); }
//   };
//   FrmAbout& TheFrmAbout() { return ui::FormInstance<FrmAbout>(); }   // one accessor
//
// Control arrays hand their Index to the handler:
//   TxtEvent.KeyPress = Handler(&FrmMain::TxtEvent_KeyPress);
//   void TxtEvent_KeyPress(int16_t Index, int16_t& KeyAscii);
//
// Every event runs inside the error trap (ui/error_trap.h): an exception shows the error box
// and ends the process. Handlers run on the one GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/text.h"
#include "ui/controls.h"
#include "ui/design.h"
#include "ui/draw_surface.h"
#include "ui/menu.h"
#include "ui/peer.h"

namespace ui {

inline constexpr int16_t vbModeless = 0;
inline constexpr int16_t vbModal = 1;
inline constexpr int16_t vbNormal = 0;
inline constexpr int16_t vbMinimized = 1;

// What a loaded form shows: the design row's values at every load, then what code sets.
struct FormState {
    core::Text caption;
    bool enabled = true;
    bool topmost = false;
    bool closeEnabled = true; // the close command and box, where the design has them
};

class Form : public PersistentSurface {
public:
    explicit Form(const FormDesign& design);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    ~Form() override;

    // Loads if needed and shows. vbModal returns when the form is unloaded; meanwhile the other
    // forms take no input (with an owner: the owner and its owners; the tray icon still does).
    // Owner: the form to centre on (vbStartUpOwner), to stay above as its dialog, and to be
    // brought to the front with; a form this one owns is refused as its owner.
    void Show(int16_t Modal = vbModeless, Form* OwnerForm = nullptr);
    void Hide();
    // Loads without showing (raises Form_Load once per load). The widgets of a form loaded
    // hidden are built only when something needs them (showing, a handle, the focus, drawing,
    // most properties); until then its controls keep what code sets in their state records.
    void Load();
    // Raises Form_Unload(Cancel); when Cancel stays 0 the widgets go and the next touch loads
    // the form afresh from its design. A modal Show of this form returns.
    void Unload();
    bool IsLoaded() const { return loaded_; }
    // True once the loaded form's widgets exist (it has a peer).
    bool HasWidgets() const { return peer_ != nullptr; }

    core::Text Caption();
    void SetCaption(const core::Text& value);
    bool Visible();
    void SetVisible(bool value);
    // vbNormal (0) or vbMinimized (1).
    int16_t WindowState();
    void SetWindowState(int16_t value);
    bool Enabled();
    void SetEnabled(bool value);
    // Position of the window on the screen, and the size of its client area, in twips.
    float Left();
    void SetLeft(float value);
    float Top();
    void SetTop(float value);
    float Width() override;
    void SetWidth(float value);
    float Height() override;
    void SetHeight(float value);
    void Move(float left, float top);
    // Native handles: unique among live windows and controls; a reload gives new ones.
    int64_t hWnd();
    // The handle of the form's icon (its design's Icon); 0 without one.
    int64_t IconHandle();
    // The control that has the focus within this form, or nullptr.
    Control* ActiveControl();

    // Pops the menu up at the mouse position (a hidden top-level menu too) and returns when it
    // has closed; a chosen item's Click then runs.
    void PopupMenu(Menu& menu);

    // Native operations for the window utilities.
    void SetTopmost(bool topmost);
    bool Topmost();
    // The close command of the system menu and the close box.
    void SetCloseEnabled(bool enabled);
    bool CloseEnabled();
    // Raises the window and asks the window manager for the input focus.
    void SetForeground();
    // For a form whose design has no close box: a close that the window manager offers anyway
    // clicks this button as the user would (the focus moves to it first, so the control being
    // left runs LostFocus). Without one, such a close unloads the form.
    void SetCloseButton(CommandButton& button) { closeButton_ = &button; }

    // Delivers a mouse-move event through the normal dispatch, as the shell does with tray
    // messages (X in twips). Returns at once when the form is not loaded.
    void RaiseMouseMove(int16_t Button, int16_t Shift, float X, float Y);
    // Runs Form_Initialize inside the trap; FormInstance calls it once.
    void RaiseInitialize();

    const FormDesign& DesignRow() const { return design_; }
    const std::vector<Control*>& Controls() const { return controls_; }
    const std::vector<Menu*>& Menus() const { return menus_; }

    // For the realisation: the state it shows, its peer (nullptr while the form has no
    // widgets), the close button and the tray menu.
    const FormState& State() const { return state_; }
    FormPeer* Peer() const { return peer_; }
    CommandButton* CloseButton() const { return closeButton_; }
    Menu* TrayMenu() const { return trayMenu_; }
    // The peer, loading the form and building its window first when needed.
    FormPeer& Realised();

    // The drawing surface of the client area: its colour and the design's border style.
    Color ForeColor() override;
    void SetForeColor(Color value) override;
    int16_t BorderStyle() override;
    void SetBorderStyle(int16_t value) override;

    // Form events: override the ones the form handles.
    virtual void Form_Initialize() {}
    virtual void Form_Load() {}
    virtual void Form_Unload(int16_t& Cancel) { (void)Cancel; }
    virtual void Form_MouseMove(int16_t Button, int16_t Shift, float X, float Y) {
        (void)Button, (void)Shift, (void)X, (void)Y;
    }

protected:
    // Binds a member function of the derived form as an event handler:
    //   CmdDayChange.Click = Handler(&FrmEvent::CmdDayChange_Click);
    template <class F, class... A> std::function<void(A...)> Handler(void (F::*member)(A...)) {
        F* self = static_cast<F*>(this);
        return [self, member](A... args) { (self->*member)(args...); };
    }
    SurfacePeer& DrawingSurface() override;

private:
    friend class Control;
    friend class Menu;
    friend void SetTrayMenu(Form& form, Menu& menu);
    // Loads the form when needed; raises invalid call (5) when it unloaded itself meanwhile.
    void Touch();
    // Ends the load: the peer goes (LATER: from the event loop), and every control's and
    // menu's way into it.
    void Release(bool later);
    FormDesign design_;
    FormState state_;
    std::vector<Control*> controls_; // in declaration order
    std::vector<Menu*> menus_;       // top-level menus, in declaration order
    FormPeer* peer_ = nullptr;       // set while loaded with its widgets
    bool loaded_ = false;
    CommandButton* closeButton_ = nullptr;
    Menu* trayMenu_ = nullptr;
};

namespace detail {
// Remembers an instance so that DestroyForms can delete it and reset its accessor.
void RegisterInstance(Form* form, void (*reset)());
} // namespace detail

// The single instance of a form class, created (and initialised) on first use.
template <class F> F& FormInstance() {
    static F* instance = nullptr;
    if (instance == nullptr) {
        instance = new F();
        detail::RegisterInstance(instance, [] {
            delete instance;
            instance = nullptr;
        });
        instance->RaiseInitialize();
    }
    return *instance;
}

// Deletes every instance (without unload events); the next use creates them again. For tests.
void DestroyForms();

// Every form constructed and not yet destroyed, in construction order.
const std::vector<Form*>& AllForms();
bool AnyFormIsLoaded();

// The live form or control with this handle, or nullptr.
Form* FormByHwnd(int64_t hWnd);
Control* ControlByHwnd(int64_t hWnd);

// Delivers a mouse-move (tray message) to the form with that handle; false when there is none.
bool DeliverMouseMove(int64_t hWnd, int16_t Button, int16_t Shift, float X, float Y);

// The file path of the icon behind an icon handle (Form::IconHandle), or empty.
core::Text IconPath(int64_t iconHandle);

} // namespace ui
