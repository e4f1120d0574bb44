// The start-up module: Main runs first and alone; it finds or creates the Event folder, reads
// how many days to look ahead, registers the tray icon, scans the look-ahead window and opens
// the event window on the nearest day with events, or leaves only the tray icon. It also holds
// the shared reader that fills both windows with one day's events.
#pragma once

#include <cstdint>
#include <string>

#include "app/task_tray.h"
#include "core/text.h"
#include "store/event_store.h"

namespace MdlMain {

// Days to look ahead, 0 to 5; set by Main from the settings file.
extern int16_t CheckDays;
// The tray icon's record: filled by Main, passed again unchanged to remove the icon.
extern TaskTray::NOTIFYICONDATA TrayIcon;

// The about window's picture, compiled in: the 32 x 32 calendar page.
inline constexpr char16_t kIconPath[] = u":/soravintheque/calendar.png";
// The window and tray icon: the same design at every size from 16 to 256 pixels.
inline constexpr char16_t kWindowIconPath[] = u":/soravintheque/sizes";

void Main();

// Sets all five slots of both windows to the placeholder, then to the day's lines.
void LoadDayEvents(core::Text key);

// The registration window's two settings from the settings file, or "0" and unticked.
void LoadSettings();

// The event folder and the settings reader are the store's, as are the day files: callers ask
// the store.
using store::EventDir;
using store::ReadCheckDays;

// Looks ahead again at every change of date while the program runs (midnight, the wake from
// suspend, a set clock or time zone), as Main does when started on the new day: the today
// line is redrawn and, with the settings as stored, the event window opens on the nearest day
// with events, or stays as it is and shows the new today without events. The change waits
// while a handler runs, so a modal window open across midnight is left alone until it closes.
void WatchDateChange();

// Tells a start that may not run why, in a box as well as the line on the standard error
// (a start from the desktop has nobody reading that): a running instance that did not answer in
// time (`unanswered`, it may be stopped) or no private place for the one-instance check. `why`
// is the refusal's own words, natively. The toolkit must have started.
void SayNotStarted(bool unanswered, const std::string& why);

// Ends the program cleanly when the desktop session ends: SIGTERM, SIGHUP and SIGINT (through a
// self-pipe into the event loop) and the session manager's quit end it as the event window's
// unload does; the session manager's request to save, and the display going away, save an
// event line being edited.
void WatchSessionEnd();

} // namespace MdlMain
