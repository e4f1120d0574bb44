// Menus on Qt: a top-level menu is a QMenu on the form's menu bar, an item an action in its
// menu; both are built with their form's widgets and go with them. The bar itself is made when
// the window is first shown and takes the top-level menus' actions then.
#include <QAction>
#include <QMenu>

#include "core/errors.h"
#include "ui/menu.h"
#include "ui/qt/toolkit_p.h"

namespace ui {

namespace qt {

void MenuPeer::Build(Menu& menu, FormPeer& form, QMenu* parent) {
    auto mp = std::make_unique<MenuPeer>();
    const MenuDesign& d = menu.DesignRow();
    const QString caption = ToQString(d.Caption);
    Menu* item = &menu;
    FormPeer* owner = &form;
    auto connectClick = [owner, item](QAction* entry) {
        QObject::connect(entry, &QAction::triggered, owner->window.get(), [owner, item] {
            if (owner->popupActive || owner->dead) {
                return; // a pop-up's choice runs once the pop-up has closed
            }
            Dispatch(&owner->form, [item] {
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
    } else if (d.Caption == u"-" && parent != nullptr) {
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
    mp->action->setVisible(d.Visible);
    mp->action->setEnabled(d.Enabled);
    if (d.Checked) {
        mp->action->setCheckable(true);
        mp->action->setChecked(true);
    }
    menu.peer_ = mp.get();
    QMenu* own = mp->menu;
    form.menus.push_back(std::move(mp));
    for (Menu* sub : menu.Items()) {
        Build(*sub, form, own);
    }
}

} // namespace qt

Menu::Menu(Form* form, const MenuDesign& design) : form_(form), parent_(nullptr), design_(design) {
    form_->menus_.push_back(this);
}

Menu::Menu(Menu& parent, const MenuDesign& design)
    : form_(parent.form_), parent_(&parent), design_(design) {
    parent.items_.push_back(this);
}

qt::MenuPeer& Menu::Realised() {
    if (peer_ == nullptr) {
        form_->Realised();
    }
    if (peer_ == nullptr) {
        throw core::RuntimeError(core::kInvalidCall);
    }
    return *peer_;
}

Menu::~Menu() {
    qt::MenuPeer::ForgetTrayMenu(*this);
    if (peer_ != nullptr) {
        qt::FormPeer::Release(*form_, false);
    }
}

core::Text Menu::Caption() {
    const QAction* action = Realised().action;
    // A separator's action carries no text of its own.
    return action->isSeparator() ? core::Text(u"-") : action->text().toStdU16String();
}
void Menu::SetCaption(const core::Text& value) {
    Realised().action->setText(qt::ToQString(value));
}
bool Menu::Visible() {
    return Realised().action->isVisible();
}
void Menu::SetVisible(bool value) {
    qt::MenuPeer& mp = Realised();
    mp.action->setVisible(value);
    if (parent_ == nullptr && form_->peer_ != nullptr) {
        // The bar shows while any top-level menu does; the client area keeps its size.
        qt::FormPeer& p = *form_->peer_;
        p.FixSize(p.client->width(), p.client->height());
    }
}
bool Menu::Enabled() {
    return Realised().action->isEnabled();
}
void Menu::SetEnabled(bool value) {
    Realised().action->setEnabled(value);
}
bool Menu::Checked() {
    return Realised().action->isChecked();
}
void Menu::SetChecked(bool value) {
    QAction* a = Realised().action;
    a->setCheckable(true);
    a->setChecked(value);
}

} // namespace ui
