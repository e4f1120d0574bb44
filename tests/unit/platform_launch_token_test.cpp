// The desktop's token for a launch: which of the two variables gives it, the one activation
// that takes it, and the server time an X11 startup id carries.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/launch_token.h"

namespace {

TEST(LaunchTokenTest, WaylandTokenFirstThenStartupId) {
    const struct {
        const char* name;
        const char* xdg;
        const char* startup;
        std::string token;
    } cases[] = {
        {"neither", nullptr, nullptr, ""},
        {"both empty", "", "", ""},
        {"Wayland only", "e2a1-77", nullptr, "e2a1-77"},
        {"X11 only", nullptr, "panel-1-host-soravintheque_TIME99",
         "panel-1-host-soravintheque_TIME99"},
        {"both", "e2a1-77", "panel_TIME99", "e2a1-77"},
        {"Wayland empty", "", "panel_TIME99", "panel_TIME99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::LaunchTokenOf(c.xdg, c.startup), c.token) << c.name;
    }
}

TEST(LaunchTokenTest, KeptForOneActivation) {
    EXPECT_EQ(platform::TakeLaunchToken(), "");
    platform::OfferLaunchToken("older");
    platform::OfferLaunchToken("newer");
    EXPECT_EQ(platform::TakeLaunchToken(), "newer");
    EXPECT_EQ(platform::TakeLaunchToken(), "");
}

TEST(LaunchTokenTest, StartupIdTime) {
    const struct {
        std::string id;
        uint32_t time;
    } cases[] = {
        {"xfce4-panel-812-host-soravintheque-0_TIME48213", 48213},
        {"_TIME4294967295", 4294967295u},
        {"a_TIME1_TIME7", 7},   // the last one counts
        {"_TIME4294967296", 0}, // beyond a server time
        {"launch_TIME", 0},
        {"launch_TIME12x", 0},
        {"e2a1-77", 0}, // a Wayland token
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::StartupIdTime(c.id), c.time) << c.id;
    }
}

} // namespace
