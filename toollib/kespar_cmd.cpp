/*
 * Hands out a function-local static, so concurrent first calls still construct it once.
 */
#include "toollib/kespar_cmd.h"

namespace toollib {

KesparCmd& Shared() {
    static KesparCmd instance;
    return instance;
}

} // namespace toollib
