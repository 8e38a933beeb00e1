// Saving, loading and starting a mailing from the main window, against its temporary database:
// the prompts of the start command and the lists in use.
#include <gtest/gtest.h>

#include "gateway/form_gsm.h"
#include "gateway/form_start.h"
#include "lists/list_activity.h"
#include "lists/settings.h"
#include "main_window_rig.h"
#include "platform/os/clock.h"
#include "platform/os/cp_literal.h"
#include "platform/os/files.h"
#include "platform/sql/database.h"
#include "platform/sql/shared_database.h"
#include "platform/user/message_box.h"
#include "platform/user/user.h"
#include "tests/gateway/link_rig.h"
#include "tests/gateway/run_rig.h"

namespace {

using lists_test::MainWindowRig;
using Rows = std::vector<std::vector<std::string>>;

// The main window with a list of two numbers imported and the template typed.
void TypeList(MainWindowRig& rig) {
    const std::string path = rig.dir / "list.csv";
    os::WriteFileAtomically(path, "+79161000001;Анна\n89161000002;Борис\n"_cp);
    ASSERT_TRUE(rig.form->ImportFromFile(path));
    rig.form->memoTextSMS->SetText("Здравствуйте, [№1]!"_cp);
}

gateway::TformStart* StartForm() {
    return lists_test::FindForm<gateway::TformStart>();
}

// The start command, with the mailing window closed as soon as it shows; whether it showed.
bool Start(MainWindowRig& rig) {
    bool shown = false;
    rig.Then(
        "the mailing window", [&] { return StartForm() && StartForm()->Visible(); },
        [&] {
            shown = true;
            rig.Click(StartForm()->btnClose);
        });
    rig.stepLimit = 20;
    rig.giveUp = [] {};
    rig.Click(rig.form->btnStart);
    return shown;
}

TEST(StartMailing, AListMustBeSavedAndCheckedFirst) {
    MainWindowRig rig;
    TypeList(rig);
    EXPECT_FALSE(Start(rig));
    ASSERT_EQ(rig.boxes.size(), 1u);
    EXPECT_EQ(rig.boxes[0].caption, "Ошибка"_cp);
    EXPECT_EQ(rig.boxes[0].text, "Сохраните список в БД, чтобы запустить рассылку."_cp);

    rig.form->SaveAs("Клиенты"_cp);
    EXPECT_EQ(rig.form->StatusBar->Panels()->Items(0)->Text(), "Имя списка: Клиенты"_cp);
    rig.form->grid->SetCells(1, 2, "8-916");
    EXPECT_FALSE(Start(rig));
    ASSERT_EQ(rig.boxes.size(), 2u);
    EXPECT_EQ(rig.boxes[1].text, "В строке №2 содержится неправильный номер!"_cp);
}

TEST(StartMailing, AnUnchangedListStartsWithoutAQuestion) {
    MainWindowRig rig;
    TypeList(rig);
    rig.form->SaveAs("Клиенты"_cp);
    EXPECT_TRUE(Start(rig));
    EXPECT_TRUE(rig.boxes.empty());
    EXPECT_TRUE(rig.ScriptDone());
}

TEST(StartMailing, AChangedListIsSavedFirstOnlyWhenTheOperatorSaysYes) {
    MainWindowRig rig;
    TypeList(rig);
    rig.form->SaveAs("Клиенты"_cp);
    rig.form->grid->SetCells(2, 1, "Анна Петровна"_cp);

    rig.answers = {win::IDNO};
    EXPECT_FALSE(Start(rig));
    ASSERT_EQ(rig.boxes.size(), 1u);
    EXPECT_EQ(rig.boxes[0].caption, "Вопрос"_cp);
    // The box shows the line break the text holds as a line break of its own.
    EXPECT_EQ(rig.boxes[0].text,
              "Данные в списке были изменены. Сохранить\r\nизменения в БД и "
              "запустить рассылку?"_cp);
    EXPECT_EQ(rig.Count("select count(*) from UserValues where Val = 'Анна'"), 1);
    EXPECT_EQ(rig.Count("select count(*) from UserValues where Val = 'Анна Петровна'"), 0);

    rig.answers = {win::IDYES};
    EXPECT_TRUE(Start(rig));
    EXPECT_EQ(rig.boxes.size(), 2u);
    EXPECT_EQ(rig.Count("select count(*) from UserValues where Val = 'Анна Петровна'"), 1);
    EXPECT_EQ(rig.Count("select count(*) from List"), 1);
}

// Another copy mails "Клиенты": this one's own list saved under that name is refused, the
// window staying on its own list (else its next start would offer to write over the one
// mailed), and so is a change to the list itself on start.
TEST(StartMailing, AListInUseIsNeitherSavedNorStarted) {
    MainWindowRig rig;
    TypeList(rig);
    rig.form->SaveAs("Клиенты"_cp);
    rig.Exec("update List set Active = 1");
    rig.form->memoTextSMS->SetText("Другой текст"_cp);
    rig.form->SaveAs("Свой"_cp);
    rig.form->SaveAs("клиенты"_cp);
    ASSERT_EQ(rig.boxes.size(), 1u);
    EXPECT_EQ(rig.boxes[0].text,
              "Список \"клиенты\" нельзя изменять, т.к. по нему идет рассылка."_cp);
    EXPECT_EQ(rig.form->StatusBar->Panels()->Items(0)->Text(), "Имя списка: Свой"_cp);
    EXPECT_TRUE(Start(rig));

    rig.form->LoadList("Клиенты"_cp);
    rig.form->memoTextSMS->SetText("Другой текст"_cp);
    rig.answers = {win::IDYES};
    EXPECT_FALSE(Start(rig));
    ASSERT_EQ(rig.boxes.size(), 3u);
    EXPECT_EQ(rig.boxes[2].caption, "Внимание"_cp);
    EXPECT_EQ(rig.boxes[2].text,
              "Список \"Клиенты\" нельзя изменять, т.к. по нему идет рассылка."_cp);
    EXPECT_EQ(rig.Count("select count(*) from List where TextSMS = 'Здравствуйте, [№1]!'"), 1);
    // A save that fails leaves the name as it was, too.
    rig.Exec("create trigger refuse before insert on List begin select raise(abort, 'x'); end");
    EXPECT_THROW(rig.form->SaveAs("Новый"_cp), std::exception);
    EXPECT_EQ(rig.form->ListName(), "Клиенты"_cp);
}

TEST(StartMailing, LoadingTakesTheStoredListOrNothing) {
    MainWindowRig rig;
    TypeList(rig);
    rig.form->SaveAs("Клиенты"_cp);
    rig.form->btnNewClick(nullptr);
    EXPECT_TRUE(rig.form->GridLocked());
    EXPECT_EQ(rig.form->ListName(), "");

    rig.form->LoadList("НЕТ ТАКОГО"_cp);
    EXPECT_EQ(rig.form->ListName(), "");
    EXPECT_TRUE(rig.form->GridLocked());

    rig.form->LoadList("КЛИЕНТЫ"_cp);
    EXPECT_EQ(rig.Cells(), (Rows{{"+79161000001", "Анна"_cp}, {"89161000002", "Борис"_cp}}));
    EXPECT_EQ(rig.form->memoTextSMS->Text(), "Здравствуйте, [№1]!"_cp);
    EXPECT_EQ(rig.form->grid->ColWidths(1), 100);
    EXPECT_TRUE(Start(rig));  // loaded and unchanged
    EXPECT_TRUE(rig.boxes.empty());
}

// What the settings store holds, as the next start of the program would read it.
gateway::TSettings Stored() {
    vcl::TRegistry registry;
    gateway::TSettings s;
    lists::ReadSettings(registry, s);
    return s;
}

TEST(StartMailing, ThePortAndTheRunSettingsAreStoredAsSoonAsChosen) {
    MainWindowRig rig;
    const auto dialog = [] { return lists_test::FindForm<gateway::TformGSM>(); };
    rig.Then(
        "the port dialog", [&] { return dialog() && dialog()->Visible(); },
        [&] {
            dialog()->cbCOM->SetText("ttyUSB7");
            rig.Click(dialog()->btnSelect);
        });
    rig.form->mnuCOMPort->Click();
    ASSERT_TRUE(rig.ScriptDone());
    EXPECT_EQ(Stored().COMPort, "ttyUSB7");

    TypeList(rig);
    rig.form->SaveAs("Клиенты"_cp);
    ASSERT_TRUE(Stored().ReportRequire);
    rig.Then(
        "the mailing window", [&] { return StartForm() && StartForm()->Visible(); },
        [&] { rig.Click(StartForm()->chkReport); });
    rig.Then(
        "the report request", [&] { return !StartForm()->chkReport->Checked(); },
        [&] {
            EXPECT_FALSE(Stored().ReportRequire);  // the main window is still open
            EXPECT_EQ(Stored().COMPort, "ttyUSB7");
            rig.Click(StartForm()->btnClose);
        });
    rig.Idle();  // the commands follow the list
    rig.Click(rig.form->btnStart);
    EXPECT_TRUE(rig.ScriptDone());
}

}  // namespace

