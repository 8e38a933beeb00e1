/*
 * Serves the host program's serial-port calls from an Engine. Open clears whatever the engine had
 * already sent, Write passes the bytes it accepts to Engine::Receive, and Read returns what the
 * engine has sent by now. When nothing is ready, Read sleeps once, until the next planned output
 * or the serial time-out, whichever is sooner, and then tries again. NowMs turns the platform tick
 * counter into a running millisecond count that both directions share. Fields set on the port make
 * opening, reading or writing fail.
 */
#include "tools/vmodem/fake_port.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/os/clock.h"

namespace vmodem {

FakePort::FakePort(Engine& engine) : engine_(engine) {}

uint64_t FakePort::NowMs() {
    const uint32_t ticks = os::GetTickCount();
    // The first call only records the ticks, so the count starts at 0. Each later call adds the
    // ticks that passed since the previous call.
    if (started_) nowMs_ += os::TickDiff(lastTicks_, ticks);
    started_ = true;
    lastTicks_ = ticks;
    return nowMs_;
}

bool FakePort::Open(const std::string& name, os::PortStep& failed, os::SysError& error) {
    open_ = false;
    if (openFault_) {
        failed = openFault_->step;
        error = os::ErrorFromCode(openFault_->errnoValue);
        return false;
    }
    openedName_ = name;
    ++opens_;
    open_ = true;
    engine_.DiscardOutput(NowMs());  // the purge
    return true;
}

bool FakePort::Read(char* buffer, std::size_t capacity, std::size_t& got, os::SysError& error) {
    got = 0;
    ++reads_;
    if (!open_) {
        error = os::ErrorFromCode(EBADF);
        return false;
    }
    // A negative failReads_ fails every read. A positive one fails that many reads and then stops.
    if (failReads_ != 0) {
        if (failReads_ > 0) --failReads_;
        error = os::ErrorFromCode(readErrno_);
        return false;
    }
    uint64_t now = NowMs();
    std::string out = engine_.TakeOutput(now, capacity);
    if (out.empty()) {
        const uint64_t next = engine_.NextEventMs();
        uint64_t wait = os::kSerialTimeoutMs;
        // Example: output is due 30 ms from now and kSerialTimeoutMs is larger, so the read sleeps
        // 30 ms and then takes what is due. An event that is absent or already past leaves the
        // full time-out.
        if (next != kNever && next > now) wait = std::min<uint64_t>(wait, next - now);
        os::Sleep(static_cast<uint32_t>(wait));
        out = engine_.TakeOutput(NowMs(), capacity);
    }
    std::memcpy(buffer, out.data(), out.size());
    got = out.size();
    return true;
}

bool FakePort::Write(const char* data, std::size_t size, std::size_t& written,
                     os::SysError& error) {
    written = 0;
    if (!open_) {
        error = os::ErrorFromCode(EBADF);
        return false;
    }
    if (writeErrno_ != 0) {
        error = os::ErrorFromCode(writeErrno_);
        return false;
    }
    // writeLimit_ caps how many bytes one write takes. Only those bytes reach the engine, and
    // written tells the caller how many to send again.
    written = std::min(size, writeLimit_);
    engine_.Receive(std::string_view(data, written), NowMs());
    return true;
}

}  // namespace vmodem
