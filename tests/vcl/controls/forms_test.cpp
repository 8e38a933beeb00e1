/*
 * Tests for forms: creating them through Application()->CreateForm, running modal loops, close
 * queries and close actions, size constraints, caption icons, window styles, focus on each
 * showing, and calls handed from a worker to the message loop. FormsTest is GuiTest unchanged,
 * while FormLifeTest adds a shared trail string that TTracedForm's handlers append "name:event "
 * entries to. Input is queued with QueueClick, QueueKey or QueueType before ShowModal so that the
 * modal loop consumes it. Pump lets pending messages be handled before anything is checked. The
 * first form each test creates becomes the main form.
 */
#include "vcl/controls/forms.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <utility>

#include "platform/display/screenshot.h"
#include "platform/gdi/gdi.h"
#include "platform/os/cp_literal.h"
#include "platform/user/message_box.h"
#include "tests/support/modal_script.h"
#include "tests/support/temp_dir.h"
#include "tests/vcl/gui_fixture.h"
#include "vcl/controls/edits.h"
#include "vcl/controls/std_ctrls.h"
#include "vcl/system/exceptions.h"
#include "vcl/system/threads.h"

namespace vcl::testing {
namespace {

// A dialog shaped like the mailing window: key preview on, Escape closes it when the Close
// button is enabled, and it may close only then.
class TDialogForm : public TForm {
public:
    VCL_CLASS(TDialogForm, TForm)
    explicit TDialogForm(TComponent* owner) : TForm(owner) {
        // A dialog frame, with key preview so that FormKeyPress sees Escape while a button holds
        // the focus, as the Escape test needs.
        SetBorderStyle(bsDialog);
        SetCaption("Dialog");
        SetBounds(50, 50, 300, 200);
        KeyPreview = true;
        // Created first; the Escape test relies on Stop holding the focus when the form opens.
        btnStop = New<TButton>(this);
        btnStop->SetName("btnStop");
        btnStop->SetParent(this);
        btnStop->SetBounds(20, 80, 75, 25);
        btnStop->SetCaption("Stop");
        // Clicking Stop only enables Close, which unlocks both the Escape path and FormCloseQuery.
        btnStop->OnClick = vcl::Method(this, &TDialogForm::btnStopClick);
        btnOk = New<TButton>(this);
        btnOk->SetName("btnOk");
        btnOk->SetParent(this);
        btnOk->SetBounds(20, 120, 75, 25);
        btnOk->SetCaption("OK");
        // OK has no click handler: its modal result alone ends ShowModal with mrOk.
        btnOk->SetModalResult(mrOk);
        btnClose = New<TButton>(this);
        btnClose->SetName("btnClose");
        btnClose->SetParent(this);
        btnClose->SetBounds(120, 120, 75, 25);
        btnClose->SetCaption("Close");
        // Close() goes through FormCloseQuery, so this button closes the form only while it is
        // itself enabled.
        btnClose->OnClick = vcl::Method(this, &TDialogForm::btnCloseClick);
        OnKeyPress = vcl::Method(this, &TDialogForm::FormKeyPress);
        OnCloseQuery = vcl::Method(this, &TDialogForm::FormCloseQuery);
        OnCreate = vcl::Method(this, &TDialogForm::FormCreate);
    }
    // Records -1 if btnOk is still marked csLoading when OnCreate fires, otherwise 1; it stays 0
    // until OnCreate runs.
    void FormCreate(TObject*) { created = btnOk->ComponentState().Contains(csLoading) ? -1 : 1; }
    void btnCloseClick(TObject*) { Close(); }
    void btnStopClick(TObject*) { btnClose->SetEnabled(true); }
    // Key 27 is Escape; every other key passes through untouched.
    void FormKeyPress(TObject*, char& key) {
        if (key != 27) return;
        // Zeroing the key swallows it, so the focused control never receives the Escape.
        key = 0;
        // Counted even when the close is refused, which is why the Escape test expects 2 for two
        // presses.
        ++escapes;
        if (btnClose->Enabled()) Close();
    }
    // Vetoes every close, including one asked for by Escape, while the Close button is disabled.
    void FormCloseQuery(TObject*, bool& canClose) { canClose = btnClose->Enabled(); }

