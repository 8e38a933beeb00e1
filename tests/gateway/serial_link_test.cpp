/*
 * Tests the serial link against the in-process virtual modem, with ticks driven by the rig's
 * clock. It covers opening the port and its failures, command exchanges and time-outs, stopping,
 * reading, line handling, the long wait for a PDU's answer, and closing. Each test builds a fresh
 * Rig, scripts the modem with rules and injected bytes, and uses the link's ProcessMessages hook,
 * called in every wait, to act mid-wait: setting Stopped, failing reads or injecting data.
 * Outcomes are read from LastEnd, the bytes the modem received, the logged lines and boxes, the
 * reports handed on, the filed answers and the stray message references.
 */
#include "gateway/serial_link.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "gateway/mailing_run.h"
#include "link_rig.h"
#include "platform/os/cp_literal.h"

namespace {

using gateway_test::Rig;

const std::string kStopLine = "Пользователь прервал рассылку"_cp;
const std::string kTimeoutLine = "Вышло время ожидания ответа (30 сек.)"_cp;
// The same "abc" PDU to 79161234567 with a report, as built in the PDU builder tests. Its length
// without the SMSC octet is 16, which matches AT+CMGS=16.
const std::string kAbcPdu = "0021000B919761214365F700000361F118";

// ---- opening the port ----

TEST(LinkOpen, OpensTheChosenPortAndDropsWhatThePortHeld) {
    Rig rig;
    // The bytes are in the port before it opens. Opening and a 100 ms listen leave nothing
    // received and show no box, so opening drops them.
    rig.modem.Inject("stale\r\n", 0);
    ASSERT_TRUE(rig.link.OpenPort());
    EXPECT_TRUE(rig.link.PortOpen());
    EXPECT_EQ(rig.port.openedName(), "ttyUSB0");
    rig.link.ListenPort(100);
    EXPECT_EQ(rig.link.Received(), "");
    EXPECT_TRUE(rig.boxes.empty());
    rig.link.ClosePort();
    EXPECT_FALSE(rig.link.PortOpen());
}

// L3: an unfinished line from before is dropped at the opening, and until the first command only
// whole reports are taken.
TEST(LinkOpen, L3_BeforeTheFirstCommandOnlyWholeReportsAreTakenTheRestIsLoggedAndDropped) {
    const std::string dropped = "Отброшено до первой команды: "_cp;
    const struct {
        const char* left;    // read before the opening, unfinished
        const char* during;  // read in the listen after the opening's ESC
        std::vector<std::string> reports, logged;
        std::vector<int> strays;  // of "+CMGS: 17" read after the opening
    } cases[] = {
        {"+CDS: 25\r\n07919761", "", {}, {}, {17}},  // its PDU line cut off: no PDU expected
        {"+CM",
         "\r\n+CMGS: 5\r\n\r\nOK\r\n",
         {},
         {dropped + "\"+CMGS: 5\"", dropped + "\"OK\""},
         {17}},
        {"",
         "\r\n+CDS: 25\r\n0791AB\r\n\r\n+CMGS: 7\r\n",
         {"0791AB"},
         {dropped + "\"+CMGS: 7\""},
         {17}},
        {"", "+CDS: 25\r\n", {"+CMGS: 17"}, {}, {}},  // its PDU line comes after the opening
    };
    // A whole "+CDS:" line read during the opening is kept, so the next line is expected as its
    // PDU.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.during);
        Rig rig;
        rig.link.DataReceived(c.left);
        bool injected = false;
        // Injects only once, so the bytes arrive during the opening's own listen.
        rig.link.ProcessMessages = [&] {
            if (!injected) rig.modem.Inject(c.during, rig.port.NowMs());
            injected = true;
        };
        ASSERT_TRUE(rig.link.OpenPort());
        EXPECT_EQ(rig.Lines(), c.logged);
        rig.link.DataReceived("+CMGS: 17\r\n");
        EXPECT_EQ(rig.reports, c.reports);
        EXPECT_EQ(rig.StrayReferences(), c.strays);
        EXPECT_TRUE(rig.answers.empty());
    }
}

