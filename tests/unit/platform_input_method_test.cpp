/*
 * Checks that the Linux input-method service never yields a context or any composition text, and
 * that constructing a fake makes it the current service until its scope ends, when the earlier one
 * is current again.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/input_method.h"
#include "tests/support/fake_input_method.h"

namespace {

TEST(InputMethod, LinuxHasNoContextAndWritesNothing) {
    const auto ime = platform::MakeLinuxInputMethodService();
    for (int64_t hWnd : {int64_t{0}, int64_t{1}, int64_t{0x1234}, int64_t{1} << 40}) {
        EXPECT_EQ(ime->ImmGetContext(hWnd), 0) << hWnd;
    }
    std::array<char, 256> buffer{};
    EXPECT_EQ(ime->ImmGetCompositionStringA(0, platform::GCS_RESULTREADSTR, buffer.data(), 256), 0);
    for (char c : buffer) {
        ASSERT_EQ(c, 0);
    }
    // Nothing is asserted here: the release passes by returning normally for a null context.
    ime->ImmReleaseContext(0, 0);
}

TEST(InputMethod, InstalledDoubleReplacesTheSystemOne) {
    platform::InputMethodService& system = platform::CurrentInputMethodService();
    {
        testing_support::FakeInputMethod fake;
        EXPECT_EQ(&platform::CurrentInputMethodService(), &fake);
    }
    EXPECT_EQ(&platform::CurrentInputMethodService(), &system);
}

} // namespace
