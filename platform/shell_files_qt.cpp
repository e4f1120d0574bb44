// The shell file operation's dialogs on Qt Widgets: the progress dialog, the questions with
// Japanese buttons, the failure notice, and the freedesktop trash.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include <memory>

#include "platform/handle_widgets_p.h"
#include "platform/service.h"
#include "platform/shell_files.h"
#include "platform/shell_operation_p.h"

namespace platform {
namespace {

// The length is passed along with the data, so the text is read by its size and not up to a
// terminating null.
QString Q(const core::Text& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// One object serves one operation. Progress has to run before Step or Advance, since both use
// progress_ without a null check; the dialog goes away with this object.
class QtShellPrompts final : public ShellPrompts {
public:
    explicit QtShellPrompts(HWND owner) : owner_(qt::WidgetOf(owner)) {}

    bool CanShow() override { return qt::CanShowWidgets(); }

    void Progress(const core::Text& title, int total) override {
        progress_ = std::make_unique<QProgressDialog>(QString(), QStringLiteral("キャンセル"), 0,
                                                      total, owner_);
        progress_->setWindowTitle(Q(title));
        progress_->setWindowModality(Qt::ApplicationModal);
        // Work expected to take less than half a second shows no dialog at all.
        progress_->setMinimumDuration(500);
        progress_->setValue(0);
    }

    bool Step(const core::Text& name) override {
        // Asked both before and after the events run: setValue on a modal dialog handles events
        // too, so a click may have come in since the last Step, and processEvents may deliver one
        // now.
        if (progress_->wasCanceled()) {
            return false;
        }
        progress_->setLabelText(Q(name));
        QCoreApplication::processEvents();
        return !progress_->wasCanceled();
    }

    // Counts up from 0, so the first finished source sets 1. Reaching the total makes
    // QProgressDialog reset and hide itself.
    void Advance() override { progress_->setValue(++done_); }

    ShellAnswer Ask(const core::Text& title, const core::Text& text, bool offerAll) override {
        QMessageBox box(QMessageBox::Question, Q(title), Q(text), QMessageBox::NoButton, owner_);
        QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
        QPushButton* all =
            offerAll ? box.addButton(QStringLiteral("すべて(&A)"), QMessageBox::YesRole) : nullptr;
        QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
        QPushButton* cancel =
            offerAll ? box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole)
                     : nullptr;
        // Without the Yes to all choice, Enter and Escape both mean No, so a stray key agrees to
        // nothing. With it, Enter means Yes and Escape means Cancel.
        box.setDefaultButton(offerAll ? yes : no);
        box.setEscapeButton(offerAll ? cancel : no);
        box.exec();
        const QAbstractButton* clicked = box.clickedButton();
        if (clicked == yes) {
            return ShellAnswer::Yes;
        }
        // The null test matters: `all` is null when not offered, and a box that ended with no
        // button clicked would otherwise compare equal to it and count as Yes to all.
        if (clicked != nullptr && clicked == all) {
            return ShellAnswer::YesToAll;
        }
        if (clicked == no) {
            return ShellAnswer::No;
        }
        return ShellAnswer::Cancel;
    }

    void Fail(const core::Text& text) override {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("エラー"), Q(text),
                        QMessageBox::NoButton, owner_);
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
    }

private:
    QWidget* owner_;
    std::unique_ptr<QProgressDialog> progress_;
    int done_ = 0;
};

class LinuxShellFileService final : public ShellFileService {
public:
    int32_t SHFileOperationA(SHFILEOPSTRUCTA* lpFileOp) override {
        if (lpFileOp == nullptr) {
            return DE_INVALIDFILES;
        }
        // Made only after the null check, as it reads hwnd, and kept on the stack so that the
        // progress dialog closes when the call returns.
        QtShellPrompts prompts(lpFileOp->hwnd);
        return RunShellOperation(*lpFileOp, prompts, [](const std::string& native) {
            return QFile::moveToTrash(QString::fromStdString(native));
        });
    }
};

} // namespace

std::unique_ptr<ShellFileService> MakeLinuxShellFileService() {
    return std::make_unique<LinuxShellFileService>();
}

// Uses the same ServiceSeam arguments as SetShellFileService; different ones would name a separate
// seam.
ShellFileService& CurrentShellFileService() {
    return ServiceSeam<ShellFileService, MakeLinuxShellFileService>::Current();
}

void SetShellFileService(ShellFileService* service) {
    ServiceSeam<ShellFileService, MakeLinuxShellFileService>::Set(service);
}

} // namespace platform