    TButton* btnStop;
    TButton* btnOk;
    TButton* btnClose;
    int escapes = 0;
    int created = 0;
};

using FormsTest = GuiTest;

// CreateForm fills each null pointer with a new form; the first one created becomes the main form,
// and neither form is shown.
TEST_F(FormsTest, CreateFormLoadsComponentsThenRunsOnCreateAndMakesTheMainForm) {
    TDialogForm* first = nullptr;
    TDialogForm* second = nullptr;
    Application()->CreateForm(first);
    Application()->CreateForm(second);
    EXPECT_EQ(first->created, 1);  // components were loaded before OnCreate
    EXPECT_EQ(Application()->MainForm(), first);
    EXPECT_EQ(Screen()->FormCount(), 2);
    EXPECT_EQ(GetParentForm(first->btnOk), first);
    EXPECT_FALSE(first->Visible());
}

// Runs a modal loop that ends through OK's modal result, then checks that the main form's window
// is enabled and that a visible form refuses ShowModal.
TEST_F(FormsTest, ModalFormClosedByAButtonsModalResult) {
    TDialogForm* main = nullptr;
    TDialogForm* dlg = nullptr;
    Application()->CreateForm(main);
    Application()->CreateForm(dlg);
    main->Show();
    Pump();
    dlg->HandleNeeded();  // placed, so the click can be aimed before the loop starts
    dlg->Show();
    Pump();
    QueueClick(dlg->btnOk);
    // ShowModal refuses a form that is already visible (as the last check shows), so the dialog is
    // hidden again after being placed.
    dlg->Hide();
    // The queued click reaches OK inside the modal loop; OK's mrOk ends the loop and hides the
    // form.
    EXPECT_EQ(dlg->ShowModal(), mrOk);
    EXPECT_FALSE(dlg->Visible());
    // The main form's window must be enabled once the modal loop has returned.
    EXPECT_TRUE(win::IsWindowEnabled(main->Handle()));
    EXPECT_THROW(
        {
            dlg->Show();
            dlg->ShowModal();
        },
        EInvalidOperation);
}

// Trace: Escape gives escapes=1 and is refused; space clicks Stop, which enables Close; Escape
// gives escapes=2 and calls Close(), so ShowModal returns mrCancel.
TEST_F(FormsTest, EscapeThroughKeyPreviewClosesOnlyWhenAllowed) {
    TDialogForm* dlg = nullptr;
    Application()->CreateForm(dlg);
    dlg->btnClose->SetEnabled(false);
    // Escape is refused while Close is disabled; the space bar on Stop (which has the focus
    // first) enables it; the next Escape closes the form.
    QueueKey(win::VK_ESCAPE, 27);
    QueueKey(win::VK_SPACE, ' ');
    QueueKey(win::VK_ESCAPE, 27);
    // The three keys are queued before the loop starts, so they are handled in order inside it.
    EXPECT_EQ(dlg->ShowModal(), mrCancel);
    EXPECT_EQ(dlg->escapes, 2);
    EXPECT_TRUE(dlg->btnClose->Enabled());
}

TEST_F(FormsTest, MessageBoxWorksBeforeAnyFormExists) {
    // Return takes the box's only button, so MessageBox returns IDOK without any form having been
    // created.
    QueueKey(win::VK_RETURN, '\r');
    EXPECT_EQ(Application()->MessageBox("Нельзя запускать более 20 экземпляров Tessary. "_cp,
                                        "Внимание"_cp, win::MB_OK | win::MB_ICONSTOP),
              win::IDOK);
    // Zero forms: showing the box created none.
    EXPECT_EQ(Screen()->FormCount(), 0);
}

TEST_F(FormsTest, SynchronizeFromAWorkerRunsInTheMessageLoop) {
    // The application wires the wake-up of its loop.
    const win::HWND appWindow = Application()->Handle();
    // Atomics, because the worker writes these while the main thread polls them.
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // The lambda runs inside the main thread's HandleMessage, so IsMainThread inside it tells
        // whether the call was handed over; the worker sets done only after Synchronize returns.
        TThread::Synchronize([&] { ranOnMain = IsMainThread(); });
        done = true;
        win::PostMessageA(appWindow, win::WM_NULL, 0, 0);  // so the loop sees `done`
    });
    // The loop sleeps in WaitMessage until the queued call wakes it.
    for (int i = 0; i < 100000 && !done; ++i)
        Application()->HandleMessage();
    // Joined before ranOnMain is read, so the worker's writes are complete.
    worker.join();
    EXPECT_TRUE(ranOnMain);
}

