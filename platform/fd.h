// An owned file descriptor, closed with its owner: the one piece of the POSIX primitives
// (posix_p.h) that public headers hold by value.
#pragma once

namespace platform::posix {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.Release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release();
    // Closes now; 0, or the errno of a failed close (a write the kernel could not finish).
    int Close();

private:
    int fd_ = -1;
};

} // namespace platform::posix
