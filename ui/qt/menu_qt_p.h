// The peer behind a menu or item: its QMenu and action, built from the menu's state record and
// told what changed.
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
};

} // namespace ui::qt
