/*
 * Implements the application object, the screen's list of forms, top-level forms and the hint
 * window of a form library built on the Windows API. Application() and Screen() create their
 * objects on first use and DoneApplication frees them. Each form adds itself to the screen when
 * constructed and removes itself when destroyed. TApplication runs the message loop.
 * ProcessMessage first runs calls queued by worker threads, then offers each message to OnMessage
 * handlers, hint cancelling and key routing before dispatch. Idle tracks the control under the
 * cursor to time hints. ShowModal and RunSystemModal disable the other enabled forms, pump
 * messages or run a system dialog, and re-enable them, bracketed by ModalStarted and
 * ModalFinished.
 */
#include "vcl/controls/forms.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/controls/standard_controls.h"
#include "platform/gdi/gdi.h"
#include "platform/os/cp1251.h"
#include "platform/os/files.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/message_box.h"
#include "platform/user/user.h"
#include "platform/user/window_dc.h"
#include "platform/user/window_region.h"
#include "vcl/system/exceptions.h"
#include "vcl/system/format.h"
#include "vcl/system/list.h"
#include "vcl/system/threads.h"
#include "vcl/system/window_exceptions.h"

namespace vcl {

namespace {

TApplication* gApplication = nullptr;
std::atomic<win::HWND> gAppWindow{nullptr};  // read by worker threads that wake the loop
TScreen* gScreen = nullptr;

// These are timer ids on the application window. The first starts a hint after its pause and the
// second hides it; WndProc tells them apart by WParam.
constexpr win::UINT_PTR kHintShowTimer = 1;
constexpr win::UINT_PTR kHintHideTimer = 2;

// Only the part before the first '|' is shown in the hint window: "Save|Saves the file" gives
// "Save".
std::string ShortHint(const std::string& hint) {
    const auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

}  // namespace

TApplication* Application() {
    if (!gApplication) gApplication = new TApplication(nullptr);
    return gApplication;
}

TScreen* Screen() {
    if (!gScreen) gScreen = new TScreen(nullptr);
    return gScreen;
}

// gApplication is put back while the application is freed, so forms destroyed with it still reach
// it, and cleared afterwards. The screen is freed last, after the forms have taken themselves off
// its list.
void DoneApplication() {
    TApplication* app = gApplication;
    gApplication = nullptr;
    // Forms are owned by the application; freeing it frees them (they leave the screen).
    if (app) {
        gApplication = app;  // forms look the application up while they go
        app->Free();
        gApplication = nullptr;
    }
    if (gScreen) {
        gScreen->Free();
        gScreen = nullptr;
    }
}

// Only forms that are visible, enabled and have an enabled window are disabled, and only those are
// returned. EnableTaskWindows therefore re-enables exactly what this call changed and leaves forms
// that were already disabled alone.
std::vector<win::HWND> DisableTaskWindows(TCustomForm* except) {
    std::vector<win::HWND> disabled;
    if (!gScreen) return disabled;
    for (int i = 0; i < gScreen->FormCount(); ++i) {
        TCustomForm* f = gScreen->Forms(i);
        if (f != except && f->HandleAllocated() && f->Visible() && f->Enabled() &&
            win::IsWindowEnabled(f->Handle())) {
            win::EnableWindow(f->Handle(), win::FALSE);
            disabled.push_back(f->Handle());
        }
    }
    return disabled;
}

void EnableTaskWindows(const std::vector<win::HWND>& windows) {
    // A window destroyed in the meantime is skipped.
    for (win::HWND h : windows)
        if (win::IsWindow(h)) win::EnableWindow(h, win::TRUE);
}

// Walks up to the topmost parent. It returns null when that parent is not a form.
TCustomForm* GetParentForm(TControl* control) {
    if (!control) return nullptr;
    TControl* c = control;
    while (c->Parent())
        c = c->Parent();
    return dynamic_cast<TCustomForm*>(c);
}

// --- TCustomForm ---

std::vector<TPropInfo> TCustomForm::Published() {
    return {Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle),
            Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle),
            Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition),
            Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState),
            Property("ModalResult", &TCustomForm::ModalResult, &TCustomForm::SetModalResult),
            Property("AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend),
            Property("AlphaBlendValue", &TCustomForm::AlphaBlendValue,
                     &TCustomForm::SetAlphaBlendValue)};
}

TCustomFrame::TCustomFrame(TComponent* owner) : TScrollingWinControl(owner) {
    SetBounds(0, 0, 320, 240);
    ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
}

// fsCreating stays set until AfterConstruction clears it and runs OnCreate. The form starts hidden
// and joins the screen's list at once.
TCustomForm::TCustomForm(TComponent* owner)
    : TScrollingWinControl(owner), canvas_(new TControlCanvas(this)) {
    FormState << fsCreating;
    SetVisible(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
    ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    // Every change of the icon rebuilds the small copy and sends both icons to the window again.
    icon_.OnChange = TNotifyEvent(this, &TCustomForm::IconChanged);
    Screen()->AddForm(this);
}

TCustomForm::~TCustomForm() {
    // gScreen is tested directly rather than through Screen(), so a form outliving the screen does
    // not create a new one.
    if (gScreen) gScreen->RemoveForm(this);
    delete canvas_;
    if (smallIcon_) win::DestroyIcon(smallIcon_);
}

namespace {

// The icon at the small size the captions show, or nullptr.
win::HICON SmallCopy(const TIcon& icon) {
    return icon.CopyOfSize(win::GetSystemMetrics(win::SM_CXSMICON),
                           win::GetSystemMetrics(win::SM_CYSMICON));
}

}  // namespace

void TCustomForm::IconChanged(TObject*) {
    // The form owns its small copy. The old one is destroyed before it is replaced, and the
    // destructor frees the last one.
    if (smallIcon_) win::DestroyIcon(smallIcon_);
    smallIcon_ = SmallCopy(icon_);
    UpdateIcon();
}

// The form's own icon wins. Without one, a non-dialog form borrows the application's icons, while
// a dialog sends null handles and shows no icon.
void TCustomForm::UpdateIcon() {
    if (!HandleAllocated()) return;
    win::HICON big = nullptr, small = nullptr;
    if (!icon_.Empty()) {
        big = icon_.Handle();
        small = smallIcon_;
    } else if (borderStyle_ != bsDialog && gApplication) {
        big = gApplication->Icon()->Handle();
        small = gApplication->SmallIcon();
    }
    win::SendMessageA(Handle(), win::WM_SETICON, win::ICON_BIG, reinterpret_cast<win::LPARAM>(big));
    win::SendMessageA(Handle(), win::WM_SETICON, win::ICON_SMALL,
                      reinterpret_cast<win::LPARAM>(small));
}

void TCustomForm::AfterConstruction() {
    TWinControl::AfterConstruction();
    // fsCreating is cleared before OnCreate, so its handlers see a finished form.
    FormState >> fsCreating;
    OnCreate(this);
}

void TCustomForm::BeforeDestruction() {
    // OnDestroy runs while the form and everything on it still exist.
    SetComponentState(csDestroying, true);
    OnDestroy(this);
    // Freeing the main form ends the message loop.
    if (gApplication && gApplication->MainForm() == this) gApplication->Terminate();
    TWinControl::BeforeDestruction();
}

void TCustomForm::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    FrameStyles(p.Style, p.ExStyle);
    // A top-level form is owned by the hidden application window. A form given a parent becomes a
    // child window, and its popup style is replaced.
    p.WndParent = Parent() ? Parent()->Handle() : Application()->Handle();
    if (Parent()) p.Style = (p.Style & ~win::WS_POPUP) | win::WS_CHILD;
}

