#include "platform/single_instance.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace platform {

namespace {

// The one request there is: show the event window as a left click on the tray icon does.
constexpr char kShowRequest[] = "show\n";
// How long a start waits for another start that holds the lock to begin listening.
constexpr int kListenWaitMs = 5000;

std::string Hex64(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// FNV-1a: stable across builds, so two versions installed in one folder meet on one name.
uint64_t Fnv1a(const std::string& s) {
    uint64_t h = 14695981039346656037ull;
    for (const char c : s) {
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return h;
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) {
        return false;
    }
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

// True when an instance listens on the socket and took the request.
bool AskRunningInstance(const std::string& socketPath) {
    sockaddr_un addr{};
    if (!FillAddress(socketPath, addr)) {
        return false;
    }
    const posix::Fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid() ||
        connect(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        return false;
    }
    // The request waits in the socket until the running instance's loop reads it.
    const size_t n = sizeof kShowRequest - 1;
    return send(fd.Get(), kShowRequest, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
}

posix::Fd Listen(const std::string& socketPath) {
    sockaddr_un addr{};
    if (!FillAddress(socketPath, addr)) {
        return {};
    }
    posix::Fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid()) {
        return {};
    }
    // Only the lock holder gets here, so a socket file still there is a dead instance's.
    unlink(socketPath.c_str());
    if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(fd.Get(), 16) != 0) {
        return {};
    }
    return fd;
}

void SleepMs(int ms) {
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

} // namespace

InstancePaths InstancePathsFor(const std::string& programFolder, const std::string& runtimeFolder) {
    if (runtimeFolder.empty()) {
        return {};
    }
    std::string base = runtimeFolder;
    if (base.back() != '/') {
        base += '/';
    }
    base += "soravintheque-" + Hex64(Fnv1a(programFolder));
    return {base + ".socket", base + ".lock"};
}

std::string UserRuntimeFolder() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    // No session runtime folder (a bare console, some remote logins): a folder of our own
    // that nobody else may enter.
    const std::string folder = "/tmp/soravintheque-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 077) != 0) {
        return {};
    }
    return folder;
}

std::string RunningProgramFolder() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        return {};
    }
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

struct InstanceClaim::Server {
    // An accepted connection until its request is read whole.
    struct Pending {
        posix::Fd fd;
        std::unique_ptr<QSocketNotifier> notifier;
        std::string got;
    };
    std::unique_ptr<QSocketNotifier> listening;
    std::map<int, Pending> pending;
    std::function<void()> onRequest;

    ~Server() {
        for (auto& [fd, p] : pending) {
            p.notifier->setEnabled(false);
        }
    }

    void Accept(int listenFd) {
        for (;;) {
            posix::Fd fd(accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (!fd.Valid()) {
                return;
            }
            const int key = fd.Get();
            auto notifier = std::make_unique<QSocketNotifier>(key, QSocketNotifier::Read);
            QObject::connect(notifier.get(), &QSocketNotifier::activated,
                             [this, key] { Read(key); });
            pending[key] = {std::move(fd), std::move(notifier), std::string()};
            Read(key); // the request is usually there already
        }
    }

    void Read(int key) {
        auto it = pending.find(key);
        if (it == pending.end()) {
            return;
        }
        Pending& p = it->second;
        char buf[64];
        ssize_t n = 0;
        while (p.got.size() < sizeof buf && (n = recv(key, buf, sizeof buf, 0)) > 0) {
            p.got.append(buf, static_cast<size_t>(n));
        }
        const bool ended = p.got.size() >= sizeof buf || n == 0 ||
                           (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        if (!ended && p.got.find('\n') == std::string::npos) {
            return;
        }
        const bool show = p.got.rfind(kShowRequest, 0) == 0;
        // The notifier may be the one calling: it goes once the loop is back.
        p.notifier->setEnabled(false);
        p.notifier.release()->deleteLater();
        pending.erase(it);
        if (show && onRequest) {
            onRequest();
        }
    }
};

InstanceClaim::~InstanceClaim() = default;

void InstanceClaim::Serve(std::function<void()> onRequest) {
    if (!listening_.Valid() || server_) {
        return;
    }
    server_ = std::make_unique<Server>();
    server_->onRequest = std::move(onRequest);
    const int fd = listening_.Get();
    server_->listening = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    Server* s = server_.get();
    QObject::connect(s->listening.get(), &QSocketNotifier::activated, [s, fd] { s->Accept(fd); });
    // Requests that came while the program was starting.
    s->Accept(fd);
}

std::unique_ptr<InstanceClaim> ClaimInstance(const InstancePaths& paths) {
    std::unique_ptr<InstanceClaim> claim(new InstanceClaim);
    if (paths.socket.empty()) {
        return claim;
    }
    for (int waited = 0;; waited += 10) {
        if (AskRunningInstance(paths.socket)) {
            claim->handedOver_ = true;
            return claim;
        }
        posix::Fd lock(open(paths.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!lock.Valid()) {
            return claim; // no lock can be had here: run unguarded
        }
        if (flock(lock.Get(), LOCK_EX | LOCK_NB) == 0) {
            claim->lock_ = std::move(lock);
            claim->listening_ = Listen(paths.socket);
            return claim;
        }
        // Another start holds the lock and is about to listen: ask it once it does.
        if (waited >= kListenWaitMs) {
            return claim;
        }
        SleepMs(10);
    }
}

} // namespace platform
