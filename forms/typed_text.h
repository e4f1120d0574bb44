// The text of the key stroke or input-method commit being delivered right now. A KeyPress
// handler sees the character only as its code page 932 code, where every character the code
// page lacks reads as "?"; this tells such a character from a typed "?".
#pragma once

#include "core/text.h"

namespace forms {

// Starts watching (once; cheap). Call before the first key stroke that matters.
void WatchTypedText();

// The text of the key or input-method event now being delivered, or empty outside one.
core::Text TypedText();

// True when every character of the text has a code of its own in code page 932.
bool HeldByCodePage(const core::Text& text);

} // namespace forms
