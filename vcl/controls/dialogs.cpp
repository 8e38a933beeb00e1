/*
 * Modal helpers built on the library's forms and on the system's file dialogs. InputQuery builds a
 * throw-away dialog form holding a label, an edit and OK and Cancel buttons, runs it modally and
 * copies the edit's text back only on OK; InputBox wraps it with a default text.
 * TOpenDialog::Execute turns its filter, file name and options into an OPENFILENAMEA record and
 * runs the virtual ShowDialog inside RunSystemModal. TSaveDialog differs only in the system call
 * it makes.
 */
#include "vcl/controls/dialogs.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/controls/file_dialog.h"
#include "platform/user/message_box.h"
#include "platform/user/user.h"
#include "vcl/controls/edits.h"
#include "vcl/controls/forms.h"
#include "vcl/controls/std_ctrls.h"

namespace vcl {

void ShowMessage(const std::string& text) {
    Application()->MessageBox(text, Application()->Title(), win::MB_OK);
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    // The unique_ptr frees the form on every way out, including Cancel and a throw from ShowModal.
    // The controls, created with the form as their owner, go with it.
    std::unique_ptr<TForm, FreeDeleter> form(New<TForm>(Application()));
    form->SetBorderStyle(bsDialog);
    form->SetCaption(caption);
    form->SetPosition(poScreenCenter);
    auto* label = New<TLabel>(form.get());
    label->SetParent(form.get());
    label->SetLeft(8);
    label->SetTop(8);
    label->SetCaption(prompt);
    // The standard edit, so its keys select as in every other line of text.
    auto* line = New<TEdit>(form.get());
    line->SetParent(form.get());
    // The layout runs top-down from the label's height: the edit sits 4 pixels under the label,
    // the buttons 15 under the edit, and the client height leaves 13 pixels below the 25-pixel
    // buttons.
    line->SetBounds(8, label->Top() + label->Height() + 4, 233, 21);
    line->SetText(value);
    const int buttonTop = line->Top() + line->Height() + 15;
    auto* ok = New<TButton>(form.get());
    ok->SetParent(form.get());
    ok->SetCaption("OK");
    // The modal result ends ShowModal with mrOk. Default and Cancel let the dialog keys Enter and
    // Escape press OK and Cancel.
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    ok->SetBounds(41, buttonTop, 75, 25);
    auto* cancel = New<TButton>(form.get());
    cancel->SetParent(form.get());
    cancel->SetCaption("Cancel");
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    cancel->SetBounds(125, buttonTop, 75, 25);
    form->SetClientSize(249, buttonTop + 25 + 13);
    // The edit is named the active control before the form shows, so it has the focus when the
    // dialog opens.
    form->SetActiveControl(line);
    if (form->ShowModal() != mrOk) return false;
    value = line->Text();
    return true;
}

std::string InputBox(const std::string& caption, const std::string& prompt,
                     const std::string& defaultText) {
    // InputQuery leaves value unchanged when it returns false, so cancelling yields defaultText.
    std::string value = defaultText;
    InputQuery(caption, prompt, value);
    return value;
}

bool TOpenDialog::Execute() {
    // "Title|masks|..." becomes the system's NUL-separated pairs.
    std::string filter = filter_;
    std::replace(filter.begin(), filter.end(), '|', '\0');
    // An empty string ends the system's list of pairs. Example: "Text|*.txt" becomes
    // "Text\0*.txt\0" followed by the terminators.
    filter.append(2, '\0');
    // The buffer holds at least 4096 characters and always the current name plus its terminator.
    // It starts as the current name so the dialog opens with it.
    std::vector<char> file(std::max<std::size_t>(4096, fileName_.size() + 1), '\0');
    std::copy(fileName_.begin(), fileName_.end(), file.begin());
    win::OPENFILENAMEA ofn;
    // With no filter set, no filter list is passed at all.
    ofn.lpstrFilter = filter_.empty() ? nullptr : filter.c_str();
    // A negative filter index is sent as 0.
    ofn.nFilterIndex = static_cast<win::DWORD>(std::max(filterIndex_, 0));
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<win::DWORD>(file.size());
    ofn.lpstrInitialDir = initialDir_.c_str();
    ofn.lpstrTitle = title_.c_str();
    ofn.lpstrDefExt = defaultExt_.c_str();
    if (options_.Contains(ofOverwritePrompt)) ofn.Flags |= win::OFN_OVERWRITEPROMPT;
    if (options_.Contains(ofFileMustExist)) ofn.Flags |= win::OFN_FILEMUSTEXIST;
    const bool ok = RunSystemModal([&](win::HWND owner) {
                        ofn.hwndOwner = owner;
                        return ShowDialog(ofn) ? 1 : 0;
                    }) != 0;
    // The filter index is copied back whatever the outcome. The file name changes only when the
    // dialog succeeds.
    filterIndex_ = static_cast<int>(ofn.nFilterIndex);
    if (ok) fileName_ = file.data();
    return ok;
}

bool TOpenDialog::ShowDialog(win::OPENFILENAMEA& ofn) {
    return win::GetOpenFileNameA(&ofn) != 0;
}

bool TSaveDialog::ShowDialog(win::OPENFILENAMEA& ofn) {
    return win::GetSaveFileNameA(&ofn) != 0;
}

}  // namespace vcl