// ---- rows the database refused ----

namespace {

// The disk fills as the modem takes the first message of the list, which it answers a second
// later; the operator closes the mailing window, whose box says the write will be repeated. The
// row is kept, the list held.
gateway::TformStart* KeepTheFirstRow(MainWindowRig& rig, gateway_test::Rig& modem) {
    modem.modem.AddRule({"PDU", vmodem::Rule::Kind::Late, 0, 1000, -1, "", 0,
                         static_cast<int>(modem.modem.accepted().size()) + 1});
    TypeList(rig);
    rig.form->SaveAs("Клиенты"_cp);
    gateway::TformStart* start = nullptr;
    vcl::Application()->CreateForm(start);
    start->UsePort(modem.port);
    rig.Then(
        "the mailing window", [&] { return start->Visible(); },
        [&] { rig.Click(start->btnStart); });
    rig.Then(
        "the first acceptance", [&] { return modem.modem.accepted().size() == 1; },
        [&] { gateway_test::LimitGrowth(*sql::SharedDatabase(rig.dir / "Local Tables"), true); });
    rig.Then(
        "the refusal", [&] { return start->btnClose->Enabled() && !start->Run().Kept().Empty(); },
        [&] { rig.Click(start->btnClose); });
    rig.Click(rig.form->btnStart);
    EXPECT_TRUE(rig.ScriptDone());
    EXPECT_FALSE(start->Visible());
    EXPECT_EQ(rig.Count("select Active from List"), 1);  // no other copy takes the list
    return start;
}

// The active window's message box button `id`, clicked.
void ClickBoxButton(MainWindowRig& rig, int id) {
    win::RECT rc{};
    win::GetWindowRect(win::GetDlgItem(win::GetActiveWindow(), id), &rc);
    rig.screen.Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

bool BoxShown() {
    return win::GetDlgItem(win::GetActiveWindow(), win::kMessageBoxTextId) != nullptr;
}

}  // namespace

TEST(KeptRows, TheirListIsRefusedForThemAndGivenBackOnceTheyAreStoredWithTheMainWindowAlone) {
    gateway_test::Rig modem;  // first: its virtual clock drives the windows' timers
    MainWindowRig rig;
    KeepTheFirstRow(rig, modem);
    // A cell fixed and the list saved while the disk is still full: refused, and told why.
    rig.form->grid->SetCells(2, 1, "Анна Петровна"_cp);
    rig.form->SaveAs("Клиенты"_cp);
    ASSERT_EQ(rig.boxes.size(), 3u);  // the run's, the mailing window's close, the save's
    EXPECT_EQ(rig.boxes[2].text,
              "Список \"Клиенты\" нельзя изменять, пока записи журнала о сообщениях, принятых "
              "модемом, не записаны в базу данных.\r\nЗапись будет повторена."_cp);

    rig.Exec("delete from NumberLog where NumID=-1");  // space freed
    const uint32_t freed = os::GetTickCount();
    while (rig.Count("select Active from List") == 1 &&
           os::TickDiff(freed, os::GetTickCount()) < 20000)
        rig.Idle();
    EXPECT_EQ(rig.Count("select Active from List"), 0);
    EXPECT_EQ(rig.Count("select count(*) from NumberLog where NumID<>-1 and SendResultOK"), 1);
    rig.form->SaveAs("Клиенты"_cp);
    EXPECT_EQ(rig.boxes.size(), 3u);
    EXPECT_EQ(rig.Count("select count(*) from UserValues where Val = 'Анна Петровна'"), 1);
    EXPECT_EQ(modem.modem.accepted().size(), 1u);
}

// A run that only failed keeps no row of an accepted message: the list's refusal does not claim
// one, whatever else it keeps (its failure rows, its own release).
TEST(KeptRows, TheRefusalNamesRowsOfAcceptedMessagesOnlyWhenSuchRowsAreKept) {
    const auto refused = [] { throw std::runtime_error("database or disk is full"); };
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "an accepted message's row" : "a failure row");
        gateway_test::Rig modem;
        MainWindowRig rig;
        gateway::TformStart* start = nullptr;
        vcl::Application()->CreateForm(start);
        gateway::TKeptWrites& kept = start->Run().Kept();
        kept.Store({"79161000001", accepted, "", refused});
        kept.Store({"", false, "Клиенты"_cp, refused}, false);
        const std::string what = accepted ? "записи журнала о сообщениях, принятых модемом,"_cp
                                          : "результаты рассылки по нему"_cp;
        EXPECT_EQ(lists::ListBusyText("клиенты"_cp),
                  "Список \"клиенты\" нельзя изменять, пока "_cp + what +
                      " не записаны в базу данных.\rЗапись будет повторена."_cp);
        EXPECT_EQ(lists::ListBusyText("Другой"_cp),
                  "Список \"Другой\" нельзя изменять, т.к. по нему идет рассылка."_cp);
    }
}

