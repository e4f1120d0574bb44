// Starts one program and times it from just before the fork to the first paint that its
// start-up probe reports: launch_timer TIMEOUT_S PROGRAM [ARGS...]. Prints one line,
// "kind=window total_us=N app_us=N load_us=N rss_kb=N cpu_us=N": total from the fork to the paint,
// app from the application object's construction to the paint, load from the fork to the probe's
// static initialisation, the child's peak resident memory and its processor time (user and
// system, every thread) from wait4. Exits 1 when the
// program ends or times out without a report.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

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

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: launch_timer TIMEOUT_S PROGRAM [ARGS...]\n", stderr);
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
