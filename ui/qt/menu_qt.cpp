// Menus on Qt: a top-level menu is a QMenu on the form's menu bar, an item an action in its
// menu; both are built from the menus' state records with their form's widgets and go with
// them. The bar itself is made when the window is first shown and takes the top-level menus'
// actions then.
#include "ui/qt/menu_qt_p.h"

#include <QAction>
#include <QMenu>

#include "ui/menu.h"
#include "ui/qt/convert_qt_p.h"
#include "ui/qt/form_qt_p.h"
#include "ui/qt/peer_qt_p.h"

namespace ui {

namespace qt {

MenuPeer::MenuPeer(Menu& item, FormPeer& form) : menuItem(item), formPeer(form) {}

void MenuPeer::Build(Menu& menu, FormPeer& form, QMenu* parent) {
    auto mp = std::make_unique<MenuPeer>(menu, form);
    const MenuState& state = menu.State();
    const QString caption = ToQString(state.caption);
    Menu* item = &menu;
    FormPeer* owner = &form;
    auto connectClick = [owner, item](QAction* entry) {
        QObject::connect(entry, &QAction::triggered, owner->window.get(), [owner, item] {
            if (owner->popupActive || owner->dead) {
                return; // a pop-up's choice runs once the pop-up has closed
            }
            Dispatch([item] {
                if (item->Click) {
                    item->Click();
                }
            });
        });
    };
    if (!menu.Items().empty()) {
        mp->menu =
            parent == nullptr ? new QMenu(caption, form.window.get()) : parent->addMenu(caption);
        mp->action = mp->menu->menuAction();
    } else if (menu.IsSeparator()) {
        mp->action = parent->addSeparator();
    } else if (parent != nullptr) {
        mp->action = parent->addAction(caption);
        connectClick(mp->action);
    } else {
        // An entry on the bar itself, which takes it when it is made (FormPeer::RealiseMenuBar).
        mp->action = new QAction(caption, form.window.get());
        connectClick(mp->action);
    }
    mp->action->setData(QVariant::fromValue(static_cast<void*>(item)));
    mp->action->setVisible(state.visible);
    mp->action->setEnabled(state.enabled);
    if (state.checkable) {
        mp->action->setCheckable(true);
        mp->action->setChecked(state.checked);
    }
    QObject::connect(mp->action, &QAction::toggled, form.window.get(),
                     [item](bool checked) { item->Toggled(checked); });
    menu.SetPeer(mp.get());
    QMenu* own = mp->menu;
    form.menus.push_back(std::move(mp));
    for (Menu* sub : menu.Items()) {
        Build(*sub, form, own);
    }
}

void MenuPeer::Changed(MenuChange what) {
    const MenuState& state = menuItem.State();
    switch (what) {
    case MenuChange::Caption:
        action->setText(ToQString(state.caption));
        break;
    case MenuChange::Visible:
        action->setVisible(state.visible);
        if (menuItem.ParentMenu() == nullptr) {
            // The bar shows while any top-level menu does; the client area keeps its size.
            formPeer.FixSize(formPeer.client->width(), formPeer.client->height());
        }
        break;
    case MenuChange::Enabled:
        action->setEnabled(state.enabled);
        break;
    case MenuChange::Checked:
        action->setCheckable(true);
        action->setChecked(state.checked);
        break;
    }
}

} // namespace qt

} // namespace ui
