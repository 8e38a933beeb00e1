// The list chooser on the headless screen: both modes' layout, what it returns, what it
// refuses, and how each showing starts, driven by the operator's mouse and keys.
#include "lists/form_load_save.h"

#include <gtest/gtest.h>

#include <utility>

#include "gateway/program_images.h"
#include "lists/form_list.h"
#include "platform/os/cp_literal.h"
#include "platform/user/input.h"
#include "platform/user/styles.h"
#include "tests/lists/list_forms_rig.h"

namespace {

using lists::TformLoadSave;

// Fixture that joins the list-forms rig with a gtest test; one chooser form is made per test and
// reused by every Run, so each test can also check what one showing leaves for the next.
class Chooser : public lists_test::ListFormsRig, public ::testing::Test {
protected:
    Chooser() {
        vcl::Application()->CreateForm(form);
        // Whatever calls giveUp ends the current showing with mrCancel, so Execute returns false
        // instead of waiting on a script step that never matches.
        rig.giveUp = [this] { form->SetModalResult(vcl::mrCancel); };
    }

    // Runs the chooser with the script set up before.
    bool Run(bool load, std::string& name) { return form->Execute(load, names, name); }
    // Clicks 5 pixels in from the entry's left edge at its vertical middle, e.g. Top 16 and Bottom
    // 32 give y 24; ClientToScreen turns the list's own coordinates into the screen's, which the
    // screen click uses.
    void ClickItem(int index) {
        const vcl::TRect r = form->List->ItemRect(index);
        const vcl::TPoint p = form->List->ClientToScreen({r.Left + 5, (r.Top + r.Bottom) / 2});
        rig.screen.Click(p.X, p.Y);
    }
    bool Shown() { return form->Visible(); }
    int Bottom(vcl::TControl* c) { return c->Top() + c->Height(); }

