#include "platform/input_method.h"

namespace platform {
namespace {

class LinuxInputMethod final : public InputMethod {
public:
    HIMC ImmGetContext(int64_t) override { return 0; }
    int32_t ImmGetCompositionStringA(HIMC, uint32_t, char*, uint32_t) override { return 0; }
    bool ImmReleaseContext(int64_t, HIMC) override { return true; }
};

InputMethod* installed = nullptr;

InputMethod& SystemInputMethod() {
    static const std::unique_ptr<InputMethod> system = MakeInputMethod();
    return *system;
}

} // namespace

std::unique_ptr<InputMethod> MakeInputMethod() {
    return std::make_unique<LinuxInputMethod>();
}

InputMethod& CurrentInputMethod() {
    return installed != nullptr ? *installed : SystemInputMethod();
}

void SetInputMethod(InputMethod* inputMethod) {
    installed = inputMethod;
}

} // namespace platform
