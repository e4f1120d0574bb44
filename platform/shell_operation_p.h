// The rules of the shell's file operation, apart from its dialogs: which names it works on,
// what it asks before replacing or deleting, what it tells on failure, and what a cancel
// leaves. The dialogs sit behind ShellPrompts, so the rules run in tests with scripted answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/text.h"
#include "platform/shell_files.h"

namespace platform {

enum class ShellAnswer { Yes, YesToAll, No, Cancel };

class ShellPrompts {
public:
    ShellPrompts() = default;
    ShellPrompts(const ShellPrompts&) = delete;
    ShellPrompts& operator=(const ShellPrompts&) = delete;
    virtual ~ShellPrompts() = default;
    // False when nothing can be shown: the operation is silent and every question cancels.
    virtual bool CanShow() = 0;
    // Opens the progress over `total` named sources; it closes with the operation.
    virtual void Progress(const core::Text& title, int total) = 0;
    // Shows the name at work and lets events run; false once the user has cancelled.
    virtual bool Step(const core::Text& name) = 0;
    // One more of the named sources is done.
    virtual void Advance() = 0;
    // A question with Yes and No, or with Yes, Yes to all, No and Cancel when `offerAll`.
    virtual ShellAnswer Ask(const core::Text& title, const core::Text& text, bool offerAll) = 0;
    // Tells the user what failed.
    virtual void Fail(const core::Text& text) = 0;
};

// Moves a native path to the desktop's trash; false when the trash cannot take it.
using MoveToTrash = std::function<bool(const std::string& native)>;

// Carries out the operation: 0 on success, and fAnyOperationsAborted set when the user
// cancelled a question or the progress.
int32_t RunShellOperation(SHFILEOPSTRUCTA& op, ShellPrompts& prompts, const MoveToTrash& trash);

} // namespace platform