TEST(LinkOpen, EachFailingStepIsLoggedWithItsErrorAndShownAsAnErrorBox) {
    struct Case {
        os::PortStep step;
        const char* log;
        std::string box;
    };
    const Case cases[] = {
        {os::PortStep::Open, "CreateFile error: 2 (", "Ошибка открытия порта."_cp},
        {os::PortStep::GetState, "GetCommState error: 2 (", "Ошибка получения статуса порта."_cp},
        {os::PortStep::SetState, "SetCommState error: 2 (", "Ошибка установения статуса порта."_cp},
        {os::PortStep::SetTimeouts, "SetCommTimeouts error: 2 (", "Ошибка установки таймаутов."_cp},
        {os::PortStep::Purge, "PurgeComm error: 2 (", "Ошибка выполнения ф-ции PurgeComm."_cp},
        // Another program holds the port: said as such.
        {os::PortStep::Open, "CreateFile error: 16 (", "Порт ttyUSB0 занят другой программой."_cp},
    };
    for (const Case& c : cases) {
        Rig rig;
        // Only the busy-port case fails with EBUSY (16). The others fail with ENOENT (2), which
        // appears in the logged line.
        rig.port.FailOpenAt(c.step, c.box.find("занят"_cp) == std::string::npos ? ENOENT : EBUSY);
        EXPECT_FALSE(rig.link.OpenPort());
        EXPECT_FALSE(rig.link.PortOpen());
        ASSERT_EQ(rig.Lines().size(), 1u);
        const std::string line = rig.Lines()[0];
        // The logged line starts with the step's prefix and code, ends with ")", and holds the
        // system's text between them.
        EXPECT_EQ(line.rfind(c.log, 0), 0u) << line;
        EXPECT_EQ(line.back(), ')');
        EXPECT_GT(line.size(), std::string(c.log).size() + 1);  // the system's text is there
        ASSERT_EQ(rig.boxes.size(), 1u);
        EXPECT_EQ(rig.boxes[0].text, c.box);
        EXPECT_EQ(rig.boxes[0].caption, "Ошибка"_cp);
        EXPECT_EQ(rig.boxes[0].flags, gateway::kMbIconHand);
    }
}

// ---- commands ----

TEST(LinkCommand, WaitsForTheExpectedTextAndKeepsTheReplysLines) {
    Rig rig;
    ASSERT_TRUE(rig.link.OpenPort());
    const uint32_t start = os::GetTickCount();
    std::string reply;
    ASSERT_TRUE(rig.link.SendCommandReply("AT+CSQ\r", "OK", reply));
    EXPECT_EQ(reply, "\r\n+CSQ: 20,0\r\n\r\nOK\r\n");
    // The first read comes 200 ms after the write, and every turn ends with 250 ms of waiting.
    EXPECT_GE(os::TickDiff(start, os::GetTickCount()), 450u);
    EXPECT_LT(os::TickDiff(start, os::GetTickCount()), 600u);
    // The ESC comes from the opening, and the command follows it.
    EXPECT_EQ(rig.modem.received(), "\x1B" "AT+CSQ\r");
    EXPECT_EQ(rig.Traffic(), reply);
    EXPECT_TRUE(rig.Lines().empty());
    EXPECT_EQ(rig.link.LastEnd, gateway::TExchangeEnd::Replied);
}

