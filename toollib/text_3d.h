// Three-dimensional text: one centred line drawn flat, raised or engraved on a drawing surface.
#pragma once

#include <cstdint>

#include "core/text.h"
#include "ui/draw_surface.h"

namespace toollib {

using core::Text;

class Text3DRoutines {
public:
    // Clears Ctl and draws Msg centred in it, into its persistent image. Mode3D 1 puts a copy in
    // the button-highlight colour one pixel up and left of the text (raised), 2 puts the copy at
    // the centred place and the text one pixel up and left (engraved), any other value draws the
    // text alone (flat). Ctl's ForeColor is the same afterwards.
    //   Area 3975 twips wide, text 2400 wide: cx = (3975 - 2400) \ 2 = 787; at 15 twips per
    //   pixel the mode 1 highlight copy and the mode 2 text start at 772.
    void PrintMsg3D(ui::DrawSurface& Ctl, const int32_t& Mode3D, const Text& Msg);
};

} // namespace toollib
