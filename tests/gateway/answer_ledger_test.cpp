#include "gateway/answer_ledger.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using gateway::TAnswer;
using gateway::TAnswerLedger;

// Plays a script of steps: "B2" the PDU of message 2 goes out (at tick 2; "B2@300000" at tick
// 300000), "E" its wait ends,
// "A5" / "R" an acceptance with reference 5 / a refusal read in the wait, "O5" / "OR" the same
// read outside any wait, "X" a new run, "W" what is owed. Returns what was filed, as "message:MR"
// ("message:R" for a refusal, "-:MR" for a stray), in the order it was filed, and for "W" each
// owed message as "message@tick", the tick of the PDU whose answer may still come for it.
std::string Play(const std::string& script) {
    TAnswerLedger ledger;
    std::string out;
    const auto text = [](const TAnswer& a) {
        return a.Accepted ? std::to_string(a.MR) : std::string("R");
    };
    const auto add = [&](const std::string& item) { out += (out.empty() ? "" : " ") + item; };
    ledger.OnAnswer = [&](uint64_t m, const TAnswer& a) { add(std::to_string(m) + ":" + text(a)); };
    ledger.OnStray = [&](const TAnswer& a) { add("-:" + text(a)); };
    std::istringstream steps(script);
    for (std::string step; steps >> step;) {
        const std::string rest = step.substr(1);
        const TAnswer answer = rest == "R" || step == "R"
                                   ? TAnswer{false, 256, "+CMS ERROR: 500"}
                                   : TAnswer{true, rest.empty() ? 256 : std::stoi(rest), ""};
        switch (step[0]) {
            case 'B': {
                const auto at = rest.find('@');
                ledger.BeginWait(std::stoull(rest),
                                 static_cast<uint32_t>(std::stoul(
                                     at == std::string::npos ? rest : rest.substr(at + 1))));
                break;
            }
            case 'E':
                ledger.EndWait();
                break;
            case 'A':
            case 'R':
                ledger.InWait(answer);
                break;
            case 'O':
                ledger.Outside(answer);
                break;
            case 'X':
                ledger.Reset();
                break;
            case 'W':
                for (const gateway::TOwed& o : ledger.Owed())
                    add(std::to_string(o.Message) + "@" + std::to_string(o.AnswerFrom));
                break;
        }
    }
    return out;
}

// L6: a "+CMGS:" belongs to a message that still awaits it, or to nobody.
TEST(AnswerLedger, L6_AnAnswerBelongsToAMessageThatAwaitsItOrToNobody) {
    const struct {
        const char* name;
        const char* script;
        const char* filed;
    } cases[] = {
        {"answered in its wait", "B1 A5 E", "1:5"},
        {"answered after its wait", "B1 E O5", "1:5"},
        {"nothing owed", "O5 OR", "-:5 -:R"},
        {"a second answer in a single wait", "B1 A5 A6 E", "1:5 -:6"},
        {"a pair in order", "B1 E B2 A5 A6 E", "1:5 2:6"},
        {"a pair answered newest first", "B1 E B2 A6 A5 E", "1:5 2:6"},
        {"a pair across the wrap", "B1 E B2 A0 A255 E", "1:255 2:0"},
        {"a pair with a refusal goes in order", "B1 E B2 A6 R E", "1:6 2:R"},
        {"a pair with an unreadable reference", "B1 E B2 A A5 E", "1:256 2:5"},
        {"a pair's lone answer is the new one's", "B1 E B2 A6 E O7", "2:6 1:7"},
        // Any later PDU's wait may take an owed message's answer in place of its own, so the
        // answer to come may be that PDU's: the owed message is owed from the latest one written
        // while its answer could still come, not from a PDU past its bound.
        {"owed from the latest PDU that may bring its answer",
         "B1 E B2 E W X B1 E B2 A6 E B3 A7 E B4 A8 E W X B1 E B2@240001 E W",
         "1@2 2@2 2:6 3:7 4:8 1@4 1@1 2@240001"},
        {"the last owed first", "B1 E B2 E O5 O6", "2:5 1:6"},
        {"only the PDU just before makes a pair", "B1 E B2 A5 E B3 A6 E O7", "2:5 3:6 1:7"},
        {"a refusal outside goes to the owed", "B1 E OR O5", "1:R -:5"},
        {"a new run owes nothing", "B1 E X O5", "-:5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Play(c.script), c.filed) << c.name;
}

}  // namespace
