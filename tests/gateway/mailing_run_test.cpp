// Whole mailing runs against the in-process virtual modem, in virtual time.
#include "gateway/mailing_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "db/durable_writes.h"
#include "platform/os/cp_literal.h"
#include "platform/sql/date_text.h"
#include "run_rig.h"
#include "vcl/system/date_utils.h"
#include "vcl/system/format.h"

namespace {

using gateway::CountWithShare;
using gateway_test::RunRig;

const std::string kHello = "Hello [№1]"_cp;
const std::string kLong7Bit(161, 'x');                     // two 7-bit parts
const std::string kRussian = "Привет, [№1]!"_cp;           // UCS2
const std::string kLongRussian = std::string(71, '\xE0');  // two UCS2 parts ("а")

uint64_t Ms(RunRig& r) {
    return r.link.port.NowMs();
}

// ---- whole runs ----

TEST(MailingRun, SendsEveryNumberJournalsItAndAppliesTheReports) {
    RunRig r;
    r.SaveList("Список"_cp, kHello, {{"+79161234567", "Anna"}, {"89161234568", "Boris"}});
    r.Start();

    EXPECT_EQ(
        r.link.modem.commands(),
        (std::vector<std::string>{"AT+CSQ", "AT+CMGF=0", "ATE1", "AT+CGSN", "AT+CNMI=2,0,0,1,0",
                                  "AT+CSQ", "AT+CMGS=22", "AT+CMGS=23"}));
    const auto phone = r.link.modem.PhoneView();
    ASSERT_EQ(phone.size(), 2u);
    EXPECT_EQ(phone[0].number, "79161234567");
    EXPECT_EQ(phone[0].text, "Hello Anna");
    EXPECT_EQ(phone[1].number, "79161234568");  // the national 8 became 7

    const auto rows = r.Journal();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].mr, 0);
    EXPECT_EQ(rows[1].mr, 1);
    for (const auto& row : rows) {
        EXPECT_TRUE(row.ok);
        EXPECT_EQ(row.status, 0);  // delivered; the report came in the final wait
        EXPECT_EQ(row.imei, "356938035643809");
    }
    EXPECT_EQ(r.Processed(), (std::vector<bool>{true, true}));
    EXPECT_FALSE(r.Active(r.run.ListID));

    EXPECT_EQ(r.view.all, "2");
    EXPECT_EQ(r.view.processed, "2 (100%)");
    EXPECT_EQ(r.view.sent, "2 (100%)");
    EXPECT_EQ(r.view.report, "2 (100%)");
    EXPECT_EQ(r.view.stage, "Этап: ожидание отчетов о доставке"_cp);
    EXPECT_EQ(r.view.color, gateway::kReportWaitColor);
    EXPECT_EQ(r.view.max, 60);
    EXPECT_EQ(r.view.progress, 60);  // the port clean-up fills the gauge
    EXPECT_EQ(r.view.current, "Текущий номер: 79161234568"_cp);
    EXPECT_EQ(r.view.memo, "Hello Boris");
    EXPECT_EQ(r.view.level, 3);
    EXPECT_EQ(r.view.hint, "Уровень сигнала: 66%. Процент ошибок связи: << 0.2%."_cp);
    EXPECT_TRUE(r.view.start && !r.view.stop && r.view.close && !r.view.readOnly);
    EXPECT_TRUE(r.view.journal);
    EXPECT_EQ(r.view.beeps, std::vector<unsigned>{gateway::kMbIconAsterisk});
    EXPECT_TRUE(r.view.boxes.empty());
    EXPECT_FALSE(r.link.port.IsOpen());
    const auto lines = r.link.Lines();
    EXPECT_EQ(lines.front(), "====== Начало рассылки ======"_cp);
    EXPECT_EQ(
        lines[1],
        "Параметры: пауза между СМС 0 сек; запросить отчет о доставке \"True\"; ждать отчеты 1 мин."_cp);
    EXPECT_EQ(lines.back(), "====== Конец рассылки ======"_cp);

    // The window opened again shows nothing of this run until the next one reads the IMEI.
    r.run.Reset("ttyUSB1", r.run.ListID, r.run.ListName, kHello);
    EXPECT_FALSE(r.view.journal);
    EXPECT_EQ(r.run.IMEI, "");
    EXPECT_EQ(r.view.processed, "0 (0%)");
    EXPECT_EQ(r.link.link.ComPort, "ttyUSB1");
}

TEST(MailingRun, ConcatenatedAndUcs2MessagesGoAsPartsWithOneReference) {
    struct Case {
        std::string text;
        std::size_t parts;
        std::vector<std::size_t> partLengths;
    };
    for (const Case& c :
         {Case{kLong7Bit, 2, {152, 9}}, Case{kRussian, 1, {13}}, Case{kLongRussian, 2, {67, 4}}}) {
        RunRig r;
        r.settings.SMSDelay = 1;
        r.SaveList("L", c.text, {{"79161234567", "Вера"_cp}});
        r.Start();
        const auto& accepted = r.link.modem.accepted();
        ASSERT_EQ(accepted.size(), c.parts);
        for (const auto& a : accepted) {
            EXPECT_EQ(a.submit.concatenated, c.parts > 1);
            EXPECT_EQ(a.submit.ref, accepted[0].submit.ref);
        }
        const auto rows = r.Journal();
        ASSERT_EQ(rows.size(), c.parts);
        for (std::size_t j = 0; j < c.parts; ++j)
            EXPECT_EQ(rows[j].text.size(), c.partLengths[j]);
        ASSERT_EQ(r.link.modem.PhoneView().size(), 1u);
        if (c.parts == 1) {
            EXPECT_EQ(r.link.modem.PhoneView()[0].text, "Привет, Вера!");
        }
        // A pause follows the first part even of the last number, none the last part.
        if (c.parts == 2) {
            EXPECT_GE(accepted[1].atMs - accepted[0].atMs, 1000u);
        }
        EXPECT_EQ(r.Processed(), std::vector<bool>{true});
    }
}

TEST(MailingRun, WithoutReportsNoneIsAskedForOrAwaited) {
    RunRig r;
    r.settings.ReportRequire = false;
    r.SaveNumbers(2, "text");
    r.Start();
    EXPECT_EQ(r.CommandCount("AT+CNMI"), 0);
    for (const auto& a : r.link.modem.accepted())
        EXPECT_FALSE(a.submit.reportRequested);
    for (const auto& row : r.Journal())
        EXPECT_FALSE(row.hasStatus);
    EXPECT_EQ(r.view.stage, "Этап: рассылка СМС"_cp);
    EXPECT_EQ(r.view.report, "0 (0%)");
    EXPECT_LT(Ms(r), 10000u);
}

TEST(MailingRun, FallsBackToTheOtherReportModeAndEndsWhenBothFail) {
    vmodem::Options refuses;
    refuses.refuseCnmiMode2 = true;
    RunRig r(refuses);
    r.SaveNumbers(1, "text");
    r.Start();
    EXPECT_EQ(r.CommandCount("AT+CNMI=1,0,0,1,0"), 1);
    EXPECT_EQ(r.Journal().size(), 1u);

    RunRig none;
    none.link.modem.AddRule({"AT+CNMI", vmodem::Rule::Kind::Error});
    none.SaveNumbers(1, "text");
    none.Start();
    EXPECT_EQ(none.CommandCount("AT+CMGS"), 0);
    ASSERT_EQ(none.view.boxes.size(), 1u);
    EXPECT_EQ(none.view.boxes[0].text, "Ошибка при выполнении AT-команды."_cp);
    EXPECT_TRUE(none.view.beeps.empty());  // an early end
    EXPECT_FALSE(none.Active(none.run.ListID));
}

TEST(MailingRun, AMessageFailingThreeTimesLeavesAFailureRowAndTheRunGoesOn) {
    RunRig r;
    r.link.modem.AddRule({"PDU", vmodem::Rule::Kind::CmsError, 500, 0, 3});
    r.SaveNumbers(2, "text");
    r.Start();
    EXPECT_EQ(r.CommandCount("AT+CMGS"), 4);
    const auto rows = r.Journal();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0].ok);
    EXPECT_EQ(rows[0].mr, 256);
    EXPECT_TRUE(rows[1].ok);
    EXPECT_EQ(r.Processed(), (std::vector<bool>{false, true}));
    EXPECT_EQ(r.view.processed, "2 (100%)");
    EXPECT_EQ(r.view.sent, "1 (50%)");
}

TEST(MailingRun, PausesBetweenMessagesButNotAfterTheLast) {
    RunRig r;
    r.settings.SMSDelay = 2;
    r.settings.ReportRequire = false;
    r.SaveNumbers(3, "text");
    r.Start();
    const auto& a = r.link.modem.accepted();
    ASSERT_EQ(a.size(), 3u);
    EXPECT_GE(a[1].atMs - a[0].atMs, 2000u);
    EXPECT_LT(a[1].atMs - a[0].atMs, 3500u);
    EXPECT_GE(a[2].atMs - a[1].atMs, 2000u);
    EXPECT_LT(Ms(r) - a[2].atMs, 1000u);
}

TEST(MailingRun, TheFinalWaitEndsAboutASecondAfterTheLastReport) {
    vmodem::Options slow;
    slow.reportDelayMs = 20000;
    slow.statuses = {48, 0};  // a temporary error first: still pending
    RunRig r(slow);
    r.settings.ReportWaitForMins = 5;
    r.SaveNumbers(1, "text");
    r.Start();
    const uint64_t lastReport = r.link.modem.accepted()[0].atMs + 2 * 20000;
    EXPECT_GT(Ms(r), lastReport);
    EXPECT_LE(Ms(r), lastReport + 1100);
    EXPECT_EQ(r.Journal()[0].status, 0);
    EXPECT_EQ(r.view.max, 300);
}

