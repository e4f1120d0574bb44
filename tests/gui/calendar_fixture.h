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

#include "app/mdl_main.h"
#include "core/cp932.h"
#include "platform/paths.h"
#include "platform/tray_icon.h"
#include "store/event_store.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_program_file.h"
#include "tests/support/fake_tray.h"
#include "tests/support/gui_support.h"
#include "tests/support/temp_drive.h"
#include "tests/support/ui_doubles.h"
#include "ui/form.h"

namespace calendar_test {

using core::Text;

class CalendarTest : public ::testing::Test {
protected:
    // Boxes also go to stderr, so a test that watches the process end can see the error box.
    CalendarTest() { boxes.printToStderr = true; }

    void SetUp() override {
        programFile.SetWindowsPath(u"C:\\Cal\\soravintheque");
        store::SetEventDir(u"C:\\Cal\\Event\\");
        c.Put("Cal\\soravintheque", "");
        setenv("XDG_CONFIG_HOME", (home.Native() + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home.Native() + "/data").c_str(), 1);
    }
    void TearDown() override {
        ui::DestroyForms();
        programFile.SetWindowsPath(u"");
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

    testing_support::TempDrive c{u'C', "SORA_CALENDAR_TEST_C"};
    testing_support::TempDrive home{u'H', "SORA_CALENDAR_TEST_HOME"};
    testing_support::FakeClock clock{{2000, 1, 23}};
    testing_support::FakeProgramFile programFile;
    testing_support::RecordingBoxes boxes;
    testing_support::CountingBeep beeps;
    testing_support::FakeTray tray;
};

} // namespace calendar_test