TRect TCustomForm::ClientRect() const {
    if (HandleAllocated()) return TWinControl::ClientRect();
    // Before the window exists, the frame its styles will give is taken off the bounds, so
    // that sizes and anchors set up in code hold once it is made.
    uint32_t style = 0, ex = 0;
    FrameStyles(style, ex);
    win::RECT frame{0, 0, 0, 0};
    // The menu bar's height is counted only when a menu is set. Example: a 320x240 form whose
    // frame adds 16 across and 39 down reports a 304x201 client area.
    win::AdjustWindowRectEx(&frame, style, menu_ != nullptr, ex);
    return Rect(0, 0, std::max(0, Width() - (frame.right - frame.left)),
                std::max(0, Height() - (frame.bottom - frame.top)));
}

// Both CreateParams and ClientRect use these styles, so the window that is made and the size
// estimated before it agree. Dialogs and tool windows never get minimize or maximize boxes, and
// bsNone gets no system menu or help button whatever borderIcons_ holds.
void TCustomForm::FrameStyles(uint32_t& style, uint32_t& exStyle) const {
    style = win::WS_CLIPCHILDREN | win::WS_CLIPSIBLINGS;
    exStyle = 0;
    switch (borderStyle_) {
        case bsNone:
            style |= win::WS_POPUP;
            break;
        case bsSingle:
        case bsToolWindow:
            style |= win::WS_CAPTION | win::WS_BORDER;
            break;
        case bsSizeable:
        case bsSizeToolWin:
            style |= win::WS_CAPTION | win::WS_THICKFRAME;
            break;
        case bsDialog:
            style |= win::WS_POPUP | win::WS_CAPTION | win::DS_MODALFRAME;
            exStyle |= win::WS_EX_DLGMODALFRAME | win::WS_EX_WINDOWEDGE;
            break;
    }
    if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin)
        exStyle |= win::WS_EX_TOOLWINDOW;
    if (borderStyle_ != bsNone) {
        if (borderIcons_.Contains(biSystemMenu)) style |= win::WS_SYSMENU;
        if (borderStyle_ != bsDialog && borderStyle_ != bsToolWindow &&
            borderStyle_ != bsSizeToolWin) {
            if (borderIcons_.Contains(biMinimize)) style |= win::WS_MINIMIZEBOX;
            if (borderIcons_.Contains(biMaximize)) style |= win::WS_MAXIMIZEBOX;
        }
        if (borderIcons_.Contains(biHelp)) exStyle |= win::WS_EX_CONTEXTHELP;
    }
    if (formStyle_ == fsStayOnTop) exStyle |= win::WS_EX_TOPMOST;
    if (alphaBlend_) exStyle |= win::WS_EX_LAYERED;
    if (!Enabled()) style |= win::WS_DISABLED;
}

void TCustomForm::CreateWnd() {
    TWinControl::CreateWnd();
    if (menu_) {
        menu_->SetWindowHandle(Handle());
        win::SetMenu(Handle(), menu_->Handle());
    }
    ApplyAlpha();
    UpdateIcon();
}

