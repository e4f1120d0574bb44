#include "platform/single_instance.h"

#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/posix_p.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// The one request there is: show the event window as a left click on the tray icon does, as
// "show\n", or "show TOKEN\n" with the token the later start was launched with; and the
// instance's answer that it took it.
constexpr char kShowRequest[] = "show";
constexpr char kTakenAnswer[] = "ok\n";
// The longest request read: "show", a blank, the longest token, the newline.
constexpr size_t kMaxRequest = sizeof kShowRequest + kMaxLaunchToken + 1;
// Connections served at once, and how long each may take to say what it wants.
constexpr size_t kMaxPending = 8;
constexpr int kPendingMs = 1000;
// After the process ran out of descriptors, the pause before accepting again.
constexpr int kAcceptPauseMs = 500;
constexpr int kBacklog = 16;

// "show\n", or "show TOKEN\n" with a token as IsLaunchToken has it.
bool ReadShowRequest(const std::string& got, std::string& token) {
    const size_t head = sizeof kShowRequest - 1;
    const size_t end = got.find('\n');
    if (end == std::string::npos || got.compare(0, head, kShowRequest) != 0) {
        return false;
    }
    if (end == head) {
        token.clear();
        return true;
    }
    if (got[head] != ' ') {
        return false;
    }
    token = got.substr(head + 1, end - head - 1);
    return IsLaunchToken(token);
}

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

std::string BaseNameFor(const std::string& programFolder) {
    return "soravintheque-" + Hex64(Fnv1a(programFolder));
}

// A shortage of the process or the system, not a property of the place: another start may
// have the place that this one cannot, so passing it over could make two instances.
bool Shortage(int err) {
    return err == EMFILE || err == ENFILE || err == ENOMEM || err == ENOBUFS;
}