TEST(LinkCommand, ErrorBeatsTheExpectedTextInTheSameReply) {
    Rig rig;
    rig.modem.AddRule({"AT+CNMI", vmodem::Rule::Kind::Silence});
    ASSERT_TRUE(rig.link.OpenPort());
    // The Silence rule leaves only the injected bytes. They hold both OK and +CMS ERROR, and the
    // error wins: the call fails, the "left over" reply is cleared and LastEnd is ErrorReply.
    rig.modem.Inject("\r\nOK\r\n\r\n+CMS ERROR: 500\r\n", rig.port.NowMs() + 20);
    std::string reply = "left over";
    EXPECT_FALSE(rig.link.SendCommandReply("AT+CNMI=2,0,0,1,0\r", "OK", reply));
    EXPECT_EQ(reply, "");
    EXPECT_EQ(rig.link.LastEnd, gateway::TExchangeEnd::ErrorReply);
    // The match is case-sensitive on the raw reply.
    rig.modem.AddRule({"AT+X", vmodem::Rule::Kind::Silence, 0, 0, 1});
    // The lower-case "ok" at 20 ms does not end the command. The upper-case "OK" at 1000 ms does,
    // so the call takes at least a second.
    rig.modem.Inject("\r\nok\r\n", rig.port.NowMs() + 20);
    rig.modem.Inject("\r\nOK\r\n", rig.port.NowMs() + 1000);
    const uint32_t start = os::GetTickCount();
    EXPECT_TRUE(rig.link.SendCommand("AT+X\r", "OK"));
    EXPECT_GE(os::TickDiff(start, os::GetTickCount()), 1000u);
}

TEST(LinkCommand, FindsThePromptAfterTheEchoAndSendsThePdu) {
    Rig rig;
    ASSERT_TRUE(rig.link.OpenPort());
    // Echo on, so the reply begins with the echoed command and the prompt is found after it.
    ASSERT_TRUE(rig.link.SendCommand("ATE1\r", "OK"));
    std::string reply;
    ASSERT_TRUE(rig.link.SendCommandReply("AT+CMGS=16\r", ">", reply));
    EXPECT_EQ(reply, "AT+CMGS=16\r\n\r\n> ");
    ASSERT_TRUE(rig.link.SendPdu(kAbcPdu, 1));
    ASSERT_EQ(rig.modem.PhoneView().size(), 1u);
    EXPECT_EQ(rig.modem.PhoneView()[0].text, "abc");
    // Message 1 is filed with 0, an acceptance. Refusals are filed as -1.
    EXPECT_EQ(rig.Filed(), (std::vector<std::pair<uint64_t, int>>{{1, 0}}));
}

TEST(LinkCommand, TimesOutBetweenThirtyAndThirtyPointThreeSeconds) {
    Rig rig;
    // An empty prefix silences every command. The call must fail after more than 30 s but within
    // 300 ms of it, logging one time-out line.
    rig.modem.AddRule({"", vmodem::Rule::Kind::Silence});
    ASSERT_TRUE(rig.link.OpenPort());
    const uint32_t start = os::GetTickCount();
    EXPECT_FALSE(rig.link.SendCommand("AT\r", "OK"));
    const uint32_t took = os::TickDiff(start, os::GetTickCount());
    EXPECT_GT(took, 30000u);
    EXPECT_LE(took, 30300u);
    EXPECT_EQ(rig.Lines(), std::vector<std::string>{kTimeoutLine});
    EXPECT_EQ(rig.link.LastEnd, gateway::TExchangeEnd::TimedOut);
    // ESC goes out alone and waits for nothing.
    EXPECT_TRUE(rig.link.SendEscape());
    EXPECT_EQ(rig.modem.received(), "\x1B" "AT\r\x1B");
}

TEST(LinkCommand, AReplyAcrossTheTickWrapIsAwaitedNotTimedOut) {
    // The clock starts 300 ms before the 32-bit tick counter wraps, and the answer comes 2000 ms
    // late, after the wrap. Elapsed time is measured with TickDiff, so the wait is not judged
    // timed out.
    Rig rig({}, 4294967295u - 300);
    rig.modem.AddRule({"AT", vmodem::Rule::Kind::Late, 0, 2000, 1});
    ASSERT_TRUE(rig.link.OpenPort());
    EXPECT_TRUE(rig.link.SendCommand("AT\r", "OK"));
    EXPECT_LT(os::GetTickCount(), 10000u);  // it did wrap
    EXPECT_TRUE(rig.Lines().empty());

    // A 20 ms wait from just below the wrap still waits the full 20 ms and returns it.
    rig.clock.SetTicks(4294967290u);
    EXPECT_EQ(rig.link.WaitMs(20), 20u);
}