TEST(MailingRun, AHalfDoneListIsContinuedOrRestartedAsAnswered) {
    struct Case {
        std::deque<int> answers;
        int sent;
    };
    for (const Case& c :
         {Case{{gateway::kIdYes}, 2}, Case{{gateway::kIdNo}, 4}, Case{{gateway::kIdCancel}, 0}}) {
        RunRig r;
        r.SaveNumbers(4, "text");
        r.Db().ExecuteRaw("update NumberList set Processed=1 where ID<=2");
        r.view.answers = c.answers;
        r.Start();
        EXPECT_EQ(r.CommandCount("AT+CMGS"), c.sent);
        ASSERT_EQ(r.view.boxes.size(), 1u);
        EXPECT_EQ(r.view.boxes[0].flags, 547u);
        EXPECT_EQ(r.view.boxes[0].text,
                  std::string("Список обработан не полностью. Продолжить рассылку (Да),\r"
                              "начать заново (Нет) или отменить действие (Отмена)?"_cp));
        if (c.sent) {
            EXPECT_EQ(r.view.processed, "4 (100%)");
        }
    }
    for (int answer : {gateway::kIdNo, gateway::kIdYes}) {
        RunRig r;
        r.SaveNumbers(2, "text");
        r.Db().ExecuteRaw("update NumberList set Processed=1");
        r.view.answers = {answer};
        r.Start();
        EXPECT_EQ(r.view.boxes[0].flags, 292u);
        EXPECT_EQ(r.CommandCount("AT+CMGS"), answer == gateway::kIdYes ? 2 : 0);
    }
}

TEST(MailingRun, TheListChecksRefuseAnEmptyTextAndAnEmptyList) {
    RunRig r;
    r.SaveList("L", " \r\n", {{"79161234567"}});
    r.Start();
    r.SaveList("M", "text", {});
    r.Start();
    ASSERT_EQ(r.view.boxes.size(), 2u);
    EXPECT_EQ(r.view.boxes[0].text, "Не указан текст СМС."_cp);
    EXPECT_EQ(r.view.boxes[1].text, "Список не содержит номеров."_cp);
    EXPECT_EQ(r.link.port.opens(), 0);
}

TEST(MailingRun, AWeakSignalOrManyErrorsAskBeforeSending) {
    struct Case {
        int rssi, ber;
        std::string question;
    };
    for (const Case& c :
         {Case{10, 0, "Низкий уровень сигнала (34%).\rПродолжить?"_cp},
          Case{20, 5,
               "Плохое качество связи - большой процент ошибок (3.2 - 6.4%).\rПродолжить?"_cp},
          Case{99, 99, ""}}) {
        vmodem::Options o;
        o.rssi = c.rssi;
        o.ber = c.ber;
        RunRig r(o);
        r.SaveNumbers(1, "text");
        r.view.answers = {gateway::kIdNo};
        r.Start();
        if (c.question.empty()) {
            EXPECT_TRUE(r.view.boxes.empty());  // 99 is no value, not a weak signal
            EXPECT_EQ(r.view.level, 5);
            continue;
        }
        ASSERT_EQ(r.view.boxes.size(), 1u);
        EXPECT_EQ(r.view.boxes[0].text, c.question);
        EXPECT_EQ(r.view.boxes[0].flags, 52u);
        EXPECT_EQ(r.CommandCount("AT+CMGF"), 0);
    }
}

TEST(MailingRun, R11_TheIMEIIsReadAgainEveryTenthNumber) {
    RunRig r;
    r.settings.ReportRequire = false;
    r.SaveNumbers(12, "text");
    r.Start();
    EXPECT_EQ(r.CommandCount("AT+CGSN"), 2);
    EXPECT_EQ(r.Journal().size(), 12u);

    // A failed or stopped re-read keeps the IMEI the rows carry (R11); only a failure says so.
    for (const bool stop : {false, true}) {
        RunRig lost;
        lost.settings.ReportRequire = false;
        lost.SaveNumbers(12, "text");
        lost.link.modem.AddRule({"AT+CGSN", vmodem::Rule::Kind::Late, 0, 5000});
        lost.pump = [&] {
            if (lost.CommandCount("AT+CMGS") != 9) return;
            if (!stop) lost.link.modem.options().imei = "";
            if (stop && lost.CommandCount("AT+CGSN") == 2) lost.run.btnStopClick();
        };
        lost.Start();
        EXPECT_EQ(lost.CommandCount("AT+CMGS"), 9);
        EXPECT_EQ(lost.run.IMEI, "356938035643809");
        EXPECT_TRUE(lost.view.journal);
        ASSERT_EQ(lost.view.boxes.size(), stop ? 0u : 1u);
        if (!stop) {
            EXPECT_EQ(lost.view.boxes[0].text, "Не могу получить IMEI. Рассылка остановлена."_cp);
        }
        // A stop ends the run as usual; a failure with its box alone.
        EXPECT_EQ(lost.view.beeps.size(), stop ? 1u : 0u);
    }

    // The ninth number's last attempt is refused late, by a modem that answers other commands
    // meanwhile: the refusal comes while its answer is awaited, not in the tenth number's re-read.
    RunRig late;
    late.settings.ReportRequire = false;
    late.SaveNumbers(10, "text");
    using K = vmodem::Rule::Kind;
    for (int n : {9, 10})
        late.link.modem.AddRule({"PDU", K::Silence, 0, 0, -1, "", 0, n});
    late.link.modem.AddRule({"PDU", K::CmsError, 500, 33000, -1, "", 0, 11, true});
    late.link.modem.AddRule({"AT+CGSN", K::Late, 0, 5000, 1, "", 1});
    late.Start();
    EXPECT_EQ(late.CommandCount("AT+CGSN"), 2);
    EXPECT_TRUE(late.view.boxes.empty());
    EXPECT_EQ(late.link.modem.accepted().size(), 9u);
    EXPECT_FALSE(late.Journal()[8].ok);
    EXPECT_EQ(late.view.beeps.size(), 1u);
}

