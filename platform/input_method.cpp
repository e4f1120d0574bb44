/*
 * Supplies an input method that has no context to offer and leaves the string buffer untouched,
 * with its factory handed to ServiceSeam as the maker of the default service.
 */
#include "platform/input_method.h"

#include "platform/service.h"

namespace platform {
namespace {

class LinuxInputMethod final : public InputMethodService {
public:
    HIMC ImmGetContext(int64_t) override { return 0; }
    int32_t ImmGetCompositionStringA(HIMC, uint32_t, char*, uint32_t) override { return 0; }
    // Succeeds even for the 0 that ImmGetContext gives.
    bool ImmReleaseContext(int64_t, HIMC) override { return true; }
};

} // namespace

std::unique_ptr<InputMethodService> MakeLinuxInputMethodService() {
    return std::make_unique<LinuxInputMethod>();
}

InputMethodService& CurrentInputMethodService() {
    return ServiceSeam<InputMethodService, MakeLinuxInputMethodService>::Current();
}

void SetInputMethodService(InputMethodService* service) {
    ServiceSeam<InputMethodService, MakeLinuxInputMethodService>::Set(service);
}

} // namespace platform
