/*
 * Drives the virtual modem engine through its byte interface and checks its replies, its records
 * of what it accepted, rejected and reported, and its timing. Session pairs an Engine with a fake
 * clock installed for its lifetime and a millisecond counter t. Say feeds bytes at t, moves t on
 * by one second so any scheduled reply falls due, then drains all output. Tests that need exact
 * timing call Receive, TakeOutput and NextEventMs themselves with their own times. The Reporting
 * fixture sends one message at time zero so its status reports can be read back with the program's
 * own decoder.
 */
#include "tools/vmodem/engine.h"

#include <gtest/gtest.h>

#include "gateway/pdu_builder.h"
#include "gateway/status_report.h"
#include "platform/os/clock.h"
#include "vcl/system/date_utils.h"

namespace {

using vmodem::Engine;
using vmodem::Options;
using vmodem::Rule;

// A submission PDU in hex that the tests show is accepted under AT+CMGS=16 and recorded as text
// "abc" to number 79161234567, while a stated length of 15 is refused.
const std::string kAbcPdu = "0021000B919761214365F700000361F118";
// The exact report hex expected for kAbcPdu under the Reporting options, compared byte for byte in
// TheReportOfAnAcceptedMessage.
const std::string kExampleReport =
    "07919761989901F006110B919761214365F7521071013202215210710142022100";

// Talks to the engine in steps of a second of its time.
struct Session {
    explicit Session(Options o = {}) : modem(std::move(o)) {}

    std::string Say(const std::string& bytes) {
        // Receive takes the arrival time; the 1000 ms step after it is longer than the default 10
        // ms reply delay, so Drain finds the answer due.
        modem.Receive(bytes, t);
        t += 1000;
        return Drain();
    }
    std::string Drain() {
        std::string out, piece;
        // Each TakeOutput returns at most 4096 bytes of what is due by t, and an empty read means
        // nothing more is due, so looping until empty collects a reply even when chunking splits
        // it.
        while (!(piece = modem.TakeOutput(t, 4096)).empty())
            out += piece;
        return out;
    }

