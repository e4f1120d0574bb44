// Menus: the state record, its rules and the order of a change (the record first, then the
// realisation).
#include "ui/menu.h"

#include "ui/form.h"
#include "ui/peer.h"

namespace ui {

// Keeps each menu's state record and passes changes to its peer. The constructors enter the menu
// in its form's or parent's list. Properties call Touch first, since a load it starts resets the
// record and would overwrite an earlier write.
Menu::Menu(Form* form, const MenuDesign& design) : form_(form), parent_(nullptr), design_(design) {
    form_->menus_.push_back(this);
    ResetState();
}

Menu::Menu(Menu& parent, const MenuDesign& design)
    : form_(parent.form_), parent_(&parent), design_(design) {
    parent.items_.push_back(this);
    ResetState();
}

Menu::~Menu() {
    if (form_->trayMenu_ == this) {
        form_->trayMenu_ = nullptr;
    }
    CurrentRealisation().MenuGoing(*this);
    if (peer_ != nullptr) {
        // Clears the peers of all the form's menus at once, so the destructors that follow skip
        // this step.
        form_->Release(false);
    }
}

void SetTrayMenu(Form& form, Menu& menu) {
    form.trayMenu_ = &menu;
}

bool Menu::IsSeparator() const {
    // Goes by the design's caption, so setting "-" from code makes no separator.
    return design_.Caption == u"-" && parent_ != nullptr && items_.empty();
}

void Menu::ResetState() {
    state_ = MenuState{.caption = design_.Caption,
                       .visible = design_.Visible,
                       .enabled = design_.Enabled,
                       .checked = design_.Checked,
                       .checkable = design_.Checked};
    for (Menu* item : items_) {
        item->ResetState();
    }
}

void Menu::Touch() {
    form_->Touch();
}

void Menu::Change(MenuChange what) {
    // Without a peer the change stays in the record, where a peer built later can read it.
    if (peer_ != nullptr) {
        peer_->Changed(what);
    }
}

core::Text Menu::Caption() {
    Touch();
    // A separator carries no text of its own.
    return IsSeparator() ? core::Text(u"-") : state_.caption;
}
void Menu::SetCaption(const core::Text& value) {
    Touch();
    state_.caption = value;
    Change(MenuChange::Caption);
}
bool Menu::Visible() {
    Touch();
    return state_.visible;
}
void Menu::SetVisible(bool value) {
    Touch();
    state_.visible = value;
    Change(MenuChange::Visible);
}
bool Menu::Enabled() {
    Touch();
    return state_.enabled;
}
void Menu::SetEnabled(bool value) {
    Touch();
    state_.enabled = value;
    Change(MenuChange::Enabled);
}
bool Menu::Checked() {
    Touch();
    return state_.checked;
}
void Menu::SetChecked(bool value) {
    Touch();
    state_.checked = value;
    // Holds even when the value is false, and lasts until the next load resets it.
    state_.checkable = true;
    Change(MenuChange::Checked);
}

} // namespace ui