TEST(MailingRun, R15_AMessageAcceptedWithAnUnreadableReferenceIsJournaledAndNotSentAgain) {
    RunRig r;
    for (const char* reference : {" 300", ""})
        r.link.modem.AddRule({"PDU", vmodem::Rule::Kind::Reference, 0, 0, 1, reference});
    r.SaveList("L", kHello, {{"79161234567", "Anna"}, {"79161234568", "Boris"}, {"79161234569"}});
    r.Start();
    const auto rows = r.Journal();
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows)
        EXPECT_TRUE(row.ok);
    EXPECT_EQ(rows[0].mr, 256);
    EXPECT_EQ(rows[1].mr, 256);
    EXPECT_EQ(rows[2].status, 0);         // the wait ended with the one report awaited
    EXPECT_EQ(r.view.report, "1 (33%)");  // R3: the two await no report, so never all came
    EXPECT_EQ(r.Processed(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(r.link.Count("Unreadable message reference, journaled without one: \"+CMGS: 300\""),
              1);
    EXPECT_EQ(r.link.Count("Unreadable message reference, journaled without one: \"+CMGS:\""), 1);

    r.view.answers = {gateway::kIdNo};  // the list is done: not again
    r.Start();
    EXPECT_EQ(r.link.modem.accepted().size(), 3u);
}

TEST(MailingRun, R11_AReportBetweenTheEchoAndTheIMEIIsDrainedNotTakenForTheIMEI) {
    vmodem::Options o;
    o.reportDelayMs = 600000;  // no report of its own comes during the run
    RunRig r(o);
    r.SaveNumbers(10, "text");
    bool armed = false;
    r.pump = [&] {
        const auto& accepted = r.link.modem.accepted();
        if (armed || accepted.size() != 9) return;
        armed = true;
        const auto& first = accepted[0];
        const std::string pdu = r.link.modem.ReportPdu(first, 0, first.localTime, first.localTime);
        r.link.modem.AddRule(
            {"AT+CGSN", vmodem::Rule::Kind::Splice, 0, 0, 1, "\r\n+CDS: 25\r\n" + pdu + "\r\n"});
    };
    r.Start();
    const auto rows = r.Journal();
    ASSERT_EQ(rows.size(), 10u);
    for (const auto& row : rows)
        EXPECT_EQ(row.imei, "356938035643809");
    EXPECT_EQ(rows[0].status, 0);
    EXPECT_EQ(gateway::ExtractIMEI("AT+CGSN\r\r\n+CDS: 25\r\n0123\r\n\r\n42\r\n\r\nOK\r\n"), "42");
}

TEST(MailingRun, ThePortThatCannotBeOpenedEndsTheRunAndGivesTheListBack) {
    RunRig r;
    r.link.port.FailOpenAt(os::PortStep::Open, 2);
    const int list = r.SaveNumbers(1, "text");
    r.Start();
    ASSERT_EQ(r.link.boxes.size(), 1u);
    EXPECT_EQ(r.link.boxes[0].text, "Ошибка открытия порта."_cp);
    EXPECT_FALSE(r.Active(list));
    EXPECT_TRUE(r.view.beeps.empty());
}

// ---- stopping ----

// Presses Stop once `when` holds, from inside the run's waits.
void StopWhen(RunRig& r, std::function<bool()> when) {
    r.pump = [&r, when] {
        if (!r.link.link.Stopped && when()) r.run.btnStopClick();
    };
}

TEST(MailingRunStop, R8_AStopDuringTheSetUpEndsQuietly) {
    for (const char* command : {"AT+CSQ", "AT+CMGF=0", "AT+CGSN", "AT+CNMI"}) {
        RunRig r;
        r.link.modem.AddRule({command, vmodem::Rule::Kind::Late, 0, 5000, 1});
        r.SaveNumbers(1, "text");
        StopWhen(r, [&] { return r.CommandCount(command) > 0; });
        r.Start();
        EXPECT_TRUE(r.view.boxes.empty()) << command;
        EXPECT_EQ(r.CommandCount("AT+CMGS"), 0);
        EXPECT_FALSE(r.link.port.IsOpen());
        EXPECT_FALSE(r.Active(r.run.ListID));
        EXPECT_TRUE(r.view.start && !r.view.stop && r.view.close);
    }
}

TEST(MailingRunStop, AStopWhileAPduIsAnsweredStillJournalsIt) {
    RunRig r;
    r.link.modem.AddRule({"PDU", vmodem::Rule::Kind::Late, 0, 3000, 1});
    r.SaveNumbers(2, "text");
    StopWhen(r, [&] { return r.link.modem.accepted().size() == 1; });
    r.Start();
    ASSERT_EQ(r.Journal().size(), 1u);
    EXPECT_TRUE(r.Journal()[0].ok);
    EXPECT_EQ(r.Processed(), (std::vector<bool>{true, false}));
    EXPECT_EQ(r.CommandCount("AT+CMGS"), 1);
    EXPECT_EQ(r.view.beeps.size(), 1u);
}

TEST(MailingRunStop, AStopDuringThePauseEndsTheLoopAfterTheDrain) {
    RunRig r;
    r.settings.SMSDelay = 30;
    r.SaveNumbers(2, "text");
    StopWhen(r, [&] {
        const auto& a = r.link.modem.accepted();
        return !a.empty() && Ms(r) > a[0].atMs + 5000;
    });
    r.Start();
    EXPECT_EQ(r.Journal().size(), 1u);
    EXPECT_EQ(r.Journal()[0].status, 0);  // its report came during the pause
    EXPECT_EQ(r.CommandCount("AT+CMGS"), 1);
    EXPECT_EQ(r.view.stage, "Этап: рассылка СМС"_cp);  // no final wait
    EXPECT_EQ(r.view.beeps.size(), 1u);
}

TEST(MailingRunStop, AStopBetweenPartsLeavesTheMessageUnfinishedAndTheNumberUnprocessed) {
    RunRig r;
    r.settings.SMSDelay = 5;
    r.SaveNumbers(1, kLong7Bit);
    StopWhen(r, [&] { return r.link.modem.accepted().size() == 1; });
    r.Start();
    EXPECT_EQ(r.link.modem.accepted().size(), 1u);
    EXPECT_EQ(r.Journal().size(), 1u);
    EXPECT_EQ(r.Processed(), std::vector<bool>{false});
    EXPECT_EQ(r.view.sent, "0 (0%)");
    EXPECT_EQ(r.view.report, "0 (0%)");
}

TEST(MailingRunStop, AStopDuringTheFinalWaitEndsIt) {
    vmodem::Options o;
    o.reportDelayMs = 100000;
    RunRig r(o);
    r.SaveNumbers(1, "text");
    StopWhen(r, [&] { return r.view.stage == "Этап: ожидание отчетов о доставке"_cp; });
    r.Start();
    EXPECT_LT(Ms(r), 10000u);
    EXPECT_EQ(r.view.beeps.size(), 1u);
    EXPECT_FALSE(r.Active(r.run.ListID));
}

// Only a run that went through its whole list says that every SMS was sent and fills the gauge;
// one that ended early says so with its counts and leaves the gauge at what was processed.
TEST(MailingRunStop, AnEarlyEndIsLoggedAsStoppedAndTheGaugeShowsWhatWasProcessed) {
    const struct {
        const char* name;
        std::function<void(RunRig&)> after2;  // done once two of seven numbers are processed
        int processed;  // the third number is tried when the port is lost in its send
    } cases[] = {
        {"the whole list", nullptr, 7},
        {"Stop", [](RunRig& r) { r.run.btnStopClick(); }, 2},
        {"the port lost", [](RunRig& r) { r.link.port.FailReads(-1, EIO); }, 3},
        {"a full disk", [](RunRig& r) { gateway_test::LimitGrowth(r.Db(), false); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunRig r;
        r.settings.ReportRequire = false;
        r.SaveNumbers(7, "text");
        bool done = false;
        r.pump = [&] {
            if (done || !c.after2 || r.view.processed != "2 (29%)") return;
            done = true;
            c.after2(r);
        };
        r.Start();
        const bool whole = !c.after2;
        EXPECT_EQ(r.link.Count("- Все СМС разосланы -"_cp), whole ? 1 : 0);
        EXPECT_EQ(
            r.link.Count(vcl::Format(
                "- Рассылка остановлена: обработано %d из 7, отправлено 2 -"_cp, c.processed)),
            whole ? 0 : 1);
        EXPECT_EQ(r.view.max, 7);
        EXPECT_EQ(r.view.progress, c.processed);
    }
}

TEST(MailingRunStop, R1_StartPressedAgainDuringARunIsRefused) {
    RunRig r;
    r.settings.SMSDelay = 5;
    r.SaveNumbers(2, "text");
    bool pressed = false;
    r.pump = [&] {
        if (!pressed && r.link.modem.accepted().size() == 1) {
            pressed = true;
            r.run.btnStopClick();
            r.run.btnStartClick();  // Stop enabled Start again
        }
    };
    r.Start();
    ASSERT_EQ(r.view.boxes.size(), 1u);
    EXPECT_EQ(r.view.boxes[0].text,
              "Список \"Список\" нельзя использовать, т.к. по нему идет рассылка."_cp);
    EXPECT_EQ(r.link.modem.accepted().size(), 1u);
    EXPECT_FALSE(r.Active(r.run.ListID));
}

// ---- rules ----

TEST(MailingRunRules, R1_AListInUseByAnotherCopyIsRefusedAndLeftAlone) {
    RunRig r;
    const int list = r.SaveNumbers(1, "text");
    r.Db().ExecuteRaw("update List set Active=1");
    r.Start();
    ASSERT_EQ(r.view.boxes.size(), 1u);
    EXPECT_EQ(r.view.boxes[0].flags, gateway::kMbIconHand);
    EXPECT_EQ(r.link.port.opens(), 0);
    EXPECT_TRUE(r.Active(list));
    EXPECT_FALSE(r.view.readOnly);
    EXPECT_EQ(r.view.stage, "");
}

TEST(MailingRunRules, R1_AFailedStatementGivesTheListBackAndIsLoggedThroughTheLink) {
    RunRig r;
    const int list = r.SaveNumbers(1, "text");
    r.Db().ExecuteRaw("drop table UserValues");
    EXPECT_THROW(r.Start(), vcl::EDatabaseError);
    EXPECT_FALSE(r.Active(list));
    EXPECT_FALSE(r.link.port.IsOpen());
    EXPECT_EQ(r.link.Count("====== Конец рассылки ======"_cp), 1);
    bool logged = false;  // LogQuery's line reached the link's log seam
    for (const std::string& line : r.link.Lines())
        logged |= line.find("inner join UserValues") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(r.view.start && r.view.close && !r.view.readOnly);
}

TEST(MailingRunRules, R2_PauseAndWaitAreKeptInTheirRanges) {
    RunRig r;
    r.settings.SMSDelay = 1000000;
    r.settings.ReportWaitForMins = -3;
    r.settings.ReportRequire = false;
    r.SaveNumbers(2, "text");
    r.Start();
    const auto& a = r.link.modem.accepted();
    EXPECT_LT(a[1].atMs - a[0].atMs, 62000u);
    EXPECT_GE(a[1].atMs - a[0].atMs, 60000u);

    EXPECT_EQ(gateway::SettingFromText("2,6", 1, 0, 60), 3);  // the user's decimal separator
    EXPECT_EQ(gateway::SettingFromText(" 7 ", 1, 0, 60), 7);
    EXPECT_EQ(gateway::SettingFromText("abc", 4, 0, 60), 4);
    EXPECT_EQ(gateway::SettingFromText("", 4, 0, 60), 4);
    EXPECT_EQ(gateway::SettingFromText("1e300", 4, 1, 60), 60);
    EXPECT_EQ(gateway::SettingFromText("-5", 4, 1, 60), 1);
    EXPECT_EQ(gateway::SettingFromText("99999999999", 4, 0, 60), 60);
}

TEST(MailingRunRules, R3_TheReportCounterCountsOnlyFullySentNumbersAndNeverGoesNegative) {
    vmodem::Options slow;
    slow.reportDelayMs = 30000;
    RunRig r(slow);
    // The second part of the first number fails every attempt, so that number waits for a
    // report while it is not fully sent.
    r.link.modem.AddRule({"PDU", vmodem::Rule::Kind::CmsError, 500, 0, 0});
    r.SaveNumbers(2, kLong7Bit);
    bool armed = false, negative = false;
    r.pump = [&] {
        if (!armed && r.link.modem.accepted().size() == 1) {
            armed = true;
            r.link.modem.options().rules[0].times = 3;
        }
        negative |= r.view.report.find('-') != std::string::npos;
    };
    r.Start();
    EXPECT_FALSE(negative);
    EXPECT_EQ(r.Processed(), (std::vector<bool>{false, true}));
    EXPECT_EQ(r.run.Counters().Reports, 1);
    EXPECT_EQ(r.view.report, "1 (50%)");
}

TEST(MailingRunRules, R4_AnUnsendableNumberIsJournaledAsFailedWithoutTheModem) {
    RunRig r;
    r.SaveList("L", "text", {{"12ab"}, {"+"}, {"123456789012345678901"}, {"79161234567"}});
    r.Start();
    EXPECT_EQ(r.CommandCount("AT+CMGS"), 1);
    const auto rows = r.Journal();
    ASSERT_EQ(rows.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(rows[i].ok);
        EXPECT_EQ(rows[i].mr, 256);
    }
    EXPECT_EQ(rows[0].number, "12ab");
    EXPECT_EQ(r.Processed(), (std::vector<bool>{false, false, false, true}));
}

TEST(MailingRunRules, R5_PlaceholdersAreFilledInOnePass) {
    using gateway::FillPlaceholders;
    EXPECT_EQ(FillPlaceholders("[№1] [№2] [№1]"_cp, {"a", "[№2]"_cp}), "a [№2] a"_cp);
    EXPECT_EQ(FillPlaceholders("[№3][№01][№][№1"_cp, {"a", "b"}), "[№3][№01][№][№1"_cp);
    EXPECT_EQ(FillPlaceholders("x[№[№1]]"_cp, {"v"}), "x[№v]"_cp);
    EXPECT_EQ(FillPlaceholders("[№10]"_cp, std::vector<std::string>(10, "z")), "z");
    // Values saved out of turn still belong to their own number, in their order.
    RunRig r;
    r.SaveList("L", "[№1]-[№3]"_cp, {{"79161234567", "a1", "a2"}, {"79161234568", "b1", "b2"}});
    r.Db().ExecuteRaw("insert into UserValues (NumberID, Val) values (1, 'a3')");
    r.Start();
    const auto phone = r.link.modem.PhoneView();
    ASSERT_EQ(phone.size(), 2u);
    EXPECT_EQ(phone[0].text, "a1-a3");
    EXPECT_EQ(phone[1].text, "b1-[№3]");
}

TEST(MailingRunRules, R6_NumbersAndValuesAreReadBeforeTheFirstMessage) {
    RunRig r;
    r.SaveList("L", "[№1]"_cp, {{"79161234567", "a"}, {"79161234568", "b"}});
    bool changed = false;
    r.pump = [&] {
        if (!changed && r.link.modem.accepted().size() == 1) {
            changed = true;
            r.Db().ExecuteRaw("update UserValues set Val='changed'");
            r.Db().ExecuteRaw(
                "insert into NumberList (ListID, Number, Processed) values (1, "
                "'79160000000', 0)");
        }
    };
    r.Start();
    const auto phone = r.link.modem.PhoneView();
    ASSERT_EQ(phone.size(), 2u);
    EXPECT_EQ(phone[1].text, "b");
}

TEST(MailingRunRules, R7_ReportTimesMoveIntoTheCurrentZoneWithSummerTime) {
    vmodem::Options o;
    o.reportZone = 0;
    RunRig r(o);
    r.link.clock.SetZone(16);  // UTC+4, as summer time would give
    r.SaveNumbers(1, "text");
    r.Start();
    EXPECT_EQ(r.run.LocalZone, 16);
    const auto rs = r.Db().QueryRaw("select SendTime, ReceiveTimeSC from NumberLog");
    const double sent = sql::TextToDateTime(rs.At(0, 0).Text()).value_or(0);
    const double sc = sql::TextToDateTime(rs.At(0, 1).Text()).value_or(0);
    EXPECT_NEAR((sc - sent) * 86400, 0, 2);  // stamped in UTC, stored in local time
    EXPECT_EQ(gateway::TSendJournal(r.data.Query3).LocalZone, 16);
}

TEST(MailingRunRules, R9_AnAttemptThatTimedOutIsCancelledWithEscape) {
    RunRig r;
    // The prompt comes after the 30 s time-out; the modem is waiting for a PDU meanwhile.
    r.link.modem.AddRule({"AT+CMGS", vmodem::Rule::Kind::Late, 0, 40000, 1});
    r.SaveNumbers(1, "text");
    r.Start();
    EXPECT_NE(r.link.modem.received().find('\x1B', 1), std::string::npos);  // not the opening's
    EXPECT_EQ(r.CommandCount("AT+CMGS"), 2);
    EXPECT_TRUE(r.link.modem.rejected().empty());
    ASSERT_EQ(r.Journal().size(), 1u);
    EXPECT_TRUE(r.Journal()[0].ok);

    // A stop while the prompt is awaited leaves it open just the same.
    RunRig stopped;
    stopped.link.modem.AddRule({"AT+CMGS", vmodem::Rule::Kind::Late, 0, 5000, 1});
    stopped.SaveNumbers(1, "text");
    StopWhen(stopped, [&] { return stopped.CommandCount("AT+CMGS") == 1; });
    stopped.Start();
    EXPECT_NE(stopped.link.modem.received().find('\x1B', 1), std::string::npos);
    EXPECT_FALSE(stopped.Journal()[0].ok);
    EXPECT_EQ(stopped.Processed(), std::vector<bool>{false});
}

// The kinds of modem users have: one that answers in order, one that answers other commands while
// the network holds a message, and one that drops an earlier message's result when it is given
// the next message.
const struct {
    const char* name;
    bool apart, drops;
} kModemKinds[] = {{"in order", false, false},
                   {"answering meanwhile", true, false},
                   {"dropping an earlier result", true, true}};

// L6, R16: no PDU goes out while an earlier one's answer may still come, over the kinds of modem.
TEST(MailingRunRules, R16_OnePduInFlightOverEveryKindOfModem) {
    using K = vmodem::Rule::Kind;
    const struct {
        const char* name;
        int numbers;
        std::string text;
        std::vector<std::pair<int, K>> silentOrLate;  // the nth message given: Silence, Late...
        uint32_t lateMs;
        int cmgs;           // "AT+CMGS=" commands
        bool stop = false;  // Stop while the answer is awaited; the list is continued after
    } paths[] = {
        {"a retry's first attempt", 2, "text", {{1, K::Late}}, 35000, 2},
        {"the last attempt of a number followed by others",
         2,
         "text",
         {{1, K::Silence}, {2, K::Silence}, {3, K::Late}},
         40000,
         4},
        {"the last message of the run", 4, "text", {{4, K::Late}}, 35000, 4},
        {"a middle part", 1, std::string(400, 'x'), {{2, K::Late}}, 35000, 3},
        {"a refusal", 1, "text", {{1, K::CmsError}}, 35000, 2},
        {"Stop while the answer is awaited", 2, "text", {{1, K::Late}}, 35000, 1, true},
    };
    const std::string awaiting = "Этап: ожидание ответа модема"_cp;
    for (const auto& modem : kModemKinds)
        for (const auto& path : paths)
            for (const bool reports : {true, false}) {
                SCOPED_TRACE(std::string(modem.name) + ", " + path.name +
                             (reports ? ", with reports" : ", without"));
                vmodem::Options options;
                options.dropEarlierResult = modem.drops;
                RunRig r(options);
                r.settings.ReportRequire = reports;
                for (const auto& [n, kind] : path.silentOrLate)
                    r.link.modem.AddRule(
                        {"PDU", kind, 500, path.lateMs, -1, "", 0, n, modem.apart});
                r.SaveNumbers(path.numbers, path.text);
                bool toldAwaiting = false;
                r.pump = [&] {
                    if (r.view.stage != awaiting) return;
                    toldAwaiting = true;
                    if (path.stop && !r.link.link.Stopped) r.run.btnStopClick();
                };
                r.Start();
                r.pump = nullptr;
                EXPECT_TRUE(toldAwaiting);
                EXPECT_EQ(r.CommandCount("AT+CMGS"), path.cmgs);
                EXPECT_TRUE(r.view.boxes.empty());
                if (path.stop) {
                    EXPECT_EQ(r.Processed(), (std::vector<bool>{true, false}));
                    r.Start();  // the list continued
                }
                // Each message reached the phone once and has one row, with its own reference.
                const auto& accepted = r.link.modem.accepted();
                EXPECT_EQ(r.link.modem.PhoneView().size(), static_cast<std::size_t>(path.numbers));
                std::vector<RunRig::Row> rows;
                for (const auto& row : r.Journal())
                    if (row.ok) rows.push_back(row);
                ASSERT_EQ(rows.size(), accepted.size());
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    EXPECT_EQ(rows[i].mr, accepted[i].mr);
                    EXPECT_EQ(rows[i].status, reports ? 0 : -1);  // its report found it
                }
                EXPECT_EQ(r.Processed(),
                          std::vector<bool>(static_cast<std::size_t>(path.numbers), true));
            }
}

// The PDUs the modem has been given so far.
int Pdus(RunRig& r) {
    return static_cast<int>(r.link.modem.accepted().size() + r.link.modem.rejected().size());
}

// The modem's nth PDU (from 1) is answered `lateMs` after it (never for 0), the two before it,
// where there are two, never; other commands are answered meanwhile.
void OweAnAnswer(RunRig& r, int nth, uint32_t lateMs, const std::string& until = "") {
    using K = vmodem::Rule::Kind;
    for (int n = std::max(1, nth - 2); n < nth; ++n)
        r.link.modem.AddRule({"PDU", K::Silence, 0, 0, -1, "", 0, n});
    r.link.modem.AddRule(
        {"PDU", lateMs > 0 ? K::Late : K::Silence, 0, lateMs, -1, "", 0, nth, true, until});
}

// The accepted rows of number `numID` (from 1); whether a row has a reference the modem gave to
// a message for its number; the SMS each phone got.
std::vector<RunRig::Row> AcceptedRows(RunRig& r, int numID) {
    std::vector<RunRig::Row> out;
    for (const auto& row : r.Journal())
        if (row.ok && row.numID == numID) out.push_back(row);
    return out;
}
bool OwnReference(RunRig& r, const RunRig::Row& row) {
    const auto& accepted = r.link.modem.accepted();
    return std::any_of(accepted.begin(), accepted.end(), [&](const vmodem::Accepted& a) {
        return a.mr == row.mr && a.submit.number == row.number;
    });
}
std::vector<int> Phones(RunRig& r, int numbers) {
    std::vector<int> phones(static_cast<std::size_t>(numbers));
    for (const auto& m : r.link.modem.PhoneView())
        ++phones[static_cast<std::size_t>(std::stoll(m.number) - 79161000000)];
    return phones;
}

// R16, L6: an answer that comes past the bound goes to the message that awaits it, wherever the
// run is when it is read, over the kinds of modem users have, and a refusal as well as an
// acceptance. The late answer waits until the modem is given `until` (an ESC, a command or the
// next PDU; "" for 125 s after its PDU); the number's earlier attempts go unanswered.
TEST(MailingRunRules, R16_AnAnswerPastTheBoundGoesToTheMessageThatAwaitsItWhereverItIsRead) {
    using K = vmodem::Rule::Kind;
    const struct {
        const char* name;
        int numbers;
        int late;    // the late PDU, counted from 1 among all
        int silent;  // the unanswered attempts just before it
        const char* until;
        int untilSkip;
        uint32_t after;                          // ms after `until`
        std::vector<int> phones, phonesRefused;  // SMS each phone gets
        // When timing cannot tell, only that nothing is lost is checked (a modem that drops
        // the earlier result never sends it): 1 when the refusal comes after the newer
        // message's answer, 2 always.
        int unsure = 0;
    } places[] = {
        {"the listen after ESC", 2, 1, 0, "ESC", 0, 0, {1, 1}, {1, 1}},
        {"the retry's prompt", 2, 1, 0, "AT+CMGS", 0, 0, {1, 1}, {1, 1}},
        {"the next number's signal check", 2, 3, 2, "AT+CSQ", 0, 0, {1, 1}, {0, 1}},
        {"the IMEI re-read",
         10,
         11,
         2,
         "AT+CGSN",
         0,
         0,
         std::vector<int>(10, 1),
         {1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
        {"the end-of-list wait", 2, 4, 2, "", 0, 0, {1, 1}, {1, 0}},
        {"the retry's wait", 2, 1, 0, "PDU", 0, 0, {2, 1}, {1, 1}},
        {"the next number's wait", 2, 3, 2, "PDU", 0, 0, {1, 1}, {0, 1}},
        {"the next number's wait, answered after it and its report",
         2,
         3,
         2,
         "PDU",
         0,
         3000,
         {1, 1},
         {0, 1},
         1},
        {"past two bounds, in a later PDU's wait", 2, 1, 0, "PDU", 1, 0, {2, 1}, {1, 1}, 2},
    };
    for (const auto& modem : kModemKinds)
        for (const auto& place : places)
            for (const bool refused : {false, true})
                for (const bool othersLate : {false, true})
                    for (const bool reports : {true, false}) {
                        if (!*place.until && !reports) continue;  // no wait at the end
                        SCOPED_TRACE(std::string(modem.name) + ", " + place.name +
                                     (refused ? ", refused" : ", accepted") +
                                     (othersLate ? ", others 6 s late" : "") +
                                     (reports ? ", with reports" : ", without"));
                        const bool unsure =
                            !modem.drops &&
                            (place.unsure == 2 || (place.unsure == 1 && refused && !othersLate));
                        vmodem::Options options;
                        options.dropEarlierResult = modem.drops;
                        RunRig r(options);
                        r.settings.ReportRequire = reports;
                        for (int n = place.late - place.silent; n < place.late; ++n)
                            r.link.modem.AddRule({"PDU", K::Silence, 0, 0, -1, "", 0, n});
                        r.link.modem.AddRule({"PDU", refused ? K::CmsError : K::Late, 500,
                                              *place.until ? place.after : 125000u, -1, "", 0,
                                              place.late, modem.apart, place.until,
                                              place.untilSkip});
                        if (othersLate)
                            r.link.modem.AddRule(
                                {"PDU", K::Late, 0, 6000, -1, "", 0, 0, modem.apart});
                        r.SaveNumbers(place.numbers, "text");
                        // An earlier run's rows still waiting for their reports, with the
                        // references this run's messages get: no report of this run may land
                        // on one of them.
                        for (int n = 0; n < place.numbers; ++n)
                            for (int mr = 0; mr < 16; ++mr)
                                r.Db().ExecuteRaw(
                                    "insert into NumberLog (Number, TextSMS, MR, SendTime, "
                                    "SendResultOK, NumID, IMEI) values (?1, 'text', ?2, "
                                    "'2025-01-16 10:00:00.000', 1, ?3, '356938035643809')",
                                    {sql::Value(std::to_string(79161000000 + n)), sql::Value(mr),
                                     sql::Value(n + 1)});
                        const int earlier = place.numbers * 16;
                        r.Start();

                        // Nothing lost: every reference read is on one accepted row.
                        const std::string traffic = r.link.Traffic();
                        std::multiset<int> read, journaled;
                        for (auto at = traffic.find("+CMGS: "); at != std::string::npos;
                             at = traffic.find("+CMGS: ", at + 1))
                            read.insert(std::stoi(traffic.substr(at + 7)));
                        auto rows = r.Journal();
                        const std::vector<RunRig::Row> earlierRows(rows.begin(),
                                                                   rows.begin() + earlier);
                        rows.erase(rows.begin(), rows.begin() + earlier);
                        std::vector<bool> hasAccepted(static_cast<std::size_t>(place.numbers));
                        for (const auto& row : rows)
                            if (row.ok) {
                                journaled.insert(row.mr);
                                hasAccepted[static_cast<std::size_t>(row.numID - 1)] = true;
                            }
                        EXPECT_EQ(journaled, read);
                        EXPECT_EQ(r.Processed(), hasAccepted);
                        if (unsure) continue;
                        // A message whose answer never came (dropped) may have its report
                        // land on an earlier row: the run never knew of it.
                        if (read.size() == r.link.modem.accepted().size()) {
                            for (const auto& row : earlierRows)
                                EXPECT_FALSE(row.hasStatus)
                                    << "a report on an earlier run's row " << row.number;
                        }

                        EXPECT_EQ(Phones(r, place.numbers),
                                  refused ? place.phonesRefused : place.phones);
                        // Each row has its own message's reference and its report.
                        for (const auto& row : rows) {
                            if (!row.ok) continue;
                            EXPECT_TRUE(OwnReference(r, row)) << row.number << " MR " << row.mr;
                            EXPECT_EQ(row.status, reports ? 0 : -1) << row.number;
                        }
                        // No command's reply was cut short by the answer.
                        const bool imeiLost = refused && std::string(place.until) == "AT+CGSN";
                        EXPECT_EQ(r.view.boxes.size(), imeiLost ? 1u : 0u);
                        for (const int level : r.view.levels)
                            EXPECT_EQ(level, 3);
                    }
}

// R16: an exception that leaves the send with the part in flight has the answer the port's close
// reads filed to that part, or leaves the part unfiled; never to another.
TEST(MailingRunRules, R16_AnExceptionWithAPartInFlightFilesItsAnswerToThatPart) {
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "the answer come" : "no answer yet");
        RunRig r;
        r.settings.ReportRequire = false;
        r.link.modem.AddRule({"PDU", vmodem::Rule::Kind::Late, 0, 35000, -1, "", 0, 2, true});
        r.SaveNumbers(2, "text");
        bool thrown = false;
        r.pump = [&] {
            if (thrown || r.view.stage != "Этап: ожидание ответа модема"_cp) return;
            if (answered && Ms(r) < r.link.modem.accepted().back().atMs) return;
            thrown = true;
            throw std::runtime_error("the journal cannot be read");
        };
        EXPECT_THROW(r.Start(), std::runtime_error);
        r.pump = nullptr;
        std::vector<int> mrs;
        for (const auto& row : r.Journal())
            if (row.ok) mrs.push_back(row.mr);
        const auto& accepted = r.link.modem.accepted();
        std::vector<int> expected = {accepted[0].mr, accepted[1].mr};
        if (!answered) expected.pop_back();
        EXPECT_EQ(mrs, expected);
        EXPECT_EQ(r.Processed(), (std::vector<bool>{true, answered}));
        EXPECT_EQ(
            r.link.Count("No answer to the message in flight was read: it counts as not sent"),
            answered ? 0 : 1);
        EXPECT_FALSE(r.Active(r.run.ListID));
        EXPECT_TRUE(r.view.start);
    }
}

// The journal's send time of row `id`.
os::TDateTime SendTime(RunRig& r, int id) {
    const auto rs = r.Db().QueryRaw("select SendTime from NumberLog where ID=?1", {sql::Value(id)});
    const auto time = sql::TextToDateTime(rs.At(0, 0).Text());
    return time ? *time : 0;
}

// R16: however a run ends, but for a lost port, it listens on until the answer it is owed comes
// or four minutes after the last PDU that could bring it have passed, reports asked for or not,
// whatever the report wait is set to and Stop says; the answer is filed to its own message, with
// the time it came, and counted in the run's summary; the stage then names no time that is past;
// and the list continued afterwards sends that number nothing more.
TEST(MailingRunRules, R16_ARunEndsOnlyWhenNoAnswerItIsOwedCanStillCome) {
    enum End { WholeList, StopInWait, StopBetween, RefusedWrite, NoRoom, LostIMEI };
    const struct {
        const char* name;
        End end;
        int numbers;
        int late;        // the owed PDU, counted from 1 among all
        int lateNumber;  // its number, from 1
    } ends[] = {
        {"the whole list", WholeList, 2, 4, 2},
        {"Стоп in its PDU's wait", StopInWait, 2, 1, 1},
        {"Стоп between numbers", StopBetween, 2, 3, 1},
        {"a refused write", RefusedWrite, 2, 3, 1},
        {"no room for the next number", NoRoom, 2, 3, 1},
        {"the IMEI lost at the tenth number", LostIMEI, 10, 11, 9},
    };
    const std::string awaiting = "Этап: ожидание ответа модема"_cp;
    const std::string awaitingUntil = awaiting + " до "_cp;
    const std::string reportStage = "Этап: ожидание отчетов о доставке"_cp;
    for (const auto& e : ends)
        for (const bool reports : {true, false})
            for (const int waitMins : {1, 5})
                for (const uint32_t lateMs : {150000u, 200000u, 0u}) {
                    SCOPED_TRACE(std::string(e.name) + (reports ? ", with reports" : ", without") +
                                 ", waiting " + std::to_string(waitMins) + " min, answered " +
                                 (lateMs ? std::to_string(lateMs / 1000) + " s late" : "never"));
                    RunRig r;
                    r.settings.ReportRequire = reports;
                    r.settings.ReportWaitForMins = waitMins;
                    OweAnAnswer(r, e.late, lateMs);
                    if (e.end == LostIMEI)
                        r.link.modem.AddRule(
                            {"AT+CGSN", vmodem::Rule::Kind::Error, 0, 0, 1, "", 1});
                    r.SaveNumbers(e.numbers, "text");
                    uint64_t pduAt = 0;
                    os::TDateTime pduTime = 0;
                    std::string until;  // the stage that names the end of the wait
                    bool acted = false, reportWaitShown = false;
                    r.pump = [&] {
                        const int n = Pdus(r);
                        if (pduAt == 0 && n == e.late) {
                            pduAt = Ms(r);
                            pduTime = os::Now();
                        }
                        if (until.empty() && r.view.stage.rfind(awaitingUntil, 0) == 0)
                            until = r.view.stage.substr(awaitingUntil.size());
                        reportWaitShown = reportWaitShown || r.view.stage == reportStage;
                        if (acted) return;
                        if (e.end == StopInWait || e.end == RefusedWrite)
                            acted = n == e.late && r.view.stage == awaiting;
                        else if (e.end == StopBetween || e.end == NoRoom)
                            acted = r.view.processed == "1 (50%)";
                        if (!acted) return;
                        if (e.end == RefusedWrite || e.end == NoRoom)
                            gateway_test::LimitGrowth(r.Db(), e.end == RefusedWrite);
                        else
                            r.run.btnStopClick();
                    };
                    r.Start();
                    r.pump = nullptr;
                    EXPECT_EQ(acted, e.end != WholeList && e.end != LostIMEI);
                    EXPECT_EQ(r.view.boxes.size(),
                              e.end >= RefusedWrite ? 1u : 0u);  // a stop is no error
                    EXPECT_LE(Ms(r), pduAt + gateway::kOwedAnswerMs + 2000);
                    // The silent attempts before the late one are never answered.
                    EXPECT_EQ(r.link.Count("An answer owed to a message did not come within four "
                                           "minutes of the last PDU that could bring it"),
                              lateMs > 0 && e.late == 1 ? 0 : 1);
                    // An early end leaves the gauge on what was processed, not on the seconds
                    // waited, and its summary counts what the wait filed; the whole list fills the
                    // gauge.
                    if (e.end == WholeList) {
                        EXPECT_EQ(r.view.progress, r.view.max);
                        EXPECT_EQ(r.link.Count("- Все СМС разосланы -"_cp), 1);
                    } else {
                        EXPECT_EQ(r.view.progress, e.lateNumber);
                        EXPECT_EQ(r.view.max, e.numbers);
                        EXPECT_EQ(
                            r.link.Count(vcl::Format(
                                "- Рассылка остановлена: обработано %d из %d, отправлено %d -"_cp,
                                e.lateNumber, e.numbers, e.lateNumber - (lateMs > 0 ? 0 : 1))),
                            1);
                    }
                    // The stage named when the wait for the answer ends, and not once it is over.
                    const auto named = sql::DisplayTextToDateTime(
                        vcl::FormatDateTime("dd.mm.yyyy ", pduTime) + until);
                    ASSERT_TRUE(named) << until;
                    EXPECT_NEAR((*named - pduTime) * 86400.0, gateway::kOwedAnswerMs / 1000.0, 1.5);
                    EXPECT_EQ(r.view.stage,
                              reportWaitShown ? reportStage : "Этап: рассылка СМС"_cp);
                    if (e.end == RefusedWrite || e.end == NoRoom) {
                        EXPECT_EQ(r.run.Kept().Empty(), e.end == NoRoom);
                        r.Db().ExecuteRaw("PRAGMA max_page_count=1073741823");
                        r.Db().ExecuteRaw("delete from NumberLog where NumID=-1");
                        EXPECT_TRUE(r.run.Kept().Retry());
                    }
                    // The given-up part's failure row became the accepted row, stamped when the
                    // modem answered.
                    const auto rows = AcceptedRows(r, e.lateNumber);
                    ASSERT_EQ(rows.size(), lateMs > 0 ? 1u : 0u);
                    if (lateMs > 0) {
                        EXPECT_TRUE(OwnReference(r, rows[0]));
                        EXPECT_NEAR(
                            (SendTime(r, rows[0].id) - r.link.modem.accepted().back().localTime) *
                                86400.0,
                            0.0, 1.0);
                    }
                    EXPECT_EQ(r.Processed()[static_cast<std::size_t>(e.lateNumber - 1)],
                              lateMs > 0);

                    // Continued (or, when all went, not restarted): one SMS to every number.
                    const auto processed = r.Processed();
                    if (std::all_of(processed.begin(), processed.end(), [](bool p) { return p; }))
                        r.view.answers.push_back(gateway::kIdNo);
                    r.Start();
                    EXPECT_EQ(Phones(r, e.numbers), std::vector<int>(e.numbers, 1));
                    EXPECT_EQ(r.Processed(), std::vector<bool>(e.numbers, true));
                }
}

// R16: a network that answers every message late, past the bound, over a modem that answers other
// commands meanwhile. Each PDU's wait takes the answer of the PDU before it, so the answer still to
// come is always the latest PDU's, and the run awaits it however long the stretch is: the run ends
// after the modem's last answer, every SMS the modem took is on an accepted row (their references
// shifted by one along the stretch), and a number is marked exactly when the modem took a message
// for it. A run started at once afterwards, on another list or on this one stopped and continued,
// reads no answer of the earlier run: the message the network refuses marks nothing.
TEST(MailingRunRules, R16_AStretchOfLateAnswersIsAwaitedToItsLastAnswer) {
    using K = vmodem::Rule::Kind;
    const struct {
        const char* name;
        int numbers;
        uint32_t lateMs;
        int stopAfter;  // numbers processed when Стоп is pressed; 0 for none
        bool sameList;  // continued afterwards, else another list of one number is run
    } runs[] = {
        {"one number, 150 s", 1, 150000, 0, false},
        {"two numbers, 150 s", 2, 150000, 0, false},
        {"three numbers, 200 s", 3, 200000, 0, false},
        {"four numbers, 170 s", 4, 170000, 0, false},
        {"two numbers, 150 s, stopped after number 1", 2, 150000, 1, true},
        {"three numbers, 150 s, stopped after number 2", 3, 150000, 2, true},
    };
    for (const auto& run : runs)
        for (const bool reports : {true, false}) {
            SCOPED_TRACE(std::string(run.name) + (reports ? ", with reports" : ", without"));
            RunRig r;
            r.settings.ReportRequire = reports;
            r.link.modem.AddRule({"PDU", K::Late, 0, run.lateMs, -1, "", 0, 0, true});
            r.SaveNumbers(run.numbers, "text");
            const std::string stopAt = CountWithShare(run.stopAfter, run.numbers);
            r.pump = [&] {
                if (run.stopAfter > 0 && r.view.processed == stopAt && !r.link.link.Stopped)
                    r.run.btnStopClick();
            };
            r.Start();
            r.pump = nullptr;
            const auto& accepted = r.link.modem.accepted();
            ASSERT_FALSE(accepted.empty());
            EXPECT_GE(Ms(r), accepted.back().atMs);
            std::multiset<int> taken, journaled;
            std::vector<bool> tookFor(static_cast<std::size_t>(run.numbers));
            for (const auto& a : accepted) {
                taken.insert(a.mr);
                tookFor[static_cast<std::size_t>(std::stoll(a.submit.number) - 79161000000)] = true;
            }
            for (const auto& row : r.Journal())
                if (row.ok) journaled.insert(row.mr);
            EXPECT_EQ(journaled, taken);
            EXPECT_EQ(r.Processed(), tookFor);

            // At once, the network refusing every message from now on, 40 s late.
            r.link.modem.options().rules = {{"PDU", K::CmsError, 500, 40000, -1, "", 0, 0, true}};
            const int refusedID = run.sameList ? run.numbers : run.numbers + 1;
            if (!run.sameList) r.SaveList("Другой"_cp, "text", {{"+79162000000"}});
            r.Start();
            EXPECT_TRUE(AcceptedRows(r, refusedID).empty());
            EXPECT_FALSE(r.Processed()[static_cast<std::size_t>(refusedID - 1)]);
        }
}

// R16, R3: an acceptance the end wait files, reports asked for, has the report wait counted from
// it, shown by the stage and the gauge (which counts the wait the stage names): its report is read
// and counted. The third attempt answered
// 200 s late after two silent ones (the given-up part's row turns accepted), or every message
// 190 s late (the retry's own answer comes in the end wait, a second accepted row).
TEST(MailingRunRules, R16_AnAcceptanceFiledInTheEndWaitHasItsReportRead) {
    using K = vmodem::Rule::Kind;
    for (const bool everyMessage : {false, true}) {
        SCOPED_TRACE(everyMessage ? "every message 190 s late" : "the third attempt 200 s late");
        RunRig r;
        r.settings.ReportWaitForMins = 1;
        if (everyMessage)
            r.link.modem.AddRule({"PDU", K::Late, 0, 190000, -1, "", 0, 0, true});
        else
            OweAnAnswer(r, 3, 200000);
        r.SaveNumbers(1, "text");
        // The gauge counts the wait the stage names, from when it names it.
        const std::string until = "Этап: ожидание ответа модема до "_cp;
        std::string stage;
        bool reportWaitShown = false;
        r.pump = [&] {
            if (r.view.stage == stage) return;
            stage = r.view.stage;
            if (stage.rfind(until, 0) == 0) {
                const auto named = sql::DisplayTextToDateTime(
                    vcl::FormatDateTime("dd.mm.yyyy ", os::Now()) + stage.substr(until.size()));
                ASSERT_TRUE(named) << stage;
                EXPECT_NEAR((*named - os::Now()) * 86400.0, r.view.max, 2.0) << stage;
                EXPECT_LE(r.view.progress, 1);
            }
            const auto& accepted = r.link.modem.accepted();
            if (accepted.empty() || Ms(r) < accepted.back().atMs) return;
            reportWaitShown = reportWaitShown || (stage == "Этап: ожидание отчетов о доставке"_cp &&
                                                  r.view.max == 60 && r.view.progress <= 1);
        };
        r.Start();
        r.pump = nullptr;
        EXPECT_TRUE(reportWaitShown);
        const auto rows = AcceptedRows(r, 1);
        ASSERT_EQ(rows.size(), r.link.modem.accepted().size());
        for (const auto& row : rows)
            EXPECT_EQ(row.status, 0) << "MR " << row.mr;
        EXPECT_EQ(r.view.report, "1 (100%)");
        EXPECT_EQ(r.link.Count("A late acceptance: its report is awaited from now on"), 1);
    }
}

// R17: a late answer whose filing the database refuses (read-only now), read wherever the run is:
// no "AT+CMGS=" and no PDU goes out after it, and once the database takes writes again the list
// continued gives every number one SMS and one accepted row.
TEST(MailingRunRules, R17_AfterARefusedWriteNoMessageGoesOutWhereverTheRefusalWasRead) {
    const struct {
        const char* name;
        int numbers;
        int late;  // the late PDU, counted from 1 among all
        const char* until;
        int refuseAfter;  // writes are refused once that many numbers are processed; 0: from
                          // the late PDU's wait on
        bool slowPrompt = false;  // "> " comes 2 s after its command, the answer before it
    } places[] = {
        {"the listen after ESC", 2, 1, "ESC", 0},
        {"the next number's signal check", 2, 3, "AT+CSQ", 1},
        {"the IMEI re-read", 10, 11, "AT+CGSN", 9},
        {"the next number's prompt", 2, 3, "AT+CMGS", 1, true},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        RunRig r;
        r.settings.ReportRequire = false;
        OweAnAnswer(r, place.late, 1, place.until);
        if (place.slowPrompt) r.link.modem.AddRule({"AT+CMGS", vmodem::Rule::Kind::Late, 0, 2000});
        r.SaveNumbers(place.numbers, "text");
        bool readOnly = false, refused = false;
        int cmgsAtRefusal = 0, pdusAtRefusal = 0;
        r.pump = [&] {
            const int n = Pdus(r);
            if (!readOnly &&
                (place.refuseAfter > 0
                     ? r.view.processed == CountWithShare(place.refuseAfter, place.numbers)
                     : n == place.late && r.view.stage == "Этап: ожидание ответа модема"_cp)) {
                readOnly = true;
                r.Db().ExecuteRaw("PRAGMA query_only=1");
            }
            if (!refused && !r.run.Kept().Empty()) {
                refused = true;
                cmgsAtRefusal = r.CommandCount("AT+CMGS");
                pdusAtRefusal = n;
            }
        };
        r.Start();
        r.pump = nullptr;
        ASSERT_TRUE(refused);
        EXPECT_EQ(r.CommandCount("AT+CMGS"), cmgsAtRefusal);
        EXPECT_EQ(Pdus(r), pdusAtRefusal);
        EXPECT_EQ(pdusAtRefusal, place.late);

        r.Db().ExecuteRaw("PRAGMA query_only=0");
        r.Start();  // the kept writes are stored first, then the list is continued
        EXPECT_EQ(Phones(r, place.numbers), std::vector<int>(place.numbers, 1));
        EXPECT_EQ(r.Processed(), std::vector<bool>(place.numbers, true));
        for (int n = 1; n <= place.numbers; ++n) {
            const auto rows = AcceptedRows(r, n);
            ASSERT_EQ(rows.size(), 1u) << n;
            EXPECT_TRUE(OwnReference(r, rows[0])) << n;
        }
    }
}

// R16: a pair wait files its answers only once it is settled, but a row says when its answer was
// read; and a report read meanwhile for that row is stored however the wait ends.
TEST(MailingRunRules, R16_APairWaitsRowKeepsItsAnswersTimeAndItsHeldReportHoweverTheWaitEnds) {
    enum End { Bound, Exception, PortLost };
    for (const End end : {Bound, Exception, PortLost}) {
        SCOPED_TRACE(end == Bound       ? "at its bound"
                     : end == Exception ? "by an exception"
                                        : "by a lost port");
        RunRig r;
        // The first attempt is never answered; the retry waits for two answers and gets one.
        r.link.modem.AddRule({"PDU", vmodem::Rule::Kind::Silence, 0, 0, -1, "", 0, 1});
        r.SaveNumbers(1, "text");
        bool ended = false;
        r.pump = [&] {
            const auto& accepted = r.link.modem.accepted();
            if (ended || end == Bound || accepted.empty() || r.link.modem.reportsSent().empty() ||
                Ms(r) < accepted[0].atMs + 10000)
                return;
            ended = true;
            if (end == PortLost) {
                r.link.port.FailReads(-1, EIO);
            } else {
                throw std::runtime_error("the window could not be painted");
            }
        };
        if (end == Exception)
            EXPECT_THROW(r.Start(), std::runtime_error);
        else
            r.Start();
        EXPECT_EQ(ended, end != Bound);
        const auto rs = r.Db().QueryRaw("select SendTime, StatusSC from NumberLog");
        ASSERT_EQ(rs.RowCount(), 1u);
        const auto sent = sql::TextToDateTime(rs.At(0, 0).Text());
        ASSERT_TRUE(sent);
        EXPECT_NEAR((*sent - r.link.modem.accepted()[0].localTime) * 86400.0, 0.0, 1.0);
        EXPECT_EQ(rs.At(0, 1).IsNull() ? -1 : rs.At(0, 1).Integer(), 0);
    }
}

TEST(MailingRunRules, R17_AFullDatabaseStopsTheRunAndNoAcceptedMessageIsSentAgain) {
    const char* const paths[] = {"full before the send", "full between the acceptance and the row",
                                 "full while the answer is awaited"};
    for (int path = 0; path < 3; ++path) {
        SCOPED_TRACE(paths[path]);
        const bool afterAcceptance = path > 0;
        RunRig r;
        // The third message is answered a second late, or past the time-out by a modem that
        // answers other commands meanwhile, so that the database fills before its answer.
        if (path > 0)
            r.link.modem.AddRule({"PDU", vmodem::Rule::Kind::Late, 0, path == 2 ? 35000u : 1000u,
                                  -1, "", 0, 3, path == 2});
        r.settings.SMSDelay = 1;
        r.SaveNumbers(4, "text");
        bool full = false;
        r.pump = [&] {
            const std::size_t accepted = r.link.modem.accepted().size();
            if (full || accepted != 3) return;
            // Either as the modem answers the third message, or in the pause after its row.
            if (afterAcceptance || r.Journal().size() == 3) {
                full = true;
                gateway_test::LimitGrowth(r.Db(), afterAcceptance);
            }
        };
        r.Start();
        EXPECT_EQ(r.link.modem.accepted().size(), 3u);  // nothing more after the refusal
        if (afterAcceptance) {
            EXPECT_EQ(r.link.modem.received().back(), '\x1A');
        }
        ASSERT_EQ(r.view.boxes.size(), 1u);
        EXPECT_TRUE(r.view.beeps.empty());
        // Kept rows of accepted messages keep the list from another copy.
        EXPECT_EQ(r.Active(r.run.ListID), afterAcceptance);
        const std::string third = "79161000002";
        if (afterAcceptance) {
            EXPECT_NE(r.view.boxes[0].text.find("database or disk is full"), std::string::npos);
            EXPECT_NE(r.view.boxes[0].text.find(third), std::string::npos);
            EXPECT_EQ(r.Processed(), (std::vector<bool>{true, true, false, false}));
            EXPECT_TRUE(!r.run.Kept().Empty());
            // Still full: the next run is refused before it claims the list.
            r.Start();
            ASSERT_EQ(r.view.boxes.size(), 2u);
            EXPECT_NE(r.view.boxes[1].text.find("Рассылка не начата."_cp), std::string::npos);
            EXPECT_EQ(r.link.modem.accepted().size(), 3u);
            r.Db().ExecuteRaw("delete from NumberLog where NumID=-1");
            EXPECT_TRUE(r.run.Kept().Retry());  // the window's retry
            EXPECT_FALSE(r.Active(r.run.ListID));
        } else {
            EXPECT_EQ(r.view.boxes[0].text,
                      vcl::Format("Недостаточно места для базы данных (папка \"%s\"): номер "
                                  "79161000003 не отправлен.\rРассылка остановлена."_cp,
                                  r.dir.path()));
        }
        r.Db().ExecuteRaw("PRAGMA max_page_count=1073741823");
        EXPECT_EQ(r.Processed(), (std::vector<bool>{true, true, true, false}));
        EXPECT_EQ(r.Journal().back().number, third);
        r.Start();  // the list is continued
        const auto phone = r.link.modem.PhoneView();
        ASSERT_EQ(phone.size(), 4u);
        EXPECT_EQ(phone[3].number, "79161000003");
        EXPECT_EQ(r.Processed(), std::vector<bool>(4, true));
    }
}

// The first of two messages accepted as the database fills: its row is kept, the run stops.
void KeepTheFirstRow(RunRig& r) {
    r.link.modem.AddRule({"PDU", vmodem::Rule::Kind::Late, 0, 1000, -1, "", 0, 1});
    r.SaveNumbers(2, "text");
    bool full = false;
    r.pump = [&] {
        if (!full && r.link.modem.accepted().size() == 1) {
            full = true;
            gateway_test::LimitGrowth(r.Db(), true);
        }
    };
    r.Start();
    r.pump = nullptr;
    ASSERT_TRUE(!r.run.Kept().Empty());
}

TEST(KeptWrites, K2_ARetryWaitingForTheDatabaseIsNotDoneAgainNorARunStartedInItsWait) {
    RunRig r;
    KeepTheFirstRow(r);
    r.Db().ExecuteRaw("delete from NumberLog where NumID=-1");  // room again
    // Another copy's long save holds the write lock as the window's timer retries; while the
    // retry waits, the timer fires again and the operator clicks Start.
    sql::Database other(r.Db().File());
    auto save = std::make_unique<sql::Transaction>(other);
    other.ExecuteRaw("update List set Name=Name");
    int turns = 0;
    r.pump = [&] {
        if (++turns == 1) {
            EXPECT_FALSE(r.run.Kept().Retry());
            r.run.btnStartClick();
        } else if (turns == 3) {
            save->Commit();
        }
    };
    EXPECT_TRUE(r.run.Kept().Retry());
    r.pump = nullptr;
    EXPECT_GE(turns, 3);
    EXPECT_EQ(r.link.modem.accepted().size(), 1u);  // no run inside the wait
    const auto rows = r.Journal();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].ok);
    EXPECT_EQ(r.Processed(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(r.Active(r.run.ListID));  // given back behind the row
    EXPECT_EQ(r.view.boxes.size(), 1u);    // the run's own
}

TEST(KeptWrites, K4_ARefusalThatLastsIsLoggedOnceAndStillRefusesARun) {
    RunRig r;
    r.link.modem.AddRule({"PDU", vmodem::Rule::Kind::Late, 0, 1000, -1, "", 0, 1});
    r.SaveNumbers(1, "text");
    bool damaged = false;
    r.pump = [&] {
        if (!damaged && r.link.modem.accepted().size() == 1) {
            damaged = true;
            r.Db().ExecuteRaw("alter table NumberLog rename to Damaged");
        }
    };
    r.Start();
    r.pump = nullptr;
    const auto told = [&] {
        int n = 0;
        for (const std::string& line : r.link.Lines())
            n += line.find("no such table: numberlog") != std::string::npos;
        return n;
    };
    const int once = told();
    EXPECT_GT(once, 0);
    for (int retry = 0; retry < 3; ++retry)
        EXPECT_FALSE(r.run.Kept().Retry());
    r.Start();
    EXPECT_EQ(told(), once);
    EXPECT_EQ(r.link.modem.accepted().size(), 1u);
    ASSERT_EQ(r.view.boxes.size(), 2u);
    EXPECT_NE(r.view.boxes[1].text.find("Рассылка не начата."_cp), std::string::npos);
    r.Db().ExecuteRaw("alter table Damaged rename to NumberLog");
    EXPECT_TRUE(r.run.Kept().Retry());
    EXPECT_EQ(r.Processed(), std::vector<bool>{true});
}

// Stop while the modem holds the message: Start stays disabled while its answer is awaited; a box
// held open past the wait's end leaves the answer behind reports the modem queued meanwhile, and
// it is still read and filed (L1, L7).
TEST(MailingRunStop, R16_StartWaitsForTheEndAndAnAnswerHeldUpPastTheBoundIsStillRead) {
    RunRig r;
    r.link.modem.AddRule({"PDU", vmodem::Rule::Kind::Late, 0, 100000, 1});
    r.SaveNumbers(1, "text");
    std::string reports;
    for (int i = 0; i < 6; ++i)
        reports += "\r\n+CDS: 25\r\n" + std::string(50, '0') + "\r\n";
    bool queued = false, held = false, startDuringListen = false;
    r.pump = [&] {
        // Queued before the message, due just before its answer.
        if (!queued && r.CommandCount("AT+CMGS") == 1) {
            queued = true;
            r.link.modem.Inject(reports, Ms(r) + 99000);
        }
        const auto& accepted = r.link.modem.accepted();
        if (accepted.size() == 1 && r.view.stop) r.run.btnStopClick();
        if (r.view.stage != "Этап: ожидание ответа модема"_cp) return;
        startDuringListen |= r.view.start;
        if (!held && Ms(r) > accepted[0].atMs - 40000) {
            held = true;
            r.link.clock.Advance(65000);  // a box the operator leaves open
        }
    };
    r.Start();
    EXPECT_TRUE(held);
    EXPECT_FALSE(startDuringListen);
    EXPECT_TRUE(r.view.start);
    const auto rows = r.Journal();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].ok);
    EXPECT_EQ(rows[0].mr, r.link.modem.accepted()[0].mr);
    EXPECT_EQ(r.Processed(), std::vector<bool>{true});
}

