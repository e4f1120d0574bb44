/*
 * Centres windows, etches a menu line and selects text by setting properties on the object passed
 * in; no state is kept here.
 */
#include "toollib/form_helpers.h"

#include "core/numbers.h"
#include "ui/services.h"

namespace toollib {

void FormHelperRoutines::CenterForm(ui::Form& Frm) {
    Frm.SetTop((ui::Screen::Height() - Frm.Height()) / 2);
    Frm.SetLeft((ui::Screen::Width() - Frm.Width()) / 2);
    ui::DoEvents();
}

void FormHelperRoutines::DrawMenuUnderLine(ui::DrawSurface& Frm) {
    // Set before the lines, so that both land in the persistent image.
    Frm.SetAutoRedraw(true);
    Frm.Line(0, 0, ui::Screen::Width(), 0, ui::SystemColor(ui::COLOR_BTNSHADOW));
    Frm.Line(0, 10, ui::Screen::Width(), 10, ui::SystemColor(ui::COLOR_BTNHIGHLIGHT));
}

void FormHelperRoutines::SelAllText(ui::TextBox& Ctl) {
    Ctl.SetSelStart(0);
    Ctl.SetSelLength(core::CheckInt16(static_cast<int64_t>(Ctl.Text().size())));
}

} // namespace toollib