// ---- the program's end ----

TEST(ProgramEnd, RowsTheDatabaseRefusedAreStoredBeforeItEndsOrGivenUpAsTheOperatorSays) {
    for (const bool giveUp : {false, true}) {
        SCOPED_TRACE(giveUp ? "ended without them" : "stored once room was made");
        gateway_test::Rig modem;
        MainWindowRig rig;
        KeepTheFirstRow(rig, modem);
        rig.answerBoxes = false;
        rig.Then("the question", BoxShown, [&] {
            if (giveUp) {
                ClickBoxButton(rig, win::IDNO);
            } else {
                rig.Exec("delete from NumberLog where NumID=-1");
                rig.Key(win::VK_RETURN);  // the default: try again
            }
        });
        rig.form->mnuExitClick(rig.form);
        EXPECT_TRUE(rig.ScriptDone());
        EXPECT_TRUE(vcl::Application()->Terminated());
        ASSERT_EQ(rig.boxes.size(), 3u);  // the run's, the mailing window's close, Выход's
        EXPECT_EQ(rig.boxes[2].caption, "Ошибка"_cp);
        EXPECT_NE(rig.boxes[2].text.find("79161000001"), std::string::npos);
        EXPECT_NE(rig.boxes[2].text.find("будут отправлены повторно"_cp), std::string::npos);
        EXPECT_EQ(rig.Count("select count(*) from NumberLog where NumID<>-1"), giveUp ? 0 : 1);
        EXPECT_EQ(rig.Count("select sum(Processed) from NumberList"), giveUp ? 0 : 1);
        EXPECT_EQ(rig.Count("select Active from List"), 0);
        EXPECT_EQ(modem.modem.accepted().size(), 1u);
    }
}

