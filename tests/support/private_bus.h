// A message bus of the tests' own (dbus-daemon, session configuration) to stand in for the
// system bus, so nothing a test sends or hears can reach the machine's real services.
#pragma once

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testing_support {

struct PrivateBus {
    std::string address; // empty when no daemon could be started
    int pid = 0;

    // Starts the daemon and makes it the system bus of this process; call before anything
    // opens the system bus.
    bool StartAsSystemBus() {
        if (FILE* p = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r")) {
            char line[512];
            if (fgets(line, sizeof line, p) != nullptr) {
                address = line;
                address.erase(address.find_last_not_of(" \r\n") + 1);
            }
            if (fgets(line, sizeof line, p) != nullptr) {
                pid = std::atoi(line);
            }
            pclose(p);
        }
        if (!address.empty()) {
            setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
        }
        return !address.empty();
    }
    void Stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            pid = 0;
        }
    }
};

} // namespace testing_support
