// Window and control utilities: the close command, the mouse, topmost windows, list scroll
// ranges, twips and pixels, and the library's version notice.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace ui {
class Control;
class Form;
} // namespace ui

namespace toollib {

using core::Text;

class WindowRoutines {
public:
    // Greys the Close item of the window's system menu, which disables its close button.
    void EndButtonEnabled(ui::Form& Frm);
    // True: the pointer to the middle of the screen; false: out of the way, top right.
    void MouseEnabled(const bool& Flag);
    // Places the window after SetMode: -1 above all others, -2 back among them, 0 top, 1 bottom.
    void SetWindow(ui::Form& Frm, const int32_t& SetMode);
    // Lets a list box scroll sideways over BarSize pixels; other controls are left alone.
    void SetListBoxScrollBar(ui::Control& Lst, int16_t BarSize);
    // Twips to pixels by the horizontal factor, halves to even; overflow past 16 bits.
    int16_t TwipToPixel(int32_t TwipValue);
    int32_t PixelToTwip(int16_t PixelValue);
    // Shows the library's version.
    void Kespar();
};

} // namespace toollib
