#include <gtest/gtest.h>

#include "core/text.h"

namespace {

using core::Text;

TEST(Text, Utf8BothWays) {
    EXPECT_EQ(core::FromUtf8("A\xe6\x9c\xaa\xef\xbd\xb1"), u"A未ｱ");
    EXPECT_EQ(core::FromUtf8("\xf0\x9f\x98\x80"), u"😀");
    EXPECT_EQ(core::ToUtf8(u"A未ｱ😀"), "A\xe6\x9c\xaa\xef\xbd\xb1\xf0\x9f\x98\x80");
    // Broken sequences become U+FFFD, one per byte, and the next character survives.
    EXPECT_EQ(core::FromUtf8("\xe6\x9c"
                             "A"),
              u"\uFFFD\uFFFDA");
    EXPECT_EQ(core::FromUtf8("\xc3("), u"\uFFFD(");
    EXPECT_EQ(core::FromUtf8("\xe6"), u"\uFFFD");
    EXPECT_EQ(core::ToUtf8(u"\xD83D"), "\xef\xbf\xbd");
}

} // namespace
