// The mailing window's link to the GSM modem: opening the port, AT commands with their replies
// and time-outs, listening between commands, and the receive buffer, whose lines are taken as
// they are read: status reports go to the run at once, and the modem's answers to PDUs to the
// messages that await them (L6).
//
// Everything runs on the GUI thread. Waits sleep 1 ms per turn through the current clock and
// call `ProcessMessages`, so the window stays responsive and its Stop button (which sets
// `Stopped`) can end them; with a fake clock and the in-process modem the whole exchange runs in
// virtual time.
//
// Rules the link keeps (the tests name them):
//  L1. A command is judged timed out only once what the modem has sent already is read (L7): a
//      modal window that held the wait past the limit must not turn a reply that has come into a
//      failure.
//  L2. A PDU's wait ends only with its answers whole: a "+CMGS:" line with the "OK" after it, or
//      an error; an "OK" before the reference says nothing about this message.
//  L3. Opening the port drops an unfinished line left from before (the purge took the rest of
//      it, and with it the PDU line of a report begun) and sends ESC, so a modem left in the "> "
//      prompt drops the unfinished message. Until the first command only whole status reports
//      are taken; every other line (a reference of an earlier run, the answer to the ESC) is
//      logged and dropped. A run ends only once no answer it is owed can still come (R16 in
//      mailing_run.h), so what is dropped here is no message's.
//  L4. A read or write error meaning the device is gone (ENODEV, EIO, ENXIO) marks the port
//      lost: one box names the port, `Stopped` ends every wait and no further I/O is tried.
//      Other read errors are logged once per wait while they repeat.
//  L5. Lines are taken off the receive buffer by an offset as they are read; the taken text is
//      dropped once per read, so a long burst of short lines costs time in proportion to its
//      length. A status report (a "+CDS:" line and its PDU line) goes to OnReport as soon as
//      its PDU line is read, whatever the link is doing: nothing read waits in memory.
//  L6. Answers. A congested network can take longer than the time-out to answer a PDU, and a
//      "+CMGS:" line names no message. So a PDU's exchange does not end at the time-out: past
//      kReplyTimeoutMs it is logged as timed out and OnAwaitingAnswer is told, and it goes on,
//      whatever Stop says, until its answers have come (L2) or kAnswerWaitMs have passed since
//      the PDU; nothing is written meanwhile. Every answer read goes to `Answers`
//      (answer_ledger.h), and a "+CMGS:" belongs to a message that still awaits it, or to nobody:
//      - In a PDU's wait an answer is that PDU's. When the PDU written before it got none in its
//        own wait, that answer is still owed, and the wait goes on until two answers came (a
//        "+CMGS:" or an error each) or its bound passed: two acceptances are told apart by their
//        references, which a modem hands out in turn modulo 256; anything else is taken in the
//        order the messages went. A lone answer is the new PDU's.
//      - Read at any other moment, a "+CMGS:" is the answer of the message given last whose wait
//        ran out without one and that has had none since; with no such message it is a stray,
//        credited to nobody. So is an error read with no command in progress (the listen after
//        ESC); an error read during a command is that command's.
//      - A "+CMGS:" line and the "OK" after it never end or fail another command's exchange:
//        they are taken out of its reply.
//      What timing cannot tell:
//      - When one answer of a pair is a refusal, the order the messages went decides, so a modem
//        that answers the newer message first gives the refusal to the wrong one.
//      - An answer that comes past two bounds (more than four minutes after its PDU) falls into
//        a later PDU's wait and is taken as that PDU's, and the answers after it can be filed
//        to their neighbours.
//      - When consecutive messages are each answered past the bound (a network that answers
//        every message 150 s late, over a modem that answers other commands meanwhile), a pair
//        wait's lone answer is the older message's but is taken as the newer one's; the older
//        stays owed and the next answer lands on the next number, so references shift by one
//        along such a stretch, and a refusal there can leave a number marked sent. The rule
//        stays: a lone answer is the newer message's, which is right in the usual case, where
//        the older message was lost. An owed message is owed as long as the answer of any PDU
//        written after it may come (TOwed), so the run's end waits for the last answer of such
//        a stretch, however long it is.
//  L7. What the modem has sent already is read, before a command is judged timed out (L1) and
//      before the port is closed: until a read comes back empty with the receive buffer ending
//      in a complete line, or half a second after its last byte when it does not, for at most
//      kLeftoverReadMs. No line is left half read in the port, where the next opening would drop
//      it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "gateway/answer_ledger.h"
#include "gateway/box_styles.h"
#include "platform/os/serial_port.h"

namespace gateway {

// How the link shows an error to the operator; the window binds a message box with itself as
// owner.
using ShowMessageFn =
    std::function<void(const std::string& text, const std::string& caption, unsigned flags)>;
// Where log records go: `gateway::WriteToLog` unless a test listens.
using WriteLogFn = std::function<void(const std::string& text, uint8_t category)>;

// How the last command exchange ended.
enum class TExchangeEnd : uint8_t { Replied, WriteFailed, ErrorReply, Stopped, TimedOut, PortLost };

// The longest a command may wait for its reply, and the read chunk size.
inline constexpr uint32_t kReplyTimeoutMs = 30000;
inline constexpr std::size_t kChunkSize = 256;
// How long the answer to the ESC sent at opening is awaited before the first command.
inline constexpr uint32_t kEscapeAnswerMs = 200;
// L7: the longest the reads of what has come may take, however much the modem keeps sending.
inline constexpr uint32_t kLeftoverReadMs = 5000;

class TSerialLink {
public:
    explicit TSerialLink(os::SerialIo& port);

