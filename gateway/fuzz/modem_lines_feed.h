// Feeds arbitrary bytes to the modem link's receive path in arbitrary chunks, as the fuzz
// target and its regression test do, and checks what the line reader hands out.
//
// The input is a series of records: one control byte, then up to 63 bytes of received data
// (its low six bits give the count). The top two bits say when the data comes: 0 between
// commands, 1 as the reply to a command, 2 as the answer to a PDU, 3 at a new opening of the
// port (which drops an unfinished line). Report PDUs go on to the decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "gateway/serial_link.h"
#include "gateway/status_report.h"
#include "platform/os/clock.h"

namespace gateway::fuzz {

// A port that opens, takes every write and gives what it was handed in one read; with nothing
// to give, a read takes its time-out, as a real one does.
class SilentPort : public os::SerialIo {
public:
    bool Open(const std::string&, os::PortStep&, os::SysError&) override { return open_ = true; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    bool Read(char* buffer, std::size_t capacity, std::size_t& got, os::SysError&) override {
        if (pending.empty()) os::Sleep(os::kSerialTimeoutMs);
        got = std::min(capacity, pending.size());
        pending.copy(buffer, got);
        pending.erase(0, got);
        return true;
    }
    bool Write(const char*, std::size_t size, std::size_t& written, os::SysError&) override {
        written = size;
        return true;
    }

    std::string pending;  // what the next reads give

private:
    bool open_ = false;
};

inline void Require(bool condition) {
    if (!condition) std::abort();
}

inline void CheckStatusReport(const std::string& pdu) {
    const TStatusReport r = DecodeStatusReport(pdu);
    if (r.Rest.empty()) return;
    Require(r.MR >= 0 && r.MR <= 255 && r.Status >= 0 && r.Status <= 255);
    Require(r.SCTSZone >= -79 && r.SCTSZone <= 79 && r.DTZone >= -79 && r.DTZone <= 79);
}

// Virtual time that only moves on: a wait of two minutes costs microseconds.
class InstantClock : public os::FakeClock {
public:
    void Sleep(uint32_t ms) override { Advance(ms); }
};

inline void FeedModemBytes(const uint8_t* data, std::size_t size) {
    InstantClock clock;
    os::ScopedClock use(clock);
    SilentPort port;
    TSerialLink link(port);
    link.WriteLog = nullptr;
    uint64_t named = 0;
    std::set<uint64_t> filed;
    link.OnReport = [](const std::string& pdu) {
        Require(pdu.find('\r') == std::string::npos);
        CheckStatusReport(pdu);
    };
    // Every answer goes to a message that was named and has had none.
    link.Answers.OnAnswer = [&](uint64_t message, const TAnswer& answer) {
        Require(message >= 1 && message <= named && filed.insert(message).second);
        Require(answer.MR >= 0 && answer.MR <= 256);
        Require(answer.Accepted == (answer.Line.find("+CMGS:") != std::string::npos));
    };
    Require(link.OpenPort());
    int waits = 0;  // a command or a PDU may wait its whole bound: a few per input are enough
    for (std::size_t at = 0; at < size;) {
        const uint8_t control = data[at++];
        const std::size_t n = std::min<std::size_t>(control & 0x3F, size - at);
        const std::string bytes(reinterpret_cast<const char*>(data + at), n);
        at += n;
        int when = control >> 6;
        if ((when == 1 || when == 2) && ++waits > 64) when = 0;
        switch (when) {
            case 0:
                link.DataReceived(bytes);
                break;
            case 1: {
                port.pending = bytes;
                std::string reply;
                // An answer and its "OK" are never a command's reply.
                if (link.SendCommandReply("AT\r", "OK", reply))
                    Require(reply.find("+CMGS:") == std::string::npos);
                break;
            }
            case 2:
                port.pending = bytes;
                link.SendPdu("00", ++named);
                break;
            default:
                filed.clear();
                named = 0;
                Require(link.OpenPort());
                link.DataReceived(bytes);
                break;
        }
        port.pending.clear();
        Require(link.Received().find('\r') == std::string_view::npos);
    }
}

}  // namespace gateway::fuzz
