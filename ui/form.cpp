// The bookkeeping of forms, controls and menus that needs no toolkit: who belongs to whom.
#include "ui/form.h"
#include "core/errors.h"

namespace ui {

Parent::Parent(Form* f) : form(f), container(nullptr) {}

Parent::Parent(Control& c) : form(&c.Parent()), container(&c) {}

Control::Control(ControlKind kind, ui::Parent parent, const ui::Design& design)
    : kind_(kind), form_(parent.form), container_(parent.container), design_(design) {
    form_->controls_.push_back(this);
}

Control::Control(ControlKind kind, ControlArrayEvents& array, int16_t index, ui::Parent parent,
                 const ui::Design& design)
    : kind_(kind), form_(parent.form), container_(parent.container), design_(design),
      array_(&array), index_(index) {
    form_->controls_.push_back(this);
}

void RaiseSubscriptOutOfRange() {
    throw core::RuntimeError(core::kSubscriptOutOfRange);
}

Menu::Menu(Form* form, const MenuDesign& design) : form_(form), parent_(nullptr), design_(design) {
    form_->menus_.push_back(this);
}

Menu::Menu(Menu& parent, const MenuDesign& design)
    : form_(parent.form_), parent_(&parent), design_(design) {
    parent.items_.push_back(this);
}

} // namespace ui