// Frame styles are fixed when a window is created, so a change re-creates the window to apply them
// through CreateParams.
void TCustomForm::SetBorderStyle(TFormBorderStyle s) {
    if (s == borderStyle_) return;
    borderStyle_ = s;
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
    if (icons == borderIcons_) return;
    borderIcons_ = icons;
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle s) {
    if (s == formStyle_) return;
    // MDI styles are refused before any state changes.
    if (s == fsMDIChild || s == fsMDIForm)
        throw EInvalidOperation("Multiple-document forms are not supported");
    formStyle_ = s;
    // Only the topmost flag is applied to an existing window. FrameStyles applies the stored style
    // when a window is next made.
    if (HandleAllocated())
        win::SetWindowPos(Handle(), s == fsStayOnTop ? win::HWND_TOPMOST : win::HWND_NOTOPMOST, 0,
                          0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

// When a window exists, its live state wins. A hidden window is neither iconic nor zoomed, so it
// reports the stored state.
TWindowState TCustomForm::WindowState() const {
    if (auto h = const_cast<TCustomForm*>(this)->HandleAllocated()
                     ? const_cast<TCustomForm*>(this)->Handle()
                     : nullptr) {
        if (win::IsIconic(h)) return wsMinimized;
        if (win::IsZoomed(h)) return wsMaximized;
        return win::IsWindowVisible(h) ? wsNormal : windowState_;
    }
    return windowState_;
}

void TCustomForm::SetWindowState(TWindowState s) {
    windowState_ = s;
    // The state is always stored, but applied only to a window that exists and is visible. A
    // hidden form applies it when CM_VISIBLECHANGED shows it.
    if (HandleAllocated() && Visible())
        win::ShowWindow(Handle(), s == wsMinimized   ? win::SW_SHOWMINIMIZED
                                  : s == wsMaximized ? win::SW_SHOWMAXIMIZED
                                                     : win::SW_RESTORE);
}

void TCustomForm::SetAlphaBlend(bool on) {
    if (on == alphaBlend_) return;
    alphaBlend_ = on;
    ApplyAlpha();
}

void TCustomForm::SetAlphaBlendValue(uint8_t v) {
    if (v == alphaBlendValue_) return;
    alphaBlendValue_ = v;
    ApplyAlpha();
}

void TCustomForm::ApplyAlpha() {
    if (!HandleAllocated()) return;
    win::HWND h = Handle();
    auto ex = static_cast<uint32_t>(win::GetWindowLongPtrA(h, win::GWL_EXSTYLE));
    // WS_EX_LAYERED is switched on the live window, and the alpha value is set only while
    // blending.
    ex = alphaBlend_ ? ex | win::WS_EX_LAYERED : ex & ~win::WS_EX_LAYERED;
    win::SetWindowLongPtrA(h, win::GWL_EXSTYLE, ex);
    if (alphaBlend_) win::SetLayeredWindowAttributes(h, 0, alphaBlendValue_, win::LWA_ALPHA);
}

// Sets one of the form's control slots and keeps free notifications in step. The new control will
// notify the form when freed. The old one stops notifying only if none of the other slots (active,
// start, focused) still holds it, because all slots share one subscription.
void TCustomForm::Point(TWinControl*& slot, TWinControl* c) {
    TWinControl* old = std::exchange(slot, c);
    if (c) c->FreeNotification(this);
    if (old && old != this && old != activeControl_ && old != startControl_ &&
        old != focusedControl_)
        old->RemoveFreeNotification(this);
}

// A hidden form also records c as the start control, which ForgetFocus returns to after hiding. A
// shown, active form with a window moves the real focus and returns without storing c here.
// Otherwise only the slot changes, and WM_ACTIVATE focuses it later through FocusControl.
void TCustomForm::SetActiveControl(TWinControl* c) {
    if (c && (!ContainsControl(c) || c == this)) throw EInvalidOperation("Invalid active control");
    if (!Visible()) Point(startControl_, c);
    if (c == activeControl_) return;
    if (c && Visible() && HandleAllocated() && active_ && c->CanFocus()) {
        c->SetFocus();
        return;
    }
    Point(activeControl_, c);
}

void TCustomForm::SetFocusedControl(TWinControl* c) {
    // Measured against the control that entered last, not ActiveControl: one chosen before
    // the showing enters only when it takes the focus. The focus coming back to the same
    // control after another window had it is no entry.
    if (c == focusedControl_) return;
    // The control that had entered is captured before the slots change, so it is the one that gets
    // the exit.
    TWinControl* const old = Entered();
    Point(focusedControl_, c);
    Point(activeControl_, Entered());
    // The exit goes before the enter, and then the form hears of the new focus, which is null when
    // c is null.
    if (old) old->Perform(CM_EXIT);
    if (activeControl_) activeControl_->Perform(CM_ENTER);
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(c));
}

void TCustomForm::ForgetFocus() {
    // Forgotten before the exit is heard, so a handler that throws leaves the form hidden and
    // ready for its next showing.
    TWinControl* const old = Entered();
    Point(focusedControl_, nullptr);
    // The active slot returns to the start control, so the next showing focuses what was chosen
    // while the form was hidden.
    Point(activeControl_, startControl_);
    if (old) old->Perform(CM_EXIT);
    Perform(CM_FOCUSCHANGED, 0, 0);
}

void TCustomForm::MouseWheelHandler(TMessage& m) {
    // Wheel messages go to the active control rather than to the control under the cursor.
    if (activeControl_ && activeControl_ != this)
        m.Result = activeControl_->Perform(m.Msg, m.WParam, m.LParam);
    else
        TWinControl::MouseWheelHandler(m);
}

void TCustomForm::SendCancelMode(TControl* sender) {
    if (active_ && activeControl_)
        activeControl_->Perform(CM_CANCELMODE, 0, reinterpret_cast<intptr_t>(sender));
}

void TCustomForm::FocusControl(TWinControl* c) {
    // When c is null or cannot take the focus, the focus falls back to the control FindNextControl
    // finds from the start. Failing that, the form's own window takes the focus.
    TWinControl* target = c && c->CanFocus() ? c : nullptr;
    if (!target) target = FindNextControl(nullptr, true, true, false);
    if (target)
        target->SetFocus();
    else if (HandleAllocated())
        win::SetFocus(Handle());
}

void TCustomForm::SetMenu(TMainMenu* menu) {
    if (menu == menu_) return;
    // The old menu stops notifying and is detached before the new one is attached. For a form with
    // no window yet, CreateWnd attaches the menu later.
    if (menu_) {
        menu_->RemoveFreeNotification(this);
        menu_->SetWindowHandle(nullptr);
    }
    menu_ = menu;
    if (menu) menu->FreeNotification(this);
    if (HandleAllocated()) {
        if (menu) menu->SetWindowHandle(Handle());
        win::SetMenu(Handle(), menu ? menu->Handle() : nullptr);
    }
}

void TCustomForm::Notification(TComponent* c, TOperation op) {
    TWinControl::Notification(c, op);
    if (op != opRemove) return;
    // A freed component is cleared from every slot so no freed pointer is followed. The window's
    // menu bar is removed unless the form itself is being destroyed.
    if (c == activeControl_) activeControl_ = nullptr;
    if (c == startControl_) startControl_ = nullptr;
    if (c == focusedControl_) focusedControl_ = nullptr;
    if (c == menu_) {
        menu_ = nullptr;
        if (HandleAllocated() && !ComponentState().Contains(csDestroying))
            win::SetMenu(Handle(), nullptr);
    }
}

bool TCustomForm::Showing() const {
    return const_cast<TCustomForm*>(this)->HandleAllocated() && Visible();
}

// Handlers cannot hide a shown modal form. ShowModal clears fsModal just before its own Hide to
// pass this check.
void TCustomForm::VisibleChanging() {
    if (FormState.Contains(fsModal) && Visible())
        throw EInvalidOperation("Cannot change Visible in OnShow or OnHide");
}

// Centres the form on the work area, or for the main-form and owner-form positions on the main
// form when that is another visible form. Example: a 0,0–1920,1040 work area and a 320x240 form
// give left (1920-320)/2 = 800 and top (1040-240)/2 = 400.
void TCustomForm::PlaceForShow() {
    if (position_ == poScreenCenter || position_ == poDesktopCenter ||
        position_ == poMainFormCenter || position_ == poOwnerFormCenter) {
        TRect area = Screen()->WorkAreaRect();
        TCustomForm* main = Application()->MainForm();
        if ((position_ == poMainFormCenter || position_ == poOwnerFormCenter) && main &&
            main != this && main->Visible())
            area = main->BoundsRect();
        SetBounds(area.Left + (area.Width() - Width()) / 2,
                  area.Top + (area.Height() - Height()) / 2, Width(), Height());
        position_ = poDesigned;  // placed once, as the class library does
    }
}

void TCustomForm::Show() {
    SetVisible(true);
    // After it is shown, the window is brought to the foreground.
    if (HandleAllocated()) win::SetForegroundWindow(Handle());
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    // For a modal form, Close only sets mrCancel. The ShowModal loop sees the result and runs
    // CloseModal.
    if (FormState.Contains(fsModal)) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    // Closing the main form ends the application for any action other than caNone.
    if (Application()->MainForm() == this) {
        Application()->Terminate();
    } else if (action == caHide) {
        Hide();
    } else if (action == caMinimize) {
        SetWindowState(wsMinimized);
    } else {
        Release();
    }
}

// A refused CloseQuery or a caNone action resets modalResult_ to mrNone, which keeps ShowModal's
// loop going. caFree frees the form through Release.
void TCustomForm::CloseModal() {
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    if (action == caNone) modalResult_ = mrNone;
    if (action == caFree) Release();
}

TModalResult TCustomForm::ShowModal() {
    // Refused for a form that is visible, disabled or already modal.
    if (Visible() || !Enabled() || FormState.Contains(fsModal))
        throw EInvalidOperation("Cannot make a visible window modal");
    // Any mouse capture is cancelled and released, so a drag in another window does not carry into
    // the modal loop.
    if (win::HWND cap = win::GetCapture()) win::SendMessageA(cap, win::WM_CANCELMODE, 0, 0);
    win::ReleaseCapture();
    Application()->ModalStarted();
    FormState << fsModal;
    // restore() brings back the window that was active and the forms disabled here, on both the
    // normal path and the exception path.
    win::HWND previous = win::GetActiveWindow();
    const std::vector<win::HWND> disabled = DisableTaskWindows(this);
    auto restore = [&] {
        EnableTaskWindows(disabled);
        FormState >> fsModal;
        if (previous && win::IsWindow(previous)) win::SetActiveWindow(previous);
        Application()->ModalFinished();
    };
    try {
        modalResult_ = mrNone;
        Show();
        // One message is handled per pass. Termination of the application forces mrCancel, and any
        // other result goes through CloseModal, which can reset it to mrNone and keep the loop
        // running.
        do {
            Application()->HandleMessage();
            if (Application()->Terminated())
                modalResult_ = mrCancel;
            else if (modalResult_ != mrNone)
                CloseModal();
        } while (modalResult_ == mrNone);
        FormState >> fsModal;  // hiding a modal form is allowed now
        Hide();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return modalResult_;
}

void TCustomForm::Release() {
    // With a window, freeing is posted, so the form outlives the handler that called Release; the
    // CM_RELEASE case of Dispatch then frees it.
    if (HandleAllocated())
        win::PostMessageA(Handle(), CM_RELEASE, 0, 0);
    else
        Free();
}

bool TCustomForm::IsShortCut(uint16_t key, TShiftState shift) {
    return menu_ && menu_->IsShortCut(vcl::ShortCut(key, shift));
}

void TCustomForm::PaintWindow(win::HDC dc) {
    // The lease points the form's canvas at the paint DC for as long as Paint runs.
    TPaintDCLease lease(canvas_, dc);
    Paint();
}

void TCustomForm::Dispatch(TMessage& m) {
    switch (m.Msg) {
        case CM_VISIBLECHANGED:
            // On showing, the form is placed, its window is made, OnShow runs and the window
            // appears in the stored state. Hiding applies only to a form with a window, and
            // forgets the focus last.
            if (Visible()) {
                PlaceForShow();
                HandleNeeded();
                DoShow();
                const int show = windowState_ == wsMaximized   ? win::SW_SHOWMAXIMIZED
                                 : windowState_ == wsMinimized ? win::SW_SHOWMINIMIZED
                                                               : win::SW_SHOWNORMAL;
                win::ShowWindow(Handle(), show);
                Perform(CM_SHOWINGCHANGED);
            } else if (HandleAllocated()) {
                DoHide();
                win::ShowWindow(Handle(), win::SW_HIDE);
                Perform(CM_SHOWINGCHANGED);
                ForgetFocus();
            }
            return;
        case win::WM_CLOSE:
            Close();
            return;
        case win::WM_GETMINMAXINFO: {
            // The default handler fills in the system's limits first. Only constraints above 0
            // override them, so 0 means no limit.
            DefaultHandler(m);
            auto* info = reinterpret_cast<win::MINMAXINFO*>(m.LParam);
            const TSizeConstraints* c = Constraints();
            if (!info) return;
            if (c->MinWidth() > 0) info->ptMinTrackSize.x = c->MinWidth();
            if (c->MinHeight() > 0) info->ptMinTrackSize.y = c->MinHeight();
            if (c->MaxWidth() > 0) info->ptMaxTrackSize.x = c->MaxWidth();
            if (c->MaxHeight() > 0) info->ptMaxTrackSize.y = c->MaxHeight();
            return;
        }
        case win::WM_ACTIVATE: {
            // The activation state is in the low word of WParam.
            const bool activating = (m.WParam & 0xFFFF) != win::WA_INACTIVE;
            DefaultHandler(m);
            // A repeated message that does not change the active state is ignored.
            if (activating == active_) return;
            active_ = activating;
            if (activating) {
                // The screen's list is kept in activation order, most recent first.
                Screen()->BringForward(this);
                FormState << fsActivated;
                Activate();
                FocusControl(activeControl_);
                win::SendMessageA(Application()->Handle(), CM_ACTIVATE, 0, 0);
            } else {
                Deactivate();
            }
            return;
        }
        case win::WM_SETFOCUS:
            // The form itself passes the focus on to its active control.
            if (activeControl_ && activeControl_ != this && activeControl_->CanFocus()) {
                activeControl_->SetFocus();
                return;
            }
            DefaultHandler(m);
            return;
        case win::WM_COMMAND:
            // A command with no control handle comes from the menu. Ids the menu does not handle
            // go through the normal dispatch.
            if (m.LParam == 0 && menu_ && menu_->DispatchCommand(m.WParam & 0xFFFF)) return;
            TWinControl::Dispatch(m);
            return;
        case win::WM_MEASUREITEM:
        case win::WM_DRAWITEM: {
            // Owner-drawn menu items of the form's menu bar paint like those of pop-ups; the
            // record's type tells a menu item from a control.
            const win::UINT type =
                !m.LParam ? 0
                : m.Msg == win::WM_DRAWITEM
                    ? reinterpret_cast<const win::DRAWITEMSTRUCT*>(m.LParam)->CtlType
                    : reinterpret_cast<const win::MEASUREITEMSTRUCT*>(m.LParam)->CtlType;
            // A WParam of 0 together with the menu type marks an item of the menu bar.
            if (m.WParam == 0 && type == win::ODT_MENU) {
                m.Result = win::SendMessageA(PopupListWindow(), m.Msg, m.WParam, m.LParam);
                return;
            }
            TWinControl::Dispatch(m);
            return;
        }
        case CM_DIALOGKEY: {
            const auto key = static_cast<uint16_t>(m.WParam);
            const TShiftState shift = KeyDataToShiftState(m.LParam);
            // Tab without Ctrl or Alt moves through the controls, backwards with Shift. The arrow
            // keys move among the active control's siblings, forward for right and down.
            if (key == win::VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
                SelectNext(activeControl_, !shift.Contains(ssShift), true);
                m.Result = 1;
                return;
            }
            if (key == win::VK_LEFT || key == win::VK_RIGHT || key == win::VK_UP ||
                key == win::VK_DOWN) {
                if (activeControl_ && activeControl_->Parent()) {
                    activeControl_->Parent()->SelectNext(
                        activeControl_, key == win::VK_RIGHT || key == win::VK_DOWN, false);
                    m.Result = 1;
                    return;
                }
            }
            TWinControl::Dispatch(m);  // offered to the children: default and cancel buttons
            return;
        }
        case CM_RELEASE:
            // The posted release arrives here after the handlers that asked for it have returned.
            Free();
            return;
        default:
            TWinControl::Dispatch(m);
            return;
    }
}

// --- THintWindow ---

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
    SetColor(clInfoBk);
    SetVisible(false);
    Font()->SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& p) {
    TCustomControl::CreateParams(p);
    // The hint is a bordered, topmost tool popup owned by the application window. CS_SAVEBITS lets
    // the system restore what it covered without repainting.
    p.Style = win::WS_POPUP | win::WS_BORDER;
    p.ExStyle = win::WS_EX_TOOLWINDOW | win::WS_EX_TOPMOST;
    p.WndParent = Application()->Handle();
    p.ClassStyle |= win::CS_SAVEBITS;
}

TRect THintWindow::CalcHintRect(int maxWidth, const std::string& hint) {
    TCanvas* c = Canvas();
    c->SetFont(Font());
    const win::SIZE s = c->TextExtent(hint);
    // The text width is capped at maxWidth, then 6 pixels are added across and 4 down. Example:
    // 150x16 text with maxWidth 100 gives 106x20.
    return Rect(0, 0, std::min<int>(s.cx, maxWidth) + 6, s.cy + 4);
}

void THintWindow::ActivateHint(TRect r, const std::string& hint) {
    SetCaption(hint);
    const TRect area = Screen()->WorkAreaRect();
    // A hint that would cross the right or bottom edge of the work area is moved left or up to end
    // on it.
    if (r.Right > area.Right) r = Bounds(area.Right - r.Width(), r.Top, r.Width(), r.Height());
    if (r.Bottom > area.Bottom) r = Bounds(r.Left, area.Bottom - r.Height(), r.Width(), r.Height());
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    // The window is shown without activation, so the focus stays where it was.
    win::SetWindowPos(Handle(), win::HWND_TOPMOST, r.Left, r.Top, r.Width(), r.Height(),
                      win::SWP_SHOWWINDOW | win::SWP_NOACTIVATE);
    Invalidate();
}

// The window is hidden rather than destroyed, so the next hint reuses it.
void THintWindow::ReleaseHandle() {
    if (HandleAllocated()) win::ShowWindow(Handle(), win::SW_HIDE);
}

void THintWindow::Paint() {
    TCanvas* c = Canvas();
    c->SetFont(Font());
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
    c->Brush()->SetStyle(bsClear);
    c->TextOut(2, 1, Caption());
}

// --- TApplication ---

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
    win::RegisterStandardControls();
    // Calls queued by worker threads run in the message loop; a queued call wakes the loop.
    // The loop waits for a message, so the nudge is one: WM_NULL to the application window.
    SetWakeMainThread([] {
        // The loop waits in WaitMessage, so a posted WM_NULL wakes it. Before the application
        // window exists, the queued calls are posted to the GUI thread instead.
        if (win::HWND h = gAppWindow.load())
            win::PostMessageA(h, win::WM_NULL, 0, 0);
        else
            win::PostToGuiThread([] { CheckSynchronize(); });
    });
    // Exceptions from window procedures go to the application's handler for as long as the
    // application exists.
    SetWindowExceptionHandler([](std::exception_ptr e) {
        if (gApplication) gApplication->HandleException(nullptr, e);
    });
    icon_.OnChange = TNotifyEvent(this, &TApplication::IconChanged);
    // The hidden application window is made at once, so forms created afterwards can use it as
    // their owner.
    Handle();
}

