#include "core/cp932.h"

#include <iconv.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>

namespace core::cp932 {
namespace {

struct Converter {
    iconv_t cd;
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

// One unit converted alone: its code, and whether the code page holds it (a unit it lacks
// gets '?', one byte).
struct Entry {
    uint16_t code = '?';
    bool held = false;
};

Entry ConvertUnit(Converter& conv, uint32_t u) {
    Entry e;
    if (!conv.Ok() || (u >= 0xD800 && u <= 0xDFFF)) {
        return e;
    }
    char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    char out[8];
    char* inp = in;
    char* outp = out;
    size_t inLeft = 2;
    size_t outLeft = sizeof out;
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(conv.cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1)) {
        const size_t n = sizeof out - outLeft;
        if (n == 1) {
            e.code = static_cast<unsigned char>(out[0]);
            e.held = true;
        } else if (n == 2) {
            e.code = static_cast<uint16_t>((static_cast<unsigned char>(out[0]) << 8) |
                                           static_cast<unsigned char>(out[1]));
            e.held = true;
        }
    }
    return e;
}

// Units are converted one by one as they are first met: converting all 65,536 costs some
// milliseconds, which a program that only writes a few texts (the tray tip at start-up, say)
// should not pay. A word per unit: 0 not converted yet, else kKnown, kHeld and the code. The
// array is zero-initialised static storage, so only the pages of units met become resident.
constexpr uint32_t kKnown = 1U << 31;
constexpr uint32_t kHeld = 1U << 16;
std::atomic<uint32_t> converted[65536];

uint32_t Lookup(char16_t unit) {
    uint32_t v = converted[unit].load(std::memory_order_relaxed);
    if (v == 0) {
        thread_local Converter conv("CP932", "UTF-16LE");
        const Entry e = ConvertUnit(conv, unit);
        v = kKnown | (e.held ? kHeld : 0) | e.code;
        converted[unit].store(v, std::memory_order_relaxed);
    }
    return v;
}

// The whole table, for loops over long texts that look up every unit; built on first use.
const std::array<uint16_t, 65536>& Table() {
    static std::unique_ptr<std::array<uint16_t, 65536>> table;
    static std::once_flag once;
    std::call_once(once, [] {
        auto t = std::make_unique<std::array<uint16_t, 65536>>();
        Converter conv("CP932", "UTF-16LE");
        for (uint32_t u = 0; u < 65536; ++u) {
            (*t)[u] = ConvertUnit(conv, u).code;
        }
        table = std::move(t);
    });
    return *table;
}

} // namespace

uint16_t CodeOf(char16_t unit) {
    return static_cast<uint16_t>(Lookup(unit) & 0xFFFF);
}

const uint16_t* Codes() {
    return Table().data();
}

bool Holds(char16_t unit) {
    return (Lookup(unit) & kHeld) != 0;
}

std::string Encode(TextView text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t u : text) {
        const auto code = static_cast<uint16_t>(Lookup(u) & 0xFFFF);
        if (code > 0xFF) {
            out.push_back(static_cast<char>(code >> 8));
        }
        out.push_back(static_cast<char>(code & 0xFF));
    }
    return out;
}

Text Decode(std::string_view bytes) {
    Text out;
    if (bytes.empty()) {
        return out;
    }
    out.reserve(bytes.size());
    // Plain ASCII needs no converter; day files are often mostly Japanese, so go through iconv
    // for the rest and turn every byte it refuses into the mark, one byte at a time.
    thread_local Converter conv("UTF-16LE", "CP932");
    if (!conv.Ok()) {
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            out.push_back(b < 0x80 ? static_cast<char16_t>(b) : kInvalidByteMark);
        }
        return out;
    }
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    char* inp = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outp = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(conv.cd, &inp, &inLeft, &outp, &outLeft);
        const int err = errno;
        const size_t produced = sizeof buffer - outLeft;
        for (size_t i = 0; i + 1 < produced; i += 2) {
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buffer[i]) |
                                                (static_cast<unsigned char>(buffer[i + 1]) << 8)));
        }
        if (r == static_cast<size_t>(-1)) {
            if (err == E2BIG) {
                continue;
            }
            // EILSEQ: a byte that starts no character; EINVAL: a lead byte cut off at the end.
            out.push_back(kInvalidByteMark);
            ++inp;
            --inLeft;
            iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

char16_t FoldCase(char16_t unit) {
    if ((unit >= u'a' && unit <= u'z') || (unit >= u'ａ' && unit <= u'ｚ') ||
        (unit >= u'\u03B1' && unit <= u'\u03C9' && unit != u'\u03C2') ||
        (unit >= u'\u0430' && unit <= u'\u044F')) {
        return static_cast<char16_t>(unit - 0x20);
    }
    if (unit == u'\u0451') {
        return u'\u0401';
    }
    if (unit >= u'\u2170' && unit <= u'\u2179') {
        return static_cast<char16_t>(unit - 0x10);
    }
    return unit;
}

std::vector<Text> DecodeNulList(const char* list) {
    std::vector<Text> entries;
    for (const char* p = list; p != nullptr && *p != '\0';) {
        const std::string_view entry(p);
        entries.push_back(Decode(entry));
        p += entry.size() + 1;
    }
    return entries;
}

} // namespace core::cp932
