// The environments in which the program knows there is no display before asking Qt, and the
// ones it leaves to the platform (a display may be there, or the platform needs none).
#include <gtest/gtest.h>

#include "platform/desktop_start.h"

namespace {

// Passes the environment values in as arguments, so the real environment of the test run has no
// influence. A null pointer stands for a variable that is not set.
TEST(NoDisplayLineTest, OnlyWhenNoDisplayCanBeThere) {
    struct Row {
        const char* name;
        const char* display;
        const char* wayland;
        const char* waylandSocket;
        const char* platform;
        bool noDisplay;
    };
    // An empty value counts like an unset one. With no display named, a platform choice helps only
    // if some entry of its semicolon list needs no display: "xcb;wayland" still fails,
    // "xcb;offscreen" does not. Options after a colon, as in the vnc row, do not hide the
    // platform's name.
    const Row rows[] = {
        {"nothing set", nullptr, nullptr, nullptr, nullptr, true},
        {"all empty", "", "", "", "", true},
        {"X display", ":0", nullptr, nullptr, nullptr, false},
        {"Wayland display", nullptr, "wayland-0", nullptr, nullptr, false},
        {"Wayland socket handed over", nullptr, nullptr, "5", nullptr, false},
        {"xcb chosen", nullptr, nullptr, nullptr, "xcb", true},
        {"xcb then wayland", nullptr, nullptr, nullptr, "xcb;wayland", true},
        {"wayland-egl", nullptr, nullptr, nullptr, "wayland-egl", true},
        {"offscreen needs none", nullptr, nullptr, nullptr, "offscreen", false},
        {"vnc with options", nullptr, nullptr, nullptr, "vnc:size=800x600", false},
        {"one of the list needs none", nullptr, nullptr, nullptr, "xcb;offscreen", false},
    };
    for (const Row& r : rows) {
        const std::string line =
            platform::NoDisplayLine(r.display, r.wayland, r.waylandSocket, r.platform);
        // An empty line is the answer that start-up may go on.
        EXPECT_EQ(!line.empty(), r.noDisplay) << r.name;
        if (r.noDisplay) {
            // One line that names the problem.
            EXPECT_EQ(line.find('\n'), std::string::npos) << r.name;
            EXPECT_NE(line.find("no display"), std::string::npos) << r.name;
        }
    }
}

// An empty result means that the user's own choice stands. An empty variable is no choice and gets
// the default list, in which xcb is tried before wayland.
TEST(PreferredPlatformsTest, XFirstUnlessTheUserChose) {
    struct Row {
        const char* name;
        const char* platform;
        const char* preferred;
    };
    const Row rows[] = {
        {"nothing chosen", nullptr, "xcb;wayland"}, {"chosen empty", "", "xcb;wayland"},
        {"wayland chosen", "wayland", ""},          {"xcb chosen", "xcb", ""},
        {"offscreen chosen", "offscreen", ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(platform::PreferredPlatforms(r.platform), r.preferred) << r.name;
    }
}

} // namespace
