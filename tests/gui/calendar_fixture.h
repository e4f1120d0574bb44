// The calendar's GUI tests share one set-up: the program at C:\Cal\soravintheque on a
// temporary drive, today fixed at 23 January 2000 (a Sunday), recording message boxes, beeps
// and tray calls, and the XDG folders in a temporary place. Every window is destroyed after
// each test, so the next one creates them afresh.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/event_store.h"
#include "app/mdl_main.h"
#include "core/cp932.h"
#include "platform/paths.h"
#include "platform/tray_icon.h"
#include "tests/support/fake_clock.h"
#include "tests/support/gui_support.h"
#include "ui/form.h"

namespace calendar_test {

using core::Text;

// A temporary folder mapped as a drive letter. A test that watches the process end runs
// again in a child process; the child works in the same folder as the parent (named in the
// environment), so the parent can look at what the child left behind.
class SharedDrive {
public:
    SharedDrive(char16_t letter, const char* variable) : letter_(letter), variable_(variable) {
        if (const char* shared = std::getenv(variable)) {
            root_ = shared;
        } else {
            std::string templ = (std::filesystem::temp_directory_path() / "sora-cal-XXXXXX");
            if (mkdtemp(templ.data()) == nullptr) {
                throw std::runtime_error("mkdtemp failed");
            }
            root_ = templ;
            owner_ = true;
            setenv(variable, root_.c_str(), 1);
        }
        platform::MapDrive(letter_, root_);
    }
    ~SharedDrive() {
        platform::MapDrive(letter_, "");
        if (owner_) {
            unsetenv(variable_);
            std::error_code ec;
            std::filesystem::remove_all(root_, ec);
        }
    }
    SharedDrive(const SharedDrive&) = delete;
    SharedDrive& operator=(const SharedDrive&) = delete;

    const std::string& Native() const { return root_; }
    std::string NativeOf(const std::string& relative) const {
        std::string r = relative;
        for (char& ch : r) {
            if (ch == '\\') {
                ch = '/';
            }
        }
        return root_ + "/" + r;
    }
    void Put(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path p = NativeOf(relative);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string Get(const std::string& relative) const {
        std::ifstream in(NativeOf(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& relative) const {
        return std::filesystem::exists(NativeOf(relative));
    }

private:
    char16_t letter_;
    const char* variable_;
    std::string root_;
    bool owner_ = false;
};

// Records the shell's tray calls; says whether a tray is there. A removal is also written to
// stderr, so a test that watches the process end can see it.
class FakeTray final : public platform::TrayService {
public:
    FakeTray() { platform::SetTrayService(this); }
    ~FakeTray() override { platform::SetTrayService(nullptr); }
    bool Notify(uint32_t message, const platform::NOTIFYICONDATA& data) override {
        calls.push_back({message, data});
        if (message == platform::NIM_DELETE) {
            std::fprintf(stderr, "NIM_DELETE uID=%u\n", data.uID);
            std::fflush(stderr);
        }
        return available;
    }
    bool Available() override { return available; }
    struct Call {
        uint32_t message;
        platform::NOTIFYICONDATA data;
    };
    std::vector<Call> calls;
    bool available = true;
};

// Records boxes as the toolkit's double does, and also writes each one to stderr, so a test
// that watches the process end can see the error box.
class PrintingBoxes final : public sora_test::RecordingBoxes {
public:
    int Show(const core::Text& prompt, int32_t buttons, const core::Text& title) override {
        std::fprintf(stderr, "BOX [%s] %s\n", core::ToUtf8(title).c_str(),
                     core::ToUtf8(prompt).c_str());
        std::fflush(stderr);
        return RecordingBoxes::Show(prompt, buttons, title);
    }
};

class CalendarTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::OverrideProgramPath(u"C:\\Cal\\soravintheque");
        MdlMain::EventDir = u"C:\\Cal\\Event\\";
        c.Put("Cal\\soravintheque", "");
        setenv("XDG_CONFIG_HOME", (home.Native() + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home.Native() + "/data").c_str(), 1);
    }
    void TearDown() override {
        ui::DestroyForms();
        platform::OverrideProgramPath(u"");
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
    }

    // A day file with the given lines (UTF-8 here, code page 932 on disk, CR LF).
    void Day(const std::string& key, const std::vector<Text>& lines) {
        std::string bytes;
        for (const Text& l : lines) {
            bytes += core::cp932::Encode(l) + "\r\n";
        }
        c.Put("Cal\\Event\\" + key + ".edt", bytes);
    }
    void Ini(const std::string& bytes) { c.Put("Cal\\Event\\Soravintheque.Ini", bytes); }
    bool HasDay(const std::string& key) const { return c.Exists("Cal\\Event\\" + key + ".edt"); }
    std::string DayBytes(const std::string& key) const {
        return c.Get("Cal\\Event\\" + key + ".edt");
    }
    static std::string Sjis(const Text& t) { return core::cp932::Encode(t); }
    std::string AutostartEntry() const {
        return home.Native() + "/config/autostart/Soravintheque.desktop";
    }

    // Types a text into a widget: ASCII as key strokes, anything else as input-method commits,
    // one character at a time, as a user with an input method does.
    static void Type(QWidget* w, const QString& text) {
        for (const QChar ch : text) {
            if (ch.unicode() >= 0x20 && ch.unicode() < 0x7F) {
                QTest::keyClick(w, ch.toLatin1());
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(ch));
                QApplication::sendEvent(w, &commit);
            }
        }
        QApplication::processEvents();
    }

    // Runs `action` on the next pop-up menu that opens (from a zero-delay queue).
    static void OnNextPopup(std::function<void(QMenu&)> action) {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, action] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                timer->stop();
                timer->deleteLater();
                action(*menu);
            }
        });
        timer->start();
    }
    static QAction* ActionCaptioned(QMenu& menu, const QString& caption) {
        for (QAction* a : menu.actions()) {
            if (a->text() == caption) {
                return a;
            }
        }
        return nullptr;
    }

    SharedDrive c{u'C', "SORA_CALENDAR_TEST_C"};
    SharedDrive home{u'H', "SORA_CALENDAR_TEST_HOME"};
    testing_support::FakeClock clock{{2000, 1, 23}};
    PrintingBoxes boxes;
    sora_test::CountingBeep beeps;
    FakeTray tray;
};

} // namespace calendar_test
