/*
 * Parses the vmodem program's command line into ProgramOptions, whose modem part is the engine's
 * Options, and supplies the usage text. ParseOptions walks the arguments once. An option listed as
 * taking a value consumes the next argument before its branch runs, and each number goes through
 * ToInt with its own range. Each fault option appends a Rule in the order given, so nothing
 * replaces an earlier rule. The first missing, malformed or unknown argument stops parsing and
 * leaves a message in error.
 */
#include "tools/vmodem/options.h"

#include <cerrno>
#include <cstdlib>

#include "tools/vmodem/ascii.h"

namespace vmodem {

namespace {

// Accepts only a complete decimal number within [lo, hi]. Empty text, trailing characters ("12x"),
// overflow of long (errno set) or a value out of range fail and leave v untouched. strtol takes
// leading whitespace and a sign, so " -5" passes where lo allows it.
bool ToInt(const std::string& s, long lo, long hi, int& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != 0 || n < lo || n > hi) return false;
    v = static_cast<int>(n);
    return true;
}

// Always returns at least one part: an empty string gives one empty part, and each separator adds
// one. Example: "a::b" on ':' gives "a", "" and "b", and a trailing separator gives an empty last
// part.
std::vector<std::string> SplitOn(const std::string& s, char sep) {
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == sep)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// PREFIX[:VALUE][:TIMES] for the fault rules; `valueNeeded` for the kinds that carry a value.
bool ParseRule(const std::string& arg, Rule::Kind kind, bool valueNeeded, Rule& rule) {
    // Example: "AT+CMGS:250:3" for CmsError splits into three parts, and with fixed at 2 it gives
    // prefix "AT+CMGS", code 250 and times 3. "AT:1:2:3" has one part too many and fails.
    const std::vector<std::string> p = SplitOn(arg, ':');
    const std::size_t fixed = valueNeeded ? 2 : 1;
    if (p.size() < fixed || p.size() > fixed + 1) return false;
    // The prefix is stored upper-case, the form Rule prefixes are kept in.
    rule.prefix = AsciiUpper(p[0]);
    rule.kind = kind;
    if (valueNeeded) {
        int v = 0;
        // One range serves both meanings: milliseconds of delay for Late, and the error code for
        // CmsError.
        if (!ToInt(p[1], 0, 10000000, v)) return false;
        if (kind == Rule::Kind::Late)
            rule.delayMs = static_cast<uint32_t>(v);
        else
            rule.code = v;
    }
    // Without a TIMES field the rule applies for ever (-1). A given count must be 1..1000000, so 0
    // cannot be asked for.
    rule.times = -1;
    if (p.size() == fixed + 1 && !ToInt(p[fixed], 1, 1000000, rule.times)) return false;
    return true;
}

// Names match exactly and case-sensitively. An unknown name fails and leaves f as it was.
bool ParseFault(const std::string& s, ReportFault& f) {
    static const struct {
        const char* name;
        ReportFault fault;
    } kNames[] = {{"none", ReportFault::None},           {"garbled", ReportFault::Garbled},
                  {"truncated", ReportFault::Truncated}, {"bad-date", ReportFault::BadDate},
                  {"bad-zone", ReportFault::BadZone},    {"not-report", ReportFault::NotReport},
                  {"unknown-mr", ReportFault::UnknownMr}};
    for (const auto& n : kNames)
        if (s == n.name) {
            f = n.fault;
            return true;
        }
    return false;
}

// Requires a non-zero, even number of hexadecimal characters, so that the text splits into whole
// octets.
bool IsHex(const std::string& s) {
    if (s.empty() || s.size() % 2) return false;
    for (char c : s)
        if (HexValue(c) < 0) return false;
    return true;
}

}  // namespace

