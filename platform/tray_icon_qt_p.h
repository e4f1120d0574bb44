// Looks for a notification area and watches for one that appears after the program started: a
// StatusNotifierWatcher on the session bus with a host registered, or an XEmbed tray manager
// owning its selection on the X display, and for the end of either (a panel restarting, a tray
// extension switched off). Nothing here waits on the bus or the display on the way to the
// tray: questions are sent, and their answers are taken on the event loop. Reacts to events
// only; nothing polls.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QDBusServiceWatcher;

namespace platform {

class TrayWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    enum class Answer { Asking, Yes, No };

    // Sends the first questions. `answered` runs on the event loop whenever an answer came
    // that may change There(); `itemTaken` whenever the StatusNotifier watcher told that it
    // took an item of this process (a host shows it now).
    TrayWatch(std::function<void()> answered, std::function<void()> itemTaken);
    ~TrayWatch() override;

    // Whether a tray is there, from the latest answers: Yes as soon as either side says so,
    // No once both said no, Asking until then.
    Answer There() const;
    // Each side alone: a StatusNotifier host on the session bus, an XEmbed tray manager on the
    // X display.
    Answer Bus() const { return bus_; }
    Answer Display() const { return display_; }
    // Whether there is a session bus to watch at all.
    bool BusWatched() const { return busUsable_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

public slots:
    void OnHostRegistered();
    void OnHostUnregistered();
    // The watcher names the item by its bus name, with or without the object path.
    void OnItemRegistered(const QString& item);

private:
    void SetUpBus();
    void SetUpDisplay();
    // A tray may have come or gone: ask both sides again.
    void Changed();
    void AskBus();
    void AskDisplay();
    // On the event loop: the display's replies to the questions sent before.
    void CollectDisplay();
    void BusAnswered(bool present);
    void Answered();

    std::function<void()> answered_;
    std::function<void()> itemTaken_;
    QDBusServiceWatcher* serviceWatcher_ = nullptr;
    bool busUsable_ = false;
    Answer bus_ = Answer::No;
    bool busAgain_ = false; // a change came while a question was out
    Answer display_ = Answer::No;
    bool displayQueued_ = false;
    bool answerQueued_ = false;
    // The first questions to the display (atoms, the root's event mask), collected on the
    // event loop; then the X11 atoms and root window, or 0 when the display is not X11.
    uint32_t managerCookie_ = 0;
    uint32_t xembedCookie_ = 0;
    uint32_t selectionCookie_ = 0;
    uint32_t attributesCookie_ = 0;
    bool displaySetUp_ = false;
    uint32_t managerAtom_ = 0;
    uint32_t selectionAtom_ = 0;
    uint32_t xembedAtom_ = 0; // the XEmbed protocol's messages to the tray icon
    uint32_t root_ = 0;
    // The tray manager that owns the selection now, watched for its end.
    uint32_t manager_ = 0;
};

} // namespace platform
