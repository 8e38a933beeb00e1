// Which running copy holds a list. A mailing run marks its list in use (List.Active) and names
// its copy in the mark (List.ActiveBy, the copy's token); every copy registers its token under
// its instance slot (table Copies). A mark whose copy no longer runs holds nothing: whoever meets
// it frees it.
//
// 1. A copy's token is random and made once per process, so a new copy in a dead copy's slot
//    never passes for it: the slot's lock only tells whether the registered copy still runs.
// 2. A mark's owner runs when it is this copy, or when its token is registered under a slot whose
//    lock is held. Registering replaces the row of the copy that had the slot before, so that
//    copy's marks are dead from then on although the slot is held again.
// 3. A claim registers this copy in its own transaction: no live copy's mark names a token that
//    Copies lacks.
// 4. A mark without an owner (an older program's, or one set before ActiveBy existed) holds:
//    only the start-up clean-up, with no other copy running, frees it.
// 5. A dead mark is freed only while it names the same owner, so two copies freeing it at once,
//    or a claim in between, clear nothing they should not.
#pragma once

#include <functional>
#include <string>

#include "vcl/data/db_query.h"

namespace db {

// This copy's instance slot: 0 until start-up sets it.
void SetThisCopySlot(int slot);
int ThisCopySlot();
// 32 hex digits, made anew in a forked process (rule 1).
const std::string& ThisCopyToken();

// Where a freed mark is told (cp1251).
using MarkLogFn = std::function<void(const std::string& text)>;

// A list's mark as read from a row of List (ID, Name, Active, ActiveBy).
struct TListMark {
    int ID = 0;
    std::string Name;
    bool Active = false;
    std::string Owner;  // empty: no owner (rule 4)
};
TListMark ReadListMark(vcl::TQuery& query);

// Registers this copy under its slot. Raises EDatabaseError.
void RegisterThisCopy(vcl::TQuery& query);

// Rule 2. `lockDir` holds the slots' lock files: the query's database folder when empty.
bool OwnerRuns(vcl::TQuery& query, const std::string& owner, const std::string& lockDir = {});

// Frees `mark` when it has an owner that no longer runs (rule 5), and tells `log`. True when
// the list is free now by this call.
bool FreeIfDead(vcl::TQuery& query, const TListMark& mark, const MarkLogFn& log,
                const std::string& lockDir = {});

// Frees every mark whose owner no longer runs; ownerless marks stay.
void FreeDeadMarks(vcl::TQuery& query, const MarkLogFn& log, const std::string& lockDir = {});

// With no other copy running: frees every mark, whoever set it (rule 4 included), telling `log`
// of each list first, so that a list a crash left half-mailed is not freed unseen.
void FreeAllMarks(vcl::TQuery& query, const MarkLogFn& log);

// Takes list `id` for a run of this copy, in one transaction: registers this copy, frees a dead
// mark on the list, then marks it unless a live or ownerless mark holds it. True when taken.
bool ClaimListMark(vcl::TQuery& query, int id, const MarkLogFn& log,
                   const std::string& lockDir = {});

}  // namespace db