// After Stop, unanswered, the PDU's wait ends two minutes after the PDU even when it was held up,
// and the run, still listening for the answer, four minutes after it (R16); a port whose reads
// fail is read at the pace of its time-out, not in a busy loop.
TEST(MailingRunStop, L6_TheWaitEndsTwoMinutesAfterThePduTheRunFourAndFailedReadsArePaced) {
    for (const bool failingReads : {false, true}) {
        SCOPED_TRACE(failingReads ? "reads failing" : "a silent modem");
        RunRig r;
        r.link.modem.AddRule({"PDU", vmodem::Rule::Kind::Silence});
        r.SaveNumbers(1, "text");
        uint64_t pduAt = 0, givenUpAt = 0;
        int readsBefore = 0;
        const std::string timedOut = "Вышло время ожидания ответа (30 сек.)"_cp;
        r.pump = [&] {
            if (pduAt == 0 && r.link.modem.received().find('\x1A') != std::string::npos) {
                pduAt = Ms(r);
                r.run.btnStopClick();  // the reply to the message is still awaited
            }
            if (r.link.Count(timedOut) == 1 && readsBefore == 0) {
                readsBefore = r.link.port.reads();
                if (failingReads) r.link.port.FailReads(-1, EINVAL);
                r.link.clock.Advance(60000);  // held up at the time-out
            }
            if (givenUpAt == 0 && r.link.Count("No answer to the message came") == 1)
                givenUpAt = Ms(r);
        };
        r.Start();
        EXPECT_LE(givenUpAt, pduAt + gateway::kAnswerWaitMs + 2000);
        EXPECT_GE(Ms(r), pduAt + gateway::kOwedAnswerMs);
        EXPECT_LE(Ms(r), pduAt + gateway::kOwedAnswerMs + 2000);
        EXPECT_LT(r.link.port.reads() - readsBefore, 3000);
        EXPECT_EQ(r.Processed(), std::vector<bool>{false});
    }
}