    // Declaration order builds the clock and installs it before the Engine member is built, and
    // removes it only after the Engine is destroyed.
    os::FakeClock clock{vcl::EncodeDateTime(2025, 1, 17, 10, 23, 20, 0), 1000, 12};
    os::ScopedClock use{clock};
    Engine modem;
    uint64_t t = 0;
};

TEST(VirtualModem, AnswersTheBasicCommands) {
    Session s;
    // Lower-case at is answered too; each final result is framed by CR LF on both sides, and
    // information lines come ahead of OK framed the same way.
    EXPECT_EQ(s.Say("AT\r"), "\r\nOK\r\n");
    EXPECT_EQ(s.Say("at\r"), "\r\nOK\r\n");
    EXPECT_EQ(s.Say("AT+CSQ\r"), "\r\n+CSQ: 20,0\r\n\r\nOK\r\n");
    EXPECT_EQ(s.Say("AT+CMGF=0\r"), "\r\nOK\r\n");
    EXPECT_EQ(s.Say("AT+CMGF=1\r"), "\r\nERROR\r\n");  // PDU mode only
    EXPECT_EQ(s.Say("AT+CGSN\r"), "\r\n356938035643809\r\n\r\nOK\r\n");
    EXPECT_EQ(s.Say("AT+FOO\r"), "\r\nERROR\r\n");
    EXPECT_EQ(s.Say("HELLO\r"), "\r\nERROR\r\n");
    // A bare CR is an empty line: no reply, and it is not recorded in commands(), as the list
    // below shows.
    EXPECT_EQ(s.Say("\r"), "");
    // Each non-empty line is recorded without its CR, refused and unknown ones included.
    EXPECT_EQ(s.modem.commands(),
              (std::vector<std::string>{"AT", "AT", "AT+CSQ", "AT+CMGF=0", "AT+CMGF=1", "AT+CGSN",
                                        "AT+FOO", "HELLO"}));
}

TEST(VirtualModem, EchoesEveryByteWhileEchoIsOn) {
    Session s;
    EXPECT_EQ(s.Say("ATE1\r"), "\r\nOK\r\n");
    // With echo on, the command bytes come back first, ending in the CR that closed them, then the
    // reply.
    EXPECT_EQ(s.Say("AT+CGSN\r"), "AT+CGSN\r\r\n356938035643809\r\n\r\nOK\r\n");
    // ATE0 is itself still echoed; echo stops only after that command has been read.
    EXPECT_EQ(s.Say("ATE0\r"), "ATE0\r\r\nOK\r\n");
    EXPECT_EQ(s.Say("AT\r"), "\r\nOK\r\n");
    Options o;
    o.echo = true;
    Session on(o);
    EXPECT_EQ(on.Say("AT\r"), "AT\r\r\nOK\r\n");
}

TEST(VirtualModem, ReportSettingsAndTheRefusableModeTwo) {
    Options o;
    o.refuseCnmiMode2 = true;
    Session s(o);
    EXPECT_FALSE(s.modem.reportsEnabled());
    // With refuseCnmiMode2 set, mode 2 is refused and reporting stays off; the fourth field turns
    // reports on with 1 and off with 0.
    EXPECT_EQ(s.Say("AT+CNMI=2,0,0,1,0\r"), "\r\nERROR\r\n");
    EXPECT_EQ(s.Say("AT+CNMI=1,0,0,1,0\r"), "\r\nOK\r\n");
    EXPECT_TRUE(s.modem.reportsEnabled());
    EXPECT_EQ(s.Say("AT+CNMI=1,0,0,0,0\r"), "\r\nOK\r\n");
    EXPECT_FALSE(s.modem.reportsEnabled());
    // Too few fields, or a field that is not a number, is an error.
    EXPECT_EQ(s.Say("AT+CNMI=9\r"), "\r\nERROR\r\n");
    EXPECT_EQ(s.Say("AT+CNMI=1,x\r"), "\r\nERROR\r\n");
}

TEST(VirtualModem, AcceptsAPduOfTheRightLengthAndCountsReferences) {
    Options o;
    o.mrStart = 255;
    Session s(o);
    // The prompt asks for the stated number of octets of PDU, ended by Ctrl-Z.
    EXPECT_EQ(s.Say("AT+CMGS=16\r"), "\r\n> ");
    EXPECT_EQ(s.Say(kAbcPdu + "\x1A"), "\r\n+CMGS: 255\r\n\r\nOK\r\n");
    s.Say("AT+CMGS=16\r");
    // The message reference is one octet, so 255 is followed by 0.
    EXPECT_EQ(s.Say(kAbcPdu + "\x1A"), "\r\n+CMGS: 0\r\n\r\nOK\r\n");  // wraps
    ASSERT_EQ(s.modem.accepted().size(), 2u);
    EXPECT_EQ(s.modem.accepted()[0].submit.number, "79161234567");
    // PhoneView holds one entry per accepted message, as the receiving phone shows it.
    EXPECT_EQ(s.modem.PhoneView().size(), 2u);
    EXPECT_EQ(s.modem.PhoneView()[1].text, "abc");
}

TEST(VirtualModem, RejectsWrongLengthsBadHexAndCancelledMessages) {
    Session s;
    s.Say("AT+CMGS=15\r");
    // A stated length that does not match the PDU gets CMS error 304, and the reason is kept in
    // rejected().
    EXPECT_EQ(s.Say(kAbcPdu + "\x1A"), "\r\n+CMS ERROR: 304\r\n");
    ASSERT_EQ(s.modem.rejected().size(), 1u);
    EXPECT_NE(s.modem.rejected()[0].find("16 octets"), std::string::npos);
    s.Say("AT+CMGS=16\r");
    // The final digit is not hex, so the PDU is refused with the same code.
    EXPECT_EQ(s.Say("0021000B919761214365F700000361F11G\x1A"), "\r\n+CMS ERROR: 304\r\n");
    s.Say("AT+CMGS=16\r");
    // Escape in place of Ctrl-Z drops the PDU and answers a plain OK.
    EXPECT_EQ(s.Say(kAbcPdu + "\x1B"), "\r\nOK\r\n");  // escape cancels
    // A length of zero or one that is not a number is refused before any prompt.
    EXPECT_EQ(s.Say("AT+CMGS=0\r"), "\r\n+CMS ERROR: 304\r\n");
    EXPECT_EQ(s.Say("AT+CMGS=x\r"), "\r\n+CMS ERROR: 304\r\n");
    EXPECT_TRUE(s.modem.accepted().empty());
    EXPECT_EQ(s.Say("AT\r"), "\r\nOK\r\n");  // back in command mode
}

TEST(VirtualModem, ScriptedFaultsApplyTheirNumberOfTimes) {
    Session s;
    // Rule fields here are prefix, kind, code, delay in ms and times; a prefix matches a command,
    // while PDU matches a submitted message, and each rule applies once.
    s.modem.AddRule({"AT+CSQ", Rule::Kind::Error, 0, 0, 1});
    s.modem.AddRule({"PDU", Rule::Kind::CmsError, 500, 0, 1});
    s.modem.AddRule({"AT+CGSN", Rule::Kind::Silence, 0, 0, 1});
    EXPECT_EQ(s.Say("AT+CSQ\r"), "\r\nERROR\r\n");
    EXPECT_EQ(s.Say("AT+CSQ\r"), "\r\n+CSQ: 20,0\r\n\r\nOK\r\n");
    // Silence gives no reply at all.
    EXPECT_EQ(s.Say("AT+CGSN\r"), "");
    s.Say("AT+CMGS=16\r");
    EXPECT_EQ(s.Say(kAbcPdu + "\x1A"), "\r\n+CMS ERROR: 500\r\n");
    s.Say("AT+CMGS=16\r");
    // The refused message took no reference, so this accepted one still gets 0.
    EXPECT_EQ(s.Say(kAbcPdu + "\x1A"), "\r\n+CMGS: 0\r\n\r\nOK\r\n");

    s.modem.AddRule({"PDU", Rule::Kind::Late, 0, 31000, 1});
    s.Say("AT+CMGS=16\r");
    // Called directly so t does not move past the late answer.
    s.modem.Receive(kAbcPdu + "\x1A", s.t);
    EXPECT_EQ(s.modem.TakeOutput(s.t + 31000, 4096), "");
    // Due at the rule's 31000 ms plus the default 10 ms reply delay.
    EXPECT_EQ(s.modem.NextEventMs(), s.t + 31010);
    // Reference 1 follows the 0 taken above.
    EXPECT_EQ(s.modem.TakeOutput(s.t + 31010, 4096), "\r\n+CMGS: 1\r\n\r\nOK\r\n");
}

// Given apart, a late answer holds nothing up; a modem that drops an earlier result never sends
// it once it is given the next message, though that earlier message went.
TEST(VirtualModem, ALateAnswerGivenApartHoldsNothingUpAndCountsEveryMessage) {
    // Run once with each setting of dropEarlierResult.
    for (const bool drops : {false, true}) {
        SCOPED_TRACE(drops ? "dropping an earlier result" : "reporting every result");
        Options o;
        o.dropEarlierResult = drops;
        Session s(o);
        s.modem.AddRule({"PDU", Rule::Kind::Silence, 0, 0, 1});
        Rule late{"PDU", Rule::Kind::Late, 0, 35000};
        late.nth = 2;  // the second message given, the silenced one counted
        late.apart = true;
        s.modem.AddRule(late);
        s.Say("AT+CMGS=16\r");
        // The first rule silences the first message: nothing comes back, and as the references
        // below show it takes no reference.
        EXPECT_EQ(s.Say(kAbcPdu + "\x1A"), "");
        s.Say("AT+CMGS=16\r");
        // The second message arrives at this time, so its held answer is due 35000 ms plus the 10
        // ms reply delay later.
        const uint64_t sent = s.t;
        EXPECT_EQ(s.Say(kAbcPdu + "\x1A"), "");
        // The network still holds the message; the next commands are answered at once.
        EXPECT_EQ(s.Say("AT+CMGS=0\r"), "\r\n+CMS ERROR: 304\r\n");
        EXPECT_EQ(s.Say("AT+CSQ\r"), "\r\n+CSQ: 20,0\r\n\r\nOK\r\n");
        s.Say("AT+CMGS=16\r");
        // The held second message has reference 0, so the third gets 1 at once.
        EXPECT_EQ(s.Say(kAbcPdu + "\x1A"), "\r\n+CMGS: 1\r\n\r\nOK\r\n");  // the third: no rule
        EXPECT_EQ(s.modem.TakeOutput(sent + 35000, 4096), "");
        // With dropEarlierResult set, the held answer is never sent once a later message has been
        // given, yet both messages count as accepted.
        EXPECT_EQ(s.modem.TakeOutput(sent + 35010, 4096),
                  drops ? "" : "\r\n+CMGS: 0\r\n\r\nOK\r\n");
        EXPECT_EQ(s.modem.accepted().size(), 2u);
    }
}

TEST(VirtualModem, ShapesRepliesIntoSeparateReads) {
    Options o;
    o.chunkSize = 4;
    o.gapMs = 5;
    Session s(o);
    s.modem.Receive("AT+CGSN\r", 0);
    // With chunkSize 4 a due reply leaves four bytes per read, and by 100 ms both of these reads
    // are due, gapMs 5 apart.
    EXPECT_EQ(s.modem.TakeOutput(100, 256), "\r\n35");
    EXPECT_EQ(s.modem.TakeOutput(100, 256), "6938");
    EXPECT_EQ(s.modem.TakeOutput(1000, 2), "03");  // a read may be smaller still

    Options crlf;
    crlf.splitCrLf = true;
    crlf.nulBytes = true;
    crlf.blankLines = true;
    Session c(crlf);
    c.modem.Receive("AT\r", 0);
    std::vector<std::string> reads;
    for (std::string r; !(r = c.modem.TakeOutput(100, 256)).empty();)
        reads.push_back(r);
    // Joined, the reads are a NUL, an extra blank line and the usual reply; splitCrLf ends a read
    // after each CR so its LF starts the next read.
    EXPECT_EQ(reads, (std::vector<std::string>{std::string("\0\r", 2), "\n\r", "\nOK\r", "\n"}));
}

// Reports, read back with the program's own decoder.
struct Reporting : Session {
    // Reports on from the start, references from 17, no reply delay, a report 60 s after
    // acceptance, written in zone 12, which the zone test below treats as UTC+3 in quarter hours.
    static Options Make(std::vector<int> statuses) {
        Options o;
        o.reportsEnabled = true;
        o.mrStart = 17;
        o.replyDelayMs = 0;
        o.reportDelayMs = 60000;
        o.reportZone = 12;
        o.statuses = std::move(statuses);
        return o;
    }
    explicit Reporting(std::vector<int> statuses = {0}) : Session(Make(std::move(statuses))) {
        // One message at time zero; with no reply delay the read at zero takes away the +CMGS
        // reply, leaving only reports to come.
        modem.Receive("AT+CMGS=16\r", 0);
        modem.Receive(kAbcPdu + "\x1A", 0);
        modem.TakeOutput(0, 4096);
    }
};

TEST(VirtualModemReports, TheReportOfAnAcceptedMessage) {
    Reporting r;
    // One millisecond before the 60000 ms report delay nothing is due yet.
    EXPECT_EQ(r.modem.TakeOutput(59999, 4096), "");
    EXPECT_EQ(r.modem.NextEventMs(), 60000u);
    // An unsolicited +CDS line carrying the report's length, then the report in hex on its own
    // line.
    EXPECT_EQ(r.modem.TakeOutput(60000, 4096), "\r\n+CDS: 25\r\n" + kExampleReport + "\r\n");
}

TEST(VirtualModemReports, AStatusSequenceComesInOrder) {
    // One report per listed status, in list order: 48 first, then 0.
    Reporting r({48, 0});
    // Far enough on for both reports to be due.
    r.t = 200000;
    const std::string out = r.Drain();
    ASSERT_EQ(r.modem.reportsSent().size(), 2u);
    const auto first = gateway::DecodeStatusReport(r.modem.reportsSent()[0]);
    const auto second = gateway::DecodeStatusReport(r.modem.reportsSent()[1]);
    EXPECT_EQ(first.Status, 48);
    EXPECT_EQ(second.Status, 0);
    EXPECT_EQ(second.MR, 17);
    // The final report's DT is two minutes after the fake clock's start time.
    EXPECT_EQ(second.DT, vcl::EncodeDateTime(2025, 1, 17, 10, 25, 20, 0));
    // The first report precedes the second in the output.
    EXPECT_LT(out.find(r.modem.reportsSent()[0]), out.find(r.modem.reportsSent()[1]));
}

TEST(VirtualModemReports, TimesAreWrittenInTheReportZone) {
    Reporting r;
    // The clock's 10:23:20 at UTC+3 is 07:23:20 UTC and 02:23:20 at UTC-5, the SCTS expected
    // below.
    r.modem.options().reportZone = -20;  // UTC-5, eight hours behind the local UTC+3
    r.t = 100000;
    r.Drain();
    const auto report = gateway::DecodeStatusReport(r.modem.reportsSent()[0]);
    EXPECT_EQ(report.SCTSZone, -20);
    EXPECT_EQ(report.SCTS, vcl::EncodeDateTime(2025, 1, 17, 2, 23, 20, 0));
}

TEST(VirtualModemReports, NoReportUnlessAskedForAndSwitchedOn) {
    Options o = Reporting::Make({0});
    o.reportsEnabled = false;
    Session off(o);
    off.Say("AT+CMGS=16\r");
    off.Say(kAbcPdu + "\x1A");
    off.t += 600000;
    off.Drain();
    EXPECT_TRUE(off.modem.reportsSent().empty());

    Session unasked(Reporting::Make({0}));
    unasked.Say("AT+CMGS=16\r");
    unasked.Say("0001000B919761214365F700000361F118\x1A");  // no report requested
    unasked.t += 600000;
    unasked.Drain();
    EXPECT_TRUE(unasked.modem.reportsSent().empty());
}

TEST(VirtualModemReports, FaultyReportsAreOnesTheProgramSkips) {
    using vmodem::ReportFault;
    // Each of these faults should give a report whose decoded Rest is empty; on failure the report
    // hex is printed.
    for (ReportFault f : {ReportFault::Garbled, ReportFault::Truncated, ReportFault::BadDate,
                          ReportFault::BadZone, ReportFault::NotReport}) {
        Reporting r;
        r.modem.options().reportFault = f;
        r.t = 100000;
        r.Drain();
        ASSERT_EQ(r.modem.reportsSent().size(), 1u);
        EXPECT_EQ(gateway::DecodeStatusReport(r.modem.reportsSent()[0]).Rest, "")
            << r.modem.reportsSent()[0];
    }
    Reporting r;
    r.modem.options().reportFault = ReportFault::UnknownMr;
    r.t = 100000;
    r.Drain();
    // UnknownMr flips the reference's top bit, so 17 becomes 145, not the reference the message
    // got.
    EXPECT_EQ(gateway::DecodeStatusReport(r.modem.reportsSent()[0]).MR, 17 ^ 0x80);
}

// A purge drops what the modem has sent; what it has not sent yet still comes, as on a real port.
TEST(VirtualModem, APurgeDropsOnlyWhatTheModemHasSent) {
    Session s;
    s.modem.Receive("AT\r", 0);  // answered 10 ms later
    // The reply falls due at 10 ms, after this purge at 5 ms, so it survives.
    s.modem.DiscardOutput(5);
    EXPECT_NE(s.modem.TakeOutput(20, 4096).find("OK"), std::string::npos);
    s.modem.Receive("AT\r", 100);
    // This reply fell due at 110 ms, before the purge at 200 ms, so it is dropped and nothing is
    // left scheduled.
    s.modem.DiscardOutput(200);
    EXPECT_EQ(s.modem.TakeOutput(300, 4096), "");
    EXPECT_EQ(s.modem.NextEventMs(), vmodem::kNever);
}

}  // namespace
