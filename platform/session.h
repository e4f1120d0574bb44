// Ending the user's session or the system under the classic call: log off, shut down, power
// off, restart, with or without force.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

inline constexpr uint32_t EWX_LOGOFF = 0;
inline constexpr uint32_t EWX_SHUTDOWN = 1;
inline constexpr uint32_t EWX_REBOOT = 2;
inline constexpr uint32_t EWX_FORCE = 4;
inline constexpr uint32_t EWX_POWEROFF = 8;

class SessionService {
public:
    SessionService() = default;
    SessionService(const SessionService&) = delete;
    SessionService& operator=(const SessionService&) = delete;
    virtual ~SessionService() = default;
    // Asks for the log-off, shut-down or restart that uFlags names; 1 when it was accepted.
    virtual int32_t ExitWindowsEx(uint32_t uFlags, uint32_t dwReserved) = 0;
};

// The Linux realisation: systemd-logind on the system bus. Log-off terminates the caller's
// session, shut-down and power-off power off, reboot reboots; EWX_FORCE asks past inhibitors.
std::unique_ptr<SessionService> MakeLinuxSessionService();

// The service the library calls: the Linux one unless a test installed another (not owned);
// nullptr restores it.
SessionService& CurrentSessionService();
void SetSessionService(SessionService* service);

} // namespace platform
