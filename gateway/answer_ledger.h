// Which message a modem's answer belongs to. A "+CMGS:" line, or an error in its place, names no
// message: the modem answers the PDUs it was given in turn, and an answer that comes after its
// PDU's wait ran out arrives while the link does something else. The ledger keeps, for one run,
// the messages still owed an answer and gives each answer the link reads to a message that
// awaits it, or to nobody (rule L6 in serial_link.h says when the link calls it).
//
// States: no wait (answers read go to the owed message given last), or a PDU's wait, which
// awaits one answer, or two when the PDU written before it is still owed one.
//
//   BeginWait(m) -> waiting for m          m gets the first answer at once (a single wait), or
//                                          the wait holds the answers until two came (a pair)
//   InWait(a)    -> filed or held          a pair's two answers are filed as they complete it
//   EndWait()    -> no wait                a pair's lone answer is the new message's; a message
//                                          that got none is owed from now on
//   Outside(a)   -> filed to the owed message given last, or a stray
//
// Guarantees: every answer is filed once, to one message, or reported as a stray; a message is
// filed at most one answer; a message that got none in its wait is owed until it gets one or the
// ledger is reset. An owed message's answer may come kOwedAnswerMs after its PDU. Any later PDU's
// wait may take that answer in place of its own, which is then the one still to come: so every
// PDU written while an owed message's answer may still come restarts that message's bound from
// itself (TOwed), and along a stretch of late answers the last owed message is awaited until no
// PDU's answer can come any more.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/date_time.h"

namespace gateway {

// L6: how long, counted from the PDU, its answer is awaited. Modems give up on a congested
// network themselves within about two minutes; this covers that and keeps a message that is
// never answered from holding the run up for much longer.
inline constexpr uint32_t kAnswerWaitMs = 120000;
// How long after its PDU a message's answer may still come: past its own wait's bound, the
// answer can still fall into the next PDU's wait, which lasts as long again.
inline constexpr uint32_t kOwedAnswerMs = 2 * kAnswerWaitMs;

// One answer of the modem to a PDU.
struct TAnswer {
    bool Accepted = false;  // "+CMGS:"; otherwise an error in its place
    int MR = 256;           // the reference of an acceptance; 256 when it cannot be read
    std::string Line;       // as read
    // When it was read (local time): a pair's answers are filed only when the pair is whole, and
    // a row says when the modem answered, not when the run could tell whose answer it was.
    os::TDateTime ReadAt = 0;
};

// A message owed an answer, and the tick of the PDU whose answer may still come for it: its own,
// or that of the latest PDU written while its answer could still come.
struct TOwed {
    uint64_t Message = 0;
    uint32_t AnswerFrom = 0;
};

// The pair's order by reference: true when `a` was handed out before `b` (a modem numbers the
// messages it takes one after the other, modulo 256); false when the references cannot tell.
bool ReferenceBefore(int a, int b);

class TAnswerLedger {
public:
    // Where answers go: to the message the run named when its PDU went out, or to nobody.
    std::function<void(uint64_t message, const TAnswer& answer)> OnAnswer;
    std::function<void(const TAnswer& answer)> OnStray;

    // A new run: no message is owed an answer.
    void Reset();
    // The PDU of `message` went out at tick `sentAt` (a message is never named twice in a run);
    // every owed message whose answer may still come is owed from it now.
    void BeginWait(uint64_t message, uint32_t sentAt);
    // An answer read while the wait goes on.
    void InWait(const TAnswer& answer);
    // The wait has the answers it waits for.
    bool Satisfied() const { return waiting_ && got_.size() >= (pair_ ? 2u : 1u); }
    // Whether `mr` is the reference of an acceptance read in this wait and not yet filed with
    // its pair (a pair incomplete, or being filed).
    bool Holds(int mr) const;
    // The wait is over, however it ended.
    void EndWait();
    // An answer read outside a PDU's wait.
    void Outside(const TAnswer& answer);

    bool Waiting() const { return waiting_; }
    // Whether this wait awaits two answers.
    bool Pair() const { return waiting_ && pair_; }
    // The answer filed to the message of the current or last wait, if any.
    const TAnswer* AnswerOfLastWait() const { return lastFiled_ ? &lastAnswer_ : nullptr; }
    // The messages owed an answer, given first to given last.
    const std::vector<TOwed>& Owed() const { return owed_; }

private:
    void File(uint64_t message, const TAnswer& answer);
    void FilePair();

    std::vector<TOwed> owed_;
    uint64_t last_ = 0;  // the message whose PDU went out last; 0 for none
    // `filed_`: later answers of the wait go elsewhere; `settled_`: its answers are all filed.
    bool waiting_ = false, pair_ = false, filed_ = false, settled_ = false;
    uint64_t current_ = 0, older_ = 0;
    uint32_t currentSentAt_ = 0;
    std::vector<TAnswer> got_;
    bool lastFiled_ = false;
    TAnswer lastAnswer_;
};

}  // namespace gateway
