// The classic number of the runtime error a call raises, or 0 when it raises none: lets a
// table of cases hold the expected error beside the expected results.
#pragma once

#include <functional>

#include "core/errors.h"

namespace testing_support {

inline int ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const core::RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

} // namespace testing_support
