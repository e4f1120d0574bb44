// Noticing, without polling, that the local date may have changed while the program runs: the
// next local midnight, the wake from suspend, and a change of the system clock or of the time
// zone. A notice only says "look at the date again"; whoever listens compares it itself.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class DateChangeWatch {
public:
    DateChangeWatch() = default;
    DateChangeWatch(const DateChangeWatch&) = delete;
    DateChangeWatch& operator=(const DateChangeWatch&) = delete;
    virtual ~DateChangeWatch() = default;
    // Starts watching (once); `notice` runs on the event loop at each notice.
    virtual void Start(std::function<void()> notice) = 0;
};

// The Linux realisation: one CLOCK_REALTIME timer file armed at the next local midnight of the
// current clock (re-armed at every notice) that also reports a set clock; an inotify watch on
// the folder of zoneFile; and, connected on a thread of its own a second after Start so it
// costs start-up nothing, logind's PrepareForSleep(false) on the system bus. Without a system
// bus the other two still serve.
std::unique_ptr<DateChangeWatch> MakeLinuxDateChangeWatch();
// The same watching another zone file than /etc/localtime.
std::unique_ptr<DateChangeWatch> MakeLinuxDateChangeWatch(std::string zoneFile);

// The watch the program starts: the Linux one unless a test installed another (not owned);
// nullptr restores it.
DateChangeWatch& CurrentDateChangeWatch();
void SetDateChangeWatch(DateChangeWatch* watch);

} // namespace platform