TEST(MailingRunRules, R10_RowsAreWrittenBeforeThePauseDurablyAndBeforeTheProcessedFlag) {
    RunRig r;
    r.settings.SMSDelay = 60;
    r.SaveNumbers(2, kLong7Bit);
    int checks = 0, violations = 0, durable = 0;
    r.pump = [&] {
        if (++checks % 200) return;
        const std::size_t accepted = r.link.modem.accepted().size();
        const auto rows = r.Journal();
        // Twenty seconds into a pause the part it follows is journaled.
        if (accepted > 0 && Ms(r) > r.link.modem.accepted().back().atMs + 20000 &&
            rows.size() < accepted)
            ++violations;
        const auto p = r.Processed();
        for (std::size_t i = 0; i < p.size(); ++i) {
            int parts = 0;
            for (const auto& row : rows)
                parts += row.ok && row.numID == static_cast<int>(i) + 1;
            if (p[i] && parts != 2) ++violations;
        }
        durable += db::SynchronousMode(r.dir.path()) == 2;
    };
    r.Start();
    EXPECT_EQ(violations, 0);
    EXPECT_GT(durable, 0);
    EXPECT_EQ(db::SynchronousMode(r.dir.path()), 1);
    EXPECT_EQ(r.Journal().size(), 4u);
}

