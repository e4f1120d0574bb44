#include "toollib/search_replace.h"

namespace toollib {

Text SearchReplaceRoutines::RePlase(const Text& TargetStr, const Text&, const Text&,
                                    const int16_t&) {
    return TargetStr;
}

int16_t SearchReplaceRoutines::InStrChar(const Text&, const Text&) {
    return 0;
}

int16_t SearchReplaceRoutines::SearchCtrlCode(const Text&) {
    return 0;
}

Text SearchReplaceRoutines::StripTerminator(Text StrString) {
    return StrString;
}

} // namespace toollib
