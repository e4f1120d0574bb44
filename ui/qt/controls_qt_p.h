// How a control's state record shows on its widget: applied once when the peer builds the
// widget (peer_qt.cpp) and again on each change (controls_qt.cpp).
#pragma once

#include "ui/qt/peer_qt_p.h"

namespace ui::qt {

// The state's colours on the widget's palette (and a picture area's drawing).
void ApplyColors(Peer& peer);
// The state's place, in twips, as the widget's geometry in pixels.
void ApplyGeometry(Peer& peer);

} // namespace ui::qt