TEST(MailingRunRules, L1_AReplyHeldUpByAModalWindowIsReadNotTimedOut) {
    // A window held open 30 s inside a wait for a PDU's reply, with or without a stop before.
    for (const bool stop : {false, true}) {
        RunRig r;
        r.link.modem.AddRule({"PDU", vmodem::Rule::Kind::Late, 0, 1000, 1});
        r.SaveNumbers(2, "text");
        bool held = false;
        r.pump = [&] {
            if (held || r.link.modem.accepted().size() != 1) return;
            held = true;
            if (stop) r.run.btnStopClick();
            r.link.clock.Advance(30000);
        };
        r.Start();
        const std::size_t sent = stop ? 1 : 2;
        EXPECT_EQ(r.link.modem.accepted().size(), sent);
        const auto rows = r.Journal();
        ASSERT_EQ(rows.size(), sent);
        for (const auto& row : rows)
            EXPECT_TRUE(row.ok);
        EXPECT_EQ(r.Processed(), (std::vector<bool>{true, !stop}));
        EXPECT_EQ(r.link.Count("Вышло время ожидания ответа (30 сек.)"_cp), 0);
    }
}

TEST(MailingRunRules, R10_AnOkBeforeTheReferenceDoesNotEndTheExchange) {
    RunRig r;
    r.link.modem.AddRule({"PDU", vmodem::Rule::Kind::Splice, 0, 1000, 1, "\r\nOK\r\n"});
    r.SaveNumbers(2, "text");
    r.Start();
    const auto rows = r.Journal();
    ASSERT_EQ(rows.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rows[i].numID, i + 1);
        EXPECT_EQ(rows[i].mr, i);
    }
    EXPECT_EQ(r.Processed(), (std::vector<bool>{true, true}));
}

