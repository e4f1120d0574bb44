#include "platform/desktop_start.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/posix_p.h"

namespace platform {

namespace {

bool Set(const char* v) {
    return v != nullptr && v[0] != '\0';
}

// The platforms that need a display server; any other one in the choice (offscreen, vnc,
// eglfs ...) starts without one.
bool NeedsDisplayServer(const std::string& platform) {
    return platform.rfind("xcb", 0) == 0 || platform.rfind("wayland", 0) == 0;
}

// Qt's messages while the application object is built: the platform's complaints are held
// back, since a start that falls back to another platform, or fails, says it better.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage>* held = nullptr;
bool refused = false;

void Pass(QtMsgType type, const char* category, const QString& text) {
    const QMessageLogContext context(nullptr, 0, nullptr, category);
    if (previousHandler != nullptr) {
        previousHandler(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
}

std::string Variables() {
    std::string out;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"}) {
        const char* v = std::getenv(name);
        if (Set(v)) {
            out += (out.empty() ? "" : ", ") + std::string(name) + "=" + v;
        }
    }
    return out;
}

// The platform libraries print their own complaints (Xlib's "Authorization required ...")
// straight to standard error while the application object is built. They go to a memory file
// meanwhile and are written out once the start went on, or dropped for the one line that says
// what is wrong.
int heldStderr = -1; // the real standard error while the memory file stands in for it
int memoryFile = -1;

void HoldStandardError() {
    memoryFile = memfd_create("soravintheque-start", MFD_CLOEXEC);
    if (memoryFile < 0) {
        return;
    }
    std::fflush(stderr);
    heldStderr = dup(STDERR_FILENO);
    if (heldStderr < 0 || dup2(memoryFile, STDERR_FILENO) < 0) {
        close(memoryFile);
        memoryFile = -1;
    }
}

// Puts the real standard error back, with what was held when keep is true.
void ReleaseStandardError(bool keep) {
    if (memoryFile < 0) {
        return;
    }
    std::fflush(stderr);
    dup2(heldStderr, STDERR_FILENO);
    close(heldStderr);
    heldStderr = -1;
    if (keep) {
        char buf[4096];
        ssize_t n;
        off_t at = 0;
        while ((n = pread(memoryFile, buf, sizeof buf, at)) > 0) {
            posix::WriteAll(STDERR_FILENO, buf, static_cast<size_t>(n));
            at += n;
        }
    }
    close(memoryFile);
    memoryFile = -1;
}

void WhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const char* category = context.category != nullptr ? context.category : "default";
    // The X and the Wayland platform's words for a display that is not there.
    const bool noDisplay = text.contains(QLatin1String("could not connect to display")) ||
                           text.contains(QLatin1String("Failed to create wl_display"));
    if (type != QtFatalMsg && (noDisplay || std::strncmp(category, "qt.qpa", 6) == 0)) {
        refused = refused || noDisplay;
        held->push_back({type, category, text});
        return;
    }
    if (type == QtFatalMsg && refused) {
        ReleaseStandardError(false);
        const std::string line =
            "soravintheque: cannot start: no display accepted the connection (" + Variables() +
            ")\n";
        posix::WriteAll(STDERR_FILENO, line.data(), line.size());
        _exit(1);
    }
    if (type == QtFatalMsg) {
        ReleaseStandardError(true);
        // Not a display problem (a missing platform library, say): Qt's own words help more.
        for (const HeldMessage& m : *held) {
            Pass(m.type, m.category.c_str(), m.text);
        }
        held->clear();
    }
    Pass(type, category, text);
}

} // namespace

std::string NoDisplayLine(const char* display, const char* waylandDisplay,
                          const char* waylandSocket, const char* qtPlatform) {
    if (Set(display) || Set(waylandDisplay) || Set(waylandSocket)) {
        return {};
    }
    if (Set(qtPlatform)) {
        const std::string choice = qtPlatform;
        size_t start = 0;
        while (start <= choice.size()) {
            size_t end = choice.find(';', start);
            if (end == std::string::npos) {
                end = choice.size();
            }
            const std::string one = choice.substr(start, end - start);
            if (!one.empty() && !NeedsDisplayServer(one)) {
                return {};
            }
            start = end + 1;
        }
    }
    return "soravintheque: cannot start: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

std::string PreferredPlatforms(const char* qtPlatform) {
    return Set(qtPlatform) ? std::string() : std::string("xcb;wayland");
}

void StartOnDisplay(const std::function<void()>& startToolkit) {
    const std::string line =
        NoDisplayLine(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                      std::getenv("WAYLAND_SOCKET"), std::getenv("QT_QPA_PLATFORM"));
    if (!line.empty()) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::exit(1);
    }
    // The window class and the menu entry meet on this name, whatever the executable is called.
    QCoreApplication::setApplicationName(QString::fromLatin1(kDesktopName));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopName));

    std::vector<HeldMessage> messages;
    held = &messages;
    refused = false;
    previousHandler = qInstallMessageHandler(WhileStarting);
    const std::string preferred = PreferredPlatforms(std::getenv("QT_QPA_PLATFORM"));
    if (!preferred.empty()) {
        setenv("QT_QPA_PLATFORM", preferred.c_str(), 1);
    }
    HoldStandardError();
    startToolkit();
    ReleaseStandardError(true);
    qInstallMessageHandler(previousHandler);
    held = nullptr;
    if (!preferred.empty()) {
        // The programs this one starts choose for themselves.
        unsetenv("QT_QPA_PLATFORM");
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            // X was only tried: its refusal is no news on a Wayland session.
            std::erase_if(messages, [](const HeldMessage& m) {
                return m.category == "qt.qpa.xcb" || m.text.contains(QLatin1String("\"xcb\""));
            });
        }
    }
    // The platform started after all (another one took over): its complaints stand.
    for (const HeldMessage& m : messages) {
        Pass(m.type, m.category.c_str(), m.text);
    }
}

} // namespace platform
