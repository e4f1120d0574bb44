// Menus of a form: top-level menus on the bar and their items. "&" marks the access key,
// a caption "-" makes a separator. A hidden top-level menu can still pop up (Form::PopupMenu).
// A menu's state record is the truth: it starts from the design row at every load, code reads
// and writes it, and the realisation (a peer, while the form has its widgets) is told what
// changed. Touching a menu of an unloaded form loads that form hidden first.
#pragma once

#include <functional>
#include <vector>

#include "core/text.h"

namespace ui {

class Form;

// Fields in this order: Caption, Visible, Enabled, Checked.
struct MenuDesign {
    core::Text Caption{};
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
};

// What code sets on a menu or item while its form is loaded.
struct MenuState {
    core::Text caption;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    bool checkable = false; // shows a tick: checked in the design, or set by code since
};

enum class MenuChange { Caption, Visible, Enabled, Checked };

// The realisation of one menu or item, told when a property of its state changed.
class MenuPeer {
public:
    MenuPeer() = default;
    MenuPeer(const MenuPeer&) = delete;
    MenuPeer& operator=(const MenuPeer&) = delete;
    virtual ~MenuPeer() = default;
    virtual void Changed(MenuChange what) = 0;
};

class Menu {
public:
    // A menu on the form's menu bar (pass `this`).
    Menu(Form* form, const MenuDesign& design);
    // An item of a menu declared before it.
    Menu(Menu& parent, const MenuDesign& design);
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    ~Menu();

    // Runs when the item is chosen (after its menu has closed).
    std::function<void()> Click;

    core::Text Caption();
    void SetCaption(const core::Text& value);
    bool Visible();
    void SetVisible(bool value);
    bool Enabled();
    void SetEnabled(bool value);
    bool Checked();
    void SetChecked(bool value);

    ui::Form& Parent() const { return *form_; }
    Menu* ParentMenu() const { return parent_; }
    const MenuDesign& DesignRow() const { return design_; }
    const std::vector<Menu*>& Items() const { return items_; }
    // An item captioned "-" in the design: a separator, whose caption stays "-".
    bool IsSeparator() const;

    // For the realisation: the state it shows, and its peer (nullptr while the form has no
    // widgets).
    const MenuState& State() const { return state_; }
    MenuPeer* Peer() const { return peer_; }
    void SetPeer(MenuPeer* peer) { peer_ = peer; }
    // The user's choice of a ticked item toggled its tick, as the realisation shows it.
    void Toggled(bool checked) { state_.checked = checked; }

private:
    friend class Form;
    // The state of a fresh load: the design row's values, for this menu and its items.
    void ResetState();
    // Loads the form when needed.
    void Touch();
    void Change(MenuChange what);
    Form* form_;
    Menu* parent_;
    MenuDesign design_;
    std::vector<Menu*> items_;
    MenuState state_;
    MenuPeer* peer_ = nullptr;
};

// Names the menu a form pops up from its tray icon (a hidden top-level menu), so that trays
// which draw an icon's menu themselves show the same items, captions, access keys and states.
// An item chosen there runs its Click from the event loop, as one chosen from the pop-up does.
void SetTrayMenu(Form& form, Menu& menu);

} // namespace ui