    // State shared with the mailing run.
    std::string ComPort;           // the port name chosen by the operator
    bool ExpectReportPDU = false;  // a "+CDS:" line was taken; the next line is its PDU
    bool Stopped = false;          // the operator's stop request, or the port lost
    bool PortLost = false;         // the device went away during this opening (L4)
    TExchangeEnd LastEnd = TExchangeEnd::Replied;  // of the last SendCommand(Reply) or SendPdu

    // Seams bound by the window (and by tests).
    std::function<void()> ProcessMessages;
    // L6: told with true when a PDU's exchange goes on past the time-out for its answer, with
    // false when that wait is over, however it ends.
    std::function<void(bool awaiting)> OnAwaitingAnswer;
    // L5: the PDU line of every status report, as it is read.
    std::function<void(const std::string& pdu)> OnReport;
    ShowMessageFn ShowMessage;
    WriteLogFn WriteLog;
    // L6: the modem's answers, filed to the messages that await them; reset at every opening.
    TAnswerLedger Answers;

    // Opens and sets up `ComPort`. A failure is logged and shown; false ends the run. Then ESC
    // goes out and what comes before the first command is sifted (L3).
    bool OpenPort();
    // L7: reads what has come, then closes the port, on every way out.
    void ClosePort();
    bool PortOpen() const { return port_.IsOpen(); }

    // Writes `command` (with its CR) and waits up to 30 s for `expected` in the reply. An error
    // line in the reply fails it; a stop request fails a command whose reply has not come.
    bool SendCommand(const std::string& command, const std::string& expected);
    // The same; on success `reply` holds the reply's lines (each ended by CR LF, answers and
    // reports taken out) and the unfinished line after them.
    bool SendCommandReply(const std::string& command, const std::string& expected,
                          std::string& reply);
    // Writes `pdu` and its Ctrl-Z as the message `message` (never 0, never named twice in a run)
    // and waits for its answer (L2, L6), whatever Stop says; true when an acceptance was filed to
    // it in this wait. False at once when the write failed: then the PDU did not go whole.
    bool SendPdu(const std::string& pdu, uint64_t message);

    // Writes ESC: a modem still waiting for a PDU after "> " drops the unfinished message
    // instead of taking the next command as its text. No reply is waited for.
    bool SendEscape();

    // Reads the port for `ms` milliseconds; a stop request ends it early when `stoppable`, the
    // port lost in any case.
    void ListenPort(uint32_t ms, bool stoppable = true);
    // Waits without reading; returns the milliseconds that passed.
    uint32_t WaitMs(uint32_t ms);

    // One received chunk: logged as modem traffic, appended upper-cased to the receive buffer,
    // and its complete lines taken (L5, L6).
    void DataReceived(const std::string& chunk);
    // The unfinished line at the end of the receive buffer, upper-cased.
    std::string_view Received() const { return std::string_view(recv_).substr(taken_); }

    // One complete line of the program's own log.
    void AddLog(const std::string& text);

private:
    // What the lines read now belong to.
    enum class TReading : uint8_t { Idle, Opening, Command, Pdu };

    bool Exchange(const std::string& command, const std::string& expected, std::string* reply,
                  uint64_t message);
    bool Write(const std::string& bytes);
    uint32_t Wait(uint32_t ms, bool stoppable);
    // One read; NUL bytes are dropped. A failed read is logged (once while it repeats) and the
    // rest of the read time-out waited out, so a dead port cannot flood the log or the CPU.
    std::string ReadChunk();
    // L4: true when `error` means the device is gone; the port is then marked lost.
    bool CheckGone(const os::SysError& error);
    // L7: reads what has come; `whole`, when given, ends the reads once it says the reply of the
    // command in progress is whole.
    void ReadWhatCame(const std::function<bool()>& whole = {});
    void TakeLines();
    // `line` upper-cased, and `raw` as it came.
    void TakeLine(const std::string& line, std::string_view raw);
    void Compact();
    // The part of the unfinished line that came during the command in progress, as it came.
    std::string_view FreshRest() const;

    os::SerialIo& port_;
    std::string recv_;  // the receive buffer, upper-cased; recv_[0, taken_) was taken already
    std::string raw_;   // the same as it came
    std::size_t taken_ = 0;
    std::size_t fresh_ = 0;       // where the command in progress's part of recv_ begins
    uint32_t lastReadError_ = 0;  // of this wait; 0 when the last read succeeded
    TReading reading_ = TReading::Idle;
    bool okOwed_ = false;  // a "+CMGS:" line was taken; the "OK" after it is its own
    // The command in progress: its reply's lines, and whether one of them is an error.
    std::string reply_;
    bool replyError_ = false;
};

// The message reference in a "+CMGS:" line: the digits after "+CMGS:" and blanks, with anything
// after them ignored; 256 when there are none or the value is above 255.
int ParseCmgsReference(const std::string& line);

}  // namespace gateway
