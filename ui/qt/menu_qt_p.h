// The peer behind a menu or item: its QMenu and action, built from the menu's state record and
// told what changed; and a form's tray menu as a menu of its own (tray_menu_qt.cpp).
#pragma once

#include "ui/form.h"
#include "ui/menu.h"

class QAction;
class QMenu;

namespace ui::qt {

class FormPeer;

class MenuPeer final : public ui::MenuPeer {
public:
    MenuPeer(Menu& item, FormPeer& form);
    // Realises the menu and its items under `parent` (nullptr: the form's menu bar), from
    // their state records.
    static void Build(Menu& menu, FormPeer& form, QMenu* parent);
    void Changed(MenuChange what) override;
    Menu& menuItem;
    FormPeer& formPeer;
    QMenu* menu = nullptr;     // a menu with items (top-level menus always)
    QAction* action = nullptr; // the entry of this menu or item in its parent

    // The tray menu of a form (SetTrayMenu) as a menu of its own for the desktop's tray: its
    // entries follow the items' captions and states; nullptr when the form names none.
    // (tray_menu_qt.cpp)
    static QMenu* TrayMenuFor(Form& form);
    // The menu is going: no tray shows it any more.
    static void ForgetTrayMenu(const Menu& menu);
};

} // namespace ui::qt
