#include "gateway/serial_link.h"

#include <algorithm>
#include <cerrno>

#include "gateway/log_thread.h"
#include "platform/os/clock.h"
#include "platform/os/cp1251.h"
#include "platform/os/cp_literal.h"
#include "vcl/system/format.h"
#include "vcl/system/sysutils.h"

namespace gateway {

namespace {

constexpr int kNoReference = 256;
constexpr uint32_t kFirstReadDelayMs = 200;
constexpr uint32_t kTurnWaitMs = 250;
// L7: how long the end of a line begun is awaited after the modem's last byte.
constexpr uint32_t kLineEndWaitMs = 500;

bool MeansDeviceGone(uint32_t code) {
    return code == ENODEV || code == EIO || code == ENXIO;
}

struct OpenStepTexts {
    const char* log;
    const char* box;
};

OpenStepTexts TextsOf(os::PortStep step) {
    switch (step) {
        case os::PortStep::Open:
            return {"CreateFile error: %u (%s)", "Ошибка открытия порта."_cp};
        case os::PortStep::GetState:
            return {"GetCommState error: %u (%s)", "Ошибка получения статуса порта."_cp};
        case os::PortStep::SetState:
            return {"SetCommState error: %u (%s)", "Ошибка установения статуса порта."_cp};
        case os::PortStep::SetTimeouts:
            return {"SetCommTimeouts error: %u (%s)", "Ошибка установки таймаутов."_cp};
        case os::PortStep::Purge:
            break;
    }
    return {"PurgeComm error: %u (%s)", "Ошибка выполнения ф-ции PurgeComm."_cp};
}

// The complete line of `text` that starts at `at`, without its CR (and the LF after it) and
// without LFs before it (one that came after its CR was taken belongs to the line before), as
// its `begin` and `length`; `at` moves past it. False when no complete line is left.
bool NextLine(const std::string& text, std::size_t& at, std::size_t& begin, std::size_t& length) {
    const auto cr = text.find('\r', at);
    if (cr == std::string::npos) return false;
    begin = at;
    while (begin < cr && text[begin] == '\n')
        ++begin;
    length = cr - begin;
    at = cr + 1;
    if (at < text.size() && text[at] == '\n') ++at;
    return true;
}

bool IsErrorLine(const std::string& line) {
    return line.find("ERROR") != std::string::npos;
}

}  // namespace

TSerialLink::TSerialLink(os::SerialIo& port) : WriteLog(gateway::WriteToLog), port_(port) {}

void TSerialLink::AddLog(const std::string& text) {
    if (WriteLog) WriteLog(text + "\r", PRGM);
}

bool TSerialLink::OpenPort() {
    PortLost = false;
    os::PortStep failed = os::PortStep::Open;
    os::SysError error;
    if (!port_.Open(ComPort, failed, error)) {
        const OpenStepTexts texts = TextsOf(failed);
        AddLog(vcl::Format(texts.log, error.code, error.text));
        // Another program, or another copy of this one, has the modem: say so, not "an error".
        const std::string box = failed == os::PortStep::Open && error.code == EBUSY
                                    ? vcl::Format("Порт %s занят другой программой."_cp, ComPort)
                                    : std::string(texts.box);
        if (ShowMessage) ShowMessage(box, "Ошибка"_cp, kMbIconHand);
        return false;
    }
    // L3: the purge took the rest of an unfinished line, so it is no line; nor is what follows
    // a report's PDU line.
    recv_.clear();
    raw_.clear();
    taken_ = 0;
    ExpectReportPDU = okOwed_ = false;
    Answers.Reset();
    // A modem left in the "> " prompt by a killed run would take the first command as the
    // text of that message; ESC makes it drop the message instead.
    Write("\x1B");
    reading_ = TReading::Opening;
    ListenPort(kEscapeAnswerMs);
    reading_ = TReading::Idle;
    return true;
}

void TSerialLink::ClosePort() {
    struct TClose {
        os::SerialIo& port;
        ~TClose() { port.Close(); }
    } close{port_};
    reading_ = TReading::Idle;
    ReadWhatCame();  // L7
}

void TSerialLink::ReadWhatCame(const std::function<bool()>& whole) {
    // Blank text after the last line end (control characters such as the echo of ESC or Ctrl-Z
    // included) ends no line.
    const auto endsWithLine = [this] {
        std::string_view rest = Received();
        const auto end = rest.find_last_of("\r\n");
        if (end != std::string_view::npos) rest.remove_prefix(end + 1);
        return std::all_of(rest.begin(), rest.end(),
                           [](char c) { return static_cast<unsigned char>(c) <= ' '; });
    };
    const uint32_t start = os::GetTickCount();
    uint32_t lastData = start;
    for (;;) {
        const uint32_t now = os::GetTickCount();
        if (!port_.IsOpen() || PortLost || os::TickDiff(start, now) >= kLeftoverReadMs) return;
        const std::string chunk = ReadChunk();
        if (chunk.empty()) {
            // A line begun is ended within moments; what never ends (the echo of a message
            // after its prompt) is not waited for long.
            if (endsWithLine() || os::TickDiff(lastData, os::GetTickCount()) >= kLineEndWaitMs)
                return;
            continue;
        }
        lastData = os::GetTickCount();
        DataReceived(chunk);
        if (whole && whole()) return;
    }
}

void TSerialLink::Compact() {
    if (taken_ == 0) return;
    recv_.erase(0, taken_);
    raw_.erase(0, taken_);
    fresh_ = fresh_ > taken_ ? fresh_ - taken_ : 0;
    taken_ = 0;
}

std::string_view TSerialLink::FreshRest() const {
    // An answer still being read is no command's reply (L6).
    if (Received().find("+CMGS:") != std::string_view::npos) return {};
    return std::string_view(raw_).substr(std::min(raw_.size(), std::max(taken_, fresh_)));
}

uint32_t TSerialLink::Wait(uint32_t ms, bool stoppable) {
    const uint32_t start = os::GetTickCount();
    for (;;) {
        const uint32_t elapsed = os::TickDiff(start, os::GetTickCount());
        if (elapsed >= ms || (stoppable && Stopped)) return elapsed;
        os::Sleep(1);
        if (ProcessMessages) ProcessMessages();
    }
}

uint32_t TSerialLink::WaitMs(uint32_t ms) {
    return Wait(ms, true);
}

bool TSerialLink::CheckGone(const os::SysError& error) {
    if (!MeansDeviceGone(error.code)) return false;
    if (!PortLost) {
        PortLost = true;
        Stopped = true;
        if (ShowMessage)
            ShowMessage(vcl::Format("Порт %s недоступен: %s.\rРассылка остановлена."_cp, ComPort,
                                    error.text),
                        "Ошибка"_cp, kMbIconHand);
    }
    return true;
}

std::string TSerialLink::ReadChunk() {
    if (PortLost) return {};
    char buffer[kChunkSize];
    std::size_t got = 0;
    os::SysError error;
    const uint32_t start = os::GetTickCount();
    if (!port_.Read(buffer, sizeof buffer, got, error)) {
        if (error.code != lastReadError_)
            AddLog(vcl::Format("ReadFile error: %u (%s)", error.code, error.text));
        lastReadError_ = error.code;
        if (CheckGone(error)) return {};
        // Not cut short by a stop: a wait that goes on after one (a PDU's reply, the listen for
        // a late answer) would turn every millisecond on a failing port.
        const uint32_t spent = os::TickDiff(start, os::GetTickCount());
        if (spent < static_cast<uint32_t>(os::kSerialTimeoutMs))
            Wait(static_cast<uint32_t>(os::kSerialTimeoutMs) - spent, false);
        return {};
    }
    lastReadError_ = 0;
    // A NUL from the modem is noise; the bytes after it are still the reply.
    std::string chunk;
    chunk.reserve(got);
    for (std::size_t i = 0; i < got; ++i)
        if (buffer[i] != '\0') chunk += buffer[i];
    return chunk;
}

void TSerialLink::DataReceived(const std::string& chunk) {
    if (WriteLog) WriteLog(chunk, GATE);
    Compact();
    const std::size_t at = recv_.size();
    recv_ += chunk;
    raw_ += chunk;
    os::CharUpperBuff(recv_.data() + at, chunk.size());
    TakeLines();
}

void TSerialLink::TakeLines() {
    // L5: the offset moves past a line before it is handled, so a handler that throws leaves
    // the buffer whole for the lines after it.
    struct TCompact {
        TSerialLink& link;
        ~TCompact() { link.Compact(); }
    } compact{*this};
    std::size_t begin = 0, length = 0;
    while (NextLine(recv_, taken_, begin, length)) {
        // A line begun before the command in progress (the echo of a PDU left unanswered) ends
        // in its reply; only the part that came since is the reply's.
        const std::size_t from = std::clamp(fresh_, begin, begin + length);
        TakeLine(recv_.substr(begin, length),
                 std::string_view(raw_).substr(from, begin + length - from));
    }
}

void TSerialLink::TakeLine(const std::string& line, std::string_view raw) {
    if (ExpectReportPDU) {
        ExpectReportPDU = false;
        if (OnReport) OnReport(line);
        return;
    }
    if (line.find("+CDS:") != std::string::npos) {
        ExpectReportPDU = true;
        return;
    }
    const std::string trimmed = vcl::Trim(line);
    if (reading_ == TReading::Opening) {  // L3
        if (!trimmed.empty()) AddLog(vcl::Format("Отброшено до первой команды: \"%s\""_cp, line));
        return;
    }
    // L6: an answer goes to the ledger, never into a command's reply.
    if (line.find("+CMGS:") != std::string::npos) {
        okOwed_ = true;
        const TAnswer answer{true, ParseCmgsReference(line), line, os::Now()};
        if (reading_ == TReading::Pdu)
            Answers.InWait(answer);
        else
            Answers.Outside(answer);
        return;
    }
    const bool error = IsErrorLine(line);
    if (okOwed_ && !trimmed.empty()) {
        okOwed_ = false;
        if (error || trimmed == "OK") return;  // the end of the answer before it
    }
    if (error && reading_ != TReading::Command) {
        const TAnswer refusal{false, kNoReference, line, os::Now()};
        if (reading_ == TReading::Pdu)
            Answers.InWait(refusal);
        else
            Answers.Outside(refusal);
        return;
    }
    if (reading_ == TReading::Command) {
        replyError_ |= error;
        // As the modem sent it: the expected text is matched case by case.
        reply_ += raw;
        reply_ += "\r\n";
    }
}

bool TSerialLink::SendCommand(const std::string& command, const std::string& expected) {
    return Exchange(command, expected, nullptr, 0);
}

bool TSerialLink::SendCommandReply(const std::string& command, const std::string& expected,
                                   std::string& reply) {
    return Exchange(command, expected, &reply, 0);
}

bool TSerialLink::SendPdu(const std::string& pdu, uint64_t message) {
    return Exchange(pdu + "\x1A", "", nullptr, message);
}

bool TSerialLink::Write(const std::string& bytes) {
    if (PortLost) return false;
    std::size_t written = 0;
    os::SysError error;
    if (!port_.Write(bytes.data(), bytes.size(), written, error)) {
        AddLog(vcl::Format("WriteFile error: %u (%s)", error.code, error.text));
        CheckGone(error);
        return false;
    }
    if (written != bytes.size()) {
        AddLog("Количество записанных байт не совпадает с количеством отправленных."_cp);
        return false;
    }
    return true;
}

bool TSerialLink::SendEscape() {
    return Write("\x1B");
}

bool TSerialLink::Exchange(const std::string& command, const std::string& expected,
                           std::string* reply, uint64_t message) {
    if (reply) reply->clear();
    LastEnd = TExchangeEnd::WriteFailed;
    if (command.empty()) return false;
    // L6: once a PDU is out the modem may accept it; giving up on its answer would record a sent
    // message as failed and send it again later.
    const bool pdu = message != 0;
    Compact();
    reply_.clear();
    replyError_ = false;
    fresh_ = recv_.size();  // an unfinished line from before is not this command's reply
    if (!Write(command)) return false;
    const uint32_t start = os::GetTickCount();
    // What is read belongs to this exchange until it ends, whichever way it ends.
    reading_ = pdu ? TReading::Pdu : TReading::Command;
    struct TExchangeEndGuard {
        TSerialLink& link;
        ~TExchangeEndGuard() {
            link.reading_ = TSerialLink::TReading::Idle;
            // A wait cut short by an exception: its message is owed its answer from now on.
            if (link.Answers.Waiting()) {
                try {
                    link.Answers.EndWait();
                } catch (const std::exception& e) {
                    link.AddLog(std::string("The answers of the wait could not be filed: ") +
                                e.what());
                }
            }
        }
    } ended{*this};
    if (pdu) {
        Answers.BeginWait(message, start);
        if (Answers.Pair())
            AddLog(
                "The message before this one got no answer in its wait: two answers are "
                "awaited");
    }
    lastReadError_ = 0;
    os::Sleep(kFirstReadDelayMs);

    bool done = false, stopLogged = false;
    const auto whole = [&] {
        if (pdu) {
            done = Answers.Satisfied() && !okOwed_;
        } else if (replyError_) {
            done = true;
            LastEnd = TExchangeEnd::ErrorReply;
        } else {
            // The "OK" of an answer still being read is not this command's.
            const std::string_view rest = okOwed_ ? std::string_view() : FreshRest();
            if (reply_.find(expected) != std::string::npos ||
                rest.find(expected) != std::string_view::npos) {
                done = true;
                LastEnd = TExchangeEnd::Replied;
            }
        }
        return done;
    };
    // L6: past the time-out, the PDU's answer is still awaited; the window is told while it is.
    struct TAwaiting {
        const std::function<void(bool)>& tell;
        bool on = false;
        void Start() {
            on = true;
            if (tell) tell(true);
        }
        ~TAwaiting() {
            if (on && tell) tell(false);
        }
    } awaiting{OnAwaitingAnswer};
    while (!done) {
        const std::string chunk = ReadChunk();
        if (!chunk.empty()) DataReceived(chunk);
        whole();
        Wait(kTurnWaitMs, !pdu);
        if (Stopped && !stopLogged) {
            if (!PortLost) AddLog("Пользователь прервал рассылку"_cp);
            stopLogged = true;
        }
        if (done) break;
        // The wait for a PDU's answer goes on after a stop, not after the port is gone.
        if (Stopped && (!pdu || PortLost)) {
            LastEnd = PortLost ? TExchangeEnd::PortLost : TExchangeEnd::Stopped;
            break;
        }
        const uint32_t elapsed = os::TickDiff(start, os::GetTickCount());
        if (elapsed > kReplyTimeoutMs && !awaiting.on) {
            ReadWhatCame(whole);  // L1
            if (done) break;
            AddLog("Вышло время ожидания ответа (30 сек.)"_cp);
            LastEnd = TExchangeEnd::TimedOut;
            if (!pdu) break;
            const uint32_t rest = kAnswerWaitMs - std::min(elapsed, kAnswerWaitMs);
            AddLog(vcl::Format("Waiting up to %u s for the modem's answer to the message",
                               (rest + 999) / 1000));
            awaiting.Start();
        }
        if (awaiting.on && elapsed > kAnswerWaitMs) {
            ReadWhatCame(whole);  // L1
            break;
        }
    }
    if (!pdu) {
        if (done && LastEnd == TExchangeEnd::Replied && reply)
            *reply = reply_ + std::string(FreshRest());
        return done && LastEnd == TExchangeEnd::Replied;
    }
    // A pair's lone answer is filed now, and a message that got none is owed it from now on.
    Answers.EndWait();
    const TAnswer* answer = Answers.AnswerOfLastWait();
    if (answer) {
        LastEnd = answer->Accepted ? TExchangeEnd::Replied : TExchangeEnd::ErrorReply;
    } else if (awaiting.on && LastEnd == TExchangeEnd::TimedOut) {
        AddLog("No answer to the message came");
    }
    return answer && answer->Accepted;
}

void TSerialLink::ListenPort(uint32_t ms, bool stoppable) {
    const uint32_t start = os::GetTickCount();
    lastReadError_ = 0;
    while (os::TickDiff(start, os::GetTickCount()) < ms && !(stoppable && Stopped) && !PortLost) {
        os::Sleep(1);
        if (ProcessMessages) ProcessMessages();
        const std::string chunk = ReadChunk();
        if (!chunk.empty()) DataReceived(chunk);
    }
}

int ParseCmgsReference(const std::string& line) {
    const auto at = line.find("+CMGS:");
    if (at == std::string::npos) return kNoReference;
    std::size_t i = at + 6;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    int value = -1;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = (value < 0 ? 0 : value) * 10 + (line[i] - '0');
        if (value > 255) return kNoReference;
    }
    return value < 0 ? kNoReference : value;
}

}  // namespace gateway
