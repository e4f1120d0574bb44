// Keyboard and input-method helpers: remapping the key codes of keys pressed with Ctrl alone,
// and fetching the reading (the kana as typed) of the conversion a control just committed.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class KeyInputRoutines {
public:
    // With ChangeShift exactly 2 (Ctrl alone) the key code through the fixed table (0 for a key
    // not in it); any other shift state leaves ChangeKey as it is.
    int16_t ChangeKeyCode(int16_t ChangeKey, int16_t ChangeShift);
    // The reading of the last committed conversion in a control with a native window handle
    // (a ui::Control, or anything else with hWnd()), or an empty text when there is none.
    template <class Control> Text ResultRead(Control& Txt) {
        return ResultReadOfWindow(static_cast<int64_t>(Txt.hWnd()));
    }
    // The same for a native window handle.
    Text ResultReadOfWindow(int64_t hWnd);
};

} // namespace toollib
