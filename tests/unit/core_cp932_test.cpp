#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <vector>

#include "core/cp932.h"

namespace {

using core::Text;

// The C library's converter, which the tables are written from, at the time the test runs.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Ok()) {
            iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts from the initial state; false when the input is refused at its start.
    bool Convert(std::string in, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[16];
        char* inp = in.data();
        char* outp = buffer;
        size_t inLeft = in.size();
        size_t outLeft = sizeof buffer;
        const bool ok = iconv(cd_, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1);
        out.assign(buffer, sizeof buffer - outLeft);
        return ok;
    }
    // The reader's steps on the converter: what it takes is kept, each byte it refuses where
    // a character should start becomes one mark, and it goes on at the next byte.
    Text Decode(const std::string& bytes) {
        Text out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string in = bytes;
        char* inp = in.data();
        size_t inLeft = in.size();
        while (inLeft > 0) {
            char buffer[64];
            char* outp = buffer;
            size_t outLeft = sizeof buffer;
            const size_t r = iconv(cd_, &inp, &inLeft, &outp, &outLeft);
            const int err = errno;
            for (char* p = buffer; p + 1 < outp; p += 2) {
                out.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                                    (static_cast<unsigned char>(p[1]) << 8)));
            }
            if (r == static_cast<size_t>(-1) && err != E2BIG) {
                out.push_back(core::cp932::kInvalidByteMark);
                ++inp;
                --inLeft;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    }

private:
    iconv_t cd_;
};

TEST(Cp932, EveryUnitIsWrittenAsTheConverterWritesIt) {
    Converter conv("CP932", "UTF-16LE");
    ASSERT_TRUE(conv.Ok());
    for (uint32_t u = 0; u < 0x10000; ++u) {
        const auto c = static_cast<char16_t>(u);
        std::string bytes;
        const bool surrogate = u >= 0xD800 && u <= 0xDFFF;
        const bool held =
            !surrogate &&
            conv.Convert({static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)}, bytes) &&
            !bytes.empty();
        ASSERT_EQ(core::cp932::Holds(c), held) << u;
        ASSERT_EQ(core::cp932::Encode(Text(1, c)), held ? bytes : "?") << u;
        uint16_t code = '?';
        if (held) {
            code = static_cast<uint16_t>(bytes.size() == 1
                                             ? static_cast<unsigned char>(bytes[0])
                                             : (static_cast<unsigned char>(bytes[0]) << 8) |
                                                   static_cast<unsigned char>(bytes[1]));
        }
        ASSERT_EQ(core::cp932::CodeOf(c), code) << u;
        ASSERT_EQ(core::cp932::Codes()[u], code) << u;
    }
}

TEST(Cp932, EveryByteAndBytePairIsReadAsTheConverterReadsIt) {
    // Every sequence of one or two bytes, and each pair followed by a byte that ends a
    // character and by a lead byte: every way a refused byte can meet its neighbours.
    Converter conv("UTF-16LE", "CP932");
    ASSERT_TRUE(conv.Ok());
    for (int first = 0; first < 0x100; ++first) {
        const std::string one(1, static_cast<char>(first));
        ASSERT_EQ(core::cp932::Decode(one), conv.Decode(one)) << first;
        for (int second = 0; second < 0x100; ++second) {
            std::string bytes{static_cast<char>(first), static_cast<char>(second)};
            ASSERT_EQ(core::cp932::Decode(bytes), conv.Decode(bytes)) << first << " " << second;
            for (const char third : {'\x40', '\x81'}) {
                bytes.resize(2);
                bytes.push_back(third);
                ASSERT_EQ(core::cp932::Decode(bytes), conv.Decode(bytes))
                    << first << " " << second << " " << int{third};
            }
        }
    }
}

TEST(Cp932, UnheldUnitsCountsWhatWouldBecomeAQuestionMark) {
    const struct {
        Text text;
        size_t unheld;
    } rows[] = {
        {u"", 0},
        {u"未登録?ｿﾗ", 0},    // "?" itself and half-width katakana are held
        {u"caf\u00E9", 1},    // é is not
        {u"a\U0001F600b", 2}, // nor either half of a surrogate pair
        {u"\u00E9\u00E9", 2},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(core::cp932::UnheldUnits(r.text), r.unheld) << core::ToUtf8(r.text);
    }
}

