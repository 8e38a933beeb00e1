// The mailing window on the headless screen, run through its own buttons and keys against the
// in-process modem in virtual time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "gateway/form_start.h"
#include "gateway/log_thread.h"
#include "gateway/program_images.h"
#include "link_rig.h"
#include "platform/display/screenshot.h"
#include "platform/os/cp_literal.h"
#include "platform/user/input.h"
#include "platform/user/message_box.h"
#include "platform/user/styles.h"
#include "platform/user/window_pos.h"
#include "run_rig.h"
#include "skin/core/data/internal_skin.h"
#include "skin/core/data/stored_skins.h"
#include "skin/core/state/skin_manager.h"
#include "window_rig.h"

namespace {

using gateway::TformStart;
using gateway_test::Caption;

// Each test queues steps on rig with Then, each step a label, a condition and an action, and then
// calls Open, which shows the window and returns once it is closed. ScriptDone afterwards checks
// that the script ran through. The fixture is built anew for every test, while Db() is fetched
// afresh from the rig's directory on each call.
class MailingWindow : public ::testing::Test {
protected:
    // The window is created through the application and handed the virtual modem's port through
    // UsePort, so no real serial device is opened. giveUp presses Stop and sets mrCancel, so
    // whatever the rig calls it for ends the run and ends the window's modal loop.
    MailingWindow() {
        gateway::StartLogThread(rig.dir.path());  // the window's own start then finds it running
        vcl::Application()->CreateForm(form);
        form->UsePort(modem.port);
        rig.giveUp = [this] {
            form->btnStopClick(form);
            form->SetModalResult(vcl::mrCancel);
        };
    }

    // Lists saved by earlier steps, or by earlier loop rounds, stay in the same shared database,
    // so its tables grow within a test.
    sql::Database& Db() { return *sql::SharedDatabase(rig.dir.path()); }
    gateway::TSettings& Settings() { return rig.main->settings; }
    // Returns the id that Open passes to the window; the rows are stored under kName with kText as
    // the message.
    int SaveList(const std::vector<std::vector<std::string>>& rows) {
        return gateway_test::RunRig::SaveRows(Db(), kName, kText, rows);
    }
    void Open(int list) { form->Execute("ttyUSB0", list, kName, kText); }
    // One flag per stored number. The most recent list is always at the end, so loops that save a
    // list each round index from the end.
    std::vector<bool> Processed() { return gateway_test::ProcessedFlags(Db()); }
    bool Shown() { return form->Visible(); }
    // The signal picture shown: its level, -1 for none, and whether it stands in imgLevel5's place.
    int SignalShown(bool* inPlace = nullptr) {
        // Ordered by level so that the loop index is the level; kSignalLevels must not exceed
        // these six entries.
        vcl::TImage* const pictures[] = {form->imgLevel0, form->imgLevel1, form->imgLevel2,
                                         form->imgLevel3, form->imgLevel4, form->imgLevel5};
        int shown = -1;
        for (int k = 0; k < gateway::kSignalLevels; ++k)
            if (pictures[k]->Visible()) shown = shown == -1 ? k : -2;
        if (inPlace && shown >= 0)
            *inPlace = pictures[shown]->Left() == form->imgLevel5->Left() &&
                       pictures[shown]->Top() == form->imgLevel5->Top();
        return shown;
    }