    // The order fixes the indices the tests expect: a Cyrillic name in a different case matches
    // index 1, and "beta" matches "Beta" at index 2.
    std::vector<std::string> names{"Alpha", "Клиенты"_cp, "Beta"};
    TformLoadSave* form = nullptr;
};

TEST_F(Chooser, SaveModeOffersTheCurrentNameAndRefusesBlanks) {
    std::string name = "КЛИЕНТЫ"_cp;
    rig.Then(
        "the chooser", [&] { return Shown(); },
        [&] {
            EXPECT_EQ(form->Caption(), "Сохранить список"_cp);
            EXPECT_TRUE(form->edName->Visible());
            EXPECT_TRUE(form->labName->Visible());
            EXPECT_EQ(form->edName->Text(), "КЛИЕНТЫ"_cp);
            EXPECT_EQ(form->List->Count(), 3);
            EXPECT_EQ(form->List->ItemIndex(), 1);  // ignoring case, Cyrillic too
            EXPECT_EQ(form->btnOK->Caption(), "Сохранить"_cp);
            EXPECT_EQ(form->btnOK->ImageIndex(), gateway::piSave);
            EXPECT_EQ(form->btnOK->Images(), rig.main->AlphaImageList());
            // Buttons: below the name field's bottom rounded down to 8, plus 16.
            EXPECT_EQ(form->btnOK->Top(), Bottom(form->edName) / 8 * 8 + 16);
            EXPECT_EQ(form->btnCancel->Top(), form->btnOK->Top());
            EXPECT_EQ(form->ClientHeight(), Bottom(form->btnOK) + 8);
            form->edName->SetFocus();
            form->edName->SelectAll();
            // Three spaces typed over the whole selection leave a name that counts as blank, so OK
            // must raise the warning box and keep the chooser open.
            rig.Type("   ");
            rig.Click(form->btnOK);
        });
    rig.Then(
        "the blank refused", [&] { return !rig.boxes.empty(); },
        [&] {
            EXPECT_EQ(rig.boxes[0].caption, "Внимание"_cp);
            EXPECT_EQ(rig.boxes[0].text, "Укажите имя."_cp);
            EXPECT_TRUE(Shown());
            EXPECT_FALSE(form->Accepted);
            form->edName->SetFocus();
            rig.Type("New list  ");
            rig.Click(form->btnOK);
        });
    // Save mode with the trimmed typed name accepted; the single box shows the blank attempt did
    // not close the dialog.
    EXPECT_TRUE(Run(false, name));
    EXPECT_TRUE(rig.ScriptDone());
    EXPECT_EQ(name, "New list");  // trimmed
    EXPECT_EQ(rig.boxes.size(), 1u);
}

// Save starts in the name field and load in the list; Enter anywhere there is the default OK.
TEST_F(Chooser, EnterSavesANameTypedAtOnceAndLoadsTheSelectedEntry) {
    std::string name;
    rig.Then(
        "save", [&] { return Shown(); },
        [&] {
            rig.Type("Fresh");
            rig.Key(win::VK_RETURN, '\r');
        });
    EXPECT_TRUE(Run(false, name));
    EXPECT_EQ(name, "Fresh");

    // A lower-case name still selects "Beta" in load mode, and Enter then returns the stored
    // spelling.
    name = "beta";
    rig.Then(
        "load", [&] { return Shown(); }, [&] { rig.Key(win::VK_RETURN, '\r'); });
    EXPECT_TRUE(Run(true, name));
    EXPECT_EQ(name, "Beta");
    EXPECT_TRUE(rig.ScriptDone());
    EXPECT_TRUE(rig.boxes.empty());
}

TEST_F(Chooser, AClickedEntryFillsTheNameAndEscapeCancels) {
    std::string name = "nothing like it";
    rig.Then(
        "the chooser", [&] { return Shown(); },
        [&] {
            // A name that matches no entry leaves the list with no selection.
            EXPECT_EQ(form->List->ItemIndex(), -1);
            // The next step waits until the clicked third entry's text reaches the name field.
            ClickItem(2);
        });
    rig.Then(
        "the entry in the field", [&] { return form->edName->Text() == "Beta"; },
        [&] { rig.Key(win::VK_ESCAPE, 27); });
    // Escape cancels, so the caller's name is left as it was and the clicked entry is not
    // returned.
    EXPECT_FALSE(Run(false, name));
    EXPECT_EQ(name, "nothing like it");
    EXPECT_FALSE(form->Accepted);

    rig.Then(
        "the chooser again", [&] { return Shown(); },
        [&] {
            // A new showing fills the field from the name passed in, not from the entry clicked
            // during the cancelled one.
            EXPECT_EQ(form->edName->Text(), "nothing like it");
            rig.Click(form->btnCancel);
        });
    EXPECT_FALSE(Run(false, name));
    EXPECT_TRUE(rig.ScriptDone());
}

TEST_F(Chooser, LoadModeReturnsTheSelectedEntryNotStaleFieldText) {
    std::string name = "Stale";
    rig.Then(
        "save", [&] { return Shown(); }, [&] { rig.Click(form->btnOK); });
    // Accepting save without typing returns the offered name, leaving it in the field for the load
    // showing below.
    ASSERT_TRUE(Run(false, name));  // leaves "Stale" in the hidden field

    name = "beta";
    rig.Then(
        "load", [&] { return Shown(); },
        [&] {
            EXPECT_EQ(form->Caption(), "Загрузить список"_cp);
            EXPECT_FALSE(form->edName->Visible());
            EXPECT_FALSE(form->labName->Visible());
            EXPECT_EQ(form->btnOK->Caption(), "Загрузить"_cp);
            EXPECT_EQ(form->btnOK->ImageIndex(), gateway::piLoad);
            EXPECT_EQ(form->btnOK->Top(), Bottom(form->List) + 8);
            EXPECT_EQ(form->ClientHeight(), Bottom(form->btnOK) + 8);
            EXPECT_EQ(form->edName->Text(), "Stale");
            EXPECT_EQ(form->List->ItemIndex(), 2);
            rig.Click(form->btnOK);
        });
    ASSERT_TRUE(Run(true, name));
    EXPECT_EQ(name, "Beta");  // the entry as stored, not the name asked for or the field
    EXPECT_TRUE(rig.boxes.empty());
}

TEST_F(Chooser, LoadModeNeedsAnEntryAndADoubleClickChoosesOne) {
    std::string name = "none of them";
    rig.Then(
        "load", [&] { return Shown(); }, [&] { rig.Click(form->btnOK); });
    rig.Then(
        "nothing selected", [&] { return !rig.boxes.empty(); },
        [&] {
            EXPECT_EQ(rig.boxes[0].text, "Укажите имя."_cp);
            EXPECT_TRUE(Shown());
            const vcl::TRect r = form->List->ItemRect(0);
            // A double click on the first entry accepts it directly, with no click on OK.
            DoubleClick(form->List, r.Left + 5, (r.Top + r.Bottom) / 2);
        });

    ASSERT_TRUE(Run(true, name));
    EXPECT_EQ(name, "Alpha");
    EXPECT_TRUE(rig.ScriptDone());

    // The next Run reads this now-empty vector, so the list has no entries.
    names.clear();  // no lists stored: nothing can be loaded
    rig.Then(
        "empty", [&] { return Shown(); }, [&] { rig.Click(form->btnOK); });
    rig.Then(
        "refused", [&] { return rig.boxes.size() == 2; }, [&] { rig.Key(win::VK_ESCAPE, 27); });
    EXPECT_FALSE(Run(true, name));
    EXPECT_EQ(name, "Alpha");
}

// A dialog made once starts every showing afresh, whichever button closed the one before: on
// the control set for it (else its first tab stop), Enter going to its Default button.
TEST_F(Chooser, EachShowingStartsAfreshAfterAButtonClosedTheLastOne) {
    auto* manager = vcl::CreateForm<lists::TformList>(vcl::Application());
    // Indexed by mode: 0 is load, 1 is save, 2 is the list manager; starts holds the control each
    // one must focus.
    vcl::TForm* const forms[] = {form, form, manager};  // load, save, the list manager
    vcl::TWinControl* const starts[] = {form->List, form->edName, manager->lvList};
    // Any of the forms may be the one showing, so giving up cancels all of them.
    rig.giveUp = [&] {
        for (vcl::TForm* f : forms)
            f->SetModalResult(vcl::mrCancel);
    };
    // Each pair is the mode closed by a button on the first pass, then the mode shown on the
    // second, e.g. load closed by Cancel, then save shown.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 0}, {2, 2}};
    for (const auto& c : cases)
        for (const bool again : {false, true}) {
            const int mode = again ? c.second : c.first;
            rig.Then(
                "shown", [&] { return forms[mode]->Active(); },
                [&] {
                    // The first pass only closes the form with its Cancel or Close button and
                    // skips the focus check.
                    if (!again) return rig.Click(mode == 2 ? manager->btnClose : form->btnCancel);
                    EXPECT_EQ(forms[mode]->ActiveControl(), starts[mode]) << mode;
                    // The manager has no Default button: Escape closes it.
                    rig.Key(mode == 2 ? win::VK_ESCAPE : win::VK_RETURN, mode == 2 ? 27 : '\r');
                });
            std::string name = "Beta";
            // Only the second pass of a chooser mode accepts, by Enter on its Default button;
            // Cancel, Close and Escape all return false.
            EXPECT_EQ(mode == 2 ? manager->Execute(name) : Run(mode == 0, name),
                      again && mode != 2);
        }
    EXPECT_TRUE(rig.ScriptDone());
}

}  // namespace