TEST(MailingRunRules, R3_AReportTakenWhileTheLastNumberFailsIsShown) {
    RunRig r;
    r.link.modem.AddRule({"PDU", vmodem::Rule::Kind::CmsError, 500, 0, 0});
    r.SaveNumbers(2, "text");
    r.pump = [&, armed = false]() mutable {
        if (armed || r.link.modem.accepted().size() != 1) return;
        armed = true;
        r.link.modem.options().rules[0].times = 3;
    };
    r.Start();
    EXPECT_EQ(r.Processed(), (std::vector<bool>{true, false}));
    EXPECT_EQ(r.view.stage, "Этап: рассылка СМС"_cp);  // no final wait
    EXPECT_EQ(r.run.Counters().Reports, 1);
    EXPECT_EQ(r.view.report, "1 (50%)");
}

TEST(MailingRunRules, R12_AShortPduWriteIsCancelledWithEscape) {
    RunRig r;
    r.SaveNumbers(1, "text");
    int stage = 0;
    std::size_t at = 0;
    r.pump = [&] {
        const std::size_t received = r.link.modem.received().size();
        if (stage == 0 && r.CommandCount("AT+CMGS") == 1) {
            stage = 1;
            at = received;
            r.link.port.LimitWrites(10);
        } else if (stage == 1 && received > at) {
            stage = 2;
            r.link.port.LimitWrites(SIZE_MAX);
        }
    };
    r.Start();
    EXPECT_EQ(r.link.modem.received().substr(at + 10, 1), "\x1B");
    EXPECT_EQ(r.link.Count("Вышло время ожидания ответа (30 сек.)"_cp), 0);
    ASSERT_EQ(r.Journal().size(), 1u);
    EXPECT_TRUE(r.Journal()[0].ok);
    EXPECT_EQ(r.link.modem.accepted().size(), 1u);
}