void TApplication::IconChanged(TObject*) {
    // After the small copy is rebuilt, every form refreshes its icons, because forms without their
    // own icon borrow the application's.
    if (smallIcon_) win::DestroyIcon(smallIcon_);
    smallIcon_ = SmallCopy(icon_);
    if (gScreen)
        for (int i = 0; i < gScreen->FormCount(); ++i)
            gScreen->Forms(i)->UpdateIcon();
}

TApplication::~TApplication() {
    // The wake and exception callbacks are removed first, so neither reaches an application that
    // is being destroyed.
    SetWakeMainThread(nullptr);
    SetWindowExceptionHandler(nullptr);
    CancelHint();
    DestroyComponents();  // the forms, while the application window still exists
    // gAppWindow is cleared before the window is destroyed, so a later wake takes the posting
    // route instead of using a dead handle.
    gAppWindow = nullptr;
    if (handle_) win::DestroyWindow(handle_);
    if (gApplication == this) gApplication = nullptr;
    if (smallIcon_) win::DestroyIcon(smallIcon_);
}

void TApplication::Initialize() {}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    if (handle_) win::SetWindowTextA(handle_, title.c_str());
}

std::string TApplication::ExeName() const {
    // The path arrives in UTF-8 and is converted to Windows-1251.
    return os::Utf8ToCp1251(os::ExecutablePath());
}