// The defaults named here match the Options initialisers, except the gap, which ParseOptions sets
// to 20.
const char* UsageText() {
    return "Usage: vmodem [options]\n"
           "A virtual GSM modem on a pseudo-terminal. Prints the terminal's path as its first\n"
           "line, then a line for every message it accepts. Open that path as the serial port.\n"
           "Stop it with Ctrl-C.\n"
           "\n"
           "  --link PATH            also make PATH a symbolic link to the terminal\n"
           "  --echo                 echo commands from the start (ATE0 and ATE1 change it)\n"
           "  --csq RSSI,BER         the signal quality (default 20,0)\n"
           "  --imei TEXT            the IMEI (default 356938035643809)\n"
           "  --refuse-cnmi2         answer ERROR to AT+CNMI=2,...\n"
           "  --reports-on           send status reports even without AT+CNMI\n"
           "  --mr-start N           the first message reference, 0..255 (default 0)\n"
           "  --reply-delay MS       from a command to its reply (default 10)\n"
           "  --report-delay MS      from acceptance to the first report and between reports\n"
           "                         (default 2000)\n"
           "  --status LIST          the status of each report of a message, e.g. 48,0\n"
           "                         (default 0, delivered)\n"
           "  --zone Q               report time zone, quarter hours east of UTC (default: local)\n"
           "  --sca HEX              service centre field of the reports\n"
           "                         (default 07919761989901F0)\n"
           "  --no-mms               clear the more-messages bit of the reports\n"
           "  --report-fault KIND    garbled, truncated, bad-date, bad-zone, not-report or\n"
           "                         unknown-mr reports\n"
           "  --error PREFIX[:N]     answer ERROR to commands that start with PREFIX (PDU: the\n"
           "                         message itself), N times or always\n"
           "  --cms-error PREFIX:CODE[:N]  answer \"+CMS ERROR: CODE\" instead\n"
           "  --silence PREFIX[:N]   answer nothing\n"
           "  --late PREFIX:MS[:N]   answer MS milliseconds late\n"
           "  --late-answer K:MS[:apart]  accept the K-th message (from 1; every message given\n"
           "                         counts, concatenated parts one by one) but answer it MS\n"
           "                         milliseconds late, as a congested network does (past the\n"
           "                         program's time-out: 35000); with apart, commands given\n"
           "                         meanwhile are answered at once, not after it\n"
           "  --drop-earlier-result  a message given before an earlier message's answer was\n"
           "                         sent drops that answer: the earlier message still goes,\n"
           "                         but nothing ever says so (with --late-answer K:MS:apart)\n"
           "  --chunk N              send replies in pieces of at most N bytes\n"
           "  --split-crlf           send the CR and the LF of each line separately\n"
           "  --nul                  a NUL byte before every reply\n"
           "  --blank-lines          an extra blank line before every reply\n"
           "  --gap MS               pause between pieces sent separately (default 20)\n"
           "  --verbose              trace the traffic on standard error\n"
           "  --help                 this text\n";
}

