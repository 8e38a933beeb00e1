/*
 * Simulates a modem that answers AT commands and accepts SMS submits in PDU mode, for tests that
 * need a device whose timing and faults are scripted. Receive collects the host's bytes into
 * command lines or, after AT+CMGS, into PDU hex ended by Ctrl-Z; Command and Pdu answer them,
 * unless a Rule forces an error, silence, a delay, spliced text, another reference, or holds the
 * answer until a later command, PDU or ESC. Every answer, echo and report goes through Queue into
 * out_, a list of Pieces kept in order of due time, which TakeOutput drains at the time the caller
 * gives. Accepted submits get a reference and planned +CDS status reports, built once their time
 * comes. The caller supplies all times in milliseconds and polls again at NextEventMs.
 */
#include "tools/vmodem/engine.h"

#include <algorithm>
#include <cstdio>

#include "platform/os/clock.h"
#include "tools/vmodem/ascii.h"

namespace vmodem {

namespace {

// Caps on the buffers; characters beyond them are dropped without notice.
constexpr std::size_t kMaxLine = 1024;
constexpr std::size_t kMaxPdu = 1024;

// Strips every byte up to and including space from both ends, so "  at\r" gives "at".
std::string Trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

// compare clamps the count, so a string shorter than the prefix fails, and an empty prefix always
// matches.
bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// A decimal number and nothing else.
bool ReadInt(const std::string& s, int& v) {
    // Six digits at most, so the value stays at or below 999999; signs, spaces and empty text are
    // refused.
    if (s.empty() || s.size() > 6) return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

// The low byte as two upper-case hex digits, for example 6 gives "06".
void Hex2(std::string& out, int v) {
    static const char kHex[] = "0123456789ABCDEF";
    out += kHex[(v >> 4) & 0xF];
    out += kHex[v & 0xF];
}

// Two decimal digits as swapped semi-octets ("25" is written "52").
void Bcd2(std::string& out, int v) {
    // For example 7 gives "70" and 25 gives "52".
    out += static_cast<char>('0' + v % 10);
    out += static_cast<char>('0' + v / 10 % 10);
}

// Gives 14 characters: year, month, day, hour, minute and second as swapped pairs, then two for
// the zone.
std::string Stamp(os::TDateTime t, int zone) {
    const os::DateParts p = os::SplitDateTime(t);
    std::string s;
    Bcd2(s, p.year % 100);
    Bcd2(s, p.month);
    Bcd2(s, p.day);
    Bcd2(s, p.hour);
    Bcd2(s, p.minute);
    Bcd2(s, p.second);
    // Quarter hours, units first; the sign is bit 3 of the tens digit.
    const int q = zone < 0 ? -zone : zone;
    s += static_cast<char>('0' + q % 10);
    const int tens = (q / 10 % 8) | (zone < 0 ? 8 : 0);
    s += "0123456789ABCDEF"[tens];
    return s;
}

}  // namespace

// The first reference is brought into 0..255 even when negative: -1 gives ((-1%256)+256)%256 =
// 255.
Engine::Engine(Options options)
    : options_(std::move(options)),
      echo_(options_.echo),
      reportsOn_(options_.reportsEnabled),
      nextMr_(((options_.mrStart % 256) + 256) % 256) {}

// Handles each byte in turn: it is logged and echoed, and an ESC releases answers held until "ESC"
// even outside PDU mode.
void Engine::Receive(std::string_view bytes, uint64_t nowMs) {
    for (const char c : bytes) {
        received_ += c;
        // The echo is not separate, so echoes due at the same time join one piece; it can still
        // wait behind a reply that is due later.
        if (echo_) Queue(std::string(1, c), nowMs, false);
        if (c == '\x1B') ReleaseHeld("ESC", nowMs);
        // In PDU mode, bytes go to pdu_ and never reach line_; CR and LF are ignored there.
        if (inPdu_) {
            if (c == '\x1A') {
                inPdu_ = false;
                // Ctrl-Z ends the PDU and hands it to Pdu.
                Pdu(nowMs);
            } else if (c == '\x1B') {  // the host cancelled the message
                inPdu_ = false;
                pdu_.clear();
                Reply("\r\nOK\r\n", nowMs);
            } else if (c != '\r' && c != '\n' && pdu_.size() < kMaxPdu) {
                pdu_ += c;
            }
            continue;
        }
        // CR ends a command; LF is ignored.
        if (c == '\r') {
            // line_ is emptied before the command runs, so a command that opens PDU mode leaves no
            // leftover text.
            const std::string line = line_;
            line_.clear();
            Command(line, nowMs);
        } else if (c != '\n' && line_.size() < kMaxLine) {
            line_ += c;
        }
    }
}

// For a PDU, a rule with nth>0 matches only the PDU with that count (pdus_ is incremented first)
// and ignores times and skip. Other rules are tried in order: times 0 means used up, and a
// negative count never runs out. skip passes over that many matches first; prefix "AT+CMGS" with
// skip 1 and times 1 matches only the second CMGS.
const Rule* Engine::MatchRule(const std::string& what) {
    if (what == "PDU")
        for (const Rule& r : options_.rules)
            if (r.nth > 0 && r.nth == pdus_) return &r;
    for (Rule& r : options_.rules) {
        if (r.times == 0 || r.nth > 0) continue;
        // An empty prefix matches commands and PDUs alike; "PDU" matches only PDUs; any other
        // prefix matches commands by their start and never a PDU.
        const bool match =
            r.prefix.empty() ||
            (r.prefix == "PDU" ? what == "PDU" : what != "PDU" && StartsWith(what, r.prefix));
        if (!match) continue;
        if (r.skip > 0) {
            --r.skip;
            continue;
        }
        if (r.times > 0) --r.times;
        return &r;
    }
    return nullptr;
}

void Engine::Command(const std::string& raw, uint64_t nowMs) {
    // Upper-cased and trimmed; blank lines get no answer.
    const std::string cmd = AsciiUpper(Trimmed(raw));
    if (cmd.empty()) return;
    commands_.push_back(cmd);
    // Released before this command is answered, so a held answer is queued ahead of the command's
    // own answer.
    ReleaseHeld(cmd, nowMs);

    uint32_t extra = 0;
    if (const Rule* r = MatchRule(cmd)) {
        switch (r->kind) {
            case Rule::Kind::Error:
                // Error and CmsError answer at once and skip the command's own handling, so a
                // scripted error on AT+CMGS does not open PDU mode.
                return Reply("\r\nERROR\r\n", nowMs, r->delayMs);
            case Rule::Kind::CmsError:
                return Reply("\r\n+CMS ERROR: " + std::to_string(r->code) + "\r\n", nowMs,
                             r->delayMs);
            case Rule::Kind::Silence:
                return;
            case Rule::Kind::Late:
                // Late delays the normal answer by the rule's delay; Splice queues the rule's text
                // first and delays the answer by the same amount.
                extra = r->delayMs;
                break;
            case Rule::Kind::Splice:
                extra = Splice(*r, nowMs);
                break;
            case Rule::Kind::Reference:
                break;  // only a PDU's answer has a reference
        }
    }

    // extra applies to every answer below, including ERROR for unknown commands.
    auto ok = [&] { Reply("\r\nOK\r\n", nowMs, extra); };
    auto error = [&] { Reply("\r\nERROR\r\n", nowMs, extra); };
    if (cmd == "AT") return ok();
    if (cmd == "ATE0" || cmd == "ATE") {
        echo_ = false;
        return ok();
    }
    if (cmd == "ATE1") {
        echo_ = true;
        return ok();
    }
    if (cmd == "AT+CSQ") {
        return Reply("\r\n+CSQ: " + std::to_string(options_.rssi) + "," +
                         std::to_string(options_.ber) + "\r\n\r\nOK\r\n",
                     nowMs, extra);
    }
    if (cmd == "AT+CMGF=0") return ok();
    if (cmd == "AT+CGSN") return Reply("\r\n" + options_.imei + "\r\n\r\nOK\r\n", nowMs, extra);
    // Example: "AT+CNMI=2,1,0,1,0" gives v={2,1,0,1,0} and turns reports on, since v[3] is 1.
    if (StartsWith(cmd, "AT+CNMI=")) {
        std::vector<int> v;
        std::string rest = cmd.substr(8);
        for (std::size_t at = 0;;) {
            const auto comma = rest.find(',', at);
            int n = 0;
            // With no comma left, npos as the length takes the rest of the text; an empty field
            // such as "2,,0" fails ReadInt.
            if (!ReadInt(rest.substr(at, comma == std::string::npos ? comma : comma - at), n))
                return error();
            v.push_back(n);
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        // v holds at least one value here, because the loop pushes one before it can break.
        if (v.size() > 5 || v[0] > 3 || (v[0] == 2 && options_.refuseCnmiMode2)) return error();
        // Reports are on only when the fourth value is 1; giving fewer than four values turns them
        // off.
        reportsOn_ = v.size() >= 4 && v[3] == 1;
        return ok();
    }
    if (StartsWith(cmd, "AT+CMGS=")) {
        int n = 0;
        // The length must be 1..255; otherwise +CMS ERROR 304 is answered and PDU mode stays
        // closed.
        if (!ReadInt(cmd.substr(8), n) || n < 1 || n > 255)
            return Reply("\r\n+CMS ERROR: 304\r\n", nowMs, extra);
        inPdu_ = true;
        pduLength_ = n;
        pdu_.clear();
        // The prompt has no line end after it, and the bytes that follow are collected as the PDU.
        return Reply("\r\n> ", nowMs, extra);
    }
    error();
}

void Engine::Pdu(uint64_t nowMs) {
    const std::string hex = pdu_;
    pdu_.clear();
    // Counted before the rules are matched, so nth rules see a 1-based PDU number.
    ++pdus_;
    ReleaseHeld("PDU", nowMs);
    if (options_.dropEarlierResult) {
        // An earlier message's answer not sent yet is never sent: the modem reports only the
        // result of the message given last.
        std::erase_if(out_, [&](const Piece& p) { return p.result != 0 && p.dueMs > nowMs; });
        held_.clear();
    }
    uint32_t extra = 0;
    bool apart = false;
    std::optional<std::string> referenceText;
    // Tags the answer's pieces with this PDU's number, so a later dropEarlierResult can find them.
    const auto answer = [&](const std::string& text, uint32_t delayMs) {
        answering_ = pdus_;
        Reply(text, nowMs, delayMs, apart);
        answering_ = 0;
    };
    const Rule* held = nullptr;
    if (const Rule* r = MatchRule("PDU")) {
        apart = r->apart;
        if (!r->holdUntil.empty()) held = r;
        switch (r->kind) {
            case Rule::Kind::Error:
                rejected_.push_back("scripted ERROR");
                return answer("\r\nERROR\r\n", r->delayMs);
            case Rule::Kind::CmsError:
                rejected_.push_back("scripted +CMS ERROR");
                // A held CmsError is stored with no accepted index; it is answered only on
                // release.
                if (held) {
                    held_.push_back(
                        {"\r\n+CMS ERROR: " + std::to_string(r->code) + "\r\n", *r, pdus_, -1});
                    return;
                }
                return answer("\r\n+CMS ERROR: " + std::to_string(r->code) + "\r\n", r->delayMs);
            case Rule::Kind::Silence:
                rejected_.push_back("scripted silence");
                return;
            case Rule::Kind::Late:
                extra = r->delayMs;
                break;
            case Rule::Kind::Splice:
                extra = Splice(*r, nowMs);
                break;
            case Rule::Kind::Reference:
                // The rule's text replaces " <reference>" verbatim, with no space added.
                referenceText = r->text;
                break;
        }
    }
    std::string why;
    std::optional<Submit> submit = DecodeSubmit(hex, why);
    if (submit) {
        // The first octet is the SMSC address length in octets. Example: "00" followed by 20 TPDU
        // octets gives 21 octets, sca=0 and 21-1-0=20, which must equal the AT+CMGS length.
        const std::size_t sca = (hex.size() >= 2 ? std::stoul(hex.substr(0, 2), nullptr, 16) : 0);
        const std::size_t octets = hex.size() / 2;
        if (octets < 1 + sca || octets - 1 - sca != static_cast<std::size_t>(pduLength_)) {
            why = "AT+CMGS length " + std::to_string(pduLength_) + " but the TPDU has " +
                  std::to_string(octets - 1 - sca) + " octets";
            submit.reset();
        }
    }
    // A failed decode or a length mismatch is logged in rejected_ and uses no reference.
    if (!submit) {
        rejected_.push_back(why);
        return answer("\r\n+CMS ERROR: 304\r\n", extra);
    }

    Accepted a;
    a.mr = nextMr_;
    // References wrap from 255 back to 0.
    nextMr_ = (nextMr_ + 1) % 256;
    a.pdu = hex;
    a.submit = *submit;
    // The time the answer is due; reports are planned from it.
    a.atMs = nowMs + options_.replyDelayMs + extra;
    a.localTime = os::Now() + (options_.replyDelayMs + extra) / os::kMsPerDay;
    accepted_.push_back(a);
    const std::string text =
        "\r\n+CMGS:" + referenceText.value_or(" " + std::to_string(a.mr)) + "\r\n\r\nOK\r\n";
    // A held answer plans no reports now; ReleaseHeld moves atMs to the release time and plans
    // them then.
    if (held) {
        held_.push_back({text, *held, pdus_, static_cast<int>(accepted_.size() - 1)});
        return;
    }
    answer(text, extra);
    PlanReports(accepted_.size() - 1);
}

void Engine::PlanReports(std::size_t index) {
    const Accepted& a = accepted_[index];
    // Only when the submit asked for a report and CNMI had reports on at the time the answer goes
    // out.
    if (!a.submit.reportRequested || !reportsOn_) return;
    for (std::size_t k = 0; k < options_.statuses.size(); ++k)
        planned_.push_back({a.atMs + options_.reportDelayMs * (k + 1), index, options_.statuses[k],
                            static_cast<int>(k)});
    // Stable, so reports due at the same time keep the order they were planned in, and
    // planned_.front() is always the earliest.
    std::stable_sort(
        planned_.begin(), planned_.end(),
        [](const PlannedReport& x, const PlannedReport& y) { return x.dueMs < y.dueMs; });
}

void Engine::ReleaseHeld(const std::string& what, uint64_t nowMs) {
    for (std::size_t i = 0; i < held_.size();) {
        HeldAnswer& h = held_[i];
        // ESC and PDU must equal holdUntil exactly; commands match it by their start.
        const bool match = what == "ESC" || what == "PDU" ? what == h.rule.holdUntil
                                                          : StartsWith(what, h.rule.holdUntil);
        // holdSkip is decremented only on a match: with holdSkip 1, the first match lowers it to 0
        // and the second releases the answer.
        if (!match || h.rule.holdSkip-- > 0) {
            ++i;
            continue;
        }
        const HeldAnswer go = std::move(h);
        // i is not advanced, because the next held answer moves into slot i.
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
        // The released answer is tagged with its own message's number.
        answering_ = go.message;
        Reply(go.text, nowMs, go.rule.delayMs, go.rule.apart);
        answering_ = 0;
        if (go.accepted >= 0) {
            Accepted& a = accepted_[static_cast<std::size_t>(go.accepted)];
            a.atMs = nowMs + options_.replyDelayMs + go.rule.delayMs;
            a.localTime = os::Now() + (options_.replyDelayMs + go.rule.delayMs) / os::kMsPerDay;
            PlanReports(static_cast<std::size_t>(go.accepted));
        }
    }
}

uint32_t Engine::Splice(const Rule& rule, uint64_t nowMs) {
    // The spliced text is a separate piece due at the normal reply time; the returned delay puts
    // the real answer after it.
    Queue(rule.text, nowMs + options_.replyDelayMs, true);
    return rule.delayMs;
}

void Engine::Reply(const std::string& text, uint64_t nowMs, uint32_t extraDelay, bool apart) {
    QueueShaped(text, nowMs + options_.replyDelayMs + extraDelay, apart);
}

// A piece that is not apart is never due before the last piece that is not apart, so output keeps
// the order it was given in. Example: with the tail due at 1200, a reply due at 1100 moves to 1200
// and, when not separate, is appended to that tail.
void Engine::Queue(std::string bytes, uint64_t dueMs, bool separate, bool apart) {
    if (!apart) {
        // What was said first leaves first, an answer given apart aside.
        const auto last =
            std::find_if(out_.rbegin(), out_.rend(), [](const Piece& p) { return !p.apart; });
        if (last != out_.rend()) {
            dueMs = std::max(dueMs, last->dueMs);
            if (!separate && last == out_.rbegin() && last->dueMs == dueMs) {
                last->bytes += bytes;
                return;
            }
        }
    }
    // The pieces stay in the order they are due; an apart one leaves in a read of its own.
    const auto at = std::upper_bound(out_.begin(), out_.end(), dueMs,
                                     [](uint64_t due, const Piece& p) { return due < p.dueMs; });
    out_.insert(at, {dueMs, std::move(bytes), separate || apart, apart, answering_});
}

void Engine::QueueShaped(const std::string& text, uint64_t dueMs, bool apart) {
    std::string t = text;
    // The NUL is added after the blank line, so it comes first: "\0\r\n...".
    if (options_.blankLines) t = "\r\n" + t;
    if (options_.nulBytes) t = std::string(1, '\0') + t;

    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < t.size(); ++i) {
        pieces.back() += t[i];
        // The split falls between CR and LF: "\r\nOK\r\n" becomes "\r", "\nOK\r", "\n".
        if (options_.splitCrLf && t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
            pieces.emplace_back();
    }
    if (options_.chunkSize > 0) {
        std::vector<std::string> small;
        for (const std::string& p : pieces)
            for (std::size_t at = 0; at < p.size(); at += options_.chunkSize)
                small.push_back(p.substr(at, options_.chunkSize));
        pieces = std::move(small);
    }
    // The i-th piece is due gapMs*i later and is separate, so it starts a read of its own.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        Queue(std::move(pieces[i]), dueMs + options_.gapMs * i, i > 0, apart);
}

// Unsolicited text as a separate piece at the given time, outside any answer's tag.
void Engine::Inject(std::string text, uint64_t atMs) {
    Queue(std::move(text), atMs, true);
}

void Engine::DiscardOutput(uint64_t nowMs) {
    // Reports that are due are built first, so they are discarded with the rest.
    SendDueReports(nowMs);
    while (!out_.empty() && out_.front().dueMs <= nowMs)
        out_.pop_front();
}

int Engine::Zone() const {
    // In quarter hours, the same unit Stamp writes.
    return options_.reportZone ? *options_.reportZone : os::LocalZone();
}

std::string Engine::ReportPdu(const Accepted& m, int status, os::TDateTime scts,
                              os::TDateTime dt) const {
    const int zone = Zone();
    // Report times are written in the service centre's zone.
    const double shift = (zone - os::LocalZone()) * 15 / 1440.0;
    std::string tpdu;
    Hex2(tpdu,
         options_.reportFault == ReportFault::NotReport ? 0x00 : (options_.mms ? 0x06 : 0x02));
    // UnknownMr flips the top bit so the reference matches no message sent, for example 5 becomes
    // 133.
    Hex2(tpdu, options_.reportFault == ReportFault::UnknownMr ? (m.mr ^ 0x80) : m.mr);
    // The length counts digits, not octets.
    Hex2(tpdu, static_cast<int>(m.submit.number.size()));
    Hex2(tpdu, m.submit.numberType);
    std::string digits = m.submit.number;
    if (digits.size() % 2) digits += 'F';
    // Digits are swapped in pairs, padded with F: "12345" is written "2143F5".
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        tpdu += digits[i + 1];
        tpdu += digits[i];
    }
    std::string first = Stamp(scts + shift, zone);
    if (options_.reportFault == ReportFault::BadDate) first.replace(2, 2, "31");  // month 13
    // Character 12 is the zone's units digit.
    if (options_.reportFault == ReportFault::BadZone) first[12] = 'A';
    tpdu += first;
    tpdu += Stamp(dt + shift, zone);
    if (options_.reportFault != ReportFault::Truncated) Hex2(tpdu, status & 0xFF);
    if (options_.reportFault == ReportFault::Garbled) tpdu[tpdu.size() / 2] = 'G';
    return options_.sca + tpdu;
}

void Engine::SendDueReports(uint64_t nowMs) {
    // Due reports are built in order of due time; each is queued at its own due time, not at
    // nowMs, so output order is kept.
    while (!planned_.empty() && planned_.front().dueMs <= nowMs) {
        const PlannedReport p = planned_.front();
        planned_.erase(planned_.begin());
        const Accepted& m = accepted_[p.message];
        // The discharge time is the answer's local time plus the milliseconds elapsed since the
        // answer, converted to days.
        const os::TDateTime dt = m.localTime + (p.dueMs - m.atMs) / os::kMsPerDay;
        const std::string pdu = ReportPdu(m, p.status, m.localTime, dt);
        const std::size_t scaChars = std::min(options_.sca.size(), pdu.size());
        reportsSent_.push_back(pdu);
        QueueShaped(
            "\r\n+CDS: " + std::to_string((pdu.size() - scaChars) / 2) + "\r\n" + pdu + "\r\n",
            p.dueMs);
    }
}

std::string Engine::TakeOutput(uint64_t nowMs, std::size_t max) {
    SendDueReports(nowMs);
    std::string out;
    // Returns at most max bytes of output that is due.
    while (!out_.empty() && out_.front().dueMs <= nowMs && out.size() < max) {
        Piece& p = out_.front();
        // A separate piece is never joined to bytes already taken, so it begins the next read.
        if (p.separate && !out.empty()) break;
        const std::size_t take = std::min(max - out.size(), p.bytes.size());
        out.append(p.bytes, 0, take);
        // A piece cut by max keeps its remainder at the front: max 4 with "\r\nOK\r\n" returns
        // "\r\nOK" and leaves "\r\n".
        if (take < p.bytes.size()) {
            p.bytes.erase(0, take);
            break;
        }
        out_.pop_front();
    }
    return out;
}

uint64_t Engine::NextEventMs() const {
    // kNever when nothing is queued or planned.
    uint64_t next = kNever;
    if (!out_.empty()) next = out_.front().dueMs;
    if (!planned_.empty()) next = std::min(next, planned_.front().dueMs);
    return next;
}

std::vector<PhoneMessage> Engine::PhoneView() const {
    std::vector<Submit> submits;
    // Every accepted submit, in order of acceptance, is handed to Reassemble.
    for (const Accepted& a : accepted_)
        submits.push_back(a.submit);
    return Reassemble(submits);
}

}  // namespace vmodem