// A plain form with buttons, a check box and a label, taken with the headless screen. The
// picture is kept as tests/data/vcl/plain_form.png for comparison by eye; TESSARY_UPDATE_
// REFERENCE=1 writes it again.
TEST_F(FormsTest, PlainFormScreenshot) {
    // Made the main form by CreateForm; shown at (20,20) with size 320x180, so its right edge is
    // at x=340 and its bottom edge at y=200.
    TForm* form = nullptr;
    Application()->CreateForm(form);
    form->SetCaption("Tessary");
    form->SetBorderStyle(bsSingle);
    form->SetBounds(20, 20, 320, 180);
    auto* label = New<TLabel>(form);
    label->SetParent(form);
    label->SetBounds(16, 16, 200, 17);
    label->SetCaption("Текст сообщения:"_cp);
    auto* check = New<TCheckBox>(form);
    check->SetParent(form);
    check->SetBounds(16, 44, 220, 20);
    check->SetCaption("Запросить отчет о доставке"_cp);
    check->SetChecked(true);
    auto* start = New<TButton>(form);
    start->SetParent(form);
    start->SetBounds(16, 100, 75, 25);
    start->SetCaption("Старт"_cp);
    // Default button, so the picture shows the default button's frame.
    start->SetDefault(true);
    auto* close = New<TButton>(form);
    close->SetParent(form);
    close->SetBounds(100, 100, 75, 25);
    close->SetCaption("Закрыть"_cp);
    form->Show();
    Pump();
    // 360x220 from the screen origin covers the whole form, which ends at (340,200), plus a
    // margin.
    const win::RECT area{0, 0, 360, 220};
    const display::Rgb shot = display::CaptureScreen(&area);
    ASSERT_EQ(shot.width, 360);
    ASSERT_EQ(shot.height, 220);
    // Every run writes the picture to a temporary directory, so WritePng is checked without
    // touching the data directory.
    testing_support::TempDir dir;
    EXPECT_TRUE(display::WritePng(shot, dir / "plain_form.png"));
    if (const char* update = std::getenv("TESSARY_UPDATE_REFERENCE"); update && *update == '1')
        display::WritePng(shot, testing_support::TestDataDir() + "vcl/plain_form.png");
    // The face of the form is the button face colour between the controls.
    const unsigned char* px = shot.pixels.data() + (150 * shot.width + 300) * 3;
    const win::COLORREF face = ColorToRGB(clBtnFace);
    EXPECT_EQ(px[0], GetRValue(face));
    EXPECT_EQ(px[1], GetGValue(face));
    EXPECT_EQ(px[2], GetBValue(face));
}

}  // namespace
}  // namespace vcl::testing