TEST(LinkCommand, WriteFailuresAndShortWritesFailAtOnce) {
    Rig rig;
    ASSERT_TRUE(rig.link.OpenPort());
    // Only two bytes of "AT\r" are written. The short write fails the command without waiting, and
    // the count-mismatch line is logged.
    rig.port.LimitWrites(2);
    EXPECT_FALSE(rig.link.SendCommand("AT\r", "OK"));
    EXPECT_EQ(rig.Lines().back(),
              "Количество записанных байт не совпадает с количеством отправленных."_cp);
    rig.port.LimitWrites(SIZE_MAX);
    rig.port.FailWrites(EIO);
    const uint32_t start = os::GetTickCount();
    EXPECT_FALSE(rig.link.SendCommand("AT\r", "OK"));
    EXPECT_EQ(rig.Lines().back().rfind("WriteFile error: 5 (", 0), 0u);
    // A failed write also ends at once, well under the reply time-out.
    EXPECT_LT(os::TickDiff(start, os::GetTickCount()), 10u);
}

// ---- stopping ----

TEST(LinkStop, AStopFailsACommandWhoseReplyHasNotCome) {
    Rig rig;
    rig.modem.AddRule({"AT+CSQ", vmodem::Rule::Kind::Silence});
    ASSERT_TRUE(rig.link.OpenPort());
    const uint32_t start = os::GetTickCount();
    // Stop comes 2 s into the wait. The command ends within 400 ms of it and logs the stop line
    // once.
    rig.link.ProcessMessages = [&] {
        if (os::TickDiff(start, os::GetTickCount()) > 2000) rig.link.Stopped = true;
    };
    EXPECT_FALSE(rig.link.SendCommand("AT+CSQ\r", "OK"));
    EXPECT_LT(os::TickDiff(start, os::GetTickCount()), 2400u);
    EXPECT_EQ(rig.Lines(), std::vector<std::string>{kStopLine});
    EXPECT_EQ(rig.link.LastEnd, gateway::TExchangeEnd::Stopped);
}

TEST(LinkStop, AReplyThatCameInTheSameTurnStillSucceeds) {
    Rig rig;
    ASSERT_TRUE(rig.link.OpenPort());
    rig.link.ProcessMessages = [&] {
        // Stopped is set on the first turn after any traffic. The reply already read still
        // satisfies the command, though the stop line is logged.
        if (!rig.Traffic().empty()) rig.link.Stopped = true;
    };
    std::string reply;
    EXPECT_TRUE(rig.link.SendCommandReply("AT+CGSN\r", "OK", reply));
    EXPECT_NE(reply.find("356938035643809"), std::string::npos);
    EXPECT_EQ(rig.Count(kStopLine), 1);
}

TEST(LinkStop, TheReplyToAPduIsStillReadAfterAStop) {
    Rig rig;
    // The PDU's answer comes 5 s late. The stop at 1 s does not end the wait: SendPdu succeeds
    // after at least 5 s and the message is filed as accepted.
    rig.modem.AddRule({"PDU", vmodem::Rule::Kind::Late, 0, 5000, 1});
    ASSERT_TRUE(rig.link.OpenPort());
    ASSERT_TRUE(rig.link.SendCommand("AT+CMGS=16\r", ">"));
    const uint32_t start = os::GetTickCount();
    rig.link.ProcessMessages = [&] {
        if (os::TickDiff(start, os::GetTickCount()) > 1000) rig.link.Stopped = true;
    };
    EXPECT_TRUE(rig.link.SendPdu(kAbcPdu, 1));
    EXPECT_GE(os::TickDiff(start, os::GetTickCount()), 5000u);
    EXPECT_EQ(rig.Count(kStopLine), 1);  // said once, not every turn
    EXPECT_EQ(rig.modem.accepted().size(), 1u);
    EXPECT_EQ(rig.Filed(), (std::vector<std::pair<uint64_t, int>>{{1, 0}}));
}

