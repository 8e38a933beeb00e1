#include "gateway/answer_ledger.h"

#include <algorithm>

#include "platform/os/clock.h"

namespace gateway {

bool ReferenceBefore(int a, int b) {
    if (a < 0 || a > 255 || b < 0 || b > 255 || a == b) return false;
    return (b - a + 256) % 256 < 128;
}

bool TAnswerLedger::Holds(int mr) const {
    if (!waiting_ || !pair_ || settled_) return false;
    return std::any_of(got_.begin(), got_.end(),
                       [mr](const TAnswer& a) { return a.Accepted && a.MR == mr; });
}

void TAnswerLedger::Reset() {
    owed_.clear();
    last_ = 0;
    waiting_ = pair_ = filed_ = settled_ = false;
    got_.clear();
    lastFiled_ = false;
}

void TAnswerLedger::BeginWait(uint64_t message, uint32_t sentAt) {
    // Only the PDU written just before may still be answered ahead of this one: a modem that
    // answered a later PDU is past the earlier ones.
    pair_ = last_ != 0 && !owed_.empty() && owed_.back().Message == last_;
    // Its wait may take an owed message's answer in place of its own, which then comes later.
    for (TOwed& o : owed_)
        if (os::TickDiff(o.AnswerFrom, sentAt) < kOwedAnswerMs) o.AnswerFrom = sentAt;
    older_ = last_;
    last_ = current_ = message;
    currentSentAt_ = sentAt;
    waiting_ = true;
    filed_ = settled_ = lastFiled_ = false;
    got_.clear();
}

void TAnswerLedger::File(uint64_t message, const TAnswer& answer) {
    if (message == current_) {
        lastFiled_ = true;
        lastAnswer_ = answer;
    }
    if (OnAnswer) OnAnswer(message, answer);
}

void TAnswerLedger::FilePair() {
    filed_ = true;
    std::erase_if(owed_, [this](const TOwed& o) { return o.Message == older_; });
    const TAnswer first = got_[0], second = got_[1];
    // Two acceptances are told apart by their references; anything else goes in the order the
    // messages went.
    const bool swap = first.Accepted && second.Accepted && ReferenceBefore(second.MR, first.MR);
    File(older_, swap ? second : first);
    File(current_, swap ? first : second);
    settled_ = true;
}

void TAnswerLedger::InWait(const TAnswer& answer) {
    if (!waiting_ || filed_) return Outside(answer);
    got_.push_back(answer);
    if (!pair_) {
        filed_ = true;
        File(current_, answer);
    } else if (got_.size() == 2) {
        FilePair();
    }
}

void TAnswerLedger::EndWait() {
    if (!waiting_) return;
    // Filed while the wait still counts as going on: the answer is this wait's own.
    struct TOver {
        bool& waiting;
        ~TOver() { waiting = false; }
    } over{waiting_};
    if (filed_) return;
    filed_ = true;
    if (got_.empty()) {
        owed_.push_back({current_, currentSentAt_});
    } else {
        // A pair's lone answer: the older message stays owed, from the new PDU (BeginWait).
        File(current_, got_[0]);
    }
    settled_ = true;
}

void TAnswerLedger::Outside(const TAnswer& answer) {
    if (owed_.empty()) {
        if (OnStray) OnStray(answer);
        return;
    }
    const uint64_t message = owed_.back().Message;
    owed_.pop_back();
    File(message, answer);
}

}  // namespace gateway
