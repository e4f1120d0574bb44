// What the form model needs no toolkit for: where a control sits, and the control array's
// subscript error. Forms, controls and menus themselves live with their widgets (ui/qt/).
#include "ui/form.h"
#include "core/errors.h"

namespace ui {

Parent::Parent(Form* f) : form(f), container(nullptr) {}

Parent::Parent(Control& c) : form(&c.Parent()), container(&c) {}

void RaiseSubscriptOutOfRange() {
    throw core::RuntimeError(core::kSubscriptOutOfRange);
}

} // namespace ui
