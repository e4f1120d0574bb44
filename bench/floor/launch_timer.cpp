// Starts one program and times it from just before the fork to the first paint that its
// start-up probe reports: launch_timer TIMEOUT_S PROGRAM [ARGS...]. Prints one line,
// "kind=window total_us=N app_us=N load_us=N rss_kb=N cpu_us=N": total from the fork to the paint,
// app from the application object's construction to the paint, load from the fork to the probe's
// static initialisation, the child's peak resident memory and its processor time (user and
// system, every thread) from wait4. Exits 1 when the
// program ends or times out without a report.
//
// launch_timer --clicks TIMEOUT_S PROGRAM [ARGS...] times the two clicks on the tray icon of a
// program started in the tray (its probe told so by SORA_PROBE_CLICKS=1): once the icon is
// drawn, a left click on it is delivered through the X server (XTest, as a user's click comes)
// and timed to the window's first paint (half a second after the icon appeared); then a click on
// the window's "ﾀｽｸﾄﾚｲへ" button (client pixel 136, 328 below any menu bar) puts it back, and once
// it is unmapped a second click on the icon is timed the same way. Prints "kind=clicks first_us=N
// later_us=N first_cpu_us=N later_cpu_us=N first_deliver_us=N later_deliver_us=N": from the click
// to the paint, the program's processor time from the press's arrival to the paint, and the press's
// way through the server.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

long long NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long long Field(const std::string& line, const char* key) {
    const size_t at = line.find(key);
    return at == std::string::npos ? -1 : std::atoll(line.c_str() + at + std::strlen(key));
}

// The program's standard output, line by line, until a deadline.
class Lines {
public:
    Lines(int fd, long long deadlineNs) : fd_(fd), deadlineNs_(deadlineNs) {}

    // The next line starting with prefix, or "" when the program ended or the time ran out.
    std::string Next(const char* prefix) {
        for (;;) {
            size_t at;
            while ((at = text_.find('\n')) != std::string::npos) {
                const std::string line = text_.substr(0, at);
                text_.erase(0, at + 1);
                if (line.rfind(prefix, 0) == 0) {
                    return line;
                }
            }
            const long long left = deadlineNs_ - NowNs();
            if (!open_ || left <= 0) {
                return {};
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left / 1000000 + 1)) <= 0) {
                continue;
            }
            char buffer[512];
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) {
                open_ = false;
                continue;
            }
            text_.append(buffer, static_cast<size_t>(n));
        }
    }

private:
    int fd_;
    long long deadlineNs_;
    bool open_ = true;
    std::string text_;
};

// Moves the pointer to (x, y) of the window and clicks the left button there through XTest;
// returns the moment just before the press, 0 when the window is gone.
long long ClickAt(Display* display, Window window, int x, int y) {
    Window child;
    int rootX = 0;
    int rootY = 0;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                               &child)) {
        return 0;
    }
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XSync(display, False);
    const long long at = NowNs();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    return at;
}

// Clicks the middle of the icon window.
long long ClickIcon(Display* display, Window icon) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, icon, &a)) {
        return 0;
    }
    return ClickAt(display, icon, a.width / 2, a.height / 2);
}

bool WaitUnmapped(Display* display, Window window, long long deadlineNs) {
    while (NowNs() < deadlineNs) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) {
            return true;
        }
        usleep(1000);
    }
    return false;
}

