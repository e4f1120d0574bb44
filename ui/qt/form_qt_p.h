// The peer behind a loaded form with its widgets: its window, menu bar, client area and
// drawing surface, the controls' peers, and what the window manager and the owner see.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/x11_window.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/peer.h"
#include "ui/qt/draw_surface_qt_p.h"
#include "ui/qt/menu_qt_p.h"
#include "ui/qt/peer_qt_p.h"
#include "ui/qt/widgets_qt_p.h"

class QMenuBar;

namespace ui::qt {

// Raises a window where the platform can (the offscreen one used by tests cannot).
void RaiseWindow(QWidget* window);
// Asks for the input focus for a shown window, stamped with the time of the request.
void ActivateWindow(QWidget* window);
// Brings a shown window to the front: back to its normal state if it was minimised, raised,
// and asked for the input focus with the time of the request.
void BringToFront(QWidget* window);

class TitleBar;

// One loaded form with its widgets: its window, menu bar, client area and drawing surface.
class FormPeer final : public QObject, public ui::FormPeer {
public:
    explicit FormPeer(Form& realised);
    ~FormPeer() override;
    // The peer of a form that has its widgets, or nullptr.
    static FormPeer* Of(const Form* f) { return static_cast<FormPeer*>(f->Peer()); }
    Form& form;
    // Made when the window is first shown, so a start in the tray pays for no bar it does not
    // show; owned by the window, like the client area. Until then the top-level menus'
    // actions hold what the bar will show.
    QMenuBar* menuBar = nullptr;
    // The program's own title bar, where it draws one (OwnTitleBars): above the menu bar.
    TitleBar* titleBar = nullptr;
    ClientWidget* client = nullptr;
    qt::Surface* surface = nullptr;
    QPointer<QEventLoop> modalLoop;
    bool dead = false;          // unloading: no more events
    bool popupActive = false;   // a PopupMenu is open: its choice runs after it closes
    Control* focused = nullptr; // the control that last got the focus
    // Minimised by the program: window managers that take a window without a minimise button
    // for one that cannot be minimised are told it can, until it is normal again.
    bool minimisedByProgram = false;
    bool positioned = false;    // placed by its start-up position once
    bool iconGiven = false;     // the window has the design's icon (given when first shown)
    bool controlsBuilt = false; // the controls' widgets exist
    // The form this one is shown owned by (transient for, kept above, a dialog), while shown.
    Form* owner = nullptr;
    bool dialog = false; // made a dialog: it was shown with an owner
    // Where the client area was when the window was last minimised or hidden: where it comes
    // back when shown again.
    std::optional<platform::x11::Place> place;
    // Notes the place while the window is still mapped.
    void NotePlace();
    // The drawing of picture areas drawn on before their widgets were built, until then.
    std::map<const Control*, std::shared_ptr<qt::Surface>> unbuilt;
    std::shared_ptr<qt::Surface> TakeUnbuiltSurface(const Control& picture);

    std::vector<std::unique_ptr<MenuPeer>> menus;
    // Last, so that it goes first: its widgets' last events still find the whole peer.
    std::unique_ptr<FormWindow> window;

    // The live peers behind a form, a control and a menu (loading the form and building its
    // widgets first).
    static FormPeer& Of(Form& form);
    static Peer& Of(Control& control);
    static MenuPeer& Of(Menu& menu);
    // Builds the peer of a loaded form: its window and menus.
    static std::unique_ptr<FormPeer> Build(Form& form);
    int MenuBarHeight() const;
    // Makes the menu bar with the top-level menus' entries, once, and lays the window out on it.
    void RealiseMenuBar();
    void ApplyFlags();
    // The window to bring to the front when this form is asked to show: the innermost modal
    // form shown owned by it (through a chain of owned modal forms), or this form's own.
    QWidget* Front();
    // Gives the window the design's icon, once, before it is first mapped.
    void GiveIcon();
    // The design's buttons and border as the X window manager's decorations.
    void ApplyDecorations();
    // The window is normal again: the design's buttons and functions, as before the program
    // minimised it.
    void Unminimised();
    // The window manager asks to close the window (its close box, Alt+F4, a task bar).
    void CloseRequested();
    void FixSize(int clientWidth, int clientHeight);
    void Realise(Control& control);
    void BuildTabOrder();

    // The form's state shown, and what only the window knows (form_qt.cpp).
    void Changed(FormChange what) override;
    // Builds every control's widget, once, in the design's order, then the tab order.
    void BuildControls() override;
    void Present(Form* ownerForm) override;
    void ShowModeless() override;
    void ShowModal() override;
    bool InModal() override { return static_cast<bool>(modalLoop); }
    void Hide() override;
    bool Visible() override;
    int16_t WindowState() override;
    void SetWindowState(int16_t value) override;
    Geometry Measured() override;
    void Move(float left, float top) override;
    void Resize(float width, float height) override;
    int64_t Handle(bool make) override;
    Control* Focused() override;
    Menu* Popup(Menu& menu) override;
    void Foreground() override;
    Form* Owner() override { return owner; }
    SurfacePeer& Surface() override { return *surface; }
    SurfacePeer& UnbuiltSurface(Control& picture) override;
    bool Dead() override { return dead; }
    void Release(bool later) override;
};

// The height of a menu bar whose captions fit on one row, from the font's metrics.
int OneRowBarHeight(QMenuBar& bar);

} // namespace ui::qt
