/*
 * Draws a line of text centred on a surface, with an optional highlight copy one pixel away that
 * gives it depth. The copy is printed first and the text last in the surface's own colour, so the
 * text lies on top where they overlap. Which of the two is shifted up and left decides between
 * raised and engraved.
 */
#include "toollib/text_3d.h"

#include "core/numbers.h"
#include "ui/services.h"

namespace toollib {

namespace {
constexpr ui::Color kHighlight = ui::SystemColor(ui::COLOR_BTNHIGHLIGHT);
} // namespace

void Text3DRoutines::PrintMsg3D(ui::DrawSurface& Ctl, const int32_t& Mode3D, const Text& Msg) {
    const double px = ui::Screen::TwipsPerPixelX();
    const double py = ui::Screen::TwipsPerPixelY();
    // Worked out afresh each time, the area's size read before the text's.
    auto cx = [&] {
        const double area = Ctl.ScaleWidth();
        const double text = Ctl.TextWidth(Msg);
        return static_cast<double>(core::IntDiv(area - text, 2));
    };
    auto cy = [&] {
        const double area = Ctl.ScaleHeight();
        const double text = Ctl.TextHeight(Msg);
        return static_cast<double>(core::IntDiv(area - text, 2));
    };

    // Read before the highlight colour replaces it, and put back for the final print.
    const ui::Color saved = Ctl.ForeColor();
    Ctl.Cls();
    Ctl.SetAutoRedraw(true);
    switch (Mode3D) {
    case 1:
        Ctl.SetCurrentX(static_cast<float>(cx() - px));
        Ctl.SetCurrentY(static_cast<float>(cy() - py));
        Ctl.SetForeColor(kHighlight);
        Ctl.Print(Msg);
        // Set anew for the text itself, since the position still belongs to the highlight copy.
        Ctl.SetCurrentX(static_cast<float>(cx()));
        Ctl.SetCurrentY(static_cast<float>(cy()));
        break;
    case 2:
        Ctl.SetCurrentX(static_cast<float>(cx()));
        Ctl.SetCurrentY(static_cast<float>(cy()));
        Ctl.SetForeColor(kHighlight);
        Ctl.Print(Msg);
        Ctl.SetCurrentX(static_cast<float>(cx() - px));
        Ctl.SetCurrentY(static_cast<float>(cy() - py));
        break;
    default:
        Ctl.SetCurrentX(static_cast<float>(cx()));
        Ctl.SetCurrentY(static_cast<float>(cy()));
        break;
    }
    // Every mode ends here: the switch has left the position where the text belongs.
    Ctl.SetForeColor(saved);
    Ctl.Print(Msg);
}

} // namespace toollib