    const std::string kName = "Клиенты"_cp;
    // The first run test expects [№1] to be replaced by the row's name column, so the second row,
    // Борис, gives "Здравствуйте, Борис!".
    const std::string kText = "Здравствуйте, [№1]!"_cp;
    gateway_test::Rig modem;  // first: its virtual clock drives the rig's timer
    // Members are destroyed in reverse order, so rig goes before modem and its clock.
    gateway_test::WindowRig rig;
    // Created by the application in the constructor and not freed by the fixture.
    TformStart* form = nullptr;
};

// Checks the window before Start, during sending, in the report wait and at the end, then opens
// the journal and closes.
TEST_F(MailingWindow, ARunShownFromStartToTheLastReport) {
    const int list = SaveList(
        {{"+79161000001", "Анна"_cp}, {"89161000002", "Борис"_cp}, {"79161000003", "Вера"_cp}});
    // Both set to 1 so the run and its report wait stay short in virtual time.
    Settings().SMSDelay = 1;
    Settings().ReportWaitForMins = 1;
    rig.Then(
        "the window", [&] { return Shown(); },
        [&] {
            // Before Start, every count reads zero and the current number label carries no number.
            EXPECT_EQ(Caption(form->labAllNumbersValue), "0");
            EXPECT_EQ(Caption(form->labProcessedValue), "0 (0%)");
            EXPECT_EQ(Caption(form->labSentOKValue), "0 (0%)");
            EXPECT_EQ(Caption(form->labReportValue), "0 (0%)");
            EXPECT_EQ(Caption(form->labCurNum), "Текущий номер:"_cp);
            EXPECT_EQ(form->edSMSPause->Text(), "1");
            EXPECT_EQ(form->edReportWaitFor->Text(), "1");
            EXPECT_TRUE(form->chkReport->Checked());
            EXPECT_TRUE(form->btnStart->Enabled());
            EXPECT_FALSE(form->btnStop->Enabled());
            EXPECT_TRUE(form->btnClose->Enabled());
            EXPECT_FALSE(form->btnShowNumberLog->Enabled());
            EXPECT_EQ(form->btnShowNumberLog->ImageIndex(), gateway::piJournal);
            EXPECT_EQ(form->btnShowNumberLog->Images(), rig.main->AlphaImageList());
            EXPECT_EQ(SignalShown(), -1);
            rig.Click(form->btnStart);
        });
    rig.Then(
        "the second number",
        [&] { return Caption(form->labCurNum) == "Текущий номер: 79161000002"_cp; },
        [&] {
            EXPECT_EQ(Caption(form->labStage), "Этап: рассылка СМС"_cp);
            ASSERT_EQ(form->memoSMS->Lines()->Count(), 1);
            EXPECT_EQ(form->memoSMS->Lines()->Strings(0), "Здравствуйте, Борис!"_cp);
            EXPECT_EQ(Caption(form->labAllNumbersValue), "3");
            // One number of three shows as 33%.
            EXPECT_EQ(Caption(form->labProcessedValue), "1 (33%)");
            EXPECT_EQ(Caption(form->labSentOKValue), "1 (33%)");
            EXPECT_EQ(form->prBar->MaxValue(), 3);
            EXPECT_EQ(form->prBar->Progress(), 1);
            EXPECT_FALSE(form->btnStart->Enabled());
            EXPECT_TRUE(form->btnStop->Enabled());
            EXPECT_FALSE(form->btnClose->Enabled());
            EXPECT_TRUE(form->edSMSPause->ReadOnly());
            EXPECT_TRUE(form->edReportWaitFor->ReadOnly());
            EXPECT_TRUE(form->chkReport->ReadOnly());
            // Exactly one signal picture is expected, level 3, drawn where imgLevel5 sits.
            bool inPlace = false;
            EXPECT_EQ(SignalShown(&inPlace), 3);  // rssi 20
            EXPECT_TRUE(inPlace);
            EXPECT_TRUE(form->imgLevel3->ShowHint());
            EXPECT_EQ(form->imgLevel3->Hint(),
                      "Уровень сигнала: 66%. Процент ошибок связи: << 0.2%."_cp);
            // R1: no way out during a run, neither by Escape nor by the close box (as the
            // window manager asks), and the refusal is not carried out when the run ends.
            rig.Key(win::VK_ESCAPE, 27);
            // Posts the close request that the window manager would send, instead of clicking.
            win::PostMessageA(form->Handle(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
        });
    rig.Then(
        "the report wait",
        [&] { return Caption(form->labStage) == "Этап: ожидание отчетов о доставке"_cp; },
        [&] {
            // The Escape and close request from the previous step left the window open.
            EXPECT_TRUE(Shown());
            // With ReportWaitForMins at 1, the gauge's range in this stage is 60.
            EXPECT_EQ(form->prBar->MaxValue(), 60);
            EXPECT_EQ(form->prBar->ForeColor(), vcl::clRed);
            EXPECT_EQ(Caption(form->labProcessedValue), "3 (100%)");
            EXPECT_EQ(Caption(form->labSentOKValue), "3 (100%)");
        });
    // btnShowNumberLog becomes enabled only at the end of a run, so it marks the end.
    rig.Then(
        "the end", [&] { return form->btnShowNumberLog->Enabled(); },
        [&] {
            EXPECT_EQ(Caption(form->labReportValue), "3 (100%)");
            EXPECT_EQ(form->prBar->Progress(), form->prBar->MaxValue());
            EXPECT_TRUE(form->btnStart->Enabled());
            EXPECT_FALSE(form->btnStop->Enabled());
            EXPECT_TRUE(form->btnClose->Enabled());
            EXPECT_FALSE(form->edSMSPause->ReadOnly());
            EXPECT_FALSE(form->chkReport->ReadOnly());
            // Opening the journal is expected to add exactly one entry to rig.main->journals.
            rig.Click(form->btnShowNumberLog);
        });
    rig.Then(
        "the journal", [&] { return !rig.main->journals.empty(); },
        [&] { rig.Click(form->btnClose); });
    // Returns only after the script's last step has clicked Закрыть.
    Open(list);
    EXPECT_TRUE(rig.ScriptDone());
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(rig.boxes.empty());
    ASSERT_EQ(rig.main->journals.size(), 1u);
    EXPECT_EQ(rig.main->journals[0].imei, "356938035643809");
    // The journal opened is tied to the run just made through its start time.
    EXPECT_EQ(rig.main->journals[0].start, form->Run().StartTime);
    EXPECT_EQ(Processed(), (std::vector<bool>{true, true, true}));
    // After the window closes, both of the main data module's queries are expected to be closed.
    EXPECT_FALSE(rig.main->data.Query.Active());
    EXPECT_FALSE(rig.main->data.Query3.Active());
}

// The reference picture tests/data/gateway/mailing_window_skinned.png is kept for the eye;
// TESSARY_UPDATE_REFERENCE=1 writes it again.
TEST_F(MailingWindow, UnderTheInternalSkinItsControlsPaintFromTheSkin) {
    std::unique_ptr<skin::TsSkinManager, vcl::FreeDeleter> manager(
        new skin::TsSkinManager(nullptr));
    skin::AddInternalSkin(*manager->InternalSkins());
    manager->SetSkinName(skin::InternalSkinName());
    // Without an active skin, the pixel checks below would not test skinned painting.
    ASSERT_TRUE(manager->SkinData().Active);
    const int list = SaveList(
        {{"79161000001", "Анна"_cp}, {"79161000002", "Борис"_cp}, {"79161000003", "Вера"_cp}});
    Settings().SMSDelay = 1;
    rig.Then(
        "the window", [&] { return Shown(); }, [&] { rig.Click(form->btnStart); });
    rig.Then(
        "the second number",
        [&] { return Caption(form->labCurNum) == "Текущий номер: 79161000002"_cp; },
        [&] {
            // Paints any pending regions so that the capture shows the current state.
            form->Update();
            win::RECT r{};
            win::GetWindowRect(form->Handle(), &r);
            // The capture covers the whole window rectangle, frame included.
            const display::Rgb shot = display::CaptureScreen(&r);
            // px uses shot.width as its row stride, so a capture of another width would index the
            // wrong pixels.
            ASSERT_EQ(shot.width, form->Width());
            EXPECT_TRUE(display::WritePng(shot, rig.dir / "mailing_window_skinned.png"));
            // Only the first character is checked, so a value such as "10" also writes the
            // reference.
            if (const char* u = std::getenv("TESSARY_UPDATE_REFERENCE"); u && *u == '1')
                display::WritePng(
                    shot, testing_support::TestDataDir() + "gateway/mailing_window_skinned.png");
            // The gauge's fill (a third of the list sent) ends at its column.
            skin::TsGauge* g = form->prBar;
            // A point at the gauge's left edge and half its height, in screen coordinates, so it
            // can be offset by the window rectangle.
            const vcl::TPoint at = g->ClientToScreen({0, g->Height() / 2});
            // Reads the pixel x columns right of that point, three bytes per pixel, packing them
            // with the first byte in the high bits for comparison.
            auto px = [&](int x) {
                const unsigned char* p =
                    shot.pixels.data() +
                    (size_t(at.Y - r.top) * size_t(shot.width) + size_t(at.X - r.left + x)) * 3;
                return p[0] << 16 | p[1] << 8 | p[2];
            };
            // With a gauge 150 pixels wide at 33% done, fill is 150*33/100 = 49, so pixels 47 and
            // 46 must match, 48 and 50 must differ, and 50 and 51 must match.
            const int fill = g->Width() * g->PercentDone() / 100;
            // Keeps fill - 3 at or above zero.
            ASSERT_GT(fill, 2);
            EXPECT_EQ(px(fill - 2), px(fill - 3));  // the fill
            EXPECT_NE(px(fill - 1), px(fill + 1));  // its end
            EXPECT_EQ(px(fill + 1), px(fill + 2));  // the rest
            rig.Click(form->btnStop);
        });
    rig.Then(
        "the stop", [&] { return form->btnClose->Enabled(); }, [&] { rig.Click(form->btnClose); });
    Open(list);
    EXPECT_TRUE(rig.ScriptDone());
    vcl::DoneApplication();  // the forms go before their skin
}

// Stops one run, starts a second, stops that too, then leaves with Escape.
TEST_F(MailingWindow, R1_StopMakesTheWindowClosableAndEscapeThenClosesIt) {
    const int list = SaveList({{"79161000001"}, {"79161000002"}, {"79161000003"}, {"79161000004"}});
    Settings().SMSDelay = 5;
    rig.Then(
        "the window", [&] { return Shown(); }, [&] { rig.Click(form->btnStart); });
    rig.Then(
        "the second number",
        [&] { return Caption(form->labCurNum) == "Текущий номер: 79161000002"_cp; },
        [&] { rig.Click(form->btnStop); });
    rig.Then(
        "the stop", [&] { return form->btnClose->Enabled(); },
        [&] {
            // Start waits for the run's end (R8 of the run).
            EXPECT_FALSE(form->btnStart->Enabled());
            // Both buttons stay off between Stop and the run's end.
            EXPECT_FALSE(form->btnStop->Enabled());
        });
    rig.answers = {win::IDYES};  // continue the list
    // Start is pressed again only once the first run has ended, which the journal button being
    // enabled shows.
    rig.Then(
        "the end of the run", [&] { return form->btnShowNumberLog->Enabled(); },
        [&] { rig.Click(form->btnStart); });
    rig.Then(
        "the second run",
        [&] {
            // Waits for the continue question to be answered and the second run to show a number
            // while Закрыть is disabled.
            return rig.boxes.size() == 1 && !form->btnClose->Enabled() &&
                   Caption(form->labCurNum) != "Текущий номер:"_cp;
        },
        [&] {
            // Its window would be modal inside the run's waits.
            EXPECT_FALSE(form->btnShowNumberLog->Enabled());
            rig.Click(form->btnStop);
        });
    rig.Then(
        "the second stop", [&] { return form->btnShowNumberLog->Enabled(); },
        [&] { rig.Key(win::VK_ESCAPE, 27); });
    Open(list);
    EXPECT_TRUE(rig.ScriptDone());
    EXPECT_FALSE(Shown());
    // Both runs were stopped early, so the first number is done and the fourth is not.
    const std::vector<bool> done = Processed();
    EXPECT_TRUE(done[0]);
    EXPECT_FALSE(done[3]);
    ASSERT_EQ(rig.boxes.size(), 1u);  // the question; a stop is no error
    EXPECT_EQ(rig.boxes[0].caption, "Вопрос"_cp);
}

// R1, R16: after Stop, the run still waits for the answer the modem owes; Закрыть or the close
// box chosen in that wait closes the window once the wait is over and the answer filed, and the
// stage then names no time that is past.
TEST_F(MailingWindow, R1_ACloseChosenInTheWaitForAnOwedAnswerClosesTheWindowWhenTheWaitEnds) {
    // Both ways of closing are tried in turn on the same database and modem, each round with its
    // own two-number list.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "the close box" : "Закрыть"_cp);
        const int list = SaveList({{"79161000001"}, {"79161000002"}});
        // Counts every PDU the modem has answered, taken or refused, so pdus() + 1 aims the Late
        // rule at the next one sent.
        const auto pdus = [&] {
            return static_cast<int>(modem.modem.accepted().size() + modem.modem.rejected().size());
        };
        modem.modem.AddRule(
            {"PDU", vmodem::Rule::Kind::Late, 0, 150000, -1, "", 0, pdus() + 1, true});
        rig.Then(
            "the window", [&] { return Shown(); }, [&] { rig.Click(form->btnStart); });
        rig.Then(
            "the wait for the answer",
            [&] { return Caption(form->labStage) == "Этап: ожидание ответа модема"_cp; },
            [&] { rig.Click(form->btnStop); });
        // After Stop, the stage gains a deadline; that is when the close is chosen.
        rig.Then(
            "the run's wait for the answer",
            [&] {
                return Caption(form->labStage).starts_with("Этап: ожидание ответа модема до"_cp);
            },
            [&] {
                if (closeBox)
                    win::PostMessageA(form->Handle(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
                else
                    rig.Click(form->btnClose);
            });
        // Holds at once, so it runs at the next check after the close: the window is still shown
        // and the list's first number is not yet marked.
        rig.Then(
            "the close chosen", [] { return true; },
            [&] {
                EXPECT_TRUE(Shown());
                EXPECT_FALSE(Processed()[Processed().size() - 2]);
            });
        Open(list);
        EXPECT_TRUE(rig.ScriptDone());
        EXPECT_FALSE(Shown());
        // The owed answer was filed before the window closed, and the stage no longer shows the
        // deadline.
        EXPECT_TRUE(Processed()[Processed().size() - 2]);
        EXPECT_EQ(Caption(form->labStage), "Этап: рассылка СМС"_cp);
    }
}

// A write the database refused is stored by the window's retry once the database takes it again:
// after the run that kept it ended with its box, or by an exception (a journal read that fails).
TEST_F(MailingWindow, R3_WritesTheDatabaseRefusedAreStoredWhenItTakesThemAgain) {
    // Each case breaks the database after the modem has taken a given number of messages, then
    // mends it. It also gives the Processed flags expected for its list and text that the last box
    // must contain.
    const struct {
        const char* name;
        std::size_t accepted;  // messages the modem has taken when the database fails
        std::function<void()> fail, mend;
        std::vector<bool> processed;
        std::string told;  // in the last box
    } cases[] = {
        {"the disk full",
         1,
         [&] { gateway_test::LimitGrowth(Db(), true); },
         [&] {
             Db().ExecuteRaw("delete from NumberLog where NumID=-1");
             // Sets SQLite's page limit high again so writes to the file succeed.
             Db().ExecuteRaw("PRAGMA max_page_count=1073741823");
         },
         {true, false},
         "79161000001"},
        {"a run ended by an exception",
         2,
         [&] { Db().ExecuteRaw("alter table NumberLog rename to Damaged"); },
         [&] { Db().ExecuteRaw("alter table Damaged rename to NumberLog"); },
         {true, true},
         "no such table: numberlog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int list = SaveList({{"79161000001"}, {"79161000002"}});
        // Counts from here, since earlier cases left their messages in the same modem.
        const std::size_t before = modem.modem.accepted().size();
        // Answered a second late, so that the database fails before the answer is filed.
        modem.modem.AddRule({"PDU", vmodem::Rule::Kind::Late, 0, 1000, -1, "", 0,
                             static_cast<int>(before + c.accepted)});
        rig.boxes.clear();
        rig.Then(
            "the window", [&] { return Shown(); }, [&] { rig.Click(form->btnStart); });
        rig.Then(
            "the acceptance", [&] { return modem.modem.accepted().size() - before == c.accepted; },
            c.fail);
        rig.Then(
            "the refusal", [&] { return form->btnClose->Enabled() && !form->Run().Kept().Empty(); },
            c.mend);
        rig.Then(
            "the retry", [&] { return form->Run().Kept().Empty(); },
            [&] { rig.Key(win::VK_ESCAPE, 27); });
        Open(list);
        EXPECT_TRUE(rig.ScriptDone());
        const std::vector<bool> processed = Processed();
        // Only the last two flags belong to this case's list. The full disk leaves the second
        // number unmarked, while the renamed table gets both marked.
        EXPECT_EQ(std::vector<bool>(processed.end() - 2, processed.end()), c.processed);
        ASSERT_FALSE(rig.boxes.empty());
        EXPECT_NE(rig.boxes.back().text.find(c.told), std::string::npos);
    }
}

TEST_F(MailingWindow, R2_SettingsTypedAreWrittenBackWithinTheirRanges) {
    const int list = SaveList({{"79161000001"}});
    // Four backspaces after End clear up to four characters, which is enough for the values these
    // edits hold here.
    const auto retype = [&](vcl::TControl* edit, const std::string& text) {
        rig.Click(edit);
        rig.Key(win::VK_END);
        for (int i = 0; i < 4; ++i)
            rig.Key(win::VK_BACK, '\b');
        rig.Type(text);
    };
    rig.Then(
        "the window", [&] { return Shown(); }, [&] { retype(form->edSMSPause, "75"); });
    rig.Then(
        "the pause", [&] { return form->edSMSPause->Text() == "75"; },
        [&] {
            // 75 is written back as 60, the top of the pause's range.
            EXPECT_EQ(Settings().SMSDelay, 60);
            // All of it selected and deleted at once.
            rig.Key(win::VK_HOME);
            // Shift is held around End so that the whole text is selected and one Delete clears
            // it.
            win::QueueKeyEvent(win::KeyEvent{win::VK_SHIFT, true, 0});
            rig.Key(win::VK_END);
            win::QueueKeyEvent(win::KeyEvent{win::VK_SHIFT, false, 0});
            rig.Key(win::VK_DELETE);
        });
    rig.Then(
        "the emptied pause", [&] { return form->edSMSPause->Text().empty(); },
        [&] {
            EXPECT_EQ(Settings().SMSDelay, 60);  // not a number: kept
            retype(form->edReportWaitFor, "0");
        });
    rig.Then(
        "the wait", [&] { return form->edReportWaitFor->Text() == "0"; },
        [&] {
            // 0 is written back as 1, the bottom of the wait's range.
            EXPECT_EQ(Settings().ReportWaitForMins, 1);
            rig.Click(form->chkReport);
        });
    rig.Then(
        "the report request", [&] { return !form->chkReport->Checked(); },
        [&] {
            EXPECT_FALSE(Settings().ReportRequire);
            // Clearing the report box disables every control that concerns reports.
            EXPECT_FALSE(form->edReportWaitFor->Enabled());
            EXPECT_FALSE(form->labReportWaitFor->Enabled());
            EXPECT_FALSE(form->labReport->Enabled());
            EXPECT_FALSE(form->labReportValue->Enabled());
            rig.Key(win::VK_ESCAPE, 27);
        });
    Open(list);
    EXPECT_TRUE(rig.ScriptDone());
    EXPECT_FALSE(Shown());

    // Opened again, the window shows the settings as they now stand.
    rig.Then(
        "the window again", [&] { return Shown(); },
        [&] {
            // Reopened with the same list, the edits show the stored, clamped values rather than
            // what was typed.
            EXPECT_EQ(form->edSMSPause->Text(), "60");
            EXPECT_EQ(form->edReportWaitFor->Text(), "1");
            EXPECT_FALSE(form->chkReport->Checked());
            EXPECT_FALSE(form->edReportWaitFor->Enabled());
            rig.Click(form->btnClose);
        });
    Open(list);
    EXPECT_TRUE(rig.ScriptDone());
    // Only settings were changed, so nothing was ever sent to the modem.
    EXPECT_TRUE(modem.modem.commands().empty());
}

TEST_F(MailingWindow, QuestionsAndRefusalsAreMessageBoxesOwnedByTheWindow) {
    const int list = SaveList({{"79161000001"}, {"79161000002"}});
    // With every number already marked, Start asks whether to begin again; the queued IDNO
    // declines.
    Db().ExecuteRaw("update NumberList set Processed=1");
    rig.answers = {win::IDNO};
    rig.Then(
        "the window", [&] { return Shown(); }, [&] { rig.Click(form->btnStart); });
    rig.Then(
        "the question", [&] { return rig.boxes.size() == 1 && form->btnStart->Enabled(); },
        [&] {
            Db().ExecuteRaw("update List set Active=1");  // another copy takes the list
            // This second Start is refused because the list is now marked active.
            rig.Click(form->btnStart);
        });
    rig.Then(
        "the refusal", [&] { return rig.boxes.size() == 2; }, [&] { rig.Click(form->btnClose); });
    Open(list);
    EXPECT_TRUE(rig.ScriptDone());
    ASSERT_EQ(rig.boxes.size(), 2u);
    EXPECT_EQ(rig.boxes[0].caption, "Вопрос"_cp);
    EXPECT_EQ(rig.boxes[0].text, "Список полностью обработан. Начать рассылку заново?"_cp);
    EXPECT_EQ(rig.boxes[1].caption, "Внимание"_cp);
    EXPECT_EQ(rig.boxes[1].text,
              "Список \"Клиенты\" нельзя использовать, т.к. по нему идет рассылка."_cp);
    // Neither Start reached the modem, and the declined restart left the flags as they were set.
    EXPECT_TRUE(modem.modem.commands().empty());
    EXPECT_EQ(Processed(), (std::vector<bool>{true, true}));
}

}  // namespace
