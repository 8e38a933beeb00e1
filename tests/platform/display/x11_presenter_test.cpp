// The X11 presenter against a virtual X server started for these tests (skipped when none can
// be started), and the key translation it uses, which needs no server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "platform/display/headless_presenter.h"
#include "platform/display/x11_keys.h"
#include "platform/display/x11_presenter.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/os/clock.h"
#include "platform/os/cp_literal.h"
#include "platform/user/user.h"
#include "tests/platform/display/x11_grab.h"
#include "tests/support/virtual_x_server.h"

// Xlib's macros clash with the windowing names, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace display {
namespace {

using Clock = std::chrono::steady_clock;

using VirtualServer = testing_support::VirtualXServer;

// A display no server answers on: no socket, no lock file, no abstract socket for its number.
std::string SilentDisplay() {
    // Reads the kernel's list of unix sockets once, so that abstract sockets (listed with a
    // leading "@") can be checked together with the socket file and the lock file. The loop has no
    // upper bound and returns the first number that is free in all three places. For example, if
    // only /tmp/.X129-lock exists, 129 is passed over and ":130" is returned.
    std::ifstream in("/proc/net/unix");
    const std::string sockets{std::istreambuf_iterator<char>(in), {}};
    for (int n = 129;; ++n) {
        const std::string x = "X" + std::to_string(n);
        if (access(("/tmp/.X11-unix/" + x).c_str(), F_OK) != 0 &&
            access(("/tmp/." + x + "-lock").c_str(), F_OK) != 0 &&
            sockets.find("@/tmp/.X11-unix/" + x + "\n") == std::string::npos)
            return ":" + std::to_string(n);
    }
}

// Recording writes this state for every window that MakeWindow makes. SetUp sets it back to zero,
// so each test counts only its own clicks, characters and moves.
int clicks = 0;
std::string typed;
int movedX = 0;  // client x of the last mouse move

// The window procedure that MakeWindow gives each class. It counts left-button presses, appends
// the low byte of each WM_CHAR, and keeps the low 16 bits of a move's lParam as the x coordinate.
// It then passes every message on to DefWindowProcA, so default handling such as closing still
// happens.
win::LRESULT Recording(win::HWND h, win::UINT m, win::WPARAM wp, win::LPARAM lp) {
    if (m == win::WM_LBUTTONDOWN) ++clicks;
    if (m == win::WM_CHAR) typed += char(wp);
    // The cast to short keeps negative client coordinates. A low word of 0xFFF6 becomes -10, not
    // 65526.
    if (m == win::WM_MOUSEMOVE) movedX = short(lp & 0xFFFF);
    return win::DefWindowProcA(h, m, wp, lp);
}

// The fixture starts one virtual server for the whole suite. Each test opens its own probe
// connection, which acts as the outside world: other clients, the window manager and the user's
// input. Each test also owns the presenter under test, which TearDown drops before windowing is
// reset.
class X11Test : public ::testing::Test {
protected:
    // The server outlives single tests, so it is made once per suite and deleted in
    // TearDownTestSuite.
    static void SetUpTestSuite() { server_ = new VirtualServer; }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        // The test is skipped before probe_ is opened. googletest still runs TearDown after a
        // skip, which is why TearDown checks probe_ for null.
        if (!server_->Up()) GTEST_SKIP() << "no virtual X server could be started";
        win::ResetWindowing();
        clicks = 0;
        movedX = 0;
        typed.clear();
        // The probe is a connection separate from the presenter's, so what it sends reaches the
        // presenter as events from another client.
        probe_ = XOpenDisplay(server_->Name());
        ASSERT_NE(probe_, nullptr);
    }
    void TearDown() override {
        // The presenter is destroyed before windowing is reset and before the probe closes.
        presenter_.reset();
        win::ResetWindowing();
        if (probe_) XCloseDisplay(probe_);
    }
    // Runs the message loop, waiting on the presenter, until `done` or ten seconds pass.
    bool RunUntil(const std::function<bool()>& done) {
        // Each round first handles every queued message and only then tests `done`. It then waits
        // up to 20 ms on the current event source, which is the presenter once Open has run, so
        // that X events can come in. A predicate that is always true gives exactly one pass
        // through the queue. After the ten seconds, one last check decides the result.
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            win::MSG m;
            while (win::PeekMessageA(&m, nullptr, 0, 0, win::PM_REMOVE)) {
                win::TranslateMessage(&m);
                win::DispatchMessageA(&m);
            }
            if (done()) return true;
            win::CurrentEventSource().Wait(20);
        }
        return done();
    }
    // An event to the X window of `target`, at a point inside it.
    void Send(win::HWND target, int type, int x, int y, unsigned detail) {
        // Any type other than ButtonPress or ButtonRelease is sent as a key event. The coordinates
        // are used only for buttons.
        XEvent e{};
        ::Window w = presenter_->XWindowOf(target);
        if (type == ButtonPress || type == ButtonRelease) {
            e.xbutton = XButtonEvent{};
            e.xbutton.type = type;
            e.xbutton.window = w;
            e.xbutton.root = DefaultRootWindow(probe_);
            e.xbutton.x = x;
            e.xbutton.y = y;
            e.xbutton.button = detail;
            e.xbutton.same_screen = True;
            // With propagate False, XSendEvent delivers only to clients that chose the given mask
            // on that window. So the mask must match the event type, or the presenter never sees
            // the event.
            XSendEvent(probe_, w, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                       &e);
        } else {
            e.xkey = XKeyEvent{};
            e.xkey.type = type;
            e.xkey.window = w;
            e.xkey.root = DefaultRootWindow(probe_);
            e.xkey.keycode = detail;
            e.xkey.same_screen = True;
            XSendEvent(probe_, w, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
        }
        // The event is flushed at once. RunUntil waits on the presenter's connection, not on the
        // probe's, so nothing else would send it.
        XFlush(probe_);
    }
    // The X window of `target` as the X server shows it, as RGB rows like CaptureScreen's.
    Rgb Grab(win::HWND target) {
        // The grab starts at the X window's own origin and uses the size of the window rectangle.
        // That makes it line up with CaptureScreen over the same rectangle, so the two can be
        // compared pixel for pixel.
        win::RECT r{};
        win::GetWindowRect(target, &r);
        return GrabX(probe_, presenter_->XWindowOf(target), 0, 0, r.right - r.left,
                     r.bottom - r.top);
    }
    win::HWND MakeWindow(int x, int y, int w, int h, win::COLORREF color, win::DWORD style,
                         win::HWND owner = nullptr, win::DWORD ex = 0) {
        // The counter makes a new class name for each call, so every window gets its own
        // background brush and class registration never meets a duplicate name.
        static int n = 0;
        std::string cls = "X11Shot" + std::to_string(n++);
        win::WNDCLASSEXA wc;
        wc.lpfnWndProc = &Recording;
        wc.lpszClassName = cls.c_str();
        wc.hbrBackground = win::CreateSolidBrush(color);
        win::RegisterClassExA(&wc);
        return win::CreateWindowExA(ex, cls.c_str(), "Окно"_cp, style, x, y, w, h, owner, nullptr,
                                    nullptr, nullptr);
    }

    static VirtualServer* server_;
    Display* probe_ = nullptr;
    std::unique_ptr<X11Presenter> presenter_;
};