namespace vcl::testing {
namespace {

// A form that writes down its events.
class TTracedForm : public TForm {
public:
    // Writes into trail only after Make sets it; the show, hide, activate, deactivate and destroy
    // handlers skip their entry while trail is null.
    VCL_CLASS(TTracedForm, TForm)
    explicit TTracedForm(TComponent* owner) : TForm(owner) {
        SetBounds(40, 40, 200, 120);
        OnShow = Note("show");
        OnHide = Note("hide");
        OnActivate = Note("activate");
        OnDeactivate = Note("deactivate");
        OnDestroy = TNotifyEvent::FromCallable([this](TObject*) {
            if (trail) *trail += Name() + ":destroy ";
        });
        OnCloseQuery = TCloseQueryEvent::FromCallable([this](TObject*, bool& canClose) {
            *trail += Name() + ":query ";
            // The query's answer is driven by mayClose, so a test can refuse a close without any
            // other state.
            canClose = mayClose;
        });
        OnClose = TCloseEvent::FromCallable([this](TObject*, TCloseAction& a) {
            *trail += Name() + ":close ";
            // The close action is taken from the field; caHide is the default.
            a = action;
        });
    }
    // Builds a handler that appends "name:what " to trail, for example "tool:show ".
    TNotifyEvent Note(const char* what) {
        return TNotifyEvent::FromCallable([this, what](TObject*) {
            if (trail) *trail += Name() + ":" + what + " ";
        });
    }
    std::string* trail = nullptr;
    bool mayClose = true;
    TCloseAction action = caHide;
};

class FormLifeTest : public GuiTest {
protected:
    // Creates the form, names it, and points it at the fixture's trail; the first Make in a test
    // gives the main form.
    TTracedForm* Make(const char* name) {
        TTracedForm* f = nullptr;
        Application()->CreateForm(f);
        f->SetName(name);
        f->trail = &trail;
        return f;
    }
    std::string trail;
};

// Covers the order of show and activate events, each way a close can be refused or turned into
// minimize, hide or free, and the end of the program when the main form closes.
TEST_F(FormLifeTest, ShowActivateAndTheWaysOfClosing) {
    TTracedForm* main = Make("main");
    TTracedForm* tool = Make("tool");
    main->Show();
    Pump();
    tool->Show();
    Pump();
    // OnShow comes before the window is up (and takes the activation).
    EXPECT_EQ(trail, "main:show main:activate tool:show main:deactivate tool:activate ");
    EXPECT_TRUE(tool->Active());
    trail.clear();

    // The query refuses, so Close leaves the form visible and logs only "tool:query".
    tool->mayClose = false;  // the query can refuse
    tool->Close();
    EXPECT_TRUE(tool->Visible());
    tool->mayClose = true;
    // The query allows the close but caNone cancels it; the log gains "tool:query tool:close".
    tool->action = caNone;  // so can the close handler
    tool->Close();
    EXPECT_TRUE(tool->Visible());
    tool->action = caMinimize;
    tool->Close();
    EXPECT_EQ(tool->WindowState(), wsMinimized);
    tool->SetWindowState(wsNormal);
    tool->action = caHide;
    // A posted WM_CLOSE goes through the same query and close path once Pump handles it.
    win::PostMessageA(tool->Handle(), win::WM_CLOSE, 0, 0);  // the close box
    Pump();
    EXPECT_FALSE(tool->Visible());
    // Only the start of the trail is checked: three closes give query; query close; query close.
    // Later entries (the minimize and the WM_CLOSE) follow after these.
    EXPECT_EQ(trail.find("tool:query tool:query tool:close tool:query tool:close"), 0u) << trail;
    EXPECT_NE(trail.find("tool:hide"), std::string::npos);

    // caFree frees the form once its messages are handled.
    tool->Show();
    tool->action = caFree;
    trail.clear();
    tool->Close();
    // caFree frees the form only after its pending messages are handled, so it still counts until
    // the Pump.
    EXPECT_EQ(Screen()->FormCount(), 2);  // not yet
    Pump();
    EXPECT_EQ(Screen()->FormCount(), 1);
    EXPECT_NE(trail.find("tool:destroy"), std::string::npos);

    // Closing the main form ends the program's loop.
    main->Close();
    // The main form's action is still caHide, yet closing it terminates the application.
    EXPECT_TRUE(Application()->Terminated());
}

TEST_F(FormLifeTest, ConstraintsBoundTheSizeFromCodeAndFromTheUser) {
    TTracedForm* f = Make("f");
    f->SetBounds(10, 10, 300, 250);
    f->Show();
    f->Constraints()->SetMinWidth(200);
    // Height 250 is clamped to 200 at once, with no new SetBounds, which gives 300x200.
    f->Constraints()->SetMaxHeight(200);  // applied to the form at once
    EXPECT_EQ(f->BoundsRect(), Bounds(10, 10, 300, 200));
    f->Constraints()->SetMinHeight(120);
    f->Constraints()->SetMaxWidth(400);
    struct Case {
        int w, h, wantW, wantH;
    };
    // With min 200x120 and max 400x200: 100x100 grows to 200x120, 900x900 shrinks to 400x200, and
    // 250x150 stays as it is.
    for (const Case c :
         {Case{100, 100, 200, 120}, Case{900, 900, 400, 200}, Case{250, 150, 250, 150}})
        for (bool byWindow : {false, true}) {
            // SetWindowPos on the handle takes the path of a size made by the user rather than by
            // the property setter; both must give the same clamped size.
            if (byWindow)
                win::SetWindowPos(f->Handle(), nullptr, 10, 10, c.w, c.h, win::SWP_NOZORDER);
            else
                f->SetBounds(10, 10, c.w, c.h);
            EXPECT_EQ(f->Width(), c.wantW) << c.w << (byWindow ? " by the window" : "");
            EXPECT_EQ(f->Height(), c.wantH) << c.h << (byWindow ? " by the window" : "");
        }
    // A graphic control keeps to its own.
    auto* label = New<TLabel>(f);
    label->SetParent(f);
    label->Constraints()->SetMaxWidth(50);
    // Min 80 over max 50: the setter is asked for 10 and gets 80.
    label->Constraints()->SetMinWidth(80);  // the minimum wins
    label->SetBounds(0, 0, 10, 10);
    EXPECT_EQ(label->Width(), 80);
}

// A square icon of one colour.
win::HICON SolidIcon(int size, win::COLORREF colour) {
    // One 32-bit pixel per square, with alpha 0xFF and the COLORREF's red, green and blue repacked
    // as 0xAARRGGBB.
    std::vector<uint32_t> bits(
        static_cast<std::size_t>(size * size),
        0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
    // A 1-bit mask whose rows are padded to 16 bits: (size+15)/16*2 bytes per row, for example 4
    // bytes for 16 pixels and also for 32 pixels. All zeros leaves every colour pixel showing.
    std::vector<uint8_t> mask(static_cast<std::size_t>((size + 15) / 16 * 2 * size), 0);
    win::ICONINFO info;
    info.hbmColor = win::CreateBitmap(size, size, 1, 32, bits.data());
    info.hbmMask = win::CreateBitmap(size, size, 1, 1, mask.data());
    win::HICON icon = win::CreateIconIndirect(&info);
    // CreateIconIndirect copies the bitmaps, so both can be deleted while the icon keeps its
    // image.
    win::DeleteObject(info.hbmColor);
    win::DeleteObject(info.hbmMask);
    return icon;
}

TEST_F(FormLifeTest, TheApplicationsIconShowsInCaptionsUnlessAFormHasItsOwn) {
    Application()->Icon()->SetHandle(SolidIcon(32, RGB(255, 0, 0)));
    const win::HWND app = Application()->Handle();
    // The big icon is the very handle that was set on the application.
    EXPECT_EQ(win::SendMessageA(app, win::WM_GETICON, win::ICON_BIG, 0),
              reinterpret_cast<win::LRESULT>(Application()->Icon()->Handle()));
    const auto small =
        reinterpret_cast<win::HICON>(win::SendMessageA(app, win::WM_GETICON, win::ICON_SMALL2, 0));
    win::ICONINFO info;
    // GetIconInfo creates copies of the icon's bitmaps, which are deleted below.
    ASSERT_TRUE(win::GetIconInfo(small, &info));
    win::BITMAP bm;
    win::GetObject(info.hbmColor, sizeof bm, &bm);
    // The 32-pixel red icon is given as a small icon scaled to the system's small-icon width.
    EXPECT_EQ(bm.bmWidth, win::GetSystemMetrics(win::SM_CXSMICON));
    win::DeleteObject(info.hbmColor);
    win::DeleteObject(info.hbmMask);

    TTracedForm* f = Make("f");
    f->SetBorderStyle(bsSingle);
    f->SetBounds(10, 10, 200, 100);
    f->Show();
    // Pixels of a colour in the caption's corner, where the icon goes.
    auto captionPixels = [&](win::COLORREF colour) {
        win::BitmapView v;
        EXPECT_TRUE(win::GetBitmapView(win::ComposeScreen(), &v));
        int n = 0;
        for (int y = 10; y < 40; ++y)
            for (int x = 10; x < 40; ++x) {
                const win::BYTE* px = v.Row(y) + x * 4;
                n += RGB(px[2], px[1], px[0]) == colour;
            }
        return n;
    };
    const int iconArea =
        win::GetSystemMetrics(win::SM_CXSMICON) * win::GetSystemMetrics(win::SM_CYSMICON);
    // The whole small icon is drawn there in the application's red.
    EXPECT_EQ(captionPixels(RGB(255, 0, 0)), iconArea);
    f->Icon()->SetHandle(SolidIcon(16, RGB(0, 0, 255)));
    EXPECT_EQ(win::SendMessageA(f->Handle(), win::WM_GETICON, win::ICON_BIG, 0),
              reinterpret_cast<win::LRESULT>(f->Icon()->Handle()));
    // The form's own blue icon replaces the red one completely.
    EXPECT_EQ(captionPixels(RGB(0, 0, 255)), iconArea);
    EXPECT_EQ(captionPixels(RGB(255, 0, 0)), 0);
    // A dialog frame shows no icon of the application's.
    f->Icon()->ReleaseHandle();
    f->SetBorderStyle(bsDialog);
    // After the form's icon is released, a dialog frame reports no small icon and draws none.
    EXPECT_EQ(win::SendMessageA(f->Handle(), win::WM_GETICON, win::ICON_SMALL2, 0), 0);
    EXPECT_EQ(captionPixels(RGB(255, 0, 0)), 0);
}

// Checks that border style, border icons, form style, alpha blending, window state and a property
// set by name each change the window's style bits.
TEST_F(FormLifeTest, StylesOfTheWindowFollowTheProperties) {
    TTracedForm* f = Make("f");
    f->SetBorderStyle(bsSingle);
    f->SetBorderIcons({biSystemMenu});
    f->HandleNeeded();
    auto style = [&] { return win::GetWindowLongPtrA(f->Handle(), win::GWL_STYLE); };
    auto ex = [&] { return win::GetWindowLongPtrA(f->Handle(), win::GWL_EXSTYLE); };
    EXPECT_TRUE(style() & win::WS_CAPTION);
    EXPECT_TRUE(style() & win::WS_SYSMENU);
    EXPECT_FALSE(style() & win::WS_THICKFRAME);
    EXPECT_FALSE(style() & win::WS_MINIMIZEBOX);
    // Owned by the application's window.
    EXPECT_EQ(win::GetWindow(f->Handle(), win::GW_OWNER), Application()->Handle());
    f->SetBorderIcons({biSystemMenu, biMinimize, biMaximize});
    EXPECT_TRUE(style() & win::WS_MAXIMIZEBOX);
    f->SetBorderStyle(bsNone);
    EXPECT_FALSE(style() & win::WS_CAPTION);
    EXPECT_TRUE(style() & win::WS_POPUP);
    f->SetBorderStyle(bsToolWindow);
    EXPECT_TRUE(ex() & win::WS_EX_TOOLWINDOW);
    f->SetFormStyle(fsStayOnTop);
    EXPECT_TRUE(ex() & win::WS_EX_TOPMOST);
    // The form cannot be turned into an MDI form; the setter raises EInvalidOperation.
    EXPECT_THROW(f->SetFormStyle(fsMDIForm), EInvalidOperation);

    f->SetAlphaBlend(true);
    f->SetAlphaBlendValue(128);
    EXPECT_TRUE(ex() & win::WS_EX_LAYERED);
    win::BYTE alpha = 0;
    win::DWORD flags = 0;
    ASSERT_TRUE(win::GetLayeredWindowAttributes(f->Handle(), nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 128);
    EXPECT_TRUE(flags & win::LWA_ALPHA);
    f->SetAlphaBlend(false);
    EXPECT_FALSE(ex() & win::WS_EX_LAYERED);

    f->Show();
    Pump();
    f->SetWindowState(wsMaximized);
    EXPECT_TRUE(win::IsZoomed(f->Handle()));
    EXPECT_EQ(f->WindowState(), wsMaximized);
    f->SetWindowState(wsNormal);
    EXPECT_EQ(f->WindowState(), wsNormal);
    // Restoring returns to the 40,40,200,120 that the TTracedForm constructor set, since the form
    // was not moved since.
    EXPECT_EQ(f->BoundsRect(), Bounds(40, 40, 200, 120));
    // Published properties reach the same setters.
    SetOrdProp(f, "BorderStyle", bsDialog);
    EXPECT_EQ(f->BorderStyle(), bsDialog);
    EXPECT_TRUE(ex() & win::WS_EX_DLGMODALFRAME);
}

TEST_F(FormLifeTest, APlacedFormCentresOnTheMainFormAndTheActiveControlIsKept) {
    TTracedForm* main = Make("main");
    TTracedForm* dlg = Make("dlg");
    main->SetBounds(100, 100, 400, 300);
    main->Show();
    dlg->SetPosition(poMainFormCenter);
    auto* first = New<TButton>(dlg);
    first->SetParent(dlg);
    first->SetBounds(10, 10, 75, 25);
    auto* second = New<TButton>(dlg);
    second->SetParent(dlg);
    second->SetBounds(10, 50, 75, 25);
    dlg->SetActiveControl(second);
    // A control that is not on this form (here another form) is refused as the active control.
    EXPECT_THROW(dlg->SetActiveControl(main), EInvalidOperation);  // not on this form
    dlg->Show();
    Pump();
    // The 200x120 dialog is centred on the 400x300 main form at (100,100): left 100+100=200 and
    // top 100+90=190.
    EXPECT_EQ(dlg->Left(), 100 + (400 - 200) / 2);
    EXPECT_EQ(dlg->Top(), 100 + (300 - 120) / 2);
    EXPECT_EQ(win::GetFocus(), second->Handle());  // the focus goes where it was set
    first->SetFocus();
    EXPECT_EQ(dlg->ActiveControl(), first);
    // Reactivating the dialog after the main form was active puts the focus back on the control
    // focused last, not on the one set at first.
    main->Show();  // another form active, then back: the focus comes back too
    Pump();
    dlg->Show();
    Pump();
    EXPECT_EQ(win::GetFocus(), first->Handle());
    EXPECT_EQ(GetParentForm(first), dlg);
    EXPECT_EQ(GetParentForm(nullptr), nullptr);
}

// A showing's first focus is an entry and its hiding the focused control's exit, whichever way
// the showing before it ended and whether the control was set or is the first tab stop: so
// AutoSelect selects the offered text and what is typed replaces it. Another form taking the
// activation and giving it back is neither.
TEST_F(FormsTest, EachShowingEntersItsStartControlAndEachHidingExitsTheFocusedOne) {
    // The main form stays shown, so the dialog always has another form to lose the activation to.
    TForm* main = PlainForm();
    main->Show();
    Pump();
    // The first pass starts the dialog on the first tab stop (the edit, placed first); the second
    // starts it through ActiveControl.
    for (const bool set : {false, true}) {
        TForm* dlg = nullptr;
        Application()->CreateForm(dlg);
        dlg->SetBounds(60, 60, 240, 120);
        auto* edit = Place<TEdit>(dlg, TRect(8, 8, 200, 29));
        auto* ok = Place<TButton>(dlg, TRect(8, 40, 83, 65));
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        auto* cancel = Place<TButton>(dlg, TRect(90, 40, 165, 65));
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        std::string trail;
        for (auto [c, name] :
             {std::pair<TWinControl*, const char*>{edit, "edit"}, {ok, "ok"}, {cancel, "cancel"}}) {
            // The entry handler reads SelText at the moment of entry, so the trail shows what
            // AutoSelect selected, for example "+edit[seven]".
            c->OnEnter =
                TNotifyEvent::FromCallable([&trail, edit, name = std::string(name)](TObject*) {
                    trail += "+" + name + (name == "edit" ? "[" + edit->SelText() + "]" : "");
                });
            c->OnExit = TNotifyEvent::FromCallable(
                [&trail, name = std::string(name)](TObject*) { trail += "-" + name; });
        }
        if (set) {
            edit->SetTabOrder(2);  // after the buttons: only ActiveControl starts there
            dlg->SetActiveControl(edit);
        }
        dlg->HandleNeeded();  // placed, so a click can be aimed before the loop starts
        const struct {
            const char* end;              // how the showing ends; the next one starts after it
            std::function<void()> queue;  // the ending's input; none: shown and hidden by code
            TModalResult result;
            const char* trail;
        } showings[] = {
            {"OK clicked", [&] { QueueClick(ok); }, mrOk, "+edit[seven]-edit+ok-ok"},
            {"Return", [] { testing_support::QueueType("\r"); }, mrOk, "+edit[seven]-edit"},
            {"Escape", [] { testing_support::QueueType("\x1b"); }, mrCancel, "+edit[seven]-edit"},
            {"Alt+F4",
             [&] {
                 // Alt is held down around the F4 press, which asks the dialog to close and gives
                 // mrCancel.
                 win::QueueKeyEvent({win::VK_MENU, true});
                 QueueKey(win::VK_F4);
                 win::QueueKeyEvent({win::VK_MENU, false});
             },
             mrCancel, "+edit[seven]-edit"},
            {"by code, another form active between", nullptr, mrNone, "+edit[seven]-edit"},
        };
        for (const auto& s : showings) {
            const std::string where = std::string(s.end) + (set ? ", set" : ", first tab stop");
            // Reset for each showing, so AutoSelect always has "seven" to select.
            edit->SetText("seven");
            trail.clear();
            // Typed before the ending's input is queued, so it replaces the selected text before
            // the showing ends.
            testing_support::QueueType("r2a");
            TModalResult result = mrNone;
            if (s.queue) {
                s.queue();
                result = dlg->ShowModal();
            } else {
                dlg->Show();
                Pump();
                main->Show();
                Pump();
                EXPECT_TRUE(main->Active()) << where;
                dlg->Show();
                Pump();
                dlg->Hide();
            }
            EXPECT_EQ(result, s.result) << where;
            // "r2a" replacing "seven" shows that the whole text was selected on entry.
            EXPECT_EQ(edit->Text(), "r2a") << where;
            EXPECT_EQ(trail, s.trail) << where;
        }
    }
}

// A frame is a container control placed on a form; forms and frames are scrolling containers.
TEST_F(FormsTest, AFrameHoldsControlsOnAForm) {
    // Created with owners instead of through CreateForm, so none of them becomes the main form.
    auto* form = new TForm(Application());
    auto* frame = new TFrame(form);
    frame->SetParent(form);
    auto* button = new TButton(frame);
    button->SetParent(frame);
    // A frame nobody sized keeps the default 320x240.
    EXPECT_EQ(frame->Width(), 320);
    EXPECT_EQ(frame->Height(), 240);
    EXPECT_TRUE(frame->ControlStyle.Contains(csAcceptsControls));
    EXPECT_TRUE(frame->InheritsFrom("TScrollingWinControl"));
    EXPECT_TRUE(form->InheritsFrom("TScrollingWinControl"));
    EXPECT_NE(dynamic_cast<TScrollingWinControl*>(form), nullptr);
    // GetParentForm looks through the frame to the form.
    EXPECT_EQ(GetParentForm(button), form);
    EXPECT_EQ(std::string(frame->ClassName()), "TFrame");
}

}  // namespace
}  // namespace vcl::testing
