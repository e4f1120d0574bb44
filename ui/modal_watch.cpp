// The program's own modal watch, and its seam.
#include "ui/modal_watch.h"

#include <memory>

#include "platform/service.h"

namespace ui {
namespace {

// Supplies a watch that answers each modal form with an empty function, so nothing runs first in
// its loop; the seam makes it through MakeNoActions, and SetModalWatch puts another in its place.
class NoActions final : public ModalWatch {
public:
    std::function<void()> FirstInside(Form& form) override {
        (void)form;
        return {};
    }
};

std::unique_ptr<ModalWatch> MakeNoActions() {
    return std::make_unique<NoActions>();
}

using WatchSeam = platform::ServiceSeam<ModalWatch, MakeNoActions>;

} // namespace

ModalWatch& CurrentModalWatch() {
    return WatchSeam::Current();
}

void SetModalWatch(ModalWatch* watch) {
    WatchSeam::Set(watch);
}

} // namespace ui
