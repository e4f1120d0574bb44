#include "toollib/byte_strings.h"

namespace toollib {

int16_t ByteStringRoutines::ByteLen(const Text&) {
    return 0;
}

Text ByteStringRoutines::ByteLeft(const Text&, int16_t) {
    return {};
}

Text ByteStringRoutines::ByteRight(const Text&, int16_t) {
    return {};
}

Text ByteStringRoutines::ByteMid(const Text&, int16_t, int16_t) {
    return {};
}

bool ByteStringRoutines::IsKanji(const Text&) {
    return false;
}

} // namespace toollib