// L6: past the time-out a PDU's answer is still awaited, whatever Stop says, up to two minutes
// from the PDU; the window is told while it is.
TEST(LinkPdu, L6_TheAnswerIsAwaitedUpToTwoMinutesFromThePdu) {
    using K = vmodem::Rule::Kind;
    const std::string waiting = "Waiting up to 90 s for the modem's answer to the message";
    using End = gateway::TExchangeEnd;
    const struct {
        const char* name;
        vmodem::Rule rule;
        const char* injected;  // 40 s after the PDU
        bool failReads;        // the device gone 40 s after the PDU
        End end;
        uint32_t took;  // how long the exchange took, to within a second
    } cases[] = {
        {"answered late", {"PDU", K::Late, 0, 35000, 1}, "", false, End::Replied, 35000},
        {"refused late", {"PDU", K::CmsError, 500, 35000, 1}, "", false, End::ErrorReply, 35000},
        {"a reference without its OK",
         {"PDU", K::Silence},
         "\r\n+CMGS: 7\r\n",
         false,
         End::Replied,
         120000},
        {"never answered", {"PDU", K::Silence}, "", false, End::TimedOut, 120000},
        {"the port lost meanwhile", {"PDU", K::Silence}, "", true, End::PortLost, 40000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.modem.AddRule(c.rule);
        std::vector<bool> told;
        rig.link.OnAwaitingAnswer = [&](bool awaiting) { told.push_back(awaiting); };
        ASSERT_TRUE(rig.link.OpenPort());
        ASSERT_TRUE(rig.link.SendCommand("AT+CMGS=16\r", ">"));
        // Lines expected in order: the stop line, the 30 s time-out line, the line announcing the
        // remaining 90 s, and "No answer" only when the 120 s bound is reached.
        rig.link.Stopped = true;  // Stop pressed before the PDU: its answer is awaited all the same
        const uint32_t start = os::GetTickCount();
        if (*c.injected) rig.modem.Inject(c.injected, rig.port.NowMs() + 40000);
        // In the lost-port case the reads start failing at 40 s, which ends the wait then as
        // PortLost.
        rig.link.ProcessMessages = [&] {
            if (c.failReads && os::TickDiff(start, os::GetTickCount()) >= 40000)
                rig.port.FailReads(-1);
        };
        EXPECT_EQ(rig.link.SendPdu(kAbcPdu, 1), c.end == End::Replied);
        const uint32_t took = os::TickDiff(start, os::GetTickCount());
        EXPECT_GE(took, c.took);
        EXPECT_LE(took, c.took + 1000);
        EXPECT_EQ(rig.link.LastEnd, c.end);
        // The window is told once that the wait began and once that it ended, in every case.
        EXPECT_EQ(told, (std::vector<bool>{true, false}));
        std::vector<std::string> lines = {kStopLine, kTimeoutLine, waiting};
        if (c.end == End::TimedOut) lines.push_back("No answer to the message came");
        auto logged = rig.Lines();
        // Keeps the first three lines, because the read error is logged after them.
        if (c.failReads) logged.resize(3);  // then the read error
        EXPECT_EQ(logged, lines);
        EXPECT_EQ(rig.modem.received(),
                  "\x1B"
                  "AT+CMGS=16\r" +
                      kAbcPdu + "\x1A");  // nothing more
    }
}

// L6: a PDU's wait that ran out leaves its message owed. Its acceptance, read during the next
// command, is taken out of that command's reply and filed to it, and the command still gets its
// own; its refusal, read with no command in progress, is filed to it too.
TEST(LinkPdu, L6_AnAnswerPastTheBoundIsFiledToItsMessageAndEndsNoOtherCommand) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "accepted");
        Rig rig;
        // The answer comes 125 s after the PDU, past the 120 s bound, so SendPdu times out and
        // message 1 stays owed.
        rig.modem.AddRule({"PDU", refused ? vmodem::Rule::Kind::CmsError : vmodem::Rule::Kind::Late,
                           500, 125000, 1});
        ASSERT_TRUE(rig.link.OpenPort());
        ASSERT_TRUE(rig.link.SendCommand("ATE1\r", "OK"));
        ASSERT_TRUE(rig.link.SendCommand("AT+CMGS=16\r", ">"));
        EXPECT_FALSE(rig.link.SendPdu(kAbcPdu, 1));
        EXPECT_EQ(rig.link.LastEnd, gateway::TExchangeEnd::TimedOut);
        ASSERT_EQ(rig.link.Answers.Owed().size(), 1u);
        EXPECT_EQ(rig.link.Answers.Owed()[0].Message, 1u);
        if (refused) {
            // With no command running, a plain listen reads the +CMS ERROR and files message 1 as
            // refused.
            rig.link.ListenPort(10000);
        } else {
            // The modem answers in order: the IMEI comes after the late answer, in one reply.
            std::string reply;
            ASSERT_TRUE(rig.link.SendCommandReply("AT+CGSN\r", "OK", reply));
            EXPECT_EQ(gateway::ExtractIMEI(reply), "356938035643809");
            // The late "+CMGS" is taken out of the CGSN reply and filed to message 1. The command
            // still finds its own OK and IMEI.
            EXPECT_EQ(reply.find("+CMGS"), std::string::npos);
        }
        EXPECT_EQ(rig.Filed(), (std::vector<std::pair<uint64_t, int>>{{1, refused ? -1 : 0}}));
        EXPECT_TRUE(rig.link.Answers.Owed().empty());
        // The next answer has no message to go to.
        rig.link.DataReceived("\r\n+CMGS: 9\r\n\r\nOK\r\n");
        EXPECT_EQ(rig.StrayReferences(), std::vector<int>{9});
    }
}

