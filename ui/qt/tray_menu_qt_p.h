// A form's tray menu (SetTrayMenu) as a menu of its own for trays that draw an icon's menu
// themselves.
#pragma once

#include "ui/form.h"
#include "ui/menu.h"

class QMenu;

namespace ui::qt {

// The form's tray menu for the desktop's tray: its entries follow the items' captions and
// states; nullptr when the form names none.
QMenu* TrayMenuFor(Form& form);
// The menu is going: no tray shows it any more.
void ForgetTrayMenu(const Menu& menu);

} // namespace ui::qt
