#include "toollib/key_input.h"

#include <array>
#include <utility>

#include "core/cp932.h"
#include "platform/input_method.h"

namespace toollib {
namespace {

constexpr std::array<std::pair<int16_t, int16_t>, 17> kCtrlKeys = {{
    {113, 112}, // F2 -> F1
    {116, 116}, // F5
    {117, 117}, // F6
    {118, 118}, // F7
    {119, 119}, // F8
    {65, 120},  // A -> F9
    {74, 123},  // J -> F12
    {48, 39},   // 0 -> Right arrow
    {49, 122},  // 1 -> F11
    {50, 36},   // 2 -> Home
    {51, 47},   // 3 -> Help
    {53, 33},   // 5 -> Page Up
    {54, 38},   // 6 -> Up arrow
    {55, 34},   // 7 -> Page Down
    {56, 40},   // 8 -> Down arrow
    {57, 37},   // 9 -> Left arrow
    {76, 44},   // L -> the code of ","
}};

constexpr size_t kReadingBuffer = 256;

} // namespace

int16_t KeyInputRoutines::ChangeKeyCode(int16_t ChangeKey, int16_t ChangeShift) {
    if (ChangeShift != 2) {
        return ChangeKey;
    }
    for (const auto& [key, result] : kCtrlKeys) {
        if (key == ChangeKey) {
            return result;
        }
    }
    return 0;
}

Text KeyInputRoutines::ResultReadOfWindow(int64_t hWnd) {
    std::array<char, kReadingBuffer> buffer{};
    platform::InputMethodService& ime = platform::CurrentInputMethodService();
    const platform::HIMC context = ime.ImmGetContext(hWnd);
    ime.ImmGetCompositionStringA(context, platform::GCS_RESULTREADSTR, buffer.data(),
                                 static_cast<uint32_t>(buffer.size()));
    ime.ImmReleaseContext(hWnd, context);

    // All 256 bytes are converted, so the zeros after the reading become NUL characters; a
    // text shortened by double-byte characters is filled up with spaces to 256.
    Text t = core::cp932::Decode(std::string_view(buffer.data(), buffer.size()));
    if (t.size() > kReadingBuffer) {
        t.resize(kReadingBuffer);
    } else {
        t.append(kReadingBuffer - t.size(), u' ');
    }
    const size_t nul = t.find(u'\0');
    if (nul != Text::npos) {
        return t.substr(0, nul);
    }
    const size_t space = t.find(u' ');
    if (space != Text::npos) {
        return t.substr(0, space);
    }
    return Text();
}

} // namespace toollib
