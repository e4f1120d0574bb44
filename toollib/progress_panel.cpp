/*
 * Draws progress bars, raised panels and etched lines straight onto the surface it is given. The
 * routines share no variables, but the settings they make on the surface, such as its scale, draw
 * mode and border, stay in force after the call. ProgressBar and Panel clear the old picture and
 * end by running waiting events; DrawLine3D only adds to what is there.
 */
#include "toollib/progress_panel.h"

#include <cmath>

#include "core/numbers.h"
#include "ui/services.h"

namespace toollib {

namespace {
constexpr ui::Color kShadow = ui::SystemColor(ui::COLOR_BTNSHADOW);
constexpr ui::Color kHighlight = ui::SystemColor(ui::COLOR_BTNHIGHLIGHT);
constexpr ui::Color kDarkShadow = ui::SystemColor(ui::COLOR_3DDKSHADOW);
} // namespace

void ProgressPanelRoutines::ProgressBar(ui::DrawSurface& Pic, int32_t MaxValue, int32_t Value,
                                        const Text& ShowMsg) {
    const bool hasScale = MaxValue > 0;
    // Without a usable maximum the value is forced to 0, and the later steps skip the scale, the
    // division and the box.
    if (Value < 0 || !hasScale) {
        Value = 0;
    } else if (Value > MaxValue) {
        Value = MaxValue;
    }
    Pic.Cls();
    Pic.SetAutoRedraw(true);
    // One horizontal unit now equals one step of Value, so Value itself serves as the right edge
    // of the box. It must precede the caption's placing, which measures in these units.
    if (hasScale) {
        Pic.SetScaleWidth(static_cast<float>(MaxValue));
    }
    Text caption = ShowMsg;
    if (caption.empty()) {
        const double share =
            hasScale ? static_cast<double>(Value) / static_cast<double>(MaxValue) : 0.0;
        caption = core::NumberText(static_cast<long long>(std::floor(share * 100))) + u"%";
    }
    // On a white ground the caption keeps its colour, and the box drawn over it in the same colour
    // turns the covered letters white. The caption therefore has to be printed before the box.
    Pic.SetDrawMode(ui::vbNotXorPen);
    // Without a scale of its own the caption is centred in the area as it stands.
    const double half = hasScale ? MaxValue / 2.0 : Pic.ScaleWidth() / 2.0;
    Pic.SetCurrentX(static_cast<float>(half - Pic.TextWidth(caption) / 2.0));
    const double height = Pic.ScaleHeight();
    Pic.SetCurrentY(static_cast<float>((height - Pic.TextHeight(caption)) / 2.0));
    Pic.Print(caption);
    if (hasScale) {
        const float bottom = Pic.ScaleHeight();
        const ui::Color color = Pic.ForeColor();
        Pic.Box(0, 0, static_cast<float>(Value), bottom, color, true);
    }
    // Handlers of waiting events run before the call returns, so a caller must expect its own
    // state to change here.
    ui::DoEvents();
}

void ProgressPanelRoutines::Panel(ui::DrawSurface& Pic, const int32_t& Mode3D) {
    Pic.SetAutoRedraw(true);
    Pic.Cls();
    switch (Mode3D) {
    case 1: {
        // The four lines below stand in for the border in this mode. Their order decides which
        // colour the shared corners keep.
        Pic.SetBorderStyle(0);
        // Width and Height are read afresh for every coordinate, in the order written.
        auto w = [&] { return Pic.Width() - 8; };
        auto h = [&] { return Pic.Height() - 8; };
        {
            const float x2 = w();
            Pic.Line(0, 0, x2, 0, kHighlight);
        }
        {
            const float x1 = w();
            const float x2 = w();
            const float y2 = h();
            Pic.Line(x1, 0, x2, y2, kDarkShadow);
        }
        {
            const float y1 = h();
            const float x2 = w();
            const float y2 = h();
            Pic.Line(0, y1, x2, y2, kDarkShadow);
        }
        {
            const float y2 = h();
            Pic.Line(0, 0, 0, y2, kHighlight);
        }
        break;
    }
    case 2:
        Pic.SetBorderStyle(1);
        break;
    default:
        Pic.SetBorderStyle(0);
        break;
    }
    ui::DoEvents();
}

void ProgressPanelRoutines::DrawLine3D(ui::DrawSurface& Frm, const int32_t& StartX,
                                       const int32_t& StartY, const int32_t& EndX,
                                       const int32_t& EndY) {
    // Both lower ends are worked out and checked before anything is drawn, and in 64 bits so that
    // adding 20 cannot overflow. A line at height 100 gets its highlight at 120.
    const int32_t lowStart = core::CheckInt32(static_cast<int64_t>(StartY) + 20);
    const int32_t lowEnd = core::CheckInt32(static_cast<int64_t>(EndY) + 20);
    Frm.SetAutoRedraw(true);
    Frm.Line(static_cast<float>(StartX), static_cast<float>(StartY), static_cast<float>(EndX),
             static_cast<float>(EndY), kShadow);
    Frm.Line(static_cast<float>(StartX), static_cast<float>(lowStart), static_cast<float>(EndX),
             static_cast<float>(lowEnd), kHighlight);
}

} // namespace toollib