// Another copy holds the database at Выход: the program waits for it at most half a minute of its
// clock, showing that it waits, then asks; the main window is left as it was found, whichever way
// its close query ends.
TEST(ProgramEnd, AnotherCopyHoldingTheDatabaseIsWaitedForBoundedThenTheOperatorIsAsked) {
    gateway_test::Rig modem;
    MainWindowRig rig;
    gateway::TformStart* start = KeepTheFirstRow(rig, modem);
    rig.Exec("delete from NumberLog where NumID=-1");
    sql::Database other(sql::SharedDatabase(rig.dir / "Local Tables")->File());
    sql::Transaction save(other);
    other.ExecuteRaw("update List set Name=Name");

    const uint32_t from = os::GetTickCount();
    uint32_t asked = 0;
    bool waitShown = false;
    rig.answerBoxes = false;
    rig.Then(
        "the wait", [] { return vcl::Screen()->Cursor() == vcl::crHourGlass; },
        [&] { waitShown = !rig.form->Enabled(); });
    rig.Then("the question", BoxShown, [&] {
        asked = os::TickDiff(from, os::GetTickCount());
        EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
        ClickBoxButton(rig, win::IDNO);
    });
    rig.form->mnuExitClick(rig.form);
    EXPECT_TRUE(rig.ScriptDone());
    EXPECT_TRUE(waitShown);
    EXPECT_GE(asked, gateway::kRetryBusyMs);
    EXPECT_LT(asked, gateway::kRetryBusyMs + 5000);
    EXPECT_TRUE(vcl::Application()->Terminated());
    EXPECT_TRUE(rig.form->Enabled());
    EXPECT_NE(rig.boxes.back().text.find("database is locked"), std::string::npos);

    // A close query that fails on its way gives the window back all the same.
    start->Run().Kept().Store({"79161000002", true, "", [] { throw std::runtime_error("full"); }});
    start->Run().Kept().Ask = [](const std::string&, const std::string&, unsigned) -> int {
        throw std::runtime_error("no box");
    };
    bool canClose = true;
    EXPECT_THROW(rig.form->FormCloseQuery(rig.form, canClose), std::runtime_error);
    EXPECT_TRUE(rig.form->Enabled());
}