win::LRESULT TApplication::StaticAppProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam,
                                         win::LPARAM lParam) {
    TApplication* app = gApplication;
    // Messages that arrive before gApplication is set, or that belong to another window of the
    // class, get default handling.
    if (!app || app->handle_ != hwnd) return win::DefWindowProcA(hwnd, msg, wParam, lParam);
    TMessage m{msg, wParam, lParam, 0};
    // Exceptions never leave the window procedure. They go to HandleException, and m.Result keeps
    // whatever value was set before the throw.
    try {
        app->WndProc(m);
    } catch (...) {
        app->HandleException(app, std::current_exception());
    }
    return m.Result;
}

win::HWND TApplication::Handle() {
    if (handle_) return handle_;
    win::WNDCLASSA wc;
    // The class is registered only when it does not exist yet, so a later application object
    // reuses it.
    if (!win::GetClassInfoA(nullptr, "TApplication", &wc)) {
        wc = {};
        wc.lpfnWndProc = StaticAppProc;
        wc.lpszClassName = "TApplication";
        wc.hCursor = win::LoadCursorA(nullptr, win::IDC_ARROW);
        if (!win::RegisterClassA(&wc))
            throw EOutOfResources("Cannot register the application window");
    }
    handle_ = win::CreateWindowExA(0, "TApplication", title_.c_str(),
                                   win::WS_POPUP | win::WS_CAPTION | win::WS_CLIPSIBLINGS |
                                       win::WS_SYSMENU | win::WS_MINIMIZEBOX,
                                   0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (!handle_) throw EOutOfResources("Cannot create the application window");
    // The handle is published for worker threads, which wake the loop through it.
    gAppWindow = handle_;
    return handle_;
}

void TApplication::HookMainWindow(TWindowHook hook) {
    // Adding the same hook twice keeps a single entry.
    if (std::find(hooks_.begin(), hooks_.end(), hook) == hooks_.end()) hooks_.push_back(hook);
}

void TApplication::UnhookMainWindow(TWindowHook hook) {
    hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), hook), hooks_.end());
}

