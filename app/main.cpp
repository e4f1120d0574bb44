// The program: one instance per program folder (a later start shows the running one's window
// and ends, or says why it cannot), the display check, then the toolkit, Main inside the error trap
// and the event loop.
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/mdl_main.h"
#include "platform/desktop_start.h"
#include "platform/launch_token.h"
#include "platform/single_instance.h"
#include "platform/tray_icon.h"
#include "ui/toolkit.h"

int main(int argc, char** argv) {
    // Before anything is built: on the common path this is one failed connect.
    // A later start hands on the desktop's token for its launch, so that the running
    // instance's window is activated on the user's behalf.
    const auto instance =
        platform::ClaimInstance(platform::InstancePlacesFor(platform::RunningProgramFolder(),
                                                            std::getenv("XDG_RUNTIME_DIR")),
                                platform::kInstanceAnswerMs,
                                platform::LaunchTokenOf(std::getenv("XDG_ACTIVATION_TOKEN"),
                                                        std::getenv("DESKTOP_STARTUP_ID")));
    if (instance->HandedOver()) {
        return 0;
    }
    if (!instance->Runs()) {
        std::fprintf(stderr, "soravintheque: %s\n", instance->Refusal().c_str());
        // A start from the desktop or its menu has nobody reading the standard error: where
        // there is a display, a box says it too, and the start ends once it is answered.
        if (platform::NoDisplayLine(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                    std::getenv("WAYLAND_SOCKET"), std::getenv("QT_QPA_PLATFORM"))
                .empty()) {
            platform::StartOnDisplay([&] { ui::StartToolkit(argc, argv); });
            // On a platform without a screen (offscreen, minimal) nobody could answer it.
            const QString platformName = QGuiApplication::platformName();
            if (platformName != QLatin1String("offscreen") &&
                platformName != QLatin1String("minimal")) {
                MdlMain::SayNotStarted(instance->Unanswered(), instance->Refusal());
            }
            ui::EndToolkit();
        }
        return 1;
    }
    platform::StartOnDisplay([&] { ui::StartToolkit(argc, argv); });
    return ui::RunProgram(argc, argv, [&] {
        MdlMain::WatchSessionEnd();
        MdlMain::Main();
        // A later start asks for the window as a left click on the tray icon does; this is
        // also how a window sent to a tray the desktop lacks comes back.
        instance->Serve([](const std::string& launchToken) {
            platform::OfferLaunchToken(launchToken);
            platform::CurrentTrayService().PostToIcons(platform::WM_LBUTTONDOWN);
        });
        MdlMain::WatchDateChange();
    });
}