// L7: the close reads what came, on until the last line is whole, within its bound, and takes it
// like any other line.
TEST(LinkClose, L7_TheCloseReadsOnUntilTheLastLineIsWhole) {
    const struct {
        const char* name;
        const char* later;  // 300 ms after the first piece
        const char* kept;
        uint32_t from, to;
    } cases[] = {
        {"a line whose end comes later", "\r\n", "", 300, 500},
        {"a line that never ends", "", "+CMGS: 7", 500, 600},
    };
    // If the line's CRLF arrives at 300 ms, the close ends between 300 and 500 ms and takes
    // "+CMGS: 7" as a stray reference. If the line never ends, the close gives up at its bound
    // (500–600 ms), keeps the text in Received and takes no reference.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        ASSERT_TRUE(rig.link.OpenPort());
        rig.modem.Inject("\r\n+CMGS: 7", rig.port.NowMs());
        if (*c.later) rig.modem.Inject(c.later, rig.port.NowMs() + 300);
        const uint32_t start = os::GetTickCount();
        rig.link.ClosePort();
        const uint32_t took = os::TickDiff(start, os::GetTickCount());
        EXPECT_GE(took, c.from);
        EXPECT_LE(took, c.to);
        EXPECT_FALSE(rig.link.PortOpen());
        EXPECT_EQ(rig.link.Received(), c.kept);
        EXPECT_EQ(rig.StrayReferences(), *c.kept ? std::vector<int>{} : std::vector<int>{7});
    }
}

TEST(LinkStop, WaitingAndListeningEndEarly) {
    Rig rig;
    ASSERT_TRUE(rig.link.OpenPort());
    uint32_t start = os::GetTickCount();
    // The hook sets Stopped 300 ms after start, so WaitMs returns the 300 ms it actually waited.
    // Resetting start and Stopped makes the later 5000 ms listen stop after about 300 ms as well.
    rig.link.ProcessMessages = [&] {
        if (os::TickDiff(start, os::GetTickCount()) >= 300) rig.link.Stopped = true;
    };
    EXPECT_EQ(rig.link.WaitMs(1000), 300u);
    rig.link.Stopped = false;
    start = os::GetTickCount();
    rig.link.ListenPort(5000);
    EXPECT_LT(os::TickDiff(start, os::GetTickCount()), 400u);
}

// ---- reading ----