TEST(Cp932, EveryHeldCharacterSurvivesEncodeThenDecode) {
    size_t held = 0;
    for (uint32_t u = 0; u < 0x10000; ++u) {
        const auto c = static_cast<char16_t>(u);
        if (!core::cp932::Holds(c)) {
            continue;
        }
        ++held;
        const std::string bytes = core::cp932::Encode(Text(1, c));
        ASSERT_EQ(bytes.size(), static_cast<size_t>(core::cp932::ByteWidth(c))) << u;
        // Code page 932 maps a few characters twice; the decoded character must encode to the
        // same bytes again, which is what a day file relies on.
        const Text back = core::cp932::Decode(bytes);
        ASSERT_EQ(back.size(), 1u) << u;
        EXPECT_EQ(core::cp932::Encode(back), bytes) << u;
    }
    EXPECT_GT(held, 7000u);
}

TEST(Cp932, EveryDoubleByteSequenceReadsBackAsTheSameCharacter) {
    // A day file written elsewhere is read and written again: every character a byte pair
    // names must come back as bytes that name the same character (NEC and IBM duplicates may
    // change their bytes, never their character).
    size_t characters = 0;
    size_t sameBytes = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const Text text = core::cp932::Decode(bytes);
            ASSERT_FALSE(text.empty()) << lead << " " << trail;
            if (text.size() != 1 || text[0] == core::cp932::kInvalidByteMark) {
                continue;
            }
            ++characters;
            const std::string again = core::cp932::Encode(text);
            ASSERT_EQ(again.size(), 2u) << lead << " " << trail;
            ASSERT_EQ(core::cp932::Decode(again), text) << lead << " " << trail;
            sameBytes += again == bytes;
        }
    }
    EXPECT_GT(characters, 7000u);
    EXPECT_GT(sameBytes, characters - 800);
    for (int b = 0; b < 0x100; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const Text text = core::cp932::Decode(byte);
        ASSERT_EQ(text.size(), 1u) << b;
        const bool single = b < 0x80 || (b >= 0xA1 && b <= 0xDF);
        if (single) {
            EXPECT_EQ(core::cp932::Encode(text), byte) << b;
        } else {
            EXPECT_EQ(text[0], core::cp932::kInvalidByteMark) << b;
        }
    }
}

TEST(Cp932, WidthsAndCodes) {
    struct Row {
        const char* name;
        char16_t unit;
        int width;
        uint16_t code;
    };
    const Row rows[] = {
        {"ascii", u'A', 1, 0x41},
        {"nul", u'\0', 1, 0},
        {"backslash", u'\\', 1, 0x5C},
        {"halfwidth_ka", u'ｶ', 1, 0xB6},
        {"kanji", u'未', 2, 0x96A2},
        {"so_trail_5c", u'ソ', 2, 0x835C},
        {"hyou_trail_5c", u'表', 2, 0x955C},
        {"fullwidth_A", u'Ａ', 2, 0x8260},
        {"ideographic_space", u'\u3000', 2, 0x8140},
        {"missing_hangul", u'한', 1, '?'},
        {"lone_surrogate", u'\xD83D', 1, '?'},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(core::cp932::ByteWidth(r.unit), r.width) << r.name;
        EXPECT_EQ(core::cp932::CodeOf(r.unit), r.code) << r.name;
    }
    EXPECT_LT(core::cp932::SignedCodeOf(u'未'), 0);
}

TEST(Cp932, DecodeNeverFails) {
    struct Row {
        const char* name;
        std::string bytes;
        Text text;
    };
    const Row rows[] = {
        {"empty", "", u""},
        {"mixed", "A\x96\xa2\xb6", u"A未ｶ"},
        {"lone_lead_at_end", "A\x96", u"A・"},
        {"bad_trail", "\x81\x20Z", u"・ Z"},
        {"undefined_lead", "\xfd\xfeQ", u"・・Q"},
        {"nul_kept", std::string("a\0b", 3), Text(u"a\0b", 3)},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(core::cp932::Decode(r.bytes), r.text) << r.name;
    }
}

TEST(Cp932, EncodeReplacesMissingCharacters) {
    EXPECT_EQ(core::cp932::Encode(u"未登録"), "\x96\xa2\x93\x6f\x98\x5e");
    EXPECT_EQ(core::cp932::Encode(u"a한b"), "a?b");
    EXPECT_EQ(core::cp932::Encode(u"😀"), "??"); // each half of the pair on its own
}

TEST(Cp932, NulSeparatedLists) {
    struct Row {
        const char* name;
        const char* list;
        std::vector<Text> entries;
    };
    const Row rows[] = {
        {"null", nullptr, {}},
        {"empty", "\0", {}},
        {"two", "C:\\a.txt\0C:\\b\0\0", {u"C:\\a.txt", u"C:\\b"}},
        {"code page 932", "\x93\xfa\x96\x7b\0\xb6\xc5\0\0", {u"日本", u"ｶﾅ"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(core::cp932::DecodeNulList(row.list), row.entries) << row.name;
    }
}

} // namespace
