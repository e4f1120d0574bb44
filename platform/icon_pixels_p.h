// The pixels of a compiled-in icon picture as the build decoded them, so that the program
// need not decode the picture while it runs: stored uncompressed under the same path in a
// tree of their own (":/soravintheque/sizes/16.png" under ":/pixels/soravintheque/sizes/16.png"),
// this header and then the rows, in the machine's byte order. A tree of their own, so that
// listing the pictures' folder costs what it did.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr char kIconPixelsRoot[] = ":/pixels";

struct IconPixelsHeader {
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t bytesPerLine;
    std::uint32_t format; // a QImage::Format
};

} // namespace platform
