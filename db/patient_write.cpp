/*
 * Runs a write with the shared connection's busy wait turned off. On a busy refusal, the caller's
 * wait decides whether to try again or to rethrow that refusal.
 */
#include "db/patient_write.h"

#include <exception>

#include "platform/sql/database.h"
#include "platform/sql/error.h"
#include "platform/sql/shared_database.h"
#include "vcl/data/data_set.h"

namespace db {

namespace {

// The connection's busy timeout set for the guard's lifetime.
class BusyTimeout {
public:
    BusyTimeout(sql::Database& db, int ms) : db_(db) { db_.SetBusyTimeout(ms); }
    // Restores the connection's default timeout rather than any earlier value. This also happens
    // when write throws.
    ~BusyTimeout() { db_.SetBusyTimeout(sql::Database::kBusyTimeoutMs); }
    BusyTimeout(const BusyTimeout&) = delete;
    BusyTimeout& operator=(const BusyTimeout&) = delete;

private:
    sql::Database& db_;
};

// Busy is recognised by the same code from both the data-layer error and the engine error; any
// other exception counts as not busy.
bool IsBusy(const std::exception& e) {
    if (auto* d = dynamic_cast<const vcl::EDatabaseError*>(&e))
        return d->ErrorCode == sql::Database::kBusyCode;
    if (auto* s = dynamic_cast<const sql::Error*>(&e)) return s->Code() == sql::Database::kBusyCode;
    return false;
}

}  // namespace

void WriteWaitingOutBusy(const std::string& folder, const std::function<void()>& write,
                         const std::function<bool()>& wait) {
    const auto database = sql::SharedDatabase(folder);
    for (;;) {
        std::exception_ptr busy;
        try {
            // The engine's busy wait sleeps outside the program's clock and window: the caller
            // waits instead.
            const BusyTimeout none(*database, 0);
            write();
            return;
        } catch (const std::exception& e) {
            if (!IsBusy(e)) throw;
            busy = std::current_exception();
        }
        if (!wait()) std::rethrow_exception(busy);
    }
}

}  // namespace db