int Clicks(long long timeoutNs, char** program) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("launch_timer: no X display\n", stderr);
        return 2;
    }
    int out[2];
    if (pipe(out) != 0) {
        return 2;
    }
    setenv("SORA_PROBE_CLICKS", "1", 1);
    const long long startNs = NowNs();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(program[0], program);
        _exit(127);
    }
    close(out[1]);
    Lines lines(out[0], startNs + timeoutNs);
    long long clickNs[2] = {0, 0};
    std::string shown[2];
    const char* failure = nullptr;
    const std::string tray = lines.Next("sora-probe kind=tray ");
    const Window icon = static_cast<Window>(Field(tray, "icon="));
    if (tray.empty() || Field(tray, "icon=") <= 0) {
        failure = "no tray icon was drawn";
    }
    // A user clicks an icon some time after it appeared: the start and the tray host's layout
    // are over.
    usleep(500000);
    for (int i = 0; i < 2 && failure == nullptr; ++i) {
        if (i == 1) {
            // Back to the tray through the window's own button, and a moment for it to settle.
            const Window window = static_cast<Window>(Field(shown[0], "window="));
            XWindowAttributes a{};
            XGetWindowAttributes(display, window, &a);
            if (ClickAt(display, window, 136, a.height - 353 + 328) == 0 ||
                !WaitUnmapped(display, window, startNs + timeoutNs)) {
                failure = "the window did not go back to the tray";
                break;
            }
            usleep(200000);
        }
        clickNs[i] = ClickIcon(display, icon);
        shown[i] = lines.Next("sora-probe kind=shown ");
        if (clickNs[i] == 0 || shown[i].empty()) {
            failure = i == 0 ? "the first click on the icon showed no window"
                             : "the later click on the icon showed no window";
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    if (failure != nullptr) {
        std::fprintf(stderr, "launch_timer: %s: %s\n", program[0], failure);
        return 1;
    }
    const auto us = [](long long ns) { return ns / 1000; };
    std::printf("kind=clicks first_us=%lld later_us=%lld first_cpu_us=%lld later_cpu_us=%lld "
                "first_deliver_us=%lld later_deliver_us=%lld\n",
                us(Field(shown[0], "paint=") - clickNs[0]),
                us(Field(shown[1], "paint=") - clickNs[1]), us(Field(shown[0], "cpu=")),
                us(Field(shown[1], "cpu=")), us(Field(shown[0], "press=") - clickNs[0]),
                us(Field(shown[1], "press=") - clickNs[1]));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--clicks") == 0) {
        return Clicks(std::atoll(argv[2]) * 1000000000LL, argv + 3);
    }
    if (argc < 3) {
        std::fputs("usage: launch_timer [--clicks] TIMEOUT_S PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    const long long timeoutNs = std::atoll(argv[1]) * 1000000000LL;
    int out[2];
    if (pipe(out) != 0) {
        return 2;
    }
    const long long startNs = NowNs();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[2], argv + 2);
        _exit(127);
    }
    close(out[1]);

    std::string text;
    std::string report;
    bool open = true;
    while (open && report.empty()) {
        const long long left = startNs + timeoutNs - NowNs();
        if (left <= 0) {
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left / 1000000 + 1)) <= 0) {
            continue;
        }
        char buffer[512];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            open = false;
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
        size_t at;
        while (report.empty() && (at = text.find('\n')) != std::string::npos) {
            const std::string line = text.substr(0, at);
            text.erase(0, at + 1);
            if (line.rfind("sora-probe ", 0) == 0) {
                report = line;
            }
        }
    }
    if (report.empty()) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (report.empty()) {
        std::fprintf(stderr, "launch_timer: %s gave no start-up report\n", argv[2]);
        return 1;
    }
    const size_t kindAt = report.find("kind=");
    const std::string kind = kindAt == std::string::npos
                                 ? "?"
                                 : report.substr(kindAt + 5, report.find(' ', kindAt) - kindAt - 5);
    const long long paint = Field(report, "paint=");
    const long long cpuUs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL +
                            usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    std::printf("kind=%s total_us=%lld app_us=%lld load_us=%lld rss_kb=%ld cpu_us=%lld\n",
                kind.c_str(), (paint - startNs) / 1000, (paint - Field(report, "app=")) / 1000,
                (Field(report, "static=") - startNs) / 1000, usage.ru_maxrss, cpuUs);
    return 0;
}