// One shared pointer serves every test of the suite. It is null before SetUpTestSuite and after
// TearDownTestSuite.
VirtualServer* X11Test::server_ = nullptr;

TEST_F(X11Test, TheWindowShowsTheScreenAndClicksAndKeysComeBack) {
    presenter_ = X11Presenter::Open(server_->Name());
    ASSERT_NE(presenter_, nullptr);
    // Opening the presenter makes it the event source that RunUntil waits on.
    EXPECT_EQ(&win::CurrentEventSource(), presenter_.get());
    win::HWND red =
        MakeWindow(20, 30, 100, 50, win::RGB(200, 10, 10), win::WS_POPUP | win::WS_VISIBLE);
    MakeWindow(150, 60, 150, 120, win::RGB(10, 150, 10),
               win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE);
    // This is one pass through the queue, so the windows' creation and paint messages are handled
    // before Present.
    ASSERT_TRUE(RunUntil([] { return true; }));
    presenter_->Present();
    // The screen is the X screen's size; the X window holds exactly the composed screen there.
    EXPECT_EQ(win::ScreenSize(), (win::SIZE{1280, 800}));
    // A window manager's work area is the windowing layer's.
    const long area[4] = {0, 30, 1280, 740};
    // The property holds x, y, width and height as longs, since Xlib takes format-32 data as
    // longs. {0, 30, 1280, 740} is expected to come back as the rectangle {0, 30, 1280, 770},
    // because 30 + 740 = 770.
    XChangeProperty(probe_, DefaultRootWindow(probe_), XInternAtom(probe_, "_NET_WORKAREA", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(area),
                    4);
    XFlush(probe_);
    win::RECT work{};
    EXPECT_TRUE(RunUntil([&] {
        win::SystemParametersInfoA(win::SPI_GETWORKAREA, 0, &work, 0);
        return work == win::RECT{0, 30, 1280, 770};
    }));
    // The property is removed again because the server is shared, so later tests see no work area.
    XDeleteProperty(probe_, DefaultRootWindow(probe_), XInternAtom(probe_, "_NET_WORKAREA", False));
    // This is the red window's screen rectangle: (20, 30) with size 100 by 50 gives {20, 30, 120,
    // 80}.
    win::RECT r{20, 30, 120, 80};
    EXPECT_TRUE(Grab(red).pixels == CaptureScreen(&r).pixels);
    // A click in the red window's X window reaches it.
    win::SetActiveWindow(red);
    Send(red, ButtonPress, 5, 5, Button1);
    Send(red, ButtonRelease, 5, 5, Button1);
    EXPECT_TRUE(RunUntil([] { return clicks == 1; }));
    // A key of the Cyrillic layout types its cp1251 letter.
    int lo = 0, hi = 0;
    // The highest keycode the server reports is mapped to the single keysym XK_Cyrillic_ef. XSync
    // makes sure the new mapping is in place before the key event that uses it.
    XDisplayKeycodes(probe_, &lo, &hi);
    KeySym ef = XK_Cyrillic_ef;
    XChangeKeyboardMapping(probe_, hi, 1, &ef, 1);
    XSync(probe_, False);
    Send(red, KeyPress, 0, 0, unsigned(hi));
    Send(red, KeyRelease, 0, 0, unsigned(hi));
    EXPECT_TRUE(RunUntil([] { return !typed.empty(); }));
    EXPECT_EQ(typed, "ф"_cp);
}

TEST_F(X11Test, TheScreenFollowsTheWindowAndOnlyDamageIsRepainted) {
    presenter_ = X11Presenter::Open(server_->Name());
    ASSERT_NE(presenter_, nullptr);
    win::HWND red =
        MakeWindow(20, 30, 100, 50, win::RGB(200, 10, 10), win::WS_POPUP | win::WS_VISIBLE);
    // Once shown, and the window's first exposure answered, nothing is put again.
    EXPECT_TRUE(RunUntil([this] {
        // The presenter is called until one call puts no rectangles. This shows that the first
        // paint and the answer to the window's first exposure are both done, so the rectangle
        // counts that follow reflect only the new damage.
        presenter_->Present();
        return presenter_->LastPresent().rects == 0;
    }));
    win::RECT part{0, 0, 10, 10};
    win::InvalidateRect(red, &part, win::TRUE);
    // One pass lets the repaint of the invalidated corner happen before it is presented.
    RunUntil([] { return true; });
    presenter_->Present();
    X11Presenter::PresentStats stats = presenter_->LastPresent();
    EXPECT_GE(stats.rects, 1);
    // The present covers at most the window's area, 100 × 50 = 5000 pixels, and not the whole 1280
    // by 800 screen.
    EXPECT_LE(stats.pixels, 100 * 50);
    // Moved and sized on the desktop, the window follows, and shows its new picture.
    XMoveResizeWindow(probe_, presenter_->XWindowOf(red), 60, 70, 150, 90);
    XFlush(probe_);
    win::RECT now{};
    EXPECT_TRUE(RunUntil([&] {
        win::GetWindowRect(red, &now);
        return now == win::RECT{60, 70, 210, 160};
    }));
    presenter_->Present();
    EXPECT_TRUE(Grab(red).pixels == CaptureScreen(&now).pixels);
}

// The desktop's close box and a window manager's move reach the window they were given to; a
// move by the program moves its X window.
TEST_F(X11Test, TheDesktopClosesAndMovesEachWindowByItself) {
    presenter_ = X11Presenter::Open(server_->Name());
    ASSERT_NE(presenter_, nullptr);
    win::HWND main = MakeWindow(100, 100, 400, 300, win::RGB(10, 150, 10),
                                win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE);
    win::HWND dialog = MakeWindow(
        150, 150, 200, 100, win::RGB(200, 10, 10),
        win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_VISIBLE, main,
        win::WS_EX_DLGMODALFRAME);
    ASSERT_TRUE(dialog);
    presenter_->Present();
    const ::Window xmain = presenter_->XWindowOf(main), xdialog = presenter_->XWindowOf(dialog);
    ASSERT_TRUE(xmain && xdialog);
    // This is the window manager's close request: a WM_PROTOCOLS client message whose first data
    // item is WM_DELETE_WINDOW. An event mask of 0 sends it to the client that created the window,
    // which is the presenter.
    auto close = [this](::Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(probe_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(probe_, "WM_DELETE_WINDOW", False));
        XSendEvent(probe_, w, False, 0, &e);
        XFlush(probe_);
    };
    // A manager's move, told by a synthetic ConfigureNotify in root coordinates.
    XEvent c{};
    c.xconfigure.type = ConfigureNotify;
    // send_event marks the event as synthetic, and such an event carries root coordinates. (300,
    // 250) with size 220 by 120 is expected to become {300, 250, 520, 370}.
    c.xconfigure.send_event = True;
    c.xconfigure.event = c.xconfigure.window = xdialog;
    c.xconfigure.x = 300;
    c.xconfigure.y = 250;
    c.xconfigure.width = 220;
    c.xconfigure.height = 120;
    XSendEvent(probe_, xdialog, False, StructureNotifyMask, &c);
    XFlush(probe_);
    win::RECT r{};
    EXPECT_TRUE(RunUntil([&] {
        win::GetWindowRect(dialog, &r);
        return r == win::RECT{300, 250, 520, 370};
    }));
    // Disabled behind the dialog, the main window ignores the close box; the dialog closes alone.
    win::EnableWindow(main, win::FALSE);
    close(xmain);
    close(xdialog);
    EXPECT_TRUE(RunUntil([&] { return !win::IsWindow(dialog); }));
    EXPECT_TRUE(win::IsWindow(main));
    win::EnableWindow(main, win::TRUE);
    // SWP_NOSIZE and SWP_NOZORDER keep the size and the stacking order. Present must then carry
    // the new position out to main's X window.
    win::SetWindowPos(main, nullptr, 30, 40, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER);
    presenter_->Present();
    int x = 0, y = 0;
    ::Window child;
    // The X window's origin is translated into root coordinates to read where the server actually
    // placed it.
    XTranslateCoordinates(probe_, xmain, DefaultRootWindow(probe_), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    close(xmain);
    EXPECT_TRUE(RunUntil([&] { return !win::IsWindow(main); }));
}

// With the capture, the pointer stays with the program outside its window, as in a drag.
TEST_F(X11Test, TheCaptureKeepsThePointerOutsideTheWindow) {
    int event, error, major, minor;
    // The test needs XTest to move the real pointer, because a sent motion event would go only to
    // the window it names.
    if (!XTestQueryExtension(probe_, &event, &error, &major, &minor)) GTEST_SKIP() << "no XTest";
    presenter_ = X11Presenter::Open(server_->Name());
    ASSERT_NE(presenter_, nullptr);
    win::HWND w =
        MakeWindow(100, 100, 200, 100, win::RGB(10, 150, 10), win::WS_POPUP | win::WS_VISIBLE);
    win::SetCapture(w);
    presenter_->Present();
    // The window spans x 100 to 300 and y 100 to 200. The point (700, 150) lies outside it to the
    // right, and client x is 700 - 100 = 600.
    XTestFakeMotionEvent(probe_, -1, 700, 150, CurrentTime);
    XFlush(probe_);
    EXPECT_TRUE(RunUntil([] { return movedX == 600; }));  // screen 700 is client 600
    win::ReleaseCapture();
}

// Loops that never wait still take the operator's input, and put damage at most every 16 ms of
// the platform clock.
TEST_F(X11Test, EveryRetrievalOfMessagesTakesEventsAndPresentsAtMostEvery16ms) {
    // The fake clock is installed before Open, so the presenter's 16 ms limit is measured on time
    // that the test advances by hand.
    os::FakeClock clock;
    os::ScopedClock use(clock);
    presenter_ = X11Presenter::Open(server_->Name());
    ASSERT_NE(presenter_, nullptr);
    win::HWND red =
        MakeWindow(20, 30, 100, 50, win::RGB(200, 10, 10), win::WS_POPUP | win::WS_VISIBLE);
    // Present runs before Send because the X window that Send targets only exists after it.
    presenter_->Present();  // the window's X window is made
    Send(red, ButtonPress, 5, 5, Button1);
    Send(red, ButtonRelease, 5, 5, Button1);
    // XSync makes sure both button events have reached the server before the loop, which only
    // retrieves messages and never waits.
    XSync(probe_, False);
    // Only PeekMessageA is used here: no waiting on the event source and no TranslateMessage. This
    // shows that retrieving messages alone takes in X events.
    auto pump = [] {
        win::MSG m;
        while (win::PeekMessageA(&m, nullptr, 0, 0, win::PM_REMOVE))
            win::DispatchMessageA(&m);
    };
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (clicks == 0 && Clock::now() < deadline) {
        pump();
        std::this_thread::yield();
    }
    EXPECT_EQ(clicks, 1);
    // This is the baseline for counting presents from here on.
    const long presents = presenter_->Presents();
    // The clock is advanced by 0 and then by 15 ms, 15 ms in total, with new damage each time. No
    // present is allowed yet.
    for (uint32_t step : {0u, 15u}) {
        clock.Advance(step);
        win::InvalidateRect(red, nullptr, win::TRUE);
        pump();
    }
    EXPECT_EQ(presenter_->Presents(), presents);
    // At 16 ms in total exactly one present is due. Two retrievals must together add only one.
    clock.Advance(1);
    pump();
    pump();
    EXPECT_EQ(presenter_->Presents(), presents + 1);
    EXPECT_GE(presenter_->LastPresent().rects, 1);  // the red window's repaint
}

// Serves a selection from its own connection on a thread of its own, as another program would.
class OtherProgram {
public:
    // The constructor waits until the thread owns CLIPBOARD. As a result, a test that builds an
    // OtherProgram can count on the selection having changed hands.
    OtherProgram(const char* name, std::string utf8) : text_(std::move(utf8)) {
        thread_ = std::thread([this, n = std::string(name)] { Serve(n); });
        while (!ready_)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // stop_ is checked about every 2 ms, so the join returns soon after.
    ~OtherProgram() {
        stop_ = true;
        thread_.join();
    }

private:
    void Serve(const std::string& name) {
        // The thread has its own display connection, so its events never mix with the test's
        // connections.
        Display* d = XOpenDisplay(name.c_str());
        ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
        Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
        XSetSelectionOwner(d, clipboard, w, CurrentTime);
        XSync(d, False);
        ready_ = true;
        while (!stop_) {
            while (XPending(d) > 0) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type != SelectionRequest) continue;
                XSelectionRequestEvent& r = e.xselectionrequest;
                // Because the reply is zeroed, its property stays None, which Xlib defines as 0,
                // for any target other than UTF8_STRING. That tells the requestor the conversion
                // was refused.
                XSelectionEvent reply{};
                reply.type = SelectionNotify;
                reply.requestor = r.requestor;
                reply.selection = r.selection;
                reply.target = r.target;
                reply.time = r.time;
                if (r.target == utf8) {
                    XChangeProperty(d, r.requestor, r.property, utf8, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(text_.data()),
                                    int(text_.size()));
                    reply.property = r.property;
                }
                // Mask 0 sends the SelectionNotify to the client that owns the requestor window.
                XSendEvent(d, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
                XFlush(d);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        XDestroyWindow(d, w);
        XCloseDisplay(d);
    }
    std::string text_;
    std::thread thread_;
    std::atomic<bool> ready_{false}, stop_{false};
};

TEST_F(X11Test, TheClipboardIsSharedAsUtf8) {
    presenter_ = X11Presenter::Open(server_->Name());
    ASSERT_NE(presenter_, nullptr);
    // Ours, read by another program.
    win::HGLOBAL mem = win::GlobalAlloc(win::GMEM_MOVEABLE, 32);
    std::strcpy(static_cast<char*>(win::GlobalLock(mem)), "Привет"_cp);
    win::GlobalUnlock(mem);
    // The owner window is never shown. Clipboard ownership does not depend on it being visible.
    win::HWND owner = MakeWindow(0, 0, 10, 10, 0, win::WS_POPUP);
    ASSERT_TRUE(win::OpenClipboard(owner));
    win::EmptyClipboard();
    win::SetClipboardData(win::CF_TEXT, mem);
    win::CloseClipboard();
    EXPECT_EQ(win::GetClipboardOwner(), owner);
    ::Window helper = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(probe_, "CLIPBOARD", False);
    Atom utf8 = XInternAtom(probe_, "UTF8_STRING", False);
    Atom prop = XInternAtom(probe_, "PROBE", False);
    // This asks the selection owner, the presenter, to convert CLIPBOARD to UTF8_STRING into PROBE
    // on the helper window. RunUntil keeps pumping the presenter so that it can answer, while the
    // predicate reads the probe's events.
    XConvertSelection(probe_, clipboard, utf8, prop, helper, CurrentTime);
    XFlush(probe_);
    std::string got;
    RunUntil([&] {
        while (XPending(probe_) > 0) {
            XEvent e;
            XNextEvent(probe_, &e);
            if (e.type != SelectionNotify || e.xselection.property == None) continue;
            Atom type;
            int format;
            unsigned long n, after;
            unsigned char* data = nullptr;
            // Passing True deletes the property after it is read. The 1024 counts 32-bit units,
            // which is far more than the reply needs.
            XGetWindowProperty(probe_, helper, prop, 0, 1024, True, AnyPropertyType, &type, &format,
                               &n, &after, &data);
            if (data) got.assign(reinterpret_cast<char*>(data), n);
            if (data) XFree(data);
        }
        return !got.empty();
    });
    // The literal has no _cp, so this compares with the UTF-8 bytes as written in the source.
    EXPECT_EQ(got, "Привет");
    // Another program's, read by us once it took the clipboard over.
    OtherProgram other(server_->Name(), "Мир");
    // The wait ends once our side no longer records an owner, meaning it has seen the selection
    // taken away. Its result is not checked; the assertions after it decide.
    RunUntil([] { return win::GetClipboardOwner() == nullptr; });
    ASSERT_TRUE(win::OpenClipboard(nullptr));
    win::HANDLE h = win::GetClipboardData(win::CF_TEXT);
    ASSERT_NE(h, nullptr);
    // The other program served UTF-8, and CF_TEXT gives it back as cp1251.
    EXPECT_STREQ(static_cast<const char*>(win::GlobalLock(h)), "Мир"_cp);
    win::GlobalUnlock(h);
    win::CloseClipboard();
}

TEST_F(X11Test, ThePresenterIsChosenByTheDisplayVariable) {
    // DISPLAY is saved so it can be put back. If it was unset to begin with, the unsetenv below
    // leaves it unset.
    const char* saved = std::getenv("DISPLAY");
    std::string keep = saved ? saved : "";
    setenv("DISPLAY", server_->Name(), 1);
    // A reachable display gives the X11 presenter, and a display with no server falls back to the
    // headless one, as does no DISPLAY at all.
    EXPECT_EQ(OpenPresenter(200, 100)->Kind(), PresenterKind::X11);
    setenv("DISPLAY", SilentDisplay().c_str(), 1);
    EXPECT_EQ(OpenPresenter(200, 100)->Kind(), PresenterKind::Headless);
    unsetenv("DISPLAY");
    EXPECT_EQ(OpenPresenter(200, 100)->Kind(), PresenterKind::Headless);
    if (saved) setenv("DISPLAY", keep.c_str(), 1);
}

// --- keys, no server needed ---

TEST(X11Keys, KeysymsGiveVirtualKeysAndCp1251Characters) {
    // A lowercase letter keysym gives the uppercase virtual key, as XK_a does 'A'.
    EXPECT_EQ(VirtualKeyFor(XK_a), unsigned('A'));
    EXPECT_EQ(VirtualKeyFor(XK_Q), unsigned('Q'));
    EXPECT_EQ(VirtualKeyFor(XK_7), unsigned('7'));
    EXPECT_EQ(VirtualKeyFor(XK_F10), win::VK_F10);
    EXPECT_EQ(VirtualKeyFor(XK_KP_Enter), win::VK_RETURN);
    EXPECT_EQ(VirtualKeyFor(XK_Alt_L), win::VK_LMENU);
    EXPECT_EQ(VirtualKeyFor(XK_Shift_R), win::VK_RSHIFT);
    EXPECT_EQ(VirtualKeyFor(XK_Cyrillic_ef), 0u);  // such keys take the virtual key of level 0
    EXPECT_EQ(KeysymToCp1251(XK_Cyrillic_ef), static_cast<unsigned char>("ф"_cp[0]));
    EXPECT_EQ(KeysymToCp1251(XK_Cyrillic_YU), static_cast<unsigned char>("Ю"_cp[0]));
    EXPECT_EQ(KeysymToCp1251(XK_Cyrillic_hardsign), static_cast<unsigned char>("ъ"_cp[0]));
    EXPECT_EQ(KeysymToCp1251(XK_Cyrillic_io), static_cast<unsigned char>("ё"_cp[0]));
    EXPECT_EQ(KeysymToCp1251(XK_Ukrainian_GHE_WITH_UPTURN), static_cast<unsigned char>("Ґ"_cp[0]));
    EXPECT_EQ(KeysymToCp1251(XK_numerosign), static_cast<unsigned char>("№"_cp[0]));
    EXPECT_EQ(KeysymToCp1251(XK_a), 'a');
    EXPECT_EQ(KeysymToCp1251(XK_Return), '\r');
    EXPECT_EQ(KeysymToCp1251(XK_KP_5), '5');
    // Keysyms from 0x1000000 up are the X convention for Unicode code points. Such a keysym maps
    // to a cp1251 byte only when that code point has one.
    EXPECT_EQ(KeysymToCp1251(0x1000000 + 0x20AC), static_cast<unsigned char>("€"_cp[0]));
    EXPECT_EQ(KeysymToCp1251(0x1000000 + 0x4E2D), 0);  // no cp1251 byte
    EXPECT_EQ(KeysymToCp1251(XK_Greek_alpha), 0);
    EXPECT_EQ(KeysymToCp1251(XK_Left), 0);
}

}  // namespace
}  // namespace display