TEST(LinkRead, NulBytesAreDroppedAndTheRestOfTheChunkKept) {
    vmodem::Options o;
    // The modem puts NUL bytes in its replies. They must be absent from the traffic while the
    // answer is still filed.
    o.nulBytes = true;
    Rig rig(o);
    ASSERT_TRUE(rig.link.OpenPort());
    ASSERT_TRUE(rig.link.SendCommand("AT+CMGS=16\r", ">"));
    ASSERT_TRUE(rig.link.SendPdu(kAbcPdu, 1));
    EXPECT_EQ(rig.Traffic().find('\0'), std::string::npos);
    EXPECT_EQ(rig.Filed(), (std::vector<std::pair<uint64_t, int>>{{1, 0}}));
}

TEST(LinkRead, RepliesInSmallPiecesAndSplitLineEndsStillComplete) {
    vmodem::Options o;
    o.chunkSize = 3;
    o.splitCrLf = true;
    o.blankLines = true;
    o.mrStart = 42;
    // Replies come in 3-byte pieces, with CR split from LF and blank lines, and references start
    // at 42.
    Rig rig(o);
    ASSERT_TRUE(rig.link.OpenPort());
    EXPECT_TRUE(rig.link.SendCommand("AT\r", "OK"));
    ASSERT_TRUE(rig.link.SendCommand("AT+CMGS=16\r", ">"));
    // Taken between short reads, so a CR is taken before its LF comes.
    std::size_t written = 0;
    os::SysError error;
    const std::string pdu = kAbcPdu + "\x1A";
    // The PDU goes straight to the port, bypassing SendPdu. Its answer is therefore read by plain
    // 1 ms listens and, with no message awaiting it, counted as stray reference 42.
    ASSERT_TRUE(rig.port.Write(pdu.data(), pdu.size(), written, error));
    for (int turn = 0; turn < 200; ++turn)
        rig.link.ListenPort(1);
    EXPECT_EQ(rig.StrayReferences(), std::vector<int>{42});
}

TEST(LinkRead, L4_AVanishedDeviceEndsEveryWaitWithOneBoxOtherErrorsAreLoggedOncePerWait) {
    // EIO, ENODEV and ENXIO mean the device is gone: one read, one logged line, Stopped set, one
    // box, and later commands write nothing beyond the opening ESC. EPROTO is retried, paced by
    // the read time-out, and logged once per listen, with no box.
    for (int code : {EIO, ENODEV, ENXIO, EPROTO}) {
        const bool gone = code != EPROTO;
        Rig rig;
        ASSERT_TRUE(rig.link.OpenPort());
        rig.port.FailReads(-1, code);
        const int reads = rig.port.reads();
        rig.link.ListenPort(1000);
        rig.link.ListenPort(1000);
        const int tried = rig.port.reads() - reads;
        EXPECT_TRUE(gone ? tried == 1 : tried <= 42) << tried;  // paced by the read time-out
        ASSERT_EQ(rig.Lines().size(), gone ? 1u : 2u) << code;
        EXPECT_EQ(rig.Lines()[0].rfind("ReadFile error: " + std::to_string(code) + " (", 0), 0u);
        EXPECT_EQ(rig.link.Stopped, gone);
        ASSERT_EQ(rig.boxes.size(), gone ? 1u : 0u);
        if (gone) {
            EXPECT_EQ(rig.boxes[0].text.rfind("Порт ttyUSB0 недоступен: "_cp, 0), 0u);
            EXPECT_FALSE(rig.link.SendCommand("AT\r", "OK"));  // nothing more goes out
            EXPECT_EQ(rig.modem.received(), "\x1B");
        }
    }
}

TEST(LinkRead, AFailedReadDuringACommandIsLoggedAndTheReplyStillTaken) {
    Rig rig;
    ASSERT_TRUE(rig.link.OpenPort());
    // Two failed reads during the command give one logged line, and the OK read afterwards still
    // succeeds.
    rig.port.FailReads(2, EPROTO);
    EXPECT_TRUE(rig.link.SendCommand("AT\r", "OK"));
    EXPECT_EQ(rig.Lines().size(), 1u);
}

