// Form placement, the etched line under a menu bar, and selecting a text box's whole text.
#pragma once

#include <cstdint>

#include "core/text.h"
#include "ui/controls.h"
#include "ui/draw_surface.h"
#include "ui/form.h"

namespace toollib {

using core::Text;

class FormHelperRoutines {
public:
    // Puts the window in the middle of the whole screen (top first, then left; ordinary
    // division, the window system rounds to pixels) and lets waiting events run.
    void CenterForm(ui::Form& Frm);
    // Draws the etched line under the menu bar into the window's persistent image: a shadow
    // line on the client area's top row and a highlight line 10 twips below, both as long as
    // the screen is wide.
    void DrawMenuUnderLine(ui::DrawSurface& Frm);
    // Selects the box's whole text (in characters; a double-byte character counts one).
    void SelAllText(ui::TextBox& Ctl);
};

} // namespace toollib