void TApplication::WndProc(TMessage& m) {
    // A hook may unhook itself while it runs; walk a copy.
    const std::vector<TWindowHook> hooks = hooks_;
    // The first hook that returns true consumes the message, and the switch and default handling
    // below are skipped.
    for (const TWindowHook& h : hooks)
        if (h(m)) return;
    switch (m.Msg) {
        case win::WM_ACTIVATEAPP:
            // When the application loses activation, any hint is cancelled as well.
            if (m.WParam) {
                OnActivate(this);
                for (TApplicationEvents* e : events_)
                    e->OnActivate(e);
            } else {
                CancelHint();
                OnDeactivate(this);
                for (TApplicationEvents* e : events_)
                    e->OnDeactivate(e);
            }
            break;
        case win::WM_TIMER:
            if (m.WParam == kHintShowTimer) {
                HintTimerExpired();
                return;
            }
            if (m.WParam == kHintHideTimer) {
                CancelHint();
                return;
            }
            break;
        case win::WM_CLOSE:
            if (mainForm_) mainForm_->Close();
            return;
        case win::WM_GETICON:
            m.Result =
                reinterpret_cast<intptr_t>(m.WParam == win::ICON_BIG ? icon_.Handle() : smallIcon_);
            return;
        case CM_ACTIVATE:
        // These are swallowed; forms send CM_ACTIVATE here when activated.
        case CM_DEACTIVATE:
            return;
        default:
            break;
    }
    m.Result = win::DefWindowProcA(handle_, m.Msg, m.WParam, m.LParam);
}

void TApplication::Run() {
    Handle();
    // With ShowMainForm false the program starts hidden. The loop runs until Terminate or WM_QUIT
    // sets terminated_.
    if (mainForm_ && ShowMainForm) mainForm_->Show();
    while (!terminated_)
        HandleMessage();
}

void TApplication::Terminate() {
    terminated_ = true;
    // The posted WM_NULL and the event source's wake break the WaitMessage in Idle, so the loop
    // sees terminated_.
    if (handle_) win::PostMessageA(handle_, win::WM_NULL, 0, 0);
    win::CurrentEventSource().Wake();
}

bool TApplication::IsKeyMsg(win::MSG& msg) {
    if (msg.message < win::WM_KEYFIRST || msg.message > win::WM_KEYLAST) return false;
    win::HWND h = msg.hwnd;
    TWinControl* c = nullptr;
    // A native child window that belongs to none of our controls goes to the nearest one.
    while (h && !(c = FindControl(h)))
        h = win::GetParent(h);
    if (!c) return false;
    if (msg.message == win::WM_KEYDOWN || msg.message == win::WM_SYSKEYDOWN) {
        TCustomForm* form = GetParentForm(c);
        TShiftState shift = KeyDataToShiftState(msg.lParam);
        // Menu shortcuts of the control's form take precedence over the control itself.
        if (form && form->IsShortCut(static_cast<uint16_t>(msg.wParam), shift)) return true;
    }
    // Otherwise the key is reflected to the control as CN_BASE plus the message. A non-zero result
    // means the control consumed it.
    return c->Perform(CN_BASE + msg.message, msg.wParam, msg.lParam) != 0;
}

bool TApplication::ProcessMessage(win::MSG& msg) {
    // Calls queued by worker threads run before each fetch. When no message waits, false makes
    // HandleMessage go idle.
    CheckSynchronize();
    if (!win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE)) return false;
    if (msg.message == win::WM_QUIT) {
        terminated_ = true;
        return true;
    }
    bool handled = false;
    OnMessage(msg, handled);
    // Each registered events object sees the message only until one of them marks it handled.
    for (TApplicationEvents* e : events_)
        if (!handled) e->OnMessage(msg, handled);
    if (handled) return true;
    // Any key or mouse-button press dismisses a hint.
    if ((msg.message >= win::WM_KEYFIRST && msg.message <= win::WM_KEYLAST) ||
        msg.message == win::WM_LBUTTONDOWN || msg.message == win::WM_RBUTTONDOWN)
        CancelHint();
    // A key may click a button: what its handler raises is shown like a click's.
    try {
        if (IsKeyMsg(msg)) return true;
    } catch (...) {
        HandleException(this, std::current_exception());
        return true;
    }
    win::TranslateMessage(&msg);
    win::DispatchMessageA(&msg);
    return true;
}

