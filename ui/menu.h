// Menus of a form: top-level menus on the bar and their items. "&" marks the access key,
// a caption "-" makes a separator. A hidden top-level menu can still pop up (Form::PopupMenu).
#pragma once

#include <functional>
#include <vector>

#include "core/text.h"

namespace ui {

class Form;
namespace qt {
class MenuPeer;
class FormPeer;
} // namespace qt

// Fields in this order: Caption, Visible, Enabled, Checked.
struct MenuDesign {
    core::Text Caption{};
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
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

private:
    friend class Form;
    friend class qt::MenuPeer;
    friend class qt::FormPeer;
    qt::MenuPeer& Realised();
    Form* form_;
    Menu* parent_;
    MenuDesign design_;
    std::vector<Menu*> items_;
    qt::MenuPeer* peer_ = nullptr;
};

// Names the menu a form pops up from its tray icon (a hidden top-level menu), so that trays
// which draw an icon's menu themselves show the same items, captions, access keys and states.
// An item chosen there runs its Click from the event loop, as one chosen from the pop-up does.
void SetTrayMenu(Form& form, Menu& menu);

} // namespace ui
