// The input method manager behind a seam: the context of a window and the strings of its
// last conversion, as code page 932 bytes. Linux input methods hand no reading string to
// the application, so the Linux realisation reports no context.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

// A window's input context; 0 is none. Window handles are the ui layer's (64-bit) numbers.
using HIMC = int32_t;

// The reading of the last committed result.
inline constexpr uint32_t GCS_RESULTREADSTR = 0x200;

class InputMethodService {
public:
    InputMethodService() = default;
    InputMethodService(const InputMethodService&) = delete;
    InputMethodService& operator=(const InputMethodService&) = delete;
    virtual ~InputMethodService() = default;
    // The input context of the window, or 0 when it has none.
    virtual HIMC ImmGetContext(int64_t hWnd) = 0;
    // Copies the string of the given index into buffer (no terminating 0, at most bufLen
    // bytes) and returns the bytes copied; 0 and nothing written when there is none.
    virtual int32_t ImmGetCompositionStringA(HIMC hIMC, uint32_t index, char* buffer,
                                             uint32_t bufLen) = 0;
    // Gives back a context obtained for the window.
    virtual bool ImmReleaseContext(int64_t hWnd, HIMC hIMC) = 0;
};

// The Linux realisation: no window has an input context.
std::unique_ptr<InputMethodService> MakeLinuxInputMethodService();

// The input method the library talks to: the system's, unless a test installed another.
InputMethodService& CurrentInputMethodService();
// Installs an input method (not owned); nullptr restores the system's.
void SetInputMethodService(InputMethodService* service);

} // namespace platform