void TApplication::ProcessMessages() {
    win::MSG msg;
    // Drains the queue without idling or waiting.
    while (ProcessMessage(msg)) {}
}

void TApplication::HandleMessage() {
    win::MSG msg;
    // Idle runs only when no message was waiting.
    if (!ProcessMessage(msg)) Idle(msg);
}

void TApplication::Idle(const win::MSG&) {
    win::POINT cursor;
    win::GetCursorPos(&cursor);
    // The control under the cursor is tracked here, between messages, to start or restart the hint
    // timer.
    UpdateHintControl(FindDragTarget(cursor, false), cursor);
    bool done = true;
    try {
        OnIdle(this, done);
        for (std::size_t i = 0; i < events_.size(); ++i)
            events_[i]->OnIdle(events_[i], done);
    } catch (...) {
        HandleException(this, std::current_exception());
    }
    // Calls that were queued while idling keep the loop from waiting, so they run on the next
    // pass.
    if (CheckSynchronize()) done = false;
    if (done && !terminated_) win::WaitMessage();
}

void TApplication::HandleException(TObject*, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        // Silent by design.
    } catch (const std::exception& e) {
        // OnException replaces the default message box. Without it, the first registered events
        // object that has a handler gets the error. The box is shown only when neither exists.
        if (OnException) {
            OnException(this, e);
            return;
        }
        for (TApplicationEvents* ev : events_)
            if (ev->OnException) {
                ev->OnException(ev, e);
                return;
            }
        ShowException(e);
    } catch (...) {
        ShowException(Exception("Unknown error"));
    }
}

void TApplication::ShowException(const std::exception& e) {
    if (handlingException_) return;  // an error while showing an error is not shown again
    handlingException_ = true;
    std::string text = e.what();
    // A full stop is appended only when the last character's code is above '.'. Example: "Disk
    // full" becomes "Disk full.", while "Done!" stays as it is.
    if (!text.empty() && text.back() > '.') text += '.';
    try {
        MessageBox(text, title_, win::MB_OK | win::MB_ICONSTOP);
    } catch (...) {
        // The flag is cleared before the rethrow, so later errors can be shown again.
        handlingException_ = false;
        throw;
    }
    handlingException_ = false;
}

// Unlike ShowModal, this disables every enabled visible form and runs show with the application
// window as owner. The previously active window is restored only when show returns normally.
int RunSystemModal(const std::function<int(win::HWND owner)>& show) {
    TApplication* app = Application();
    win::HWND active = win::GetActiveWindow();
    app->ModalStarted();
    const std::vector<win::HWND> disabled = DisableTaskWindows(nullptr);
    int result = 0;
    try {
        result = show(app->Handle());
    } catch (...) {
        EnableTaskWindows(disabled);
        app->ModalFinished();
        throw;
    }
    EnableTaskWindows(disabled);
    if (active && win::IsWindow(active)) win::SetActiveWindow(active);
    app->ModalFinished();
    return result;
}

void TApplication::ModalStarted() {
    // Only the outermost start raises OnModalBegin; nested modal windows only raise the count.
    if (++modalLevel_ != 1) return;
    // A handler that throws leaves the level as it found it: the caller's loop never ran.
    try {
        OnModalBegin(this);
        for (std::size_t i = 0; i < events_.size(); ++i)
            events_[i]->OnModalBegin(events_[i]);
    } catch (...) {
        --modalLevel_;
        throw;
    }
}

void TApplication::ModalFinished() {
    if (modalLevel_ == 0) return;  // unbalanced: nothing was started
    // Only the end of the outermost level raises OnModalEnd.
    if (--modalLevel_ != 0) return;
    OnModalEnd(this);
    for (std::size_t i = 0; i < events_.size(); ++i)
        events_[i]->OnModalEnd(events_[i]);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
    return RunSystemModal([&](win::HWND owner) {
        return win::MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
    });
}

void TApplication::SetShowHint(bool on) {
    showHint_ = on;
    if (!on) CancelHint();
}

void TApplication::UpdateHintControl(TControl* c, TPoint cursor) {
    (void)cursor;
    // Nothing changes while the cursor stays over the same control.
    if (c == hintControl_) return;
    const bool wasActive = hintActive_;
    CancelHint();
    if (hintControl_) hintControl_->RemoveFreeNotification(this);
    hintControl_ = c;
    if (c) c->FreeNotification(this);
    const std::string hint = c ? c->Hint() : std::string();
    // OnHint fires only when the text changes, including to empty when the cursor leaves a hinted
    // control.
    if (Hint != hint) {
        Hint = hint;
        OnHint(this);
        for (TApplicationEvents* e : events_)
            e->OnHint(e);
    }
    if (!c || !showHint_ || !c->ShowHint() || ShortHint(hint).empty() || !handle_) return;
    // Moving straight from one shown hint to the next uses the shorter pause.
    win::SetTimer(handle_, kHintShowTimer, wasActive ? HintShortPause : HintPause, nullptr);
}

void TApplication::HintTimerExpired() {
    // The show timer fires only once: it is killed as it fires.
    win::KillTimer(handle_, kHintShowTimer);
    win::POINT p;
    win::GetCursorPos(&p);
    ActivateHint(p);
}

void TApplication::SetHintWindowClass(THintWindowFactory factory) {
    hintWindowClass_ = std::move(factory);
    hintClassChanged_ = true;
}

