/*
 * Measures and cuts texts by Shift-JIS byte width, walking them one UTF-16 unit at a time and
 * looking each up in the code page 932 table. The cutting routines add widths until the running
 * count reaches the requested position, then cut on a whole character. The mid cut finds its start
 * this way, then reuses the left cut on the remaining tail.
 */
#include "toollib/byte_strings.h"

#include "core/cp932.h"
#include "core/errors.h"
#include "core/numbers.h"

namespace toollib {
namespace {

// A running byte count is a 16-bit integer: passing 32,767 is an overflow.
constexpr int kMaxCount = 32767;

class Widths {
public:
    Widths() : codes_(core::cp932::Codes()) {}
    int operator()(char16_t unit) const { return codes_[unit] > 0xFF ? 2 : 1; }

private:
    const uint16_t* codes_;
};

void AddWidth(int& count, int width) {
    count += width;
    if (count > kMaxCount) {
        throw core::RuntimeError(core::kOverflow);
    }
}

// The number of leading characters of `text` that ByteLeft takes for `pos` bytes (pos > 0).
size_t LeftCount(core::TextView text, int pos) {
    // For "A未B" and pos 2 the counts run 1, 3, so the scan stops after two characters. Stopping
    // there also means that widths beyond the cut cannot raise overflow.
    const Widths width;
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        AddWidth(count, width(text[i]));
        if (count >= pos) {
            return i + 1;
        }
    }
    return text.size();
}

} // namespace

int16_t ByteStringRoutines::ByteLen(const Text& StrData) {
    core::CheckTextLength(StrData);
    const Widths width;
    int count = 0;
    for (char16_t c : StrData) {
        count += width(c);
    }
    // The count only grows, so checking it once at the end finds every overflow.
    return core::CheckInt16(count);
}

Text ByteStringRoutines::ByteLeft(const Text& StrData, int16_t Pos) {
    if (Pos <= 0) {
        return Text();
    }
    core::CheckTextLength(StrData);
    return StrData.substr(0, LeftCount(StrData, Pos));
}

Text ByteStringRoutines::ByteRight(const Text& StrData, int16_t Pos) {
    if (Pos <= 0) {
        return Text();
    }
    core::CheckTextLength(StrData);
    const Widths width;
    int count = 0;
    // i stays one above the index being read, so the unsigned counter never has to pass below
    // zero.
    for (size_t i = StrData.size(); i > 0; --i) {
        AddWidth(count, width(StrData[i - 1]));
        if (count >= Pos) {
            return StrData.substr(i - 1);
        }
    }
    return StrData;
}

Text ByteStringRoutines::ByteMid(const Text& StrData, int16_t StartPos, int16_t ByteNum) {
    core::CheckTextLength(StrData);
    const Widths width;
    int count = 0;
    // Starting from the text's size makes a StartPos beyond the last byte yield an empty tail.
    size_t start = StrData.size();
    for (size_t i = 0; i < StrData.size(); ++i) {
        AddWidth(count, width(StrData[i]));
        if (count >= StartPos) {
            start = i;
            break;
        }
    }
    const core::TextView tail = core::TextView(StrData).substr(start);
    if (ByteNum <= 0) {
        return Text(tail);
    }
    return Text(tail.substr(0, LeftCount(tail, ByteNum)));
}

bool ByteStringRoutines::IsKanji(const Text& CheckChr) {
    if (CheckChr.empty()) {
        throw core::RuntimeError(core::kInvalidCall);
    }
    const int16_t code = core::cp932::SignedCodeOf(CheckChr.front());
    // Double-byte codes start at 0x8140, so as signed 16-bit values they turn negative; the test
    // must cover that side too.
    return code < 0 || code > 255;
}

} // namespace toollib
