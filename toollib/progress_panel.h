// Progress bars, panels and three-dimensional lines drawn into picture areas. What they draw
// stays in the target's persistent image.
#pragma once

#include <cstdint>

#include "core/text.h"
#include "ui/draw_surface.h"

namespace toollib {

using core::Text;

class ProgressPanelRoutines {
public:
    // Turns Pic into a bar over the share Value / MaxValue of its width (Value clamped to 0 ..
    // MaxValue) with ShowMsg, or the whole percentage, centred; the bar is drawn in the not-xor
    // mode so the covered letters stay readable. Pic keeps ScaleWidth = MaxValue and DrawMode
    // 10. Lets waiting events run. 29 of 100 shows 28% (the division comes first).
    // A MaxValue of 0 or less draws an empty bar with "0%" (or ShowMsg) and raises nothing.
    void ProgressBar(ui::DrawSurface& Pic, int32_t MaxValue, int32_t Value,
                     const Text& ShowMsg = Text());
    // Mode3D 1: a raised frame (light top and left, dark right and bottom, at Width - 8 and
    // Height - 8) without border; 2: a single border; any other value: no border. Lets
    // waiting events run.
    void Panel(ui::DrawSurface& Pic, const int32_t& Mode3D);
    // An etched line: shadow from (StartX, StartY) to (EndX, EndY), highlight 20 units lower.
    void DrawLine3D(ui::DrawSurface& Frm, const int32_t& StartX, const int32_t& StartY,
                    const int32_t& EndX, const int32_t& EndY);
};

} // namespace toollib