// Выход or Запуск рассылки chosen while the window's timer retries a kept write and waits for
// another copy: not dropped, but carried out once the retry is over, without being chosen again.
TEST(ProgramEnd, ACommandChosenWhileARetryWaitsIsCarriedOutOnceItIsOver) {
    for (const bool exit : {true, false}) {
        SCOPED_TRACE(exit ? "Выход" : "Запуск рассылки");
        gateway_test::Rig modem;
        MainWindowRig rig;
        gateway::TformStart* start = KeepTheFirstRow(rig, modem);
        rig.Exec("delete from NumberLog where NumID=-1");
        sql::Database other(sql::SharedDatabase(rig.dir / "Local Tables")->File());
        auto save = std::make_unique<sql::Transaction>(other);
        other.ExecuteRaw("update List set Name=Name");
        rig.Then(
            "the retry's wait", [] { return vcl::Screen()->Cursor() == vcl::crHourGlass; },
            [&] {
                if (exit)
                    rig.form->mnuExitClick(rig.form);
                else
                    rig.Click(rig.form->btnStart);
            });
        rig.Then(
            "the other copy's end", [] { return true; }, [&] { save->Commit(); });
        if (!exit)
            rig.Then(
                "the mailing window", [&] { return start->Visible(); },
                [&] { rig.Click(start->btnClose); });
        const uint32_t from = os::GetTickCount();
        while ((!rig.ScriptDone() || (exit && !vcl::Application()->Terminated()) ||
                (!exit && !start->Run().Kept().Empty())) &&
               os::TickDiff(from, os::GetTickCount()) < 60000)
            rig.Idle();
        EXPECT_TRUE(rig.ScriptDone());
        EXPECT_EQ(vcl::Application()->Terminated(), exit);
        EXPECT_EQ(rig.boxes.size(), 2u);  // the run's, the mailing window's close
        EXPECT_EQ(rig.Count("select count(*) from NumberLog where NumID<>-1"), 1);
        EXPECT_EQ(rig.Count("select Active from List"), 0);
    }
}