void SleepMs(int ms) {
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

int MsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::string Seconds(int ms) {
    const int s = (ms + 999) / 1000;
    return std::to_string(s) + (s == 1 ? " second" : " seconds");
}

// A place being tried: its folder open and checked, and the socket's address through the
// folder's descriptor, so the name is short whatever the folder's path, and the folder that
// was checked is the one used even if its path is made to lead elsewhere meanwhile.
struct Place {
    posix::Fd folder;
    std::string lockName;
    std::string socketName;
    sockaddr_un address{};
    socklen_t addressSize = 0;
    bool abstract = false;
};

enum class Opened { Ok, PassOver, Shortage };

Opened OpenPlace(const InstancePaths& paths, Place& place, std::string& why) {
    std::memset(&place.address, 0, sizeof place.address);
    place.address.sun_family = AF_UNIX;
    const size_t room = sizeof place.address.sun_path;
    if (!paths.socket.empty() && paths.socket[0] == '\0') {
        if (paths.socket.size() > room) {
            why = "the abstract name is too long";
            return Opened::PassOver;
        }
        place.abstract = true;
        std::memcpy(place.address.sun_path, paths.socket.data(), paths.socket.size());
        place.addressSize =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + paths.socket.size());
        return Opened::Ok;
    }
    const std::string folder = posix::Parent(paths.socket);
    if (paths.socket.empty() || paths.lock.empty() || posix::Parent(paths.lock) != folder) {
        why = "no place";
        return Opened::PassOver;
    }
    if (paths.makeFolder) {
        mkdir(folder.c_str(), 0700); // what is there already is checked below like any folder
    }
    place.folder = posix::Fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (!place.folder.Valid() || fstat(place.folder.Get(), &st) != 0) {
        const int err = errno;
        why = folder + ": " + std::strerror(err);
        return Shortage(err) ? Opened::Shortage : Opened::PassOver;
    }
    if (st.st_uid != geteuid()) {
        why = folder + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
        return Opened::PassOver;
    }
    if ((st.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        why = folder + " is open to other users (mode " + mode + ")";
        return Opened::PassOver;
    }
    place.lockName = posix::BaseName(paths.lock);
    place.socketName = posix::BaseName(paths.socket);
    std::string path = "/proc/self/fd/" + std::to_string(place.folder.Get()) + "/";
    struct stat viaProc {};
    if (stat(path.c_str(), &viaProc) != 0 || viaProc.st_ino != st.st_ino ||
        viaProc.st_dev != st.st_dev) {
        path = folder + "/"; // no /proc: the path as it is, where it fits
    }
    path += place.socketName;
    if (path.size() >= room) {
        why = paths.socket + ": the path is too long for a socket";
        return Opened::PassOver;
    }
    std::memcpy(place.address.sun_path, path.data(), path.size());
    place.addressSize = sizeof place.address;
    return Opened::Ok;
}

const sockaddr* Address(const Place& place) {
    return reinterpret_cast<const sockaddr*>(&place.address);
}

enum class Asked {
    Taken,    // the instance took the request
    Nobody,   // nobody listens
    Busy,     // the listener's queue is full: try again
    Silent,   // connected, but no answer in time
    NotOurs,  // the listener is another user's
    Shortage, // no descriptor or memory for it
};

// Asks whoever listens at the place to show the window, waiting for the answer at most
// until the deadline.
Asked AskRunningInstance(const Place& place, const std::string& request, Clock::time_point deadline,
                         pid_t& peer, int& err) {
    const posix::Fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid()) {
        err = errno;
        return Asked::Shortage;
    }
    // A local socket connects at once or not at all; a full queue says EAGAIN.
    if (connect(fd.Get(), Address(place), place.addressSize) != 0) {
        err = errno;
        return err == EAGAIN ? Asked::Busy : Shortage(err) ? Asked::Shortage : Asked::Nobody;
    }
    ucred cred{};
    socklen_t size = sizeof cred;
    if (getsockopt(fd.Get(), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || cred.uid != geteuid()) {
        peer = cred.pid;
        return Asked::NotOurs;
    }
    peer = cred.pid;
    if (send(fd.Get(), request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
        return Asked::Nobody; // it went away meanwhile
    }
    std::string got;
    for (;;) {
        pollfd p{fd.Get(), POLLIN, 0};
        const int ready = poll(&p, 1, MsLeft(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return Asked::Silent;
        }
        char buf[16];
        const ssize_t r = recv(fd.Get(), buf, sizeof buf, 0);
        if (r < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        // An instance of an older build reads the request and closes without a word.
        if (r <= 0) {
            return Asked::Taken;
        }
        got.append(buf, static_cast<size_t>(r));
        if (got.find('\n') != std::string::npos || got.size() >= sizeof buf) {
            return Asked::Taken;
        }
    }
}

posix::Fd Listen(const Place& place, int& err) {
    posix::Fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid()) {
        err = errno;
        return {};
    }
    if (!place.abstract) {
        // Only the lock holder gets here, so a socket file still there is a dead instance's.
        unlinkat(place.folder.Get(), place.socketName.c_str(), 0);
    }
    if (bind(fd.Get(), Address(place), place.addressSize) != 0 || listen(fd.Get(), kBacklog) != 0) {
        err = errno;
        return {};
    }
    return fd;
}

// The lock file of a folder place: never through a link, only a regular file of the user's.
enum class Locked { Held, Busy, PassOver, Shortage };

Locked TakeLock(const Place& place, posix::Fd& lock, std::string& why) {
    posix::Fd fd(openat(place.folder.Get(), place.lockName.c_str(),
                        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
    if (!fd.Valid()) {
        const int err = errno;
        why = place.lockName + ": " + std::strerror(err);
        return Shortage(err) ? Locked::Shortage : Locked::PassOver;
    }
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        why = place.lockName + " is not a file of the user's";
        return Locked::PassOver;
    }
    if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? Locked::Busy : Locked::PassOver;
    }
    lock = std::move(fd);
    return Locked::Held;
}

} // namespace

InstancePaths InstancePathsFor(const std::string& programFolder, const std::string& folder) {
    if (folder.empty()) {
        return {};
    }
    std::string base = folder;
    if (base.back() != '/') {
        base += '/';
    }
    base += BaseNameFor(programFolder);
    return {base + ".socket", base + ".lock"};
}

std::vector<InstancePaths> InstancePlacesFor(const std::string& programFolder,
                                             const char* runtimeDir, const std::string& tmp) {
    std::vector<InstancePaths> places;
    if (runtimeDir != nullptr && runtimeDir[0] == '/') {
        places.push_back(InstancePathsFor(programFolder, runtimeDir));
    }
    // No session runtime folder (a bare console, some remote logins), or not a private one: a
    // folder of the user's own that nobody else may enter. Someone else's folder of that name
    // is passed over when claiming.
    const std::string uid = std::to_string(geteuid());
    InstancePaths fallback =
        InstancePathsFor(programFolder, posix::StripSlashes(tmp) + "/soravintheque-" + uid);
    fallback.makeFolder = true;
    places.push_back(fallback);
    // Where neither folder can be had: a name no file system holds, checked by its listener's
    // user alone, since anyone may bind any such name.
    places.push_back({std::string(1, '\0') + BaseNameFor(programFolder) + "-" + uid, ""});
    return places;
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
    // An accepted connection until its request is read whole or its time is up.
    struct Pending {
        posix::Fd fd;
        std::unique_ptr<QSocketNotifier> notifier;
        std::string got;
        Clock::time_point deadline;
    };
    int listenFd = -1;
    std::unique_ptr<QSocketNotifier> listening;
    std::map<int, Pending> pending;
    std::function<void(const std::string&)> onRequest;
    // Runs only while connections are pending, or while accepting pauses: idle, nothing wakes.
    QTimer expiry;
    QTimer acceptPause;

    Server() {
        expiry.setSingleShot(true);
        acceptPause.setSingleShot(true);
        QObject::connect(&expiry, &QTimer::timeout, [this] { Expire(); });
        QObject::connect(&acceptPause, &QTimer::timeout, [this] { Accept(); });
    }

    ~Server() {
        for (auto& [fd, p] : pending) {
            p.notifier->setEnabled(false);
        }
    }

    void Accept() {
        while (pending.size() < kMaxPending) {
            posix::Fd fd(accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (!fd.Valid()) {
                const int err = errno;
                if (err == EINTR || err == ECONNABORTED) {
                    continue;
                }
                if (Shortage(err)) {
                    // The connection stays queued and the notifier would fire at once again:
                    // wait a little instead of spinning.
                    listening->setEnabled(false);
                    acceptPause.start(kAcceptPauseMs);
                    ArmExpiry();
                    return;
                }
                break; // EAGAIN: nobody else is waiting
            }
            ucred cred{};
            socklen_t size = sizeof cred;
            if (getsockopt(fd.Get(), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 ||
                cred.uid != geteuid()) {
                continue; // another user's start: closed unread
            }
            const int key = fd.Get();
            auto notifier = std::make_unique<QSocketNotifier>(key, QSocketNotifier::Read);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, [this, key] {
                if (Read(key)) {
                    Resume();
                }
            });
            pending[key] = {std::move(fd), std::move(notifier), std::string(),
                            Clock::now() + std::chrono::milliseconds(kPendingMs)};
            Read(key); // the request is usually there already
        }
        // At the cap the rest wait in the queue, unaccepted, until a place is free.
        listening->setEnabled(pending.size() < kMaxPending);
        ArmExpiry();
    }

    void ArmExpiry() {
        if (pending.empty()) {
            expiry.stop();
            return;
        }
        Clock::time_point first = Clock::time_point::max();
        for (const auto& [fd, p] : pending) {
            first = std::min(first, p.deadline);
        }
        expiry.start(MsLeft(first) + 1);
    }

    void Expire() {
        const Clock::time_point now = Clock::now();
        for (auto it = pending.begin(); it != pending.end();) {
            auto next = std::next(it);
            if (it->second.deadline <= now) {
                Drop(it);
            }
            it = next;
        }
        Resume();
    }

    void Drop(std::map<int, Pending>::iterator it) {
        // The notifier may be the one calling: it goes once the loop is back.
        it->second.notifier->setEnabled(false);
        it->second.notifier.release()->deleteLater();
        pending.erase(it);
    }

    // A place is free again: take the next waiting connections, unless accepting pauses.
    void Resume() {
        if (!acceptPause.isActive()) {
            listening->setEnabled(true);
            Accept();
        } else {
            ArmExpiry();
        }
    }

    // Reads what the connection sent; true when it is done with (answered or dropped).
    bool Read(int key) {
        auto it = pending.find(key);
        if (it == pending.end()) {
            return false;
        }
        Pending& p = it->second;
        char buf[kMaxRequest];
        ssize_t n = 0;
        while (p.got.size() < kMaxRequest &&
               (n = recv(key, buf, kMaxRequest - p.got.size(), 0)) > 0) {
            p.got.append(buf, static_cast<size_t>(n));
        }
        const bool ended = p.got.size() >= kMaxRequest || n == 0 ||
                           (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        if (!ended && p.got.find('\n') == std::string::npos) {
            return false;
        }
        std::string token;
        const bool show = ReadShowRequest(p.got, token);
        if (show) {
            // The start that asked ends as soon as it reads this; a start gone already is no
            // matter.
            (void)!send(key, kTakenAnswer, sizeof kTakenAnswer - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        Drop(it);
        if (show && onRequest) {
            onRequest(token);
        }
        return true;
    }
};

bool IsLaunchToken(const std::string& token) {
    return !token.empty() && token.size() <= kMaxLaunchToken &&
           std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

InstanceClaim::~InstanceClaim() = default;

void InstanceClaim::Serve(std::function<void(const std::string& launchToken)> onRequest) {
    if (!runs_ || !listening_.Valid() || server_) {
        return;
    }
    server_ = std::make_unique<Server>();
    server_->onRequest = std::move(onRequest);
    server_->listenFd = listening_.Get();
    server_->listening = std::make_unique<QSocketNotifier>(listening_.Get(), QSocketNotifier::Read);
    Server* s = server_.get();
    QObject::connect(s->listening.get(), &QSocketNotifier::activated, [s] { s->Accept(); });
    // Requests that came while the program was starting.
    s->Accept();
}

std::unique_ptr<InstanceClaim> ClaimInstance(const std::vector<InstancePaths>& places, int answerMs,
                                             const std::string& launchToken) {
    std::unique_ptr<InstanceClaim> claim(new InstanceClaim);
    std::string request = kShowRequest;
    if (IsLaunchToken(launchToken)) {
        request += ' ' + launchToken;
    }
    request += '\n';
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(answerMs);
    std::string passedOver;
    const auto refuse = [&](const std::string& why) {
        claim->refusal_ = "not started: " + why;
        return std::move(claim);
    };
    const auto note = [&](const std::string& why) {
        passedOver += (passedOver.empty() ? "" : "; ") + why;
    };
    for (const InstancePaths& paths : places) {
        Place place;
        std::string why;
        const Opened opened = OpenPlace(paths, place, why);
        if (opened == Opened::Shortage) {
            return refuse("cannot check for a running instance: " + why);
        }
        if (opened == Opened::PassOver) {
            note(why);
            continue;
        }
        const std::string where =
            place.abstract ? std::string("the abstract socket name") : posix::Parent(paths.socket);
        bool passOver = false;
        for (;;) {
            pid_t peer = 0;
            int err = 0;
            switch (AskRunningInstance(place, request, deadline, peer, err)) {
            case Asked::Taken:
                claim->handedOver_ = true;
                return claim;
            case Asked::Silent:
                claim->unanswered_ = true;
                return refuse("the running instance (process " + std::to_string(peer) +
                              ") did not answer within " + Seconds(answerMs) +
                              "; it may be stopped");
            case Asked::NotOurs:
                note(where + " is held by another user's process " + std::to_string(peer));
                passOver = true;
                break;
            case Asked::Shortage:
                return refuse("cannot check for a running instance: " +
                              std::string(std::strerror(err)));
            case Asked::Busy:
                break; // the queue is full: wait below, then ask again
            case Asked::Nobody:
                if (place.abstract) {
                    // The bound name is the lock: whoever binds first is the instance.
                    claim->listening_ = Listen(place, err);
                    if (claim->listening_.Valid()) {
                        claim->runs_ = true;
                        return claim;
                    }
                    if (err != EADDRINUSE) {
                        note(where + ": " + std::strerror(err));
                        passOver = true;
                    }
                    break; // bound by another start, not listening yet
                }
                switch (TakeLock(place, claim->lock_, why)) {
                case Locked::Held: {
                    claim->listening_ = Listen(place, err);
                    if (claim->listening_.Valid()) {
                        claim->runs_ = true;
                        return claim;
                    }
                    claim->lock_ = posix::Fd();
                    if (Shortage(err)) {
                        return refuse("cannot check for a running instance: " +
                                      std::string(std::strerror(err)));
                    }
                    // Every start fails here alike and goes on to the next place.
                    note(paths.socket + ": " + std::strerror(err));
                    passOver = true;
                    break;
                }
                case Locked::Busy:
                    break; // another start holds it and is about to listen
                case Locked::Shortage:
                    return refuse("cannot check for a running instance: " + why);
                case Locked::PassOver:
                    note(why);
                    passOver = true;
                    break;
                }
                break;
            }
            if (passOver) {
                break;
            }
            if (MsLeft(deadline) == 0) {
                claim->unanswered_ = true;
                return refuse("another start of this program (at " + where +
                              ") did not answer within " + Seconds(answerMs) +
                              "; it may be stopped");
            }
            SleepMs(10);
        }
    }
    return refuse("no private place for the one-instance check: " + passedOver);
}

} // namespace platform