TEST(MailingRunRules, L3_WhatAnEarlierRunLeftInTheModemAndTheBufferIsCleared) {
    RunRig r;
    r.link.link.DataReceived("\r\n+CMGS: 5");  // half a line read by an earlier run's close
    r.link.modem.Receive("AT+CMGS=16\r", 0);   // a run killed at the prompt
    r.SaveNumbers(1, "text");
    bool came = false;
    r.pump = [&] {  // an earlier run's answer, come as the port opens
        if (!came) r.link.modem.Inject("\r\n+CMGS: 4\r\n", Ms(r));
        came = true;
    };
    r.Start();
    EXPECT_TRUE(r.view.boxes.empty());
    const auto rows = r.Journal();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mr, 0);
    EXPECT_EQ(r.link.Count("Отброшено до первой команды: \"+CMGS: 4\""_cp), 1);
    EXPECT_EQ(r.Processed(), std::vector<bool>{true});
}

TEST(MailingRunRules, L4_AModemUnpluggedMidRunEndsItAtOnceWithOneBox) {
    RunRig r;
    r.SaveNumbers(3, "text");
    r.pump = [&] {
        if (r.link.modem.accepted().size() == 1) r.link.port.FailReads(-1, EIO);
    };
    r.Start();
    ASSERT_EQ(r.link.boxes.size(), 1u);
    EXPECT_EQ(r.link.boxes[0].text.rfind("Порт ttyUSB0 недоступен: "_cp, 0), 0u);
    EXPECT_TRUE(r.view.boxes.empty());
    EXPECT_TRUE(r.view.beeps.empty());
    int readErrors = 0;
    for (const std::string& line : r.link.Lines())
        readErrors += line.rfind("ReadFile error: ", 0) == 0;
    EXPECT_EQ(readErrors, 1);
    EXPECT_EQ(r.CommandCount("AT+CMGS"), 2);
    EXPECT_EQ(r.Processed(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(r.Active(r.run.ListID));
    EXPECT_FALSE(r.link.port.IsOpen());
}

// Another copy's long save takes the write lock as the modem takes the first message, or as the
// run gives its list back, and ends only after the run has waited through some turns of its
// window; Start stays disabled until the run has ended (R8).
TEST(MailingRunRules, R14_WritesWaitOutAnotherCopyHoldingTheDatabase) {
    const std::string busy = "The database is busy (another copy writes to it): waiting";
    for (const bool atRelease : {false, true}) {
        SCOPED_TRACE(atRelease ? "the list's release" : "a row");
        RunRig r;
        r.settings.ReportRequire = !atRelease;  // no report is written after the last number
        r.SaveNumbers(2, "text");
        std::unique_ptr<sql::Database> other;
        std::unique_ptr<sql::Transaction> save;
        int turnsWaited = 0;
        bool startWhileWaiting = false;
        r.pump = [&] {
            const bool now = atRelease ? r.link.Count("-- next number or stop --") == 2
                                       : r.link.modem.accepted().size() == 1;
            if (!other && now) {
                other = std::make_unique<sql::Database>(r.Db().File());
                save = std::make_unique<sql::Transaction>(*other);
            } else if (save && r.link.Count(busy) > 0) {
                startWhileWaiting |= r.view.start;
                if (++turnsWaited == 3) {
                    save->Commit();
                    save.reset();
                }
            }
        };
        r.Start();
        EXPECT_EQ(turnsWaited, 3);
        EXPECT_EQ(r.link.Count(busy), 1);
        EXPECT_FALSE(startWhileWaiting);
        EXPECT_TRUE(r.view.start);
        ASSERT_EQ(r.Journal().size(), 2u);
        EXPECT_TRUE(r.Journal()[0].ok && r.Journal()[1].ok);
        EXPECT_EQ(r.Processed(), (std::vector<bool>{true, true}));
        EXPECT_FALSE(r.Active(1));
    }
}

}  // namespace