bool ParseOptions(const std::vector<std::string>& args, ProgramOptions& out, std::string& error) {
    // This is set before the loop so that a --gap anywhere on the line overrides it.
    out.modem.gapMs = 20;  // on a terminal, pieces need a pause to arrive in separate reads
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advancing i here means the main loop never treats the value as an option. The lambda
        // returns false when the option is the last argument.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        auto bad = [&](const std::string& v) {
            error = "bad value for " + a + ": \"" + v + "\"";
            return false;
        };
        std::string v;
        Options& m = out.modem;
        // Every option with a value must appear both here and in its branch below. If it were
        // missing here, its branch would see v empty and fail or take an empty string, and its
        // value would come round next as an unknown option.
        const bool takesValue = a == "--link" || a == "--csq" || a == "--imei" ||
                                a == "--mr-start" || a == "--reply-delay" ||
                                a == "--report-delay" || a == "--status" || a == "--zone" ||
                                a == "--sca" || a == "--report-fault" || a == "--error" ||
                                a == "--cms-error" || a == "--silence" || a == "--late" ||
                                a == "--late-answer" || a == "--chunk" || a == "--gap";
        if (takesValue && !value(v)) {
            error = a + " needs a value";
            return false;
        }
        int n = 0;
        // -h is the only short form accepted.
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--verbose") {
            out.verbose = true;
        } else if (a == "--link") {
            out.link = v;
        } else if (a == "--echo") {
            m.echo = true;
        } else if (a == "--csq") {
            const auto p = SplitOn(v, ',');
            // Example: "--csq 31,99" gives rssi 31 and ber 99. "31" and "31,0,0" fail the part
            // count.
            if (p.size() != 2 || !ToInt(p[0], 0, 99, m.rssi) || !ToInt(p[1], 0, 99, m.ber))
                return bad(v);
        } else if (a == "--imei") {
            m.imei = v;
        } else if (a == "--refuse-cnmi2") {
            m.refuseCnmiMode2 = true;
        } else if (a == "--reports-on") {
            m.reportsEnabled = true;
        } else if (a == "--mr-start") {
            if (!ToInt(v, 0, 255, m.mrStart)) return bad(v);
        } else if (a == "--reply-delay" || a == "--report-delay" || a == "--gap") {
            if (!ToInt(v, 0, 10000000, n)) return bad(v);
            (a == "--reply-delay" ? m.replyDelayMs
             : a == "--gap"       ? m.gapMs
                                  : m.reportDelayMs) = static_cast<uint32_t>(n);
        } else if (a == "--status") {
            // The default {0} is cleared first, so each --status replaces the list rather than
            // extending it. An empty value gives one empty part and fails.
            m.statuses.clear();
            for (const std::string& s : SplitOn(v, ',')) {
                if (!ToInt(s, 0, 255, n)) return bad(v);
                m.statuses.push_back(n);
            }
        } else if (a == "--zone") {
            // ±79 quarter hours is at most 19 h 45 min either side of UTC.
            if (!ToInt(v, -79, 79, n)) return bad(v);
            m.reportZone = n;
        } else if (a == "--sca") {
            if (!IsHex(v)) return bad(v);
            // The service centre field is kept upper-case whatever case was typed.
            m.sca = AsciiUpper(v);
        } else if (a == "--no-mms") {
            m.mms = false;
        } else if (a == "--report-fault") {
            if (!ParseFault(v, m.reportFault)) return bad(v);
        } else if (a == "--error" || a == "--cms-error" || a == "--silence" || a == "--late") {
            // Each occurrence appends another rule and leaves earlier ones in place.
            Rule r;
            const bool ok = a == "--error"       ? ParseRule(v, Rule::Kind::Error, false, r)
                            : a == "--cms-error" ? ParseRule(v, Rule::Kind::CmsError, true, r)
                            : a == "--silence"   ? ParseRule(v, Rule::Kind::Silence, false, r)
                                                 : ParseRule(v, Rule::Kind::Late, true, r);
            if (!ok) return bad(v);
            m.rules.push_back(r);
        } else if (a == "--late-answer") {
            const auto p = SplitOn(v, ':');
            // A late answer is a Late rule on "PDU" that applies only to the nth message.
            Rule r{"PDU", Rule::Kind::Late};
            int ms = 0;
            // Example: "3:40000:apart" gives nth 3, delayMs 40000 and apart true. A third field
            // other than "apart", or K of 0, fails.
            if (p.size() < 2 || p.size() > 3 || !ToInt(p[0], 1, 1000000, r.nth) ||
                !ToInt(p[1], 0, 10000000, ms) || (p.size() == 3 && p[2] != "apart"))
                return bad(v);
            r.delayMs = static_cast<uint32_t>(ms);
            r.apart = p.size() == 3;
            m.rules.push_back(r);
        } else if (a == "--chunk") {
            // The range is 1..4096, so the engine's "no chunking" value 0 cannot be given. Leaving
            // the option out is the only way to keep replies whole.
            if (!ToInt(v, 1, 4096, n)) return bad(v);
            m.chunkSize = static_cast<std::size_t>(n);
        } else if (a == "--drop-earlier-result") {
            m.dropEarlierResult = true;
        } else if (a == "--split-crlf") {
            m.splitCrLf = true;
        } else if (a == "--nul") {
            m.nulBytes = true;
        } else if (a == "--blank-lines") {
            m.blankLines = true;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace vmodem
