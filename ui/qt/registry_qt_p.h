// The form registry: every form constructed and not yet destroyed, and the icon handles.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "ui/form.h"

namespace ui::qt {

// Every form constructed and not yet destroyed, in construction order.
std::vector<Form*>& AllForms();
bool AnyFormIsLoaded();
// The icon handle of an icon file (IconPath turns it back).
int64_t IconHandleOf(const QString& path);

} // namespace ui::qt