TEST(LinkRead, L5_AReportIsTakenUpperCasedAsSoonAsItsPduLineIsRead) {
    Rig rig;
    ASSERT_TRUE(rig.link.OpenPort());
    // The report arrives at 600 ms. The listen still runs its full 1000 ms, the report is handed
    // on upper-cased, and the traffic log keeps the modem's own case.
    rig.modem.Inject("\r\n+cds: 25\r\n07919761989901f0\r\n", rig.port.NowMs() + 600);
    const uint32_t start = os::GetTickCount();
    rig.link.ListenPort(1000);
    EXPECT_GE(os::TickDiff(start, os::GetTickCount()), 1000u);
    EXPECT_LT(os::TickDiff(start, os::GetTickCount()), 1060u);
    EXPECT_EQ(rig.reports, std::vector<std::string>{"07919761989901F0"});
    EXPECT_EQ(rig.Traffic(), "\r\n+cds: 25\r\n07919761989901f0\r\n");
}

TEST(LinkRead, DataReceivedUpperCasesCyrillicToo) {
    Rig rig;
    rig.link.DataReceived("x");
    // The received buffer is upper-cased, CP1251 Cyrillic and "ё" included. The log keeps each raw
    // chunk tagged GATE. log[1] is the second chunk, after "x".
    rig.link.DataReceived("ok привет ё"_cp);
    EXPECT_EQ(rig.link.Received(), "XOK ПРИВЕТ Ё"_cp);
    ASSERT_EQ(rig.log.size(), 2u);
    EXPECT_EQ(rig.log[1].first, "ok привет ё"_cp);
    EXPECT_EQ(rig.log[1].second, gateway::GATE);
}

// ---- taking lines ----

TEST(LinkLines, MessageReferencesInTheirUsualAndUnusualForms) {
    const struct {
        const char* line;
        int mr;  // -2: no answer at all
    } cases[] = {
        {"+CMGS: 17", 17},
        {"+CMGS:17", 17},
        {"+CMGS:   255", 255},
        {"+CMGS: 17,07911326", 17},
        {"XY+CMGS: 42", 42},
        {"\n+CMGS: 9", 9},
        {"+CMGS: 300", 256},
        {"+CMGS: 256", 256},
        {"+CMGS: ABC", 256},
        {"+CMGS:", 256},
        {"+CMGS: -1", 256},
        {"+CMGS: 99999999999999999999", 256},
        {"+cmgs: 5", 5},
        {"+CMS ERROR: 500", -1},
        {"OK", -2},
        {"", -2},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.link.DataReceived(std::string(c.line) + "\r\n");
        EXPECT_EQ(rig.StrayReferences(), c.mr == -2 ? std::vector<int>{} : std::vector<int>{c.mr})
            << c.line;
        EXPECT_EQ(rig.link.Received(), "");
    }
}

// L5: a report's PDU line is the line after its "+CDS:" line, whatever it holds, and lines are
// taken whole however they are cut.
TEST(LinkLines, L5_AReportIsTheLineAfterItsCdsLineHoweverTheLinesAreCut) {
    const struct {
        std::vector<const char*> chunks;
        std::vector<std::string> reports;
        std::vector<int> strays;
    } cases[] = {
        {{"+CDS: 25\r\n0791ABCD\r\n+CMGS: 3\r\n"}, {"0791ABCD"}, {3}},
        {{"+CDS: 25\r\n+CMGS: 4\r"}, {"+CMGS: 4"}, {}},
        {{"+CMGS: 1", "7\r", "\n+CDS: 25\r\n07", "91\r"}, {"0791"}, {17}},
        {{"+CDS: 25\r", "\n0791AB\r"}, {"0791AB"}, {}},  // its LF after its CR
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunks[0]);
        Rig rig;
        for (const char* chunk : c.chunks)
            rig.link.DataReceived(chunk);
        EXPECT_EQ(rig.reports, c.reports);
        EXPECT_EQ(rig.StrayReferences(), c.strays);
        // Once the PDU line is taken, no report is expected any more.
        EXPECT_FALSE(rig.link.ExpectReportPDU);
    }
}

}  // namespace
