/*
 * Picks one launch token from two candidate strings, holds at most one for a later caller to take,
 * and reads the decimal time off the end of a startup id.
 */
#include "platform/launch_token.h"

#include <utility>

namespace platform {

namespace {

std::string& Kept() {
    static std::string token;
    return token;
}

} // namespace

std::string LaunchTokenOf(const char* xdgActivationToken, const char* desktopStartupId) {
    for (const char* value : {xdgActivationToken, desktopStartupId}) {
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

void OfferLaunchToken(std::string token) {
    Kept() = std::move(token);
}

std::string TakeLaunchToken() {
    return std::exchange(Kept(), std::string());
}

uint32_t StartupIdTime(const std::string& startupId) {
    // The last marker counts, and at + 5 is the first character after it: "a_TIME5_TIME77" gives
    // 77.
    const size_t at = startupId.rfind("_TIME");
    if (at == std::string::npos || at + 5 == startupId.size()) {
        return 0;
    }
    uint64_t time = 0;
    for (size_t i = at + 5; i < startupId.size(); ++i) {
        const char c = startupId[i];
        if (c < '0' || c > '9') {
            return 0;
        }
        time = time * 10 + static_cast<uint64_t>(c - '0');
        // Tested after each digit, so the 64-bit value cannot wrap: 4294967295 passes, 4294967296
        // gives 0.
        if (time > UINT32_MAX) {
            return 0; // not a server time
        }
    }
    return static_cast<uint32_t>(time);
}

} // namespace platform