void TApplication::ActivateHint(TPoint cursor) {
    if (!hintControl_) return;
    std::string text = ShortHint(hintControl_->Hint());
    if (text.empty()) return;
    // The hint is placed 20 pixels below the cursor, at most as wide as the screen. OnShowHint may
    // change the text, move the hint or refuse it.
    THintInfo info{hintControl_, {cursor.X, cursor.Y + 20}, Screen()->Width()};
    bool canShow = true;
    OnShowHint(text, canShow, info);
    if (!canShow || text.empty()) return;
    // A window class set by SetHintWindowClass takes effect by freeing the old window before the
    // next hint is shown.
    if (hintWindow_ && hintClassChanged_) {
        THintWindow* old = hintWindow_;
        hintWindow_ = nullptr;
        old->Free();
    }
    hintClassChanged_ = false;
    if (!hintWindow_) {
        hintWindow_ = hintWindowClass_ ? hintWindowClass_(this) : New<THintWindow>(this);
        // The free notification clears hintWindow_ if the window is freed elsewhere.
        hintWindow_->FreeNotification(this);
    }
    hintWindow_->SetColor(HintColor);
    TRect r = hintWindow_->CalcHintRect(info.HintMaxWidth, text);
    r = Bounds(info.HintPos.X, info.HintPos.Y, r.Width(), r.Height());
    hintWindow_->ActivateHint(r, text);
    hintActive_ = true;
    // The hide timer dismisses the hint after HintHidePause.
    win::SetTimer(Handle(), kHintHideTimer, HintHidePause, nullptr);
}

void TApplication::CancelHint() {
    if (handle_) {
        win::KillTimer(handle_, kHintShowTimer);
        win::KillTimer(handle_, kHintHideTimer);
    }
    if (hintWindow_) hintWindow_->ReleaseHandle();
    hintActive_ = false;
}

void TApplication::RegisterEvents(TApplicationEvents* e) {
    events_.push_back(e);
}

void TApplication::UnregisterEvents(TApplicationEvents* e) {
    events_.erase(std::remove(events_.begin(), events_.end(), e), events_.end());
}

void TApplication::Notification(TComponent* c, TOperation op) {
    TComponent::Notification(c, op);
    if (op != opRemove) return;
    // Components the application points at are forgotten when they are freed.
    if (c == mainForm_) mainForm_ = nullptr;
    if (c == hintControl_) hintControl_ = nullptr;
    if (c == hintWindow_) hintWindow_ = nullptr;
}

TApplicationEvents::TApplicationEvents(TComponent* owner) : TComponent(owner) {
    Application()->RegisterEvents(this);
}

TApplicationEvents::~TApplicationEvents() {
    // gApplication may already be gone at this point of the teardown.
    if (gApplication) gApplication->UnregisterEvents(this);
}

// --- TScreen ---

TScreen::TScreen(TComponent* owner) : TComponent(owner) {
    hintFont_.SetColor(clInfoText);
}

TFont* TScreen::MenuFont() {
    win::NONCLIENTMETRICSA metrics;
    // The font is read again on every call, so it follows changes to the system settings. If the
    // call fails, the font keeps its last values.
    if (win::SystemParametersInfoA(win::SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        const win::LOGFONTA& lf = metrics.lfMenuFont;
        menuFont_.SetName(lf.lfFaceName);
        menuFont_.SetHeight(lf.lfHeight);
        TFontStyles style;
        // A weight of 700 or more counts as bold.
        if (lf.lfWeight >= 700) style << fsBold;
        if (lf.lfItalic) style << fsItalic;
        menuFont_.SetStyle(style);
    }
    return &menuFont_;
}

TCustomForm* TScreen::Forms(int index) const {
    if (index < 0 || index >= FormCount()) ListIndexError(index);
    return forms_[index];
}

void TScreen::AddForm(TCustomForm* f) {
    forms_.push_back(f);
}

void TScreen::RemoveForm(TCustomForm* f) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end());
}

void TScreen::BringForward(TCustomForm* f) {
    RemoveForm(f);
    // The form moves to the front, keeping the list in activation order.
    forms_.insert(forms_.begin(), f);
}

TCustomForm* TScreen::ActiveForm() const {
    win::HWND active = win::GetActiveWindow();
    for (TCustomForm* f : forms_)
        if (f->HandleAllocated() && f->Handle() == active) return f;
    return nullptr;
}

TWinControl* TScreen::ActiveControl() const {
    TCustomForm* f = ActiveForm();
    return f ? f->ActiveControl() : nullptr;
}

int TScreen::Width() const {
    return win::GetSystemMetrics(win::SM_CXSCREEN);
}
int TScreen::Height() const {
    return win::GetSystemMetrics(win::SM_CYSCREEN);
}

TRect TScreen::WorkAreaRect() const {
    win::RECT r{};
    // If the work area cannot be read, the whole screen is used.
    if (!win::SystemParametersInfoA(win::SPI_GETWORKAREA, 0, &r, 0)) r = {0, 0, Width(), Height()};
    return r;
}

win::HCURSOR TScreen::Cursors(TCursor cursor) const {
    // Cursors without a case here fall back to the arrow, and crNone gives no cursor at all.
    const char* id = win::IDC_ARROW;
    switch (cursor) {
        case crNone:
            return nullptr;
        case crCross:
            id = win::IDC_CROSS;
            break;
        case crIBeam:
            id = win::IDC_IBEAM;
            break;
        case crSizeNESW:
            id = win::IDC_SIZENESW;
            break;
        case crSizeNS:
            id = win::IDC_SIZENS;
            break;
        case crSizeNWSE:
            id = win::IDC_SIZENWSE;
            break;
        case crSizeWE:
            id = win::IDC_SIZEWE;
            break;
        case crUpArrow:
            id = win::IDC_UPARROW;
            break;
        case crHourGlass:
            id = win::IDC_WAIT;
            break;
        case crNo:
            id = win::IDC_NO;
            break;
        case crAppStart:
            id = win::IDC_APPSTARTING;
            break;
        case crHelp:
            id = win::IDC_HELP;
            break;
        case crHandPoint:
            id = win::IDC_HAND;
            break;
        case crSizeAll:
            id = win::IDC_SIZEALL;
            break;
        default:
            break;
    }
    return win::LoadCursorA(nullptr, id);
}

void TScreen::SetCursor(TCursor cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    // crDefault replays the hit test and WM_SETCURSOR on the window under the mouse, so that
    // window sets its own cursor as it does when the mouse moves.
    if (cursor == crDefault) {
        // Back to the cursor of whatever is under the mouse.
        win::POINT p;
        win::GetCursorPos(&p);
        if (win::HWND h = win::WindowFromPoint(p)) {
            const auto hit = win::SendMessageA(h, win::WM_NCHITTEST, 0, win::MAKELPARAM(p.x, p.y));
            win::SendMessageA(h, win::WM_SETCURSOR, reinterpret_cast<win::WPARAM>(h),
                              win::MAKELPARAM(static_cast<int>(hit), win::WM_MOUSEMOVE));
            return;
        }
    }
    win::SetCursor(Cursors(cursor));
}

}  // namespace vcl
