// An input method for tests: one window holds a context, and the test decides which reading
// bytes its last committed conversion handed over. Records the calls it receives.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/input_method.h"

namespace testing_support {

class FakeInputMethod final : public platform::InputMethodService {
public:
    static constexpr int64_t kWindowWithContext = 0x1234;
    static constexpr platform::HIMC kContext = 77;

    FakeInputMethod() { platform::SetInputMethodService(this); }
    ~FakeInputMethod() override { platform::SetInputMethodService(nullptr); }

    // The bytes the next fetch writes; none means no committed result.
    void SetReading(std::optional<std::string> bytes) { reading_ = std::move(bytes); }

    platform::HIMC ImmGetContext(int64_t hWnd) override {
        calls.push_back("get");
        return hWnd == kWindowWithContext ? kContext : 0;
    }
    int32_t ImmGetCompositionStringA(platform::HIMC hIMC, uint32_t index, char* buffer,
                                     uint32_t bufLen) override {
        calls.push_back("fetch");
        lastIndex = index;
        lastBufLen = bufLen;
        bufferWasZero = std::all_of(buffer, buffer + bufLen, [](char c) { return c == 0; });
        if (hIMC != kContext || !reading_ || index != platform::GCS_RESULTREADSTR) {
            return 0;
        }
        const size_t n = std::min<size_t>(reading_->size(), bufLen);
        std::copy_n(reading_->data(), n, buffer);
        return static_cast<int32_t>(n);
    }
    bool ImmReleaseContext(int64_t hWnd, platform::HIMC hIMC) override {
        calls.push_back("release");
        releasedWindow = hWnd;
        releasedContext = hIMC;
        return true;
    }

    std::vector<std::string> calls;
    uint32_t lastIndex = 0;
    uint32_t lastBufLen = 0;
    bool bufferWasZero = false;
    int64_t releasedWindow = -1;
    platform::HIMC releasedContext = -1;

private:
    std::optional<std::string> reading_;
};

} // namespace testing_support
