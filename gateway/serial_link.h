// The mailing window's link to the GSM modem: opening the port, AT commands with their replies
// and time-outs, listening between commands, and the receive buffer from which complete lines
// (message references, status-report PDUs) are taken.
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
//  L2. A PDU's exchange ends only with its "+CMGS:" line and the expected text after it, or an
//      error; an "OK" before the reference says nothing about this message.
//  L3. Opening the port sends ESC, so a modem left in the "> " prompt drops the unfinished
//      message, and keeps of what the buffer holds then only whole status reports: every other
//      line (a reference of an earlier run, the answer to the ESC) is logged and dropped.
//  L4. A read or write error meaning the device is gone (ENODEV, EIO, ENXIO) marks the port
//      lost: one box names the port, `Stopped` ends every wait and no further I/O is tried.
//      Other read errors are logged once per wait while they repeat.
//  L5. Lines are taken off the receive buffer by an offset; the taken text is dropped once per
//      read, so a long burst of short lines costs time in proportion to its length.
//  L6. One PDU in flight. A congested network can take longer than the time-out to answer a
//      PDU, and no two "+CMGS:" lines can be told apart: had another PDU gone out meanwhile,
//      either answer could be taken for the other's. So a PDU's exchange does not end at the
//      time-out: past kReplyTimeoutMs it is logged as timed out and OnAwaitingAnswer is told,
//      and it goes on, whatever Stop says, until the answer has come (L2) or kAnswerWaitMs have
//      passed since the PDU went out; at that bound a "+CMGS:" line read without its "OK" still
//      counts as the answer. Nothing is written to the modem meanwhile, so every "+CMGS:" line
//      read belongs to the one PDU in flight.
//  L7. What the modem has sent already is read, before a command is judged timed out (L1) and
//      before the port is closed: until a read comes back empty with the receive buffer ending
//      in a complete line, or half a second after its last byte when it does not, for at most
//      kLeftoverReadMs. No line is left half read in the port, where the next opening would drop
//      it; what the close reads stays in the receive buffer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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
// L6: how long, counted from the PDU, its answer is awaited. Modems give up on a congested
// network themselves within about two minutes; this covers that and keeps a message that is
// never answered from holding the run up for much longer.
inline constexpr uint32_t kAnswerWaitMs = 120000;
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
    TExchangeEnd LastEnd = TExchangeEnd::Replied;  // of the last SendCommand(Reply)

    // Seams bound by the window (and by tests).
    std::function<void()> ProcessMessages;
    // L6: told with true when a PDU's exchange goes on past the time-out for its answer, with
    // false when that wait is over, however it ends.
    std::function<void(bool awaiting)> OnAwaitingAnswer;
    ShowMessageFn ShowMessage;
    WriteLogFn WriteLog;

    // Opens and sets up `ComPort`. A failure is logged and shown; false ends the run. Then ESC
    // goes out and what the receive buffer holds is sifted (L3); an unterminated line is
    // dropped, and with it a report whose PDU line had not come whole: the purge discarded the
    // rest of it.
    bool OpenPort();
    // L7: reads what has come, then closes the port, on every way out.
    void ClosePort();
    bool PortOpen() const { return port_.IsOpen(); }

    // Writes `command` (with its CR or Ctrl-Z) and waits up to 30 s for `expected` in the reply;
    // for a PDU (a command ending with Ctrl-Z), after its "+CMGS:" (L2) and up to kAnswerWaitMs
    // (L6). "ERROR" anywhere in the reply fails it. A stop request fails a command whose reply
    // has not come, except a PDU: that message may have gone out, so its answer is still read.
    bool SendCommand(const std::string& command, const std::string& expected);
    // The same; on success `reply` holds the raw reply up to the chunk that completed it.
    bool SendCommandReply(const std::string& command, const std::string& expected,
                          std::string& reply);

    // Writes ESC: a modem still waiting for a PDU after "> " drops the unfinished message
    // instead of taking the next command as its text. No reply is waited for.
    bool SendEscape();

    // Reads the port for `ms` milliseconds into the receive buffer; a stop request ends it
    // early when `stoppable`, the port lost in any case.
    void ListenPort(uint32_t ms, bool stoppable = true);
    // Waits without reading; returns the milliseconds that passed.
    uint32_t WaitMs(uint32_t ms);

    // One received chunk: logged as modem traffic and appended upper-cased to the receive buffer.
    void DataReceived(const std::string& chunk);
    // Received text not yet taken as a line, upper-cased. Kept across runs: reports that came
    // after a run are read by the next one.
    std::string_view Received() const { return std::string_view(recv_).substr(taken_); }

    // Takes the next complete line off the receive buffer; false when there is none. `MR` is the
    // message reference of a "+CMGS:" line (256 for any other line or an unreadable one);
    // `reportPDU` is the line that followed a "+CDS:" line (empty otherwise). `referenceLine`,
    // when given, gets a "+CMGS:" line whether its reference can be read or not (empty for
    // every other line): the modem accepted a message either way.
    bool ExtractLine(int& MR, std::string& reportPDU, std::string* referenceLine = nullptr);

    // One complete line of the program's own log.
    void AddLog(const std::string& text);

private:
    bool Exchange(const std::string& command, const std::string& expected, std::string* reply);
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
    void SiftLeftovers();
    void Compact();

    os::SerialIo& port_;
    std::string recv_;  // the receive buffer; recv_[0, taken_) was taken already
    std::size_t taken_ = 0;
    uint32_t lastReadError_ = 0;  // of this wait; 0 when the last read succeeded
    // The command in progress and its reply as received.
    bool replying_ = false;
    std::string reply_;
};

// The message reference in a "+CMGS:" line: the digits after "+CMGS:" and blanks, with anything
// after them ignored; 256 when there are none or the value is above 255.
int ParseCmgsReference(const std::string& line);

}  // namespace gateway
