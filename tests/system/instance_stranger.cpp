// What the running instance's socket may meet besides a start of the user's, for the system
// tests. "listen PATH": another user's listener on the name, reporting "got" for every
// connection that sends it anything. "flood PATH N": connections that never speak, as many
// as it can have up to N within three seconds, held until it is killed ("held K" once done).
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

sockaddr_un Address(const char* path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path, sizeof addr.sun_path - 1);
    return addr;
}

int Listen(const char* path) {
    const sockaddr_un addr = Address(path);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(fd, 16) != 0) {
        std::perror(path);
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    for (;;) {
        const int c = accept(fd, nullptr, nullptr);
        if (c < 0) {
            continue;
        }
        pollfd p{c, POLLIN, 0};
        char b;
        if (poll(&p, 1, 2000) == 1 && read(c, &b, 1) == 1) {
            std::printf("got\n");
            std::fflush(stdout);
        }
        close(c);
    }
}

int Flood(const char* path, int wanted) {
    const sockaddr_un addr = Address(path);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int held = 0;
    while (held < wanted && std::chrono::steady_clock::now() < until) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            std::perror("socket");
            break;
        }
        if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
            ++held;
            continue;
        }
        const int err = errno;
        close(fd);
        if (err != EAGAIN) {
            std::fprintf(stderr, "connect: %s\n", std::strerror(err));
            break;
        }
        usleep(1000);
    }
    std::printf("held %d\n", held);
    std::fflush(stdout);
    for (;;) {
        pause();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "listen") {
        return Listen(argv[2]);
    }
    if (argc == 4 && std::string(argv[1]) == "flood") {
        return Flood(argv[2], std::atoi(argv[3]));
    }
    std::fprintf(stderr, "usage: %s listen PATH | flood PATH N\n", argv[0]);
    return 2;
}
