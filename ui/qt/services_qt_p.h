// The toolkit's own message boxes, beep and desktop, installed at its start.
#pragma once

#include "ui/services.h"

namespace ui::qt {

void InstallDefaultServices();
// The toolkit's own message boxes (QMessageBox with Japanese buttons), the default service.
MessageBoxService& ToolkitMessageBoxes();

} // namespace ui::qt
