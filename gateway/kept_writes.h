// The writes of mailing runs that the database refused, kept in order and done again until they
// are stored. Lost, they would lose what the modem already did: a journal row of a message it
// accepted (the number would be sent again), a number's Processed flag, a status report, a list
// given back by its run (left in use, no copy could mail it).
//
// The kept writes live as long as the program. Their retries have three drivers: a run before it
// starts, the mailing window's timer for as long as the program runs (whichever of its windows
// are open) and that window's close, and the program's end.
//
// Rules (the tests name them):
//  K1. A write is done now or kept; once one is kept, every later one is kept behind it, so they
//      are stored in the order they were made. Only a list's release may go ahead of them, and
//      only while no row of an accepted message is kept (K5).
//  K2. Neither a run nor a retry starts inside the other or inside itself: their waits pump
//      window messages, and a handler (a timer, Start, Close, Выход) that ran one there would
//      change the kept writes under the waiting caller. Such a call does nothing.
//  K3. A run's own write waits out another copy's hold on the database for as long as it lasts
//      (a long list save). A retry waits at most kRetryBusyMs on the program's clock, then counts
//      as refused; the windows stay alive meanwhile and show that the program waits.
//  K4. A refusal is logged when it first comes and when its reason changes, not at every retry.
//  K5. While rows of accepted messages are kept, their list stays marked in use (its release is
//      kept behind them), so that no other copy sends those numbers again; it is given back as
//      soon as they are stored.
//  K6. At the program's end the kept writes are tried again; while they are refused the operator
//      chooses between another try (the default) and ending without them, told which numbers a
//      later run would send again; with no one to ask, it ends without them. Ending without
//      them still tries to give the lists back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gateway/send_journal.h"
#include "vcl/data/db_query.h"

namespace gateway {

// K3: how long a retry waits for another copy to let the database go.
inline constexpr uint32_t kRetryBusyMs = 30000;

// A message box: answers kIdYes, kIdNo, ...
using AskFn =
    std::function<int(const std::string& text, const std::string& caption, unsigned flags)>;

class TKeptWrites {
public:
    struct TWrite {
        std::string Number;        // the number it journals; "" for none
        bool Accepted = false;     // a row of a message the modem took
        std::string ListReleased;  // the list it gives back; "" for none
        std::function<void()> Do;
    };

    // The writes go to the database of `query`; `journal`'s log is held back during a retry
    // (K4); `log` takes this unit's own lines; `pump` keeps the windows alive in a wait.
    TKeptWrites(vcl::TQuery& query, TSendJournal& journal, AddLogFn log,
                std::function<void()> pump);

    // Bound by the window: the boxes of K6, and the sign that a retry waits (K3).
    AskFn Ask;
    std::function<void(bool waiting)> ShowWaiting;

    // K1, K3: does `write` now or keeps it; true when it was done now. With `inOrder` false it
    // is tried even behind kept writes.
    bool Store(TWrite write, bool inOrder = true);
    // K1..K4: the kept writes done again, oldest first; true when none is left. `situation`, when
    // not empty, ends the box that tells of a write still refused.
    bool Retry(const std::string& situation = "");
    // K6: true when the program may end.
    bool BeforeEnd();

    bool Empty() const { return kept_.empty(); }
    bool HoldsAccepted() const;
    // K5: whether the list `name` (case ignored) is kept in use for them.
    bool HoldsList(const std::string& name) const;
    // The numbers whose accepted messages have kept rows, in order, each once, joined by ", ".
    std::string Numbers() const;
    // A box's text: the refusal, the numbers, then `situation`.
    std::string Text(const std::string& situation) const;

    // K2: a run or a retry is under way.
    bool Busy() const { return running_ || retrying_; }
    bool RunUnderWay() const { return running_; }

private:
    // K2: a flag that stays set while a call is under way, exceptions included.
    class TUnderWay {
    public:
        explicit TUnderWay(bool& flag) : flag_(flag) { flag_ = true; }
        ~TUnderWay() { flag_ = false; }
        TUnderWay(const TUnderWay&) = delete;
        TUnderWay& operator=(const TUnderWay&) = delete;

    private:
        bool& flag_;
    };

public:
    // K2: marks a run under way for its lifetime.
    class TRun {
    public:
        explicit TRun(TKeptWrites& kept) : underWay_(kept.running_) {}

    private:
        TUnderWay underWay_;
    };

private:
    // Runs `write`, waiting out another copy's hold on the database for at most `waitMs` (K3;
    // UINT32_MAX: for good). A refusal is raised.
    void Persist(const std::function<void()>& write, uint32_t waitMs);
    // The oldest kept write, done again; false, with the reason in error_, when still refused.
    bool RetryOldest();
    void Wait(uint32_t ms);

    vcl::TQuery& query_;
    TSendJournal& journal_;
    AddLogFn log_;
    std::function<void()> pump_;
    std::vector<TWrite> kept_;  // oldest first
    std::string error_;         // why the oldest was refused
    std::string told_;          // K4: the refusal last logged
    bool running_ = false;
    bool retrying_ = false;
};

}  // namespace gateway
