// The vocabulary of a window's design table: colours, fonts and the settings each control is
// declared with. Positions and sizes are twips (1/1440 inch); colours are 0x00BBGGRR or
// 0x80000000 + a system colour index.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/text.h"

namespace ui {

using core::Text;

// 0x00BBGGRR for a fixed colour, 0x80000000 + index for a system colour.
using Color = uint32_t;

// System colour indexes (add them to 0x80000000 with SystemColor).
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;

constexpr Color SystemColor(int index) {
    return 0x80000000u | static_cast<Color>(index);
}
constexpr Color RGB(int r, int g, int b) {
    return static_cast<Color>(r & 0xFF) | static_cast<Color>(g & 0xFF) << 8 |
           static_cast<Color>(b & 0xFF) << 16;
}

// Alignment of labels and text boxes.
inline constexpr int16_t vbLeftJustify = 0;
inline constexpr int16_t vbRightJustify = 1;
inline constexpr int16_t vbCenter = 2;

// Border styles of controls (0 none, 1 fixed single) and of forms.
inline constexpr int16_t vbBSNone = 0;
inline constexpr int16_t vbFixedSingle = 1;
inline constexpr int16_t vbSizable = 2;
inline constexpr int16_t vbFixedDialog = 3;

// Background of labels: transparent or opaque.
inline constexpr int16_t vbTransparent = 0;
inline constexpr int16_t vbOpaque = 1;

// Check box values.
inline constexpr int16_t vbUnchecked = 0;
inline constexpr int16_t vbChecked = 1;
inline constexpr int16_t vbGrayed = 2;

// Shift state bits of key and mouse events, and mouse buttons.
inline constexpr int16_t vbShiftMask = 1;
inline constexpr int16_t vbCtrlMask = 2;
inline constexpr int16_t vbAltMask = 4;
inline constexpr int16_t vbLeftButton = 1;
inline constexpr int16_t vbRightButton = 2;
inline constexpr int16_t vbMiddleButton = 4;

// Virtual-key codes that KeyDown reports (letters and digits are their ASCII capitals).
inline constexpr int16_t vbKeyBack = 8;
inline constexpr int16_t vbKeyTab = 9;
inline constexpr int16_t vbKeyReturn = 13;
inline constexpr int16_t vbKeyShift = 16;
inline constexpr int16_t vbKeyControl = 17;
inline constexpr int16_t vbKeyMenu = 18;
inline constexpr int16_t vbKeyEscape = 27;
inline constexpr int16_t vbKeySpace = 32;
inline constexpr int16_t vbKeyPageUp = 33;
inline constexpr int16_t vbKeyPageDown = 34;
inline constexpr int16_t vbKeyEnd = 35;
inline constexpr int16_t vbKeyHome = 36;
inline constexpr int16_t vbKeyLeft = 37;
inline constexpr int16_t vbKeyUp = 38;
inline constexpr int16_t vbKeyRight = 39;
inline constexpr int16_t vbKeyDown = 40;
inline constexpr int16_t vbKeyInsert = 45;
inline constexpr int16_t vbKeyDelete = 46;
inline constexpr int16_t vbKeyF1 = 112; // F2 ... F12 follow

// A font as the design names it; the toolkit maps the name to an installed Japanese font.
struct Font {
    core::Text Name = u"ＭＳ Ｐゴシック";
    float Size = 9.0f; // points, such as 14.25
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int16_t Charset = 128; // Shift-JIS
};

// How a control is declared: one row of the design table. Write the fields you need with
// designated initialisers, in this order (the compiler insists on it):
//   Caption, Text, Left, Top, Width, Height, Font, ForeColor, BackColor, Alignment,
//   BorderStyle, BackStyle, Enabled, Visible, Locked, MultiLine, ToolTipText, TabIndex,
//   TabStop, List, Value, Picture, Cp932Only
struct Design {
    core::Text Caption{}; // buttons, labels, frames, check boxes
    core::Text Text{};    // text boxes
    float Left = 0;       // twips, relative to the form's client area or the holding frame
    float Top = 0;
    float Width = 0;
    float Height = 0;
    std::optional<ui::Font> Font{};    // none: the form's font
    std::optional<Color> ForeColor{};  // none: the kind's usual colour
    std::optional<Color> BackColor{};  // none: the kind's usual colour
    int16_t Alignment = vbLeftJustify; // labels and text boxes
    int16_t BorderStyle = -1;          // -1: the kind's usual border (text boxes 1, others 0)
    int16_t BackStyle = vbOpaque;      // labels: vbTransparent paints only the text
    bool Enabled = true;
    bool Visible = true;
    bool Locked = false;    // text boxes: read-only
    bool MultiLine = false; // text boxes
    core::Text ToolTipText{};
    int16_t TabIndex = -1; // -1: declaration order
    bool TabStop = true;
    std::vector<core::Text> List{}; // drop-down lists and list boxes: the entries
    int16_t Value = 0;              // check boxes: 0, 1 or 2
    core::Text Picture{};           // images: a file or ":/resource" path
    // Single-line text boxes: whatever the user inserts (typing, an input method, a paste by
    // key or context menu, a drop) is refused whole, with a beep, when it holds a character
    // code page 932 lacks; such a character would become "?" in a file. Text set by code is
    // taken as it is.
    bool Cp932Only = false;
};

// Start-up position of a form.
inline constexpr int16_t vbStartUpManual = 0;
inline constexpr int16_t vbStartUpOwner = 1;
inline constexpr int16_t vbStartUpScreen = 2;

// How a form is declared. Fields in this order:
//   Caption, Left, Top, Width, Height, BorderStyle, ControlBox, MaxButton, MinButton,
//   StartUpPosition, Icon, Font, ForeColor, BackColor
// Width and Height are the client area (below the menu bar); the window manager adds its frame.
struct FormDesign {
    core::Text Caption{};
    float Left = 0;
    float Top = 0;
    float Width = 4800;
    float Height = 3600;
    int16_t BorderStyle = vbFixedSingle; // vbFixedSingle: not resizable
    bool ControlBox = true;              // false: no system menu and no close box
    bool MaxButton = false;
    bool MinButton = false;
    int16_t StartUpPosition = vbStartUpManual;
    core::Text Icon{}; // a file or ":/resource" path of the window's icon, also its Icon handle
    ui::Font Font{};
    Color ForeColor = SystemColor(COLOR_BTNTEXT);
    Color BackColor = SystemColor(COLOR_BTNFACE);
};

} // namespace ui
