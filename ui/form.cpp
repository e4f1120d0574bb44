// Forms: loading (Form_Load, every load from the design), unloading (Form_Unload with its
// Cancel), the state record and its rules, showing and owners; the window itself is the peer's
// (ui/peer.h), built when first needed. And the registry of forms and icon handles.
#include "ui/form.h"

#include <algorithm>

#include "core/errors.h"
#include "platform/service.h"
#include "ui/error_trap.h"

namespace ui {

// Keeps a form's loaded flag, state record and peer pointer in step. Load resets the records from
// the design and then runs Form_Load; Realised adds the peer, and most properties go through it,
// so even reading one can load the form and build its window. Unload asks Form_Unload, and Release
// then cuts the links from controls and menus into the peer. Handlers start inside the error trap,
// and none starts once an error is being reported.
void Dispatch(const std::function<void()>& handler) {
    if (Ending()) {
        return;
    }
    Trapped(handler);
}

// ---- The realisation seam

namespace {

// Before the toolkit starts: nothing loads, so nothing is ever realised.
class NoRealisation final : public Realisation {
public:
    // Load throws on false before it resets a record or sets loaded_.
    bool Started() override { return false; }
    std::unique_ptr<FormPeer> Realise(Form& form) override {
        (void)form;
        throw core::RuntimeError(core::kInvalidCall);
    }
    void Unloaded(Form& form) override { (void)form; }
    void MenuGoing(const Menu& menu) override { (void)menu; }
};

using RealisationSeam = platform::ServiceSeam<Realisation, MakeNoRealisation>;

std::vector<Form*>& Registry() {
    static std::vector<Form*> forms;
    return forms;
}

} // namespace

std::unique_ptr<Realisation> MakeNoRealisation() {
    return std::make_unique<NoRealisation>();
}
Realisation& CurrentRealisation() {
    return RealisationSeam::Current();
}
void SetRealisation(Realisation* realisation) {
    RealisationSeam::Set(realisation);
}

// ---- Form

Form::Form(const FormDesign& design) : design_(design) {
    Registry().push_back(this);
}

Form::~Form() {
    // Members of the derived form are already destroyed here. A menu destroyed while it had a peer
    // has released the form's peer itself, so this call then stops at the null peer_ and does not
    // walk menus_.
    Release(false);
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Form::Touch() {
    if (!loaded_) {
        Load();
        if (!loaded_) {
            throw core::RuntimeError(core::kInvalidCall); // it unloaded itself while loading
        }
    }
}

FormPeer& Form::Realised() {
    if (!loaded_) {
        Load();
    }
    if (!loaded_) {
        // The form unloaded itself while loading.
        throw core::RuntimeError(core::kInvalidCall);
    }
    // Tested only after Load, because Form_Load may itself have used a property that built the
    // peer.
    if (peer_ == nullptr) {
        peer_ = CurrentRealisation().Realise(*this).release();
    }
    return *peer_;
}

void Form::Load() {
    if (loaded_) {
        return;
    }
    if (!CurrentRealisation().Started()) {
        throw core::RuntimeError(core::kInvalidCall);
    }
    // Every load starts from the design; the widgets wait until something needs them.
    state_ = FormState{.caption = design_.Caption};
    for (Control* c : controls_) {
        c->ResetState();
    }
    // Only top-level menus are listed; each one resets its own items.
    for (Menu* m : menus_) {
        m->ResetState();
    }
    // Set before Form_Load runs, so that a handler touching its own form does not start a second
    // load. The handler may also unload the form, so callers test loaded_ again afterwards.
    loaded_ = true;
    Dispatch([this] { Form_Load(); });
}

void Form::Release(bool later) {
    loaded_ = false;
    FormPeer* p = peer_;
    if (p == nullptr) {
        return;
    }
    // Cleared before the peer is released, so that code run by the release already finds the form
    // without one.
    peer_ = nullptr;
    for (Control* c : controls_) {
        c->SetPeer(nullptr);
    }
    const std::function<void(Menu&)> forget = [&forget](Menu& m) {
        m.SetPeer(nullptr);
        for (Menu* sub : m.Items()) {
            forget(*sub);
        }
    };
    for (Menu* m : menus_) {
        forget(*m);
    }
    p->Release(later);
}

void Form::Unload() {
    if (!loaded_ || (peer_ != nullptr && peer_->Dead())) {
        return;
    }
    int16_t Cancel = 0;
    Dispatch([this, &Cancel] { Form_Unload(Cancel); });
    // Any nonzero Cancel keeps the form. The handler may also have ended the load itself, which
    // leaves nothing to release.
    if (Cancel != 0 || !loaded_ || Ending()) {
        return;
    }
    // The caller may be a click handler of this very form, with its button still on the call
    // stack, so the peer goes later, from the event loop.
    Release(true);
    CurrentRealisation().Unloaded(*this);
}

namespace {

// Whether FORM is OWNER or owned by it, directly or through owned forms.
bool OwnedThrough(Form* form, const Form* owner) {
    // The depth limit ends the walk even if the owners formed a cycle: with three forms it makes
    // at most four passes. A form without a peer has no owner, which ends the chain.
    for (size_t depth = 0; form != nullptr && depth <= AllForms().size(); ++depth) {
        if (form == owner) {
            return true;
        }
        form = form->Peer() != nullptr ? form->Peer()->Owner() : nullptr;
    }
    return false;
}

} // namespace

void Form::Show(int16_t Modal, Form* OwnerForm) {
    Load();
    if (!loaded_) {
        return;
    }
    FormPeer& p = Realised();
    p.BuildControls();
    // Only the form named owns. An owner that this form owns itself would make the chain of
    // owners a cycle: refused.
    const bool owned = OwnerForm != nullptr && OwnerForm != this && !OwnedThrough(OwnerForm, this);
    // If B is owned by A, A.Show(vbModeless, &B) walks from B to A, finds the cycle and presents A
    // without an owner.
    p.Present(owned ? OwnerForm : nullptr);
    if (Modal == vbModeless) {
        p.ShowModeless();
        return;
    }
    if (p.InModal() || p.Visible()) {
        throw core::RuntimeError(core::kInvalidCall); // already shown: cannot become modal
    }
    p.ShowModal();
}

void Form::Hide() {
    Load();
    if (loaded_ && peer_ == nullptr) {
        return; // never shown: nothing to hide
    }
    Realised().Hide();
}

core::Text Form::Caption() {
    Realised();
    return state_.caption;
}
void Form::SetCaption(const core::Text& value) {
    // Must come before the write: a load started here replaces state_ with the design's values and
    // would lose the new caption. The other setters keep this order too.
    FormPeer& p = Realised();
    state_.caption = value;
    p.Changed(FormChange::Caption);
}
bool Form::Visible() {
    Load();
    if (loaded_ && peer_ == nullptr) {
        return false; // not shown since it loaded
    }
    return Realised().Visible();
}
void Form::SetVisible(bool value) {
    if (value) {
        Show();
    } else {
        Hide();
    }
}
int16_t Form::WindowState() {
    return Realised().WindowState();
}
void Form::SetWindowState(int16_t value) {
    Realised().SetWindowState(value);
}
bool Form::Enabled() {
    Realised();
    return state_.enabled;
}
void Form::SetEnabled(bool value) {
    FormPeer& p = Realised();
    state_.enabled = value;
    p.Changed(FormChange::Enabled);
}
float Form::Left() {
    return Realised().Measured().left;
}
void Form::SetLeft(float value) {
    FormPeer& p = Realised();
    // The peer moves both coordinates together, so the other one is read back: at left 300, top
    // 600, SetLeft(450) calls Move(450, 600).
    p.Move(value, p.Measured().top);
}
float Form::Top() {
    return Realised().Measured().top;
}
void Form::SetTop(float value) {
    FormPeer& p = Realised();
    p.Move(p.Measured().left, value);
}
float Form::Width() {
    return Realised().Measured().width;
}
void Form::SetWidth(float value) {
    FormPeer& p = Realised();
    p.Resize(value, p.Measured().height);
}
float Form::Height() {
    return Realised().Measured().height;
}
void Form::SetHeight(float value) {
    FormPeer& p = Realised();
    p.Resize(p.Measured().width, value);
}
void Form::Move(float left, float top) {
    Realised().Move(left, top);
}
int64_t Form::hWnd() {
    return Realised().Handle(true);
}

namespace {
// Paths are only ever added, so a handle keeps its meaning for the whole run.
std::vector<core::Text>& IconPaths() {
    static std::vector<core::Text> paths;
    return paths;
}
} // namespace

int64_t Form::IconHandle() {
    Realised();
    if (design_.Icon.empty()) {
        return 0;
    }
    auto& paths = IconPaths();
    auto it = std::find(paths.begin(), paths.end(), design_.Icon);
    if (it == paths.end()) {
        paths.push_back(design_.Icon);
        // Adding may move the vector's storage, which makes the old iterator invalid.
        it = paths.end() - 1;
    }
    // Handles count from 1 because 0 means no icon. The third distinct path has index 2 and handle
    // 3; forms with the same path share a handle.
    return static_cast<int64_t>(it - paths.begin()) + 1;
}
Control* Form::ActiveControl() {
    return Realised().Focused();
}

void Form::PopupMenu(Menu& menu) {
    FormPeer& p = Realised();
    // The menu may belong to another form; its peer exists only once that form is realised, so
    // this precedes the test.
    menu.Parent().Realised();
    if (menu.Peer() == nullptr || menu.Items().empty()) {
        throw core::RuntimeError(core::kInvalidCall); // an item without a menu of its own
    }
    Menu* item = p.Popup(menu);
    // An item without a handler is passed over: calling an empty std::function throws, and the
    // trap would end the process.
    if (item != nullptr && item->Click) {
        Dispatch([item] { item->Click(); });
    }
}

void Form::SetTopmost(bool topmost) {
    FormPeer& p = Realised();
    state_.topmost = topmost;
    p.Changed(FormChange::Flags);
}
bool Form::Topmost() {
    Realised();
    return state_.topmost;
}
void Form::SetCloseEnabled(bool enabled) {
    FormPeer& p = Realised();
    state_.closeEnabled = enabled;
    p.Changed(FormChange::Flags);
}
bool Form::CloseEnabled() {
    Realised();
    // Without a control box in the design this stays false, even after SetCloseEnabled(true).
    return state_.closeEnabled && design_.ControlBox;
}
void Form::SetForeground() {
    Realised().Foreground();
}

void Form::RaiseMouseMove(int16_t Button, int16_t Shift, float X, float Y) {
    // Does not load the form. One loaded without widgets still gets the event.
    if (!loaded_ || (peer_ != nullptr && peer_->Dead())) {
        return;
    }
    Dispatch([=, this] { Form_MouseMove(Button, Shift, X, Y); });
}

void Form::RaiseInitialize() {
    if (!Ending()) {
        Trapped([this] { Form_Initialize(); });
    }
}

// ---- The form's drawing surface: its client area

SurfacePeer& Form::DrawingSurface() {
    return Realised().Surface();
}
Color Form::ForeColor() {
    return Realised().Surface().fore;
}
void Form::SetForeColor(Color value) {
    Realised().Surface().fore = value;
}
int16_t Form::BorderStyle() {
    Realised();
    return design_.BorderStyle;
}
void Form::SetBorderStyle(int16_t value) {
    Realised();
    // Written to the form's own copy of the design, which Load does not reset, so unlike a caption
    // the value outlasts an unload.
    design_.BorderStyle = value;
}

// ---- The registry

const std::vector<Form*>& AllForms() {
    // This is the live list: constructing or destroying a form while iterating over it invalidates
    // the iterators.
    return Registry();
}

bool AnyFormIsLoaded() {
    return std::any_of(Registry().begin(), Registry().end(), [](Form* f) { return f->IsLoaded(); });
}

namespace detail {
namespace {
std::vector<std::pair<Form*, void (*)()>>& Instances() {
    static std::vector<std::pair<Form*, void (*)()>> instances;
    return instances;
}
} // namespace
void RegisterInstance(Form* form, void (*reset)()) {
    Instances().emplace_back(form, reset);
}
} // namespace detail

void DestroyForms() {
    // The list is taken out first, so that a form created during the loop registers in the emptied
    // list and does not disturb the iteration.
    auto instances = std::move(detail::Instances());
    detail::Instances().clear();
    // Runs from the last registered to the first. A form first used inside another's constructor
    // registered earlier, so it outlives that other form.
    for (auto it = instances.rbegin(); it != instances.rend(); ++it) {
        it->second();
    }
}

Form* FormByHwnd(int64_t hWnd) {
    if (hWnd == 0) {
        return nullptr;
    }
    // Asks only forms that have a peer, so a lookup neither loads a form nor builds a window.
    for (Form* f : Registry()) {
        // A form without widgets has no handle yet.
        if (f->Peer() != nullptr && f->Peer()->Handle(false) == hWnd) {
            return f;
        }
    }
    return nullptr;
}

Control* ControlByHwnd(int64_t hWnd) {
    if (hWnd == 0) {
        return nullptr;
    }
    for (Form* f : Registry()) {
        for (Control* c : f->Controls()) {
            // Controls without widgets have no handle yet.
            if (c->Peer() != nullptr && c->Peer()->Handle(false) == hWnd) {
                return c;
            }
        }
    }
    return nullptr;
}

bool DeliverMouseMove(int64_t hWnd, int16_t Button, int16_t Shift, float X, float Y) {
    Form* f = FormByHwnd(hWnd);
    if (f == nullptr) {
        return false;
    }
    f->RaiseMouseMove(Button, Shift, X, Y);
    // True means that the form was found, not that its handler ran: RaiseMouseMove may still drop
    // the event.
    return true;
}

core::Text IconPath(int64_t iconHandle) {
    const auto& paths = IconPaths();
    // The signed comparison also refuses negative handles before the index is formed.
    if (iconHandle < 1 || iconHandle > static_cast<int64_t>(paths.size())) {
        return {};
    }
    return paths[static_cast<size_t>(iconHandle - 1)];
}

} // namespace ui
