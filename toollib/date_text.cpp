#include "toollib/date_text.h"

namespace toollib {

Text DateTextRoutines::ChangeDate(const int32_t&, const Text&, const Text&) {
    return {};
}

Text DateTextRoutines::GetWeek(const Text&) {
    return {};
}

Text DateTextRoutines::EraseString(const Text& TargetStr, const Text&) {
    return TargetStr;
}

} // namespace toollib
