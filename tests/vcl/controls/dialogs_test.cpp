/*
 * Drives the dialog functions on top of the Windows API by queuing keys and clicks before a modal
 * loop starts and by watching the windows it opens. ActivationWatch hooks window activation on the
 * test thread so a check can run inside a modal loop, and scripted steps receive the dialogs and
 * message boxes as they appear. The tests cover the message box, the input box and its edit keys,
 * a message box over a modal form, and the open and save dialogs over a folder of Cyrillic names
 * handled as CP1251.
 */
#include "vcl/controls/dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/combo_box_control.h"
#include "platform/controls/file_dialog.h"
#include "platform/controls/list_box_control.h"
#include "platform/os/cp1251.h"
#include "platform/os/cp_literal.h"
#include "platform/os/files.h"
#include "platform/user/message_box.h"
#include "tests/support/modal_script.h"
#include "tests/support/temp_dir.h"
#include "tests/vcl/gui_fixture.h"
#include "vcl/controls/edits.h"
#include "vcl/controls/std_ctrls.h"

namespace vcl::testing {
namespace {

// Runs a check on every window that becomes active, while modal loops are running.
class ActivationWatch {
public:
    // A CBT hook on this thread alone sees the activations from the modal loops the test itself
    // runs.
    explicit ActivationWatch(std::function<void(win::HWND)> check) {
        check_ = std::move(check);
        hook_ = win::SetWindowsHookExA(win::WH_CBT, Proc, nullptr, win::GetCurrentThreadId());
    }
    ~ActivationWatch() {
        // Unhooks first, then clears check_ so the captured lambda is not kept past the watch.
        win::UnhookWindowsHookEx(hook_);
        check_ = nullptr;
    }

private:
    static win::LRESULT Proc(int code, win::WPARAM w, win::LPARAM l) {
        // For HCBT_ACTIVATE the WPARAM is the window about to be activated; the chain is always
        // passed on so activation goes ahead.
        if (code == win::HCBT_ACTIVATE && check_) check_(reinterpret_cast<win::HWND>(w));
        return win::CallNextHookEx(nullptr, code, w, l);
    }
    // Static because the hook procedure gets no instance pointer; only one watch can be live at a
    // time, since a second replaces the first one's check.
    static inline std::function<void(win::HWND)> check_;
    win::HHOOK hook_;
};

std::string WindowText(win::HWND h) {
    // Text past 255 characters is cut off, and the zeroed buffer keeps the result terminated if
    // the call fails.
    char buf[256] = {};
    win::GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

using DialogsTest = GuiTest;

TEST_F(DialogsTest, ShowMessageAndMessageBoxHoldEveryFormWhileUp) {
    TForm* main = nullptr;
    TForm* other = nullptr;
    Application()->CreateForm(main);
    Application()->CreateForm(other);
    main->SetBounds(10, 10, 200, 100);
    other->SetBounds(300, 10, 200, 100);
    auto* edit = new TEdit(other);
    edit->SetParent(other);
    main->Show();
    other->Show();
    edit->SetFocus();
    Pump();
    std::string caption;
    win::HWND owner = nullptr;
    bool formsEnabled = true;
    ActivationWatch watch([&](win::HWND h) {
        // Skips child controls and the test's own forms, so only the message box is recorded.
        if (win::GetWindowLongPtrA(h, win::GWL_STYLE) & win::WS_CHILD) return;
        if (FindControl(h)) return;  // one of the forms
        caption = WindowText(h);
        owner = win::GetWindow(h, win::GW_OWNER);
        formsEnabled =
            win::IsWindowEnabled(main->Handle()) || win::IsWindowEnabled(other->Handle());
    });
    Application()->SetTitle("Tessary");
    // Queued before the call so the box's modal loop finds Enter waiting and closes.
    QueueKey(win::VK_RETURN, '\r');
    ShowMessage("Saved");
    EXPECT_EQ(caption, "Tessary");
    EXPECT_EQ(owner, Application()->Handle());
    // Both forms were disabled while the box was up.
    EXPECT_FALSE(formsEnabled);
    EXPECT_TRUE(win::IsWindowEnabled(main->Handle()));  // both come back
    EXPECT_TRUE(win::IsWindowEnabled(other->Handle()));
    EXPECT_EQ(win::GetFocus(), edit->Handle());  // the keyboard goes back where it was

    QueueKey(win::VK_RIGHT);  // from Yes to No
    QueueKey(win::VK_RETURN, '\r');
    EXPECT_EQ(Application()->MessageBox("Delete?", "Question", win::MB_YESNO), win::IDNO);
    EXPECT_EQ(caption, "Question");
}

TEST_F(DialogsTest, InputBoxTakesTypedTextAndEdits) {
    // The default text starts selected: typing replaces it.
    QueueKey('4', '4');
    QueueKey('2', '2');
    QueueKey(win::VK_RETURN, '\r');
    EXPECT_EQ(InputBox("Pause", "Seconds:", "7"), "42");

    // End, Backspace, Home, Delete, then a letter.
    for (win::UINT vk : {win::VK_END, win::VK_BACK, win::VK_HOME, win::VK_DELETE})
        QueueKey(vk, vk == win::VK_BACK ? '\b' : 0);
    QueueKey('X', 'x');
    QueueKey(win::VK_RETURN, '\r');
    // End puts the caret after c, Backspace leaves ab, Home moves to the start, Delete leaves b,
    // and x typed there gives xb.
    EXPECT_EQ(InputBox("Name", "List name:", "abc"), "xb");

    // Escape cancels: InputQuery leaves the value alone.
    QueueKey('Q', 'q');
    QueueKey(win::VK_ESCAPE, 27);
    std::string value = "kept";
    EXPECT_FALSE(InputQuery("Name", "List name:", value));
    EXPECT_EQ(value, "kept");
    EXPECT_EQ(Screen()->FormCount(), 0);  // the dialog is gone
}

// The input box's line selects with Shift, by word with Ctrl+Shift, as every other edit does.
TEST_F(DialogsTest, InputBoxSelectsWithShiftedMoves) {
    // A key, with the listed modifiers held around it.
    struct Stroke {
        win::UINT vk;
        std::vector<win::UINT> held = {};
    };
    const std::vector<win::UINT> shift{win::VK_SHIFT}, ctrlShift{win::VK_CONTROL, win::VK_SHIFT};
    const struct {
        const char* name;
        std::vector<Stroke> moves;  // Backspace follows them
        // What remains after Backspace deletes the selection.
        const char* left;
    } cases[] = {
        {"Shift+Home", {{win::VK_END}, {win::VK_HOME, shift}}, ""},
        {"Shift+End", {{win::VK_HOME}, {win::VK_END, shift}}, ""},
        {"Shift+Left",
         {{win::VK_END}, {win::VK_LEFT, shift}, {win::VK_LEFT, shift}},
         "one two thr"},
        {"Shift+Right",
         {{win::VK_HOME}, {win::VK_RIGHT, shift}, {win::VK_RIGHT, shift}},
         "e two three"},
        {"Shift+Left after Shift+End keeps the anchor",
         {{win::VK_HOME}, {win::VK_RIGHT}, {win::VK_END, shift}, {win::VK_LEFT, shift}},
         "oe"},
        {"Ctrl+Shift+Left", {{win::VK_END}, {win::VK_LEFT, ctrlShift}}, "one two "},
        {"Ctrl+Shift+Right", {{win::VK_HOME}, {win::VK_RIGHT, ctrlShift}}, "two three"},
    };
    // In the anchor case, Home and Right put the caret after o, Shift+End selects from there to
    // the end, Shift+Left gives back the final e, and Backspace leaves oe.
    for (const auto& c : cases) {
        for (const Stroke& s : c.moves) {
            // Modifiers go down before the key and come up after it, so only that key sees them
            // held.
            for (win::UINT m : s.held)
                win::QueueKeyEvent(win::KeyEvent{m, true, 0});
            QueueKey(s.vk);
            for (win::UINT m : s.held)
                win::QueueKeyEvent(win::KeyEvent{m, false, 0});
        }
        QueueKey(win::VK_BACK, '\b');
        QueueKey(win::VK_RETURN, '\r');
        // The case name is printed with any failure.
        EXPECT_EQ(InputBox("Name", "List name:", "one two three"), c.left) << c.name;
    }
}

TEST_F(DialogsTest, InputBoxButtonsAnswerClicks) {
    // Once the dialog is up, a click on the named button.
    auto clickOn = [&](const std::string& name) {
        // Returned as a prvalue, so the one hook is built in the caller; on activation it finds
        // the form and queues a click on the child whose caption matches.
        return ActivationWatch([this, name](win::HWND h) {
            TWinControl* form = FindControl(h);
            if (!form) return;
            for (int i = 0; i < form->ControlCount(); ++i)
                if (form->Controls(i)->Caption() == name) QueueClick(form->Controls(i));
        });
    };
    {
        // Each watch lives in its own block so its hook is gone before the next is set, since
        // check_ is shared.
        auto watch = clickOn("Cancel");
        // The typed z is handled before the click, as the results show: Cancel drops it and
        // returns the default, while OK returns z in place of the selected default.
        QueueKey('Z', 'z');
        EXPECT_EQ(InputBox("Caption", "Prompt", "default"), "default");
    }
    {
        auto watch = clickOn("OK");
        QueueKey('Z', 'z');
        EXPECT_EQ(InputBox("Caption", "Prompt", "default"), "z");
    }
}

TEST_F(DialogsTest, AModalFormHearsEscapeAfterAMessageBoxOverIt) {
    TForm* dialog = nullptr;
    Application()->CreateForm(dialog);
    dialog->SetBounds(10, 10, 300, 200);
    // Escape maps to the Cancel button, which closes the form with mrCancel, and the edit is meant
    // to hold focus.
    auto* edit = Place<TEdit>(dialog, TRect(10, 10, 150, 31));
    auto* cancel = Place<TButton>(dialog, TRect(10, 50, 90, 75));
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    dialog->SetActiveControl(edit);
    win::HWND focusAfterBox = nullptr;
    // The first step opens a message box over the modal form, the second closes it with Enter, and
    // the third records focus and presses Escape, which must still reach the Cancel button.
    testing_support::Script script({
        [](win::HWND) { ShowMessage("Saved"); },
        [](win::HWND) { testing_support::QueueType("\r"); },
        [&](win::HWND) {
            focusAfterBox = win::GetFocus();
            testing_support::QueueType("\x1b");
        },
    });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_TRUE(script.Finished());
    // Focus went back to the edit once the box closed.
    EXPECT_EQ(focusAfterBox, edit->Handle());
}

// The file dialogs over a folder of Cyrillic UTF-8 names.
class FileDialogsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // One .csv and one .txt file in a Cyrillic-named folder; folder_ is its CP1251 path with a
        // trailing separator, the form the dialogs take and give.
        os::MakeDirectories(dir_ / "Отчёты");
        testing_support::WriteFile(dir_ / "Отчёты/май.csv", "1;");
        testing_support::WriteFile(dir_ / "Отчёты/май.txt", "1");
        folder_ = os::Utf8ToCp1251(dir_ / "Отчёты/");
    }
    static std::string BoxText(win::HWND box) {
        // Reads the message box's static text control.
        return WindowText(win::GetDlgItem(box, win::kMessageBoxTextId));
    }
    testing_support::TempDir dir_;
    std::string folder_;
};

TEST_F(FileDialogsTest, SaveDialogTakesItsPropertiesAndGivesTheCp1251Path) {
    TForm* main = PlainForm();
    main->Show();
    Pump();
    std::unique_ptr<TSaveDialog, FreeDeleter> save(New<TSaveDialog>(nullptr));
    save->SetFilter("CSV|*.csv|Все файлы|*.*"_cp);
    // Index 2 picks the second filter, *.*, so both files are listed, and the zero-based type
    // combo reads 1.
    save->SetFilterIndex(2);
    // The typed name gets .csv, which names an existing file, so the overwrite prompt appears.
    save->SetDefaultExt("csv");
    save->SetInitialDir(folder_);
    save->SetTitle("Экспорт"_cp);
    save->SetOptions({ofOverwritePrompt});
    std::string caption, box;
    int type = -1, files = -1;
    bool formEnabled = true;
    testing_support::Script script({
        [&](win::HWND dlg) {
            caption = WindowText(dlg);
            type =
                int(win::SendDlgItemMessageA(dlg, win::kFileDialogTypeId, win::CB_GETCURSEL, 0, 0));
            files = int(
                win::SendDlgItemMessageA(dlg, win::kFileDialogFileListId, win::LB_GETCOUNT, 0, 0));
            formEnabled = win::IsWindowEnabled(main->Handle());
            testing_support::QueueType("май\r"_cp);
        },
        [&](win::HWND b) {
            box = BoxText(b);
            testing_support::QueueType("д"_cp);  // Yes
        },
    });
    ASSERT_TRUE(save->Execute());
    EXPECT_TRUE(script.Finished());
    // The folder, the typed name and the default extension, in CP1251.
    EXPECT_EQ(save->FileName(), folder_ + "май.csv"_cp);
    EXPECT_EQ(save->FilterIndex(), 2);
    EXPECT_EQ(caption, "Экспорт"_cp);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(files, 2);
    EXPECT_NE(box.find("май.csv"_cp), std::string::npos);
    // The form was disabled while the dialog was up and is enabled again after.
    EXPECT_FALSE(formEnabled);
    EXPECT_TRUE(win::IsWindowEnabled(main->Handle()));
}

TEST_F(FileDialogsTest, OpenDialogRefusesAMissingFileAndCancelKeepsTheName) {
    std::unique_ptr<TOpenDialog, FreeDeleter> open(New<TOpenDialog>(nullptr));
    open->SetFilter("CSV|*.csv"_cp);
    open->SetFileName(folder_ + "старый.csv"_cp);  // starts in its folder
    open->SetOptions({ofFileMustExist});
    std::string caption, box;
    testing_support::Script script({
        [&](win::HWND dlg) {
            caption = WindowText(dlg);
            testing_support::QueueType("\r");  // the start name, which does not exist
        },
        [&](win::HWND b) {
            box = BoxText(b);
            // Closes the box and goes back to the dialog.
            testing_support::QueueType("\r");
        },
        [](win::HWND) { testing_support::QueueType("\x1b"); },
    });
    // Escape in the dialog cancels, so Execute returns false and FileName keeps the starting name.
    EXPECT_FALSE(open->Execute());
    EXPECT_TRUE(script.Finished());
    // With no title set, the caption is the dialog's default open title.
    EXPECT_EQ(caption, "Открыть"_cp);
    EXPECT_NE(box.find("старый.csv"_cp), std::string::npos);
    EXPECT_EQ(open->FileName(), folder_ + "старый.csv"_cp);

    // Without the option a new name is taken, completed by nothing when DefaultExt is empty.
    open->SetOptions({});
    testing_support::Script take({[](win::HWND) { testing_support::QueueType("новый\r"_cp); }});
    EXPECT_TRUE(open->Execute());
    EXPECT_EQ(open->FileName(), folder_ + "новый"_cp);
}

}  // namespace
}  // namespace vcl::testing
