/*
 * Implements the list marks. Each process makes one random token and registers it in Copies under
 * its instance slot, and any list it claims is marked with that token. OwnerRuns maps a mark's
 * token back to a slot and checks that slot's instance lock. FreeIfDead clears a mark only while
 * it still names that token. ClaimListMark and FreeAllMarks run their steps inside one
 * transaction. Every function reuses the caller's query, so each step sets a fresh statement
 * before binding its parameters.
 */
#include "db/list_marks.h"

#include <unistd.h>

#include <cstdio>
#include <random>
#include <vector>

#include "db/statements.h"
#include "db/transaction.h"
#include "platform/os/instance_slots.h"

namespace db {

namespace {

int gSlot = 0;

// Makes four 32-bit draws, each printed as 8 hex digits. Each snprintf terminator lands where the
// next draw starts; the last one lands in hex[32], leaving exactly 32 digits.
std::string NewToken() {
    std::random_device random;
    char hex[33];
    for (int i = 0; i < 4; ++i)
        std::snprintf(hex + 8 * i, 9, "%08x", static_cast<unsigned>(random()));
    return hex;
}

// Reads the rows `query` was opened on.
std::vector<TListMark> ReadMarks(vcl::TQuery& query) {
    // All rows are read before any is used, because callers then set other statements on this same
    // query.
    std::vector<TListMark> marks;
    query.Open();
    for (; !query.Eof(); query.Next())
        marks.push_back(ReadListMark(query));
    query.Close();
    return marks;
}

void TellCleared(const MarkLogFn& log, const TListMark& mark) {
    if (log)
        log("The list \"" + mark.Name +
            "\" was marked in use by a copy that no longer runs: the mark is cleared");
}

}  // namespace

void SetThisCopySlot(int slot) {
    gSlot = slot;
}

int ThisCopySlot() {
    return gSlot;
}

const std::string& ThisCopyToken() {
    static pid_t owner = 0;
    static std::string token;
    // The token is tied to the pid it was made in. A forked child therefore makes its own on its
    // first call instead of sharing its parent's.
    if (owner != getpid()) {
        owner = getpid();
        token = NewToken();
    }
    return token;
}

TListMark ReadListMark(vcl::TQuery& query) {
    return {query.FieldByName("ID").AsInteger(), query.FieldByName("Name").AsString(),
            query.FieldByName("Active").AsBoolean(), query.FieldByName("ActiveBy").AsString()};
}

void RegisterThisCopy(vcl::TQuery& query) {
    SetStatement(query, kRegisterCopy);
    query.ParamByName("prmInt").SetAsInteger(ThisCopySlot());
    query.ParamByName("prmStr").SetAsString(ThisCopyToken());
    query.ExecSQL();
}

bool OwnerRuns(vcl::TQuery& query, const std::string& owner, const std::string& lockDir) {
    if (owner == ThisCopyToken()) return true;
    SetStatement(query, kCopySlot);
    query.ParamByName("prmStr").SetAsString(owner);
    query.Open();
    // A token absent from Copies gives slot -1, and the result is false without any lock being
    // checked.
    const bool known = !query.IsEmpty();
    const int slot = known ? query.FieldByName("Slot").AsInteger() : -1;
    query.Close();
    return known && os::InstanceLockHeld(lockDir.empty() ? query.DatabaseName() : lockDir, slot);
}

bool FreeIfDead(vcl::TQuery& query, const TListMark& mark, const MarkLogFn& log,
                const std::string& lockDir) {
    // Inactive and ownerless marks are left alone, and so are marks whose owner runs, this copy's
    // own among them.
    if (!mark.Active || mark.Owner.empty() || OwnerRuns(query, mark.Owner, lockDir)) return false;
    SetStatement(query, kFreeMark);
    query.ParamByName("prmInt").SetAsInteger(mark.ID);
    query.ParamByName("prmStr").SetAsString(mark.Owner);
    query.ExecSQL();
    if (query.RowsAffected() == 0) return false;  // changed meanwhile: held, to be safe
    TellCleared(log, mark);
    return true;
}

void FreeDeadMarks(vcl::TQuery& query, const MarkLogFn& log, const std::string& lockDir) {
    // Ownerless marks are read too: FreeIfDead leaves them.
    SetStatement(query, kMarkedLists);
    // FreeIfDead's result is ignored here; a mark it cannot free simply stays.
    for (const TListMark& mark : ReadMarks(query))
        FreeIfDead(query, mark, log, lockDir);
}

void FreeAllMarks(vcl::TQuery& query, const MarkLogFn& log) {
    // One transaction, so that the lists told are exactly the lists freed.
    RunInTransaction(query.DatabaseName(), [&] {
        SetStatement(query, kMarkedLists);
        for (const TListMark& mark : ReadMarks(query))
            TellCleared(log, mark);
        SetStatement(query, kClearActiveFlags);
        query.ExecSQL();
    });
}

bool ClaimListMark(vcl::TQuery& query, int id, const MarkLogFn& log, const std::string& lockDir) {
    bool taken = false;
    // Registering inside the claim's transaction means this copy's token is in Copies whenever its
    // mark is visible.
    RunInTransaction(query.DatabaseName(), [&] {
        RegisterThisCopy(query);
        SetStatement(query, kListByID);
        query.ParamByName("prmInt").SetAsInteger(id);
        for (const TListMark& mark : ReadMarks(query))
            FreeIfDead(query, mark, log, lockDir);
        SetStatement(query, kMarkListActive);
        query.ParamByName("prmInt").SetAsInteger(id);
        query.ParamByName("prmStr").SetAsString(ThisCopyToken());
        query.ExecSQL();
        // Exactly one changed row means no mark held the list once dead marks were freed; a live
        // or ownerless mark leaves zero.
        taken = query.RowsAffected() == 1;
    });
    return taken;
}

}  // namespace db
