#include "gateway/kept_writes.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "db/durable_writes.h"
#include "db/patient_write.h"
#include "gateway/box_styles.h"
#include "platform/os/clock.h"
#include "platform/os/cp_literal.h"
#include "vcl/system/format.h"
#include "vcl/system/sysutils.h"

namespace gateway {

namespace {

// How long a busy wait sleeps between two tries of a write.
constexpr uint32_t kBusyTurnMs = 20;
constexpr uint32_t kWaitForever = UINT32_MAX;

// K4: the journal's log lines held back for the length of one retry.
class THeldLog {
public:
    explicit THeldLog(TSendJournal& journal)
        : journal_(journal), kept_(std::exchange(journal.AddLog, [this](const std::string& text) {
              lines_.push_back(text);
          })) {}
    ~THeldLog() { journal_.AddLog = std::move(kept_); }
    THeldLog(const THeldLog&) = delete;
    THeldLog& operator=(const THeldLog&) = delete;

    void Release() {
        for (const std::string& line : lines_)
            kept_(line);
        lines_.clear();
    }

private:
    TSendJournal& journal_;
    AddLogFn kept_;
    std::vector<std::string> lines_;
};

// K3: the windows show that the program waits, until the wait is over whichever way it ends.
class TShownWaiting {
public:
    explicit TShownWaiting(const std::function<void(bool)>& show) : show_(show) {}
    ~TShownWaiting() {
        if (on_) show_(false);
    }
    TShownWaiting(const TShownWaiting&) = delete;
    TShownWaiting& operator=(const TShownWaiting&) = delete;

    void On() {
        if (on_ || !show_) return;
        on_ = true;
        show_(true);
    }

private:
    const std::function<void(bool)>& show_;
    bool on_ = false;
};

}  // namespace

TKeptWrites::TKeptWrites(vcl::TQuery& query, TSendJournal& journal, AddLogFn log,
                         std::function<void()> pump)
    : query_(query), journal_(journal), log_(std::move(log)), pump_(std::move(pump)) {}

void TKeptWrites::Wait(uint32_t ms) {
    const uint32_t start = os::GetTickCount();
    while (os::TickDiff(start, os::GetTickCount()) < ms) {
        os::Sleep(1);
        if (pump_) pump_();
    }
}

void TKeptWrites::Persist(const std::function<void()>& write, uint32_t waitMs) {
    TShownWaiting waiting(ShowWaiting);
    bool told = false;
    uint32_t start = 0;
    db::WriteWaitingOutBusy(query_.DatabaseName(), write, [&] {
        if (waitMs == 0) return false;
        if (!told) {
            log_("The database is busy (another copy writes to it): waiting");
            told = true;
            start = os::GetTickCount();
            waiting.On();
        }
        if (waitMs != kWaitForever && os::TickDiff(start, os::GetTickCount()) >= waitMs) {
            log_(vcl::Format("The database stayed busy for %u s", waitMs / 1000));
            return false;
        }
        Wait(kBusyTurnMs);
        return true;
    });
}

bool TKeptWrites::Store(TWrite write, bool inOrder) {
    if (kept_.empty() || !inOrder) {
        try {
            Persist(write.Do, kWaitForever);
            return true;
        } catch (const std::exception& e) {
            error_ = e.what();  // the statement is in the log already
        }
        log_("The database refused a write; it is kept and done again later: " + error_);
        told_ = error_;
    }
    kept_.push_back(std::move(write));
    return false;
}

bool TKeptWrites::RetryOldest() {
    // A copy: the kept writes are not to be reached through a reference across the wait.
    const std::function<void()> write = kept_.front().Do;
    THeldLog held(journal_);
    try {
        Persist(write, kRetryBusyMs);
        held.Release();
        return true;
    } catch (const std::exception& e) {
        error_ = e.what();
    }
    if (error_ != told_) {
        held.Release();
        log_("The database still refuses a kept write: " + error_);
        told_ = error_;
    }
    return false;
}

bool TKeptWrites::Retry(const std::string& situation) {
    if (kept_.empty()) return true;
    if (Busy()) return false;  // K2: the caller up the stack goes on with them
    const TUnderWay retrying(retrying_);
    const db::TDurableWrites durable(query_.DatabaseName());
    while (!kept_.empty()) {
        if (!RetryOldest()) {
            if (!situation.empty() && Ask) Ask(Text(situation), "Ошибка"_cp, kMbIconHand);
            return false;
        }
        kept_.erase(kept_.begin());
        log_("A kept write is stored now");
    }
    told_.clear();
    return true;
}

bool TKeptWrites::BeforeEnd() {
    if (Busy()) return false;  // K2: the program ends, if it may, once that call is done
    while (!Retry()) {
        const std::string numbers = Numbers();
        std::string question = "Повторить запись (Да) или завершить программу без нее (Нет)?"_cp;
        if (!numbers.empty())
            question = std::string(
                           "Если завершить программу сейчас, на эти номера сообщения "
                           "будут отправлены повторно при следующей рассылке.\r"_cp) +
                       question;
        // No one to ask: the program ends.
        if (Ask && Ask(Text(question), "Ошибка"_cp, kMbYesNo | kMbIconExclamation) == kIdYes)
            continue;
        log_("The program ends with kept writes not stored; a later run sends again: " + numbers);
        // Left marked in use, a list could not be mailed: its release is tried once more,
        // without waiting, as the operator chose to end.
        const std::vector<TWrite> kept = std::exchange(kept_, {});
        for (const TWrite& w : kept) {
            if (w.ListReleased.empty()) continue;
            try {
                Persist(w.Do, 0);
            } catch (const std::exception&) {
                // Logged; the next start clears it when no other copy runs.
            }
        }
        break;
    }
    return true;
}

bool TKeptWrites::HoldsAccepted() const {
    return std::any_of(kept_.begin(), kept_.end(), [](const TWrite& w) { return w.Accepted; });
}

bool TKeptWrites::HoldsList(const std::string& name) const {
    return std::any_of(kept_.begin(), kept_.end(), [&](const TWrite& w) {
        return !w.ListReleased.empty() && vcl::AnsiSameText(w.ListReleased, name);
    });
}

std::string TKeptWrites::Numbers() const {
    std::vector<std::string> numbers;
    std::string list;
    for (const TWrite& w : kept_)
        if (w.Accepted && std::find(numbers.begin(), numbers.end(), w.Number) == numbers.end()) {
            list += (list.empty() ? "" : ", ") + w.Number;
            numbers.push_back(w.Number);
        }
    return list;
}

std::string TKeptWrites::Text(const std::string& situation) const {
    std::string text = "Ошибка записи в базу данных: "_cp + error_;
    const std::string list = Numbers();
    if (!list.empty()) {
        text +=
            "\r" +
            vcl::Format(
                "Номера, сообщения на которые приняты модемом, но еще не записаны в журнал: %s."_cp,
                list);
    }
    return situation.empty() ? text : text + "\r" + situation;
}

}  // namespace gateway
