// Writes core/cp932_tables_p.h's tables as a C++ source, from the C library's "CP932"
// converter on the build machine: cp932_tables_gen OUTPUT. Each unit is converted alone as
// the encoder converts it; each byte, and each pair after a lead byte, as the decoder meets
// it. The decoder's steps are only right when the converter reads no character longer than
// two bytes and keeps no state between characters: anything else it answers stops the build.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Ends the program with status 1. Until the final rename the file at the output path is untouched,
// so a failure before it leaves an earlier output as it was.
[[noreturn]] void Fail(const char* what, unsigned value) {
    std::fprintf(stderr, "cp932_tables_gen: %s (0x%X)\n", what, value);
    std::exit(1);
}

// Owns one iconv descriptor for one direction of conversion. Copying is deleted so that it is
// closed once.
struct Converter {
    iconv_t cd;
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            Fail("the C library has no CP932 converter", 0);
        }
    }
    ~Converter() { iconv_close(cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // One conversion of the whole input from the initial state.
    struct Result {
        bool ok;
        int error;
        size_t consumed;
        std::string out;
    };
    Result Convert(const std::string& in) {
        // Resets the converter first, so each answer depends on this input alone and not on the
        // one before.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // iconv takes a pointer to non-const input, so it works on a copy.
        std::string buffer = in;
        char out[16];
        char* inp = buffer.data();
        char* outp = out;
        size_t inLeft = buffer.size();
        size_t outLeft = sizeof out;
        const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        // Saved at once, before building the result's string can change errno.
        const int error = errno;
        return {r != static_cast<size_t>(-1), r != static_cast<size_t>(-1) ? 0 : error,
                buffer.size() - inLeft, std::string(out, sizeof out - outLeft)};
    }
};

// Joins two bytes, low byte first: 0x42, 0x30 gives 0x3042. The text must hold at least two bytes,
// so callers check the size before calling.
char16_t Unit(const std::string& utf16le) {
    return static_cast<char16_t>(static_cast<unsigned char>(utf16le[0]) |
                                 (static_cast<unsigned char>(utf16le[1]) << 8));
}

void Write(std::FILE* f, const char* declaration, const std::vector<unsigned>& values) {
    std::fprintf(f, "%s = {", declaration);
    for (size_t i = 0; i < values.size(); ++i) {
        std::fprintf(f, "%s0x%X,", i % 16 == 0 ? "\n    " : " ", values[i]);
    }
    std::fprintf(f, "\n};\n\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cp932_tables_gen OUTPUT\n");
        return 2;
    }

    // Encoding: a unit the code page lacks (and every lone surrogate) becomes '?'.
    std::vector<unsigned> encode(65536, '?');
    std::vector<unsigned> held(65536 / 8, 0);
    {
        Converter conv("CP932", "UTF-16LE");
        for (unsigned u = 0; u < 65536; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF) {
                continue;
            }
            const std::string in{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
            const Converter::Result r = conv.Convert(in);
            // A unit that is refused, or converts to nothing, keeps the '?' it was filled with,
            // and its held bit stays clear.
            if (!r.ok || r.out.empty()) {
                continue;
            }
            if (r.out.size() == 1) {
                encode[u] = static_cast<unsigned char>(r.out[0]);
            } else if (r.out.size() == 2) {
                // Lead byte high, trail byte low: 0x82, 0xA0 becomes 0x82A0. The encoder tells the
                // two widths apart by whether the code is above 0xFF.
                encode[u] = static_cast<unsigned>((static_cast<unsigned char>(r.out[0]) << 8) |
                                                  static_cast<unsigned char>(r.out[1]));
            } else {
                Fail("a unit gave more than two bytes", u);
            }
            // The code alone can't show whether a unit is held, since '?' itself also encodes to
            // 0x3F; this bit keeps the two cases apart.
            held[u / 8] |= 1U << (u % 8);
        }
    }

    // Decoding.
    std::vector<unsigned> kind(256, 0);
    std::vector<unsigned> single(256, 0);
    std::vector<unsigned> leadRow(256, 0);
    std::vector<std::vector<unsigned>> rows;
    {
        Converter conv("UTF-16LE", "CP932");
        for (unsigned b = 0; b < 256; ++b) {
            const Converter::Result one = conv.Convert(std::string(1, static_cast<char>(b)));
            if (one.ok) {
                // The decoder moves on by one byte and appends one unit for a single byte, so
                // another answer could not be stored in the table.
                if (one.consumed != 1 || one.out.size() != 2) {
                    Fail("a single byte gave other than one unit", b);
                }
                // The kinds written are 0 for refused, 1 for single and 2 for lead; they must
                // agree with the tables::Single and tables::Lead that Decode compares against.
                kind[b] = 1;
                single[b] = Unit(one.out);
                continue;
            }
            if (one.error == EILSEQ) {
                continue; // refused
            }
            // EINVAL means the input ended inside a character, which for one byte marks a lead
            // byte. Other errors have no place in the tables.
            if (one.error != EINVAL) {
                Fail("unexpected answer for a single byte", b);
            }
            // A lead byte: the second byte decides.
            kind[b] = 2;
            // Rows are numbered in the order lead bytes are found. Bytes that are not lead bytes
            // also hold 0, the first lead byte's row, so the kind has to be checked before the row
            // is used.
            leadRow[b] = static_cast<unsigned>(rows.size());
            std::vector<unsigned> row(256, 0);
            for (unsigned t = 0; t < 256; ++t) {
                const std::string pair{static_cast<char>(b), static_cast<char>(t)};
                const Converter::Result two = conv.Convert(pair);
                if (two.ok) {
                    // Zero in a row stands for a refused pair, so a pair that really gave U+0000
                    // would be lost and stops the build instead. The size test comes before Unit,
                    // which reads two bytes.
                    if (two.consumed != 2 || two.out.size() != 2 || Unit(two.out) == 0) {
                        Fail("a byte pair gave other than one unit", b * 256 + t);
                    }
                    row[t] = Unit(two.out);
                } else if (two.error != EILSEQ || two.consumed != 0) {
                    Fail("a byte pair asked for more bytes or was read in part", b * 256 + t);
                }
            }
            rows.push_back(row);
        }
    }
    // Row numbers are written as uint8_t, so they have to fit in one byte.
    if (rows.size() > 255) {
        Fail("too many lead bytes", static_cast<unsigned>(rows.size()));
    }

    const std::string path = argv[1];
    // Written beside the target and renamed once complete, so a run that stops midway leaves no
    // partial file under the final name.
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "w");
    if (f == nullptr) {
        Fail("cannot write the output", 0);
    }
    std::fprintf(f, "// Written by core/cp932_tables_gen.cpp from the C library's CP932 "
                    "converter; not edited by hand.\n"
                    "#include \"core/cp932_tables_p.h\"\n\n"
                    "namespace core::cp932::tables {\n\n");
    Write(f, "const uint16_t kEncode[65536]", encode);
    Write(f, "const uint8_t kHeld[65536 / 8]", held);
    Write(f, "const uint8_t kByteKind[256]", kind);
    Write(f, "const char16_t kSingleUnit[256]", single);
    Write(f, "const uint8_t kLeadRow[256]", leadRow);
    // The number of rows is left for the compiler to count, since it depends on how many lead
    // bytes the converter reported.
    std::fprintf(f, "const char16_t kPairUnit[][256] = {\n");
    for (const std::vector<unsigned>& row : rows) {
        std::fprintf(f, "    {");
        for (size_t i = 0; i < row.size(); ++i) {
            std::fprintf(f, "%s0x%X,", i % 16 == 0 ? "\n        " : " ", row[i]);
        }
        std::fprintf(f, "\n    },\n");
    }
    std::fprintf(f, "};\n\n} // namespace core::cp932::tables\n");
    // fclose writes out what is still buffered, so it has to succeed before the rename; when it
    // fails, the rename is not tried.
    if (std::fclose(f) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        Fail("cannot write the output", 0);
    }
    return 0;
}
